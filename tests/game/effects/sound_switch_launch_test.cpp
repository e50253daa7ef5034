// The sound switch across launches, through the built game: a tap on the settings gear and one on
// the panel's sound row turn sound off and store it; at the next launch with the same data folder
// the panel shows it off. (That the audio service obeys the stored switch from the start of a
// launch is tested in car_sounds_test.cpp.)
#include <gtest/gtest.h>

#include <fstream>

#include "game/levels/run_game.h"
#include "support/temp_content.h"

namespace {

using levels_test::json;

TEST(SoundSwitchLaunch, TurnedOffInTheSettingsPanelItStaysOffAtTheNextLaunch) {
    testsupport::TempDir data;
    // The gear at the top left, then the sound row of the panel it opens.
    data.Write("taps.json", R"([{"t": 1.5, "tap": [0.092, 0.948]}, {"t": 2.0, "tap": [0.5, 0.496]}])");
    const auto first = levels_test::RunGame(data, "--level 4 --seconds 2.5 --input " +
                                                      levels_test::Quoted(data.Path() + "/taps.json"));
    ASSERT_EQ(first.exitCode, 0);
    const size_t set = first.Find("set", "SoundStatus");
    ASSERT_LT(set, first.lines.size()) << "the tap on the sound row stored nothing";
    EXPECT_EQ(first.lines[set]["value"], 0);
    const std::string label = "Overlay/Canvas/SettingsPanel/Panel/Card/SoundToggle/Label";
    EXPECT_LT(first.Find("text", label, set), first.lines.size());
    EXPECT_EQ(first.lines[first.Find("text", label, set)]["value"], "SOUND: OFF");

    // The panel shows the stored choice when it next opens.
    data.Write("gear.json", R"([{"t": 1.5, "tap": [0.092, 0.948]}])");
    const auto second = levels_test::RunGame(data, "--level 4 --seconds 2 --input " +
                                                       levels_test::Quoted(data.Path() + "/gear.json"));
    ASSERT_EQ(second.exitCode, 0);
    const size_t shown = second.Find("text", label);
    ASSERT_LT(shown, second.lines.size());
    EXPECT_EQ(second.lines[shown]["value"], "SOUND: OFF");
    EXPECT_EQ(second.Find("set", "SoundStatus"), second.lines.size()) << "a launch does not write the switch";
}

}  // namespace

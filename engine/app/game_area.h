// Where in a window the game is played. The game is made for portrait phones and tablets (from
// 9:21 to 3:4): its overlay, its camera framing and its steering band are laid out for that. A
// window wider than 3:4 (a landscape desktop window, a phone or tablet held sideways, a desktop
// browser) plays the game in a centred area of 3:4, with dark bars at the sides, instead of
// stretching a portrait layout across a landscape screen. The frame loop draws into this area
// and maps pointer positions into it; the game itself only ever sees the area's size.
#pragma once

namespace engine {

// Width over height of the widest area the game is played in: a 4:3 tablet held upright.
inline constexpr double kWidestGameAspect = 3.0 / 4.0;

// A rectangle of the drawable in pixels, from its bottom-left corner.
struct GameArea {
    int x = 0, y = 0;
    int width = 0, height = 0;
    bool operator==(const GameArea&) const = default;
};

// The game's area in a drawable of `width` x `height` pixels: the whole of it up to 3:4, a
// centred 3:4 area of the full height beyond.
GameArea FitGameArea(int width, int height);

}  // namespace engine

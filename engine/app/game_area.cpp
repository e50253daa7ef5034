/*
 * Limits a drawable to the widest play aspect and centres the result sideways: 1600x900 gives
 * 675x900 at x = 462.
 */
#include "engine/app/game_area.h"

#include <algorithm>
#include <cmath>

namespace engine {

GameArea FitGameArea(int width, int height) {
    GameArea a{0, 0, std::max(0, width), std::max(0, height)};
    if (height <= 0 || double(width) <= kWidestGameAspect * double(height)) return a;
    a.width = std::max(1, int(std::lround(kWidestGameAspect * double(height))));
    a.x = (width - a.width) / 2;
    return a;
}

}  // namespace engine

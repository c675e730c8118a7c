#pragma once
// Names of the game's screens, for the parts of the game that refer to a screen by name.
#include <cstdint>

namespace vyn {

enum class ScreenName : std::int32_t {
    None = 0,
    Home = 1,
    Ingame = 2,
    Revive = 3,
    Win = 4,
    Lose = 5,
    Shop = 6,
    Settings = 7
};

}  // namespace vyn

#pragma once
// What a new engine is started with: the application's and the screen's facts and the seed of
// its random numbers.
#include <cstdint>

#include "engine/core/Application.h"

namespace engine {

struct EngineConfig {
    ApplicationConfig application;
    ScreenConfig screen;
    std::uint32_t randomSeed = 12345;  // fixed unless the program asks for a fresh one
};

}  // namespace engine

#pragma once
// Runs a component's hook; an exception it throws is logged and the engine goes on, as in every
// component engine. Engine-internal.
#include <exception>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace engine {

template <class Fn>
void Guarded(const std::string& who, const char* hook, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(fmt::format("Exception in {} of {}: {}", hook, who, e.what()));
    } catch (...) {
        Log::Error(fmt::format("Exception in {} of {}", hook, who));
    }
}

}  // namespace engine

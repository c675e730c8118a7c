#pragma once
// Runs a component's hook; an exception it throws is logged and the engine goes on, as in every
// component engine. Engine-internal.
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine {

inline std::string NameOf(const char* name) {
    return name;
}
template <class T>
std::string NameOf(const T* object) {
    return object->name();
}

// `Who` is anything that gives a name through name(); it is asked only when something was thrown,
// so the hot path pays nothing for it.
template <class Who, class Fn>
void Guarded(const Who& who, const char* hook, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in ") + hook + " of " + NameOf(who) + ": " + e.what());
    } catch (...) {
        Log::Error(std::string("Exception in ") + hook + " of " + NameOf(who));
    }
}

}  // namespace engine

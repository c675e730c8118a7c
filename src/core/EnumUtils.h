#pragma once
// A random value of an enumeration. C++ cannot list an enumeration's values, so they come from the
// caller: as a list, or from a specialisation of EnumValues beside the enumeration:
//   template <> struct vyn::EnumValues<Suit> {
//       static constexpr std::array values{Suit::Clubs, Suit::Hearts};
//   };
// Static; main thread only for the forms that draw from the engine's random generator.
#include <cstddef>
#include <random>
#include <span>

#include "engine/core/Random.h"

namespace vyn {

// The declared values of an enumeration T, specialised by its owner (`values`: a std::array of T).
template <class T>
struct EnumValues;

class EnumUtils {
public:
    // One of `values`, each equally likely, drawn from `generator`; T's default value when there
    // are none.
    template <class T, std::uniform_random_bit_generator Generator>
    static T GetRandomEnumValue(std::span<const T> values, Generator& generator) {
        if (values.empty()) return T{};
        std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
        return values[pick(generator)];
    }
    // The same, drawn from the engine's random generator (seeded for each run).
    template <class T>
    static T GetRandomEnumValue(std::span<const T> values) {
        if (values.empty()) return T{};
        return values[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(values.size())))];
    }
    // One of the values that EnumValues<T> declares.
    template <class T, std::uniform_random_bit_generator Generator>
    static T GetRandomEnumValue(Generator& generator) {
        return GetRandomEnumValue<T>(std::span<const T>(EnumValues<T>::values), generator);
    }
    template <class T>
    static T GetRandomEnumValue() {
        return GetRandomEnumValue<T>(std::span<const T>(EnumValues<T>::values));
    }
};

}  // namespace vyn

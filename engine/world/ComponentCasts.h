#pragma once
// Casts a component to another type as dynamic_cast does, remembering each answer by the pair of
// the component's dynamic type and the type asked for. For one dynamic type a cast always fails or
// moves the pointer by the same amount, so only the first question of each pair walks the type's
// bases (and compares their names, which a failed dynamic_cast does at every step); GetComponent
// and the interface's walks ask the same few questions of thousands of components.
// The answers live in the running engine's run state. Main thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/world/Component.h"

namespace engine {

class ComponentCasts {
public:
    // The running engine's answers, made on first use.
    static ComponentCasts& Current();

    // dynamic_cast<T*>(component) for a component that is not null.
    template <class T>
    T* Cast(Component* component) {
        if constexpr (std::is_base_of_v<T, Component>) {
            return component;
        } else {
            const std::type_info* from = &typeid(*component);
            const std::type_info* to = &typeid(T);
            Answer& answer = answers_[SlotOf(from, to)];
            if (answer.from != from || answer.to != to) {
                T* cast = dynamic_cast<T*>(component);
                answer = {from, to, cast ? OffsetOf(component, cast) : 0, cast != nullptr};
                return cast;
            }
            if (!answer.castable) return nullptr;
            return reinterpret_cast<T*>(reinterpret_cast<char*>(component) + answer.offset);
        }
    }

private:
    struct Answer {
        const std::type_info* from = nullptr;
        const std::type_info* to = nullptr;
        std::ptrdiff_t offset = 0;  // from the component to its T part
        bool castable = false;
    };

    static constexpr std::size_t kSlots = 512;

    static std::size_t SlotOf(const std::type_info* from, const std::type_info* to) {
        const auto a = reinterpret_cast<std::uintptr_t>(from);
        const auto b = reinterpret_cast<std::uintptr_t>(to);
        return ((a >> 4) ^ (b >> 4) * 31) % kSlots;
    }
    template <class T>
    static std::ptrdiff_t OffsetOf(Component* component, T* cast) {
        return reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(component);
    }

    // A direct-mapped table: a pair that meets another's slot asks dynamic_cast again.
    std::array<Answer, kSlots> answers_{};
};

}  // namespace engine

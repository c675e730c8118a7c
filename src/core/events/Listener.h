#pragma once
// A callback with an identity: the object it is bound to and the function it calls. Two listeners
// made for the same function on the same object are equal, even when made separately, which is
// what registration and removal on the event bus go by.
//
//   auto onStart = vyn::Listen<&GameCtrl::OnGameStart>(this);   // member function
//   auto onTick  = vyn::Listen<&OnTick>();                      // free function
//
// The function is a template argument, so there is no way to make a listener from a lambda, whose
// identity would differ on every creation and could never be removed. The form of the callable is
// deduced: a function taking one event record (by value or const reference) gives
// Listener<const T&>, a parameterless one gives Listener<>.
// A listener does not keep its object alive: whoever registers it removes it before the object
// dies (the listener components do this for scene objects).
#include <cstdint>
#include <functional>
#include <type_traits>

namespace vyn {

struct ListenerId {
    const void* target = nullptr;
    const void* function = nullptr;
    bool operator==(const ListenerId&) const = default;
    // The 32-bit form printed in trace lines. Registries compare the whole identity, so two
    // listeners whose hash codes happen to coincide never replace each other.
    std::int32_t hashCode() const;
};

struct ListenerIdHash {
    size_t operator()(const ListenerId& id) const {
        return std::hash<const void*>()(id.target) * 31 + std::hash<const void*>()(id.function);
    }
};

namespace detail {
template <auto Function>
inline constexpr char kFunctionTag = 0;  // one address per function: the function's identity
}

// The form in which the event registries call every listener: `record` points to the event record
// of the listener's parameter type (never null for a listener that takes one) and is ignored by a
// parameterless listener. One call, with no adapter between the registry and the function.
using Deliver = void (*)(void* target, const void* record);

template <class... Args>
class Listener {
public:
    using Invoke = void (*)(void* target, Args... args);

    Listener() = default;  // none: registries refuse it with an error line
    Listener(void* target, Invoke invoke, Deliver deliver, const void* function)
        : target_(target), invoke_(invoke), deliver_(deliver), function_(function) {}

    void operator()(Args... args) const { invoke_(target_, args...); }
    explicit operator bool() const { return invoke_ != nullptr && deliver_ != nullptr; }
    ListenerId id() const { return {target_, function_}; }
    void* target() const { return target_; }
    Invoke invoke() const { return invoke_; }
    Deliver deliver() const { return deliver_; }

private:
    void* target_ = nullptr;
    Invoke invoke_ = nullptr;
    Deliver deliver_ = nullptr;
    const void* function_ = nullptr;
};

namespace detail {
template <class F>
struct MemberTraits;
template <class C, class R>
struct MemberTraits<R (C::*)()> {
    using Class = C;
    using Arg = void;
};
template <class C, class R, class A>
struct MemberTraits<R (C::*)(A)> {
    using Class = C;
    using Arg = std::remove_cvref_t<A>;
};
template <class F>
struct FreeTraits;
template <class R>
struct FreeTraits<R (*)()> {
    using Arg = void;
};
template <class R, class A>
struct FreeTraits<R (*)(A)> {
    using Arg = std::remove_cvref_t<A>;
};
}  // namespace detail

template <auto Method, class C>
auto Listen(C* target) {
    using Traits = detail::MemberTraits<decltype(Method)>;
    static_assert(std::is_base_of_v<typename Traits::Class, C>,
                  "the method must belong to the target's class");
    using Owner = typename Traits::Class;
    void* erased = const_cast<void*>(static_cast<const void*>(static_cast<Owner*>(target)));
    if constexpr (std::is_void_v<typename Traits::Arg>) {
        return Listener<>(
            erased, [](void* t) { (static_cast<Owner*>(t)->*Method)(); },
            [](void* t, const void*) { (static_cast<Owner*>(t)->*Method)(); }, &detail::kFunctionTag<Method>);
    } else {
        using Arg = typename Traits::Arg;
        return Listener<const Arg&>(
            erased, [](void* t, const Arg& a) { (static_cast<Owner*>(t)->*Method)(a); },
            [](void* t, const void* record) {
                (static_cast<Owner*>(t)->*Method)(*static_cast<const Arg*>(record));
            },
            &detail::kFunctionTag<Method>);
    }
}

template <auto Function>
auto Listen() {
    using Traits = detail::FreeTraits<decltype(Function)>;
    if constexpr (std::is_void_v<typename Traits::Arg>) {
        return Listener<>(
            nullptr, [](void*) { Function(); }, [](void*, const void*) { Function(); },
            &detail::kFunctionTag<Function>);
    } else {
        using Arg = typename Traits::Arg;
        return Listener<const Arg&>(
            nullptr, [](void*, const Arg& a) { Function(a); },
            [](void*, const void* record) { Function(*static_cast<const Arg*>(record)); },
            &detail::kFunctionTag<Function>);
    }
}

}  // namespace vyn

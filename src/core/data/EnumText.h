#pragma once
// The names of an enumeration as text, as the secure store keeps enumerations: the enumerator's
// name, the names of a flags combination joined by ", ", or the decimal number of a value that
// has no name. Any thread.
//
// An enumeration is made storable by specialising EnumNames:
//   template <> struct vyn::core::data::EnumNames<Mode> {
//       static constexpr bool isFlags = false;
//       static constexpr std::array<EnumName<Mode>, 2> entries{{{Mode::Music, "Music"}, {Mode::Beat,
//       "Beat"}}};
//   };
#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vyn::core::data {

template <class E>
struct EnumName {
    E value;
    std::string_view name;
};

template <class E>
struct EnumNames;  // specialised per enumeration, as above

namespace detail {

template <class E>
using Bits = std::make_unsigned_t<std::underlying_type_t<E>>;

template <class E>
Bits<E> BitsOf(E value) {
    return static_cast<Bits<E>>(static_cast<std::underlying_type_t<E>>(value));
}

template <class E>
std::optional<E> NumberAsEnum(std::string_view text) {
    std::underlying_type_t<E> number{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop != end) return std::nullopt;
    return static_cast<E>(number);
}

template <class E>
std::optional<E> NameAsEnum(std::string_view name) {
    for (const auto& entry : EnumNames<E>::entries) {
        if (entry.name == name) return entry.value;
    }
    return std::nullopt;
}

inline std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// A flags value as the names of the largest enumerators that cover it, in ascending order; empty
// when some bits have no name.
template <class E>
std::optional<std::string> FlagNames(E value) {
    std::vector<EnumName<E>> sorted(EnumNames<E>::entries.begin(), EnumNames<E>::entries.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return BitsOf(a.value) < BitsOf(b.value); });
    Bits<E> rest = BitsOf(value);
    std::vector<std::string_view> names;
    for (auto it = sorted.rbegin(); it != sorted.rend() && rest != 0; ++it) {
        const Bits<E> bits = BitsOf(it->value);
        if (bits != 0 && (rest & bits) == bits) {
            names.insert(names.begin(), it->name);
            rest = static_cast<Bits<E>>(rest & ~bits);
        }
    }
    if (rest != 0) return std::nullopt;
    std::string text;
    for (std::string_view name : names) {
        if (!text.empty()) text += ", ";
        text += name;
    }
    return text;
}

}  // namespace detail

template <class E>
std::string EnumToText(E value) {
    static_assert(std::is_enum_v<E>, "EnumToText takes an enumeration");
    for (const auto& entry : EnumNames<E>::entries) {
        if (entry.value == value) return std::string(entry.name);
    }
    if constexpr (EnumNames<E>::isFlags) {
        if (detail::BitsOf(value) != 0) {
            if (std::optional<std::string> names = detail::FlagNames(value)) return *names;
        }
    }
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

// Exact, case-sensitive names only (for flags, names joined by commas), or the decimal number
// EnumToText writes for a value without a name; empty for any other text.
template <class E>
std::optional<E> EnumFromText(std::string_view text) {
    static_assert(std::is_enum_v<E>, "EnumFromText takes an enumeration");
    if (std::optional<E> named = detail::NameAsEnum<E>(text)) return named;
    if (std::optional<E> number = detail::NumberAsEnum<E>(text)) return number;
    if constexpr (EnumNames<E>::isFlags) {
        detail::Bits<E> bits = 0;
        while (true) {
            const size_t comma = text.find(',');
            const std::optional<E> part = detail::NameAsEnum<E>(detail::TrimSpaces(text.substr(0, comma)));
            if (!part) return std::nullopt;
            bits = static_cast<detail::Bits<E>>(bits | detail::BitsOf(*part));
            if (comma == std::string_view::npos) break;
            text.remove_prefix(comma + 1);
        }
        return static_cast<E>(static_cast<std::underlying_type_t<E>>(bits));
    }
    return std::nullopt;
}

}  // namespace vyn::core::data

#pragma once
// The bits of one trivially copyable value read as another type of the same size, through memcpy
// (which compilers turn into a plain move), so that it builds with standard libraries that lack
// std::bit_cast. Any thread.
#include <cstring>
#include <type_traits>

namespace engine {

template <class To, class From>
To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From), "BitCast needs two types of the same size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>,
                  "BitCast needs trivially copyable types");
    static_assert(std::is_default_constructible_v<To>, "BitCast makes a To to copy into");
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}

}  // namespace engine

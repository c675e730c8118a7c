#pragma once
// Reads a double from text the way std::from_chars does (general format, the "C" locale's decimal
// point whatever the program's locale, no leading white space or '+', no hex), for standard
// libraries whose from_chars has no floating-point overloads (libc++ 13). Any thread.
//
// ParseDouble is std::from_chars where the library has it and ParseDoubleWithStrtod otherwise;
// both round correctly, so they give the same bits.
#include <charconv>

namespace engine {

// On success `value` holds the number and `ptr` points past it. Without a number at `first`:
// std::errc::invalid_argument, `ptr` == `first`. Beyond the range of a double (either way):
// std::errc::result_out_of_range, `ptr` past the number. `value` is left as it was on both errors.
std::from_chars_result ParseDouble(const char* first, const char* last, double& value);

// The same through std::strtod under the "C" locale; built everywhere so that tests compare it with
// std::from_chars where both exist.
std::from_chars_result ParseDoubleWithStrtod(const char* first, const char* last, double& value);

}  // namespace engine

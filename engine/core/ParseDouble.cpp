#include "engine/core/ParseDouble.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <locale.h>

namespace engine {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c, char lower) {
    return c == lower || c == lower - 'a' + 'A';
}

locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Where std::from_chars would stop reading the text that strtod gets: strtod alone also takes
// white space, '+' and hex, which from_chars leaves unread.
std::size_t ReadableLength(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last) return 0;
    if (!IsDigit(*p) && *p != '.' && !IsLetter(*p, 'i') && !IsLetter(*p, 'n')) return 0;
    // "0x1p3": from_chars reads the 0 and stops at the x.
    if (*p == '0' && p + 1 != last && IsLetter(p[1], 'x')) return static_cast<std::size_t>(p + 1 - first);
    return static_cast<std::size_t>(last - first);
}

}  // namespace

std::from_chars_result ParseDoubleWithStrtod(const char* first, const char* last, double& value) {
    const std::size_t length = ReadableLength(first, last);
    if (length == 0) return {first, std::errc::invalid_argument};
    const std::string text(first, length);  // strtod reads up to a terminating zero

    char* stop = nullptr;
    const locale_t previous = uselocale(CLocale());
    errno = 0;
    const double number = std::strtod(text.c_str(), &stop);
    const int error = errno;
    uselocale(previous);

    if (stop == text.c_str()) return {first, std::errc::invalid_argument};
    const char* end = first + (stop - text.c_str());
    // strtod also reports a subnormal result as out of range; from_chars keeps it.
    if (error == ERANGE && (number == 0 || std::isinf(number))) return {end, std::errc::result_out_of_range};
    // from_chars gives the plain quiet NaN with the text's sign, whatever the payload in "nan(...)";
    // some strtods drop the sign of "-nan".
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    value = std::isnan(number) ? (*first == '-' ? -kNaN : kNaN) : number;
    return {end, std::errc()};
}

std::from_chars_result ParseDouble(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    return std::from_chars(first, last, value);
#else
    return ParseDoubleWithStrtod(first, last, value);
#endif
}

}  // namespace engine

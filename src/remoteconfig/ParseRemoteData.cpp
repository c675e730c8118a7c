/*
 * Converts one text into a flag and two kinds of number when the object is made, so that later
 * reads cost nothing. Text that does not fit a type gives false or 0 instead of an error.
 */
#include "remoteconfig/ParseRemoteData.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/core/ParseDouble.h"

namespace vyn::api::vynfirebase {

namespace {
std::string Trimmed(const std::string& text) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    auto first = std::find_if(text.begin(), text.end(), notSpace);
    auto last = std::find_if(text.rbegin(), text.rend(), notSpace).base();
    // For blank text the two searches meet or cross, and the result is empty.
    return first < last ? std::string(first, last) : std::string();
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::from_chars_result ReadNumber(const char* begin, const char* end, double& value) {
    // The overloads let WholeNumber pick the parser by the type of its result.
    return engine::ParseDouble(begin, end, value);
}
std::from_chars_result ReadNumber(const char* begin, const char* end, std::int64_t& value) {
    return std::from_chars(begin, end, value);
}

// The whole text must be the number (white space around it aside); anything else reads as 0.
template <class T>
T WholeNumber(const std::string& text) {
    const std::string trimmed = Trimmed(text);
    T value{};
    const char* begin = trimmed.data();
    const char* end = begin + trimmed.size();
    // std::from_chars does not accept a leading plus, so "+5" is read from the 5.
    if (begin != end && *begin == '+') ++begin;
    auto [stop, error] = ReadNumber(begin, end, value);
    // Trailing characters and overflow both give 0: "12abc" is 0, and "1.5" is 1.5 as a double but
    // 0 as an integer.
    if (error != std::errc() || stop != end || begin == end) return T{};
    return value;
}
}  // namespace

ParseRemoteData::ParseRemoteData(std::string text) : stringValue(std::move(text)) {
    booleanValue = Lower(Trimmed(stringValue)) == "true";
    doubleValue = WholeNumber<double>(stringValue);
    longValue = WholeNumber<std::int64_t>(stringValue);
}

}  // namespace vyn::api::vynfirebase

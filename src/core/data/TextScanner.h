#pragma once
// Reads fixed-form date and time text from left to right; every step either consumes what it
// asks for or fails without moving. Any thread.
#include <cstdint>
#include <string_view>

namespace vyn::core::data {

class TextScanner {
public:
    explicit TextScanner(std::string_view text) : text_(text) {}

    bool AtEnd() const { return position_ == text_.size(); }
    bool Accept(char c) {
        if (position_ >= text_.size() || text_[position_] != c) return false;
        ++position_;
        return true;
    }
    // Between `least` and `most` decimal digits (as many as there are, up to `most`).
    bool Digits(size_t least, size_t most, std::uint64_t& value) {
        size_t count = 0;
        std::uint64_t number = 0;
        while (count < most && position_ + count < text_.size() && IsDigit(text_[position_ + count])) {
            number = number * 10 + static_cast<std::uint64_t>(text_[position_ + count] - '0');
            ++count;
        }
        if (count < least) return false;
        position_ += count;
        value = number;
        return true;
    }
    // One to seven digits of a second's fraction, as ticks of 100 ns.
    bool Fraction(std::uint64_t& ticks) {
        const size_t start = position_;
        std::uint64_t digits = 0;
        if (!Digits(1, 7, digits)) return false;
        for (size_t n = position_ - start; n < 7; ++n)
            digits *= 10;
        ticks = digits;
        return true;
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    std::string_view text_;
    size_t position_ = 0;
};

}  // namespace vyn::core::data

#pragma once
// The failures of reading a stored secure entry that reach the caller: the entry stays as it is and
// no default is substituted. Any thread.
#include <stdexcept>

namespace vyn::core::data {

// The stored text is not Base64, does not decrypt, or holds too few bytes for its type.
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The stored text decrypted but is not a name of the enumeration, a round-trip date-time or a
// constant-form time span.
class FormatError : public DecodeError {
public:
    using DecodeError::DecodeError;
};

}  // namespace vyn::core::data

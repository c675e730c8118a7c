#pragma once
// One remote text value read four ways: as text, flag, 64-bit float and 64-bit integer.
#include <cstdint>
#include <string>

namespace vyn::api::vynfirebase {

class ParseRemoteData {
public:
    explicit ParseRemoteData(std::string text);

    bool BooleanValue() const { return booleanValue; }
    double DoubleValue() const { return doubleValue; }
    std::int64_t LongValue() const { return longValue; }
    const std::string& StringValue() const { return stringValue; }

private:
    bool booleanValue = false;
    double doubleValue = 0;
    std::int64_t longValue = 0;
    std::string stringValue;
};

}  // namespace vyn::api::vynfirebase

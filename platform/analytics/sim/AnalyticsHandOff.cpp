/*
 * Records analytics events as compact tagged bytes and later turns those bytes into JSON. A writer
 * puts down a begin item, then fields, then optionally a params item with its parameters, and
 * Finish closes the event and fills in its number. Read walks such events, and the ready-made
 * bodies that Ready appends, from front to back in one pass. Escaping, number formatting and time
 * formatting all happen in Read; writing only copies raw values and reads the clock. Writer and
 * reader share no schema beyond the item and type tags, so a change to the order or width of a
 * value must be made on both sides.
 */
#include "platform/analytics/sim/AnalyticsHandOff.h"

#include <time.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <optional>

#include <iterator>

#include <fmt/chrono.h>
#include <fmt/format.h>

namespace platform::sim {
namespace {

// What follows in the buffer.
enum Item : std::uint8_t { kBegin = 1, kField, kParams, kParam, kEnd, kReady };
// The type of a value that follows.
enum ValueType : std::uint8_t { kText, kBool, kInt32, kInt64, kUint64, kFloat, kDouble };

// The coarse wall clock in milliseconds since the epoch: the kernel's last tick, read without a
// system call.
std::int64_t CoarseNowMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    // Seconds are widened to 64 bits before the multiplication, so the product cannot overflow a
    // narrower time_t.
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Takes times from the epoch on: 1500 gives "1970-01-01T00:00:01.500Z". gmtime_r fills a local tm,
// so threads do not share a result.
std::string UtcText(std::int64_t milliseconds) {
    const auto seconds = static_cast<std::time_t>(milliseconds / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z", utc, milliseconds % 1000);
}

// The length of the UTF-8 sequence `text` starts with; 0 when it does not start with a valid one.
std::size_t Utf8Length(std::string_view text) {
    // The cast matters: where char is signed, bytes from 0x80 up would compare as negative
    // numbers. Index 0 is read without a check, so `text` must not be empty.
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto within = [&](std::size_t i, unsigned char low, unsigned char high) {
        // The size test comes first, so a sequence cut off by the end of the text counts as
        // invalid instead of being read past.
        return i < text.size() && byte(i) >= low && byte(i) <= high;
    };
    const unsigned char first = byte(0);
    // Lead bytes 0xc0 and 0xc1 are left out because they could only begin overlong forms of ASCII.
    if (first >= 0xc2 && first <= 0xdf) return within(1, 0x80, 0xbf) ? 2 : 0;
    if (first >= 0xe0 && first <= 0xef) {
        const unsigned char low = first == 0xe0 ? 0xa0 : 0x80;   // no overlong forms
        const unsigned char high = first == 0xed ? 0x9f : 0xbf;  // no surrogates
        return within(1, low, high) && within(2, 0x80, 0xbf) ? 3 : 0;
    }
    if (first >= 0xf0 && first <= 0xf4) {
        const unsigned char low = first == 0xf0 ? 0x90 : 0x80;
        const unsigned char high = first == 0xf4 ? 0x8f : 0xbf;  // nothing above U+10FFFF
        return within(1, low, high) && within(2, 0x80, 0xbf) && within(3, 0x80, 0xbf) ? 4 : 0;
    }
    return 0;
}

void AppendString(std::string& out, std::string_view text) {
    out.push_back('"');
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = Utf8Length(text.substr(i));
            // Only one byte is skipped, so decoding resumes at the very next one. A text ending in
            // the cut sequence e2 82 therefore gives two replacement characters, and a valid
            // character after a bad byte is still kept.
            if (length == 0) {
                out.append("\xef\xbf\xbd");  // U+FFFD for a byte that is not UTF-8
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        ++i;
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default:
                if (c < 0x20) {
                    fmt::format_to(std::back_inserter(out), "\\u{:04x}", c);
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    out.push_back('"');
}

// The shortest decimal text that reads back as `number`, with a point or an exponent.
template <class Floating>
void AppendFloating(std::string& out, Floating number) {
    // `out` already holds earlier JSON that may contain points or the letter e, so the search must
    // begin where this number starts. 3 becomes "3.0", while 0.5 and 1e+20 stay as they are. The
    // number must be finite, since "inf" or "nan" would not be JSON.
    const std::size_t start = out.size();
    fmt::format_to(std::back_inserter(out), "{}", number);
    if (out.find_first_of(".e", start) == std::string::npos) out.append(".0");
}

// Reads what the writer wrote; a read past the end (which the writer never makes) fails.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool done() const { return bytes_.empty(); }
    std::optional<std::uint8_t> Byte() {
        if (bytes_.empty()) return std::nullopt;
        const auto byte = static_cast<std::uint8_t>(bytes_.front());
        bytes_.remove_prefix(1);
        return byte;
    }
    template <class Number>
    std::optional<Number> Get() {
        if (bytes_.size() < sizeof(Number)) return std::nullopt;
        Number number;
        // Values lie in the buffer without alignment, so they are copied out instead of being read
        // through a cast pointer.
        std::memcpy(&number, bytes_.data(), sizeof(Number));
        bytes_.remove_prefix(sizeof(Number));
        return number;
    }
    std::optional<std::string_view> Text() {
        const std::optional<std::uint32_t> length = Get<std::uint32_t>();
        // The length is compared with what is left before the text is cut. The returned view
        // points into the buffer and is valid only as long as the buffer is.
        if (!length || bytes_.size() < *length) return std::nullopt;
        const std::string_view text = bytes_.substr(0, *length);
        bytes_.remove_prefix(*length);
        return text;
    }
    // Appends the value that follows as JSON; false when it cannot be read.
    bool Value(std::string& out) {
        const std::optional<std::uint8_t> type = Byte();
        if (!type) return false;
        // The tag decides how many bytes follow, so an unknown one cannot be skipped: it falls out
        // of the switch as false, and Read stops there.
        switch (*type) {
            case kText:
                return Append(out, Text(), [&out](std::string_view text) { AppendString(out, text); });
            case kBool:
                return Append(out, Byte(),
                              [&out](std::uint8_t flag) { out.append(flag ? "true" : "false"); });
            case kInt32:
                return AppendDecimal(out, Get<std::int32_t>());
            case kInt64:
                return AppendDecimal(out, Get<std::int64_t>());
            case kUint64:
                return AppendDecimal(out, Get<std::uint64_t>());
            case kFloat:
                // Floats are formatted as floats and not widened first: 0.1f is written as 0.1,
                // where the same value as a double would need 0.10000000149011612.
                return Append(out, Get<float>(), [&out](float number) { AppendFloating(out, number); });
            case kDouble:
                return Append(out, Get<double>(), [&out](double number) { AppendFloating(out, number); });
        }
        return false;
    }

private:
    template <class T, class Write>
    static bool Append(std::string&, const std::optional<T>& value, const Write& write) {
        // An empty optional means the read ran out of bytes; nothing is appended then.
        if (!value) return false;
        write(*value);
        return true;
    }
    template <class T>
    static bool AppendDecimal(std::string& out, const std::optional<T>& value) {
        if (!value) return false;
        fmt::format_to(std::back_inserter(out), "{}", *value);
        return true;
    }

    std::string_view bytes_;
};

}  // namespace

std::string_view ToString(AnalyticsKind kind) {
    switch (kind) {
        case AnalyticsKind::Event:
            return "event";
        case AnalyticsKind::UserProperty:
            return "userProperty";
        case AnalyticsKind::UserId:
            return "userId";
        case AnalyticsKind::AdRevenue:
            return "adRevenue";
        case AnalyticsKind::CrashLog:
            return "crashLog";
        case AnalyticsKind::Progression:
            return "progression";
        case AnalyticsKind::ActivateApp:
            return "activateApp";
        case AnalyticsKind::Attribute:
            return "attribute";
    }
    // Reached only by a value outside the enumerators, which is possible because Read casts a raw
    // byte to the kind.
    return "event";
}

// Lays down the fixed head that Read expects in this order: tag at byte 0, number at 1 to 8, kind
// at 9, time at 10 to 17, then the name's 4-byte length and its text. The time is therefore that
// of the writer's construction, not of Finish.
AnalyticsEventWriter::AnalyticsEventWriter(AnalyticsKind kind, std::string_view name) {
    PutByte(kBegin);
    PutNumber(std::uint64_t{0});  // the number, which Finish writes
    PutByte(static_cast<std::uint8_t>(kind));
    PutNumber(CoarseNowMilliseconds());
    PutText(name);
}

void AnalyticsEventWriter::Grow(std::size_t size) {
    // Doubling alone may not be enough for one long text: with 100 bytes full and 300 more wanted,
    // the larger of 200 and 400 is taken.
    const std::size_t capacity = std::max(capacity_ * 2, size_ + size);
    // Only the first growth has to copy the inline bytes; later ones find them in heap_ already,
    // where resize keeps them.
    if (data_ == inline_.data()) heap_.assign(data_, size_);
    heap_.resize(capacity);
    // resize may move the storage, so data_ is set again, and pointers into the old buffer are no
    // longer valid.
    data_ = heap_.data();
    capacity_ = capacity;
}

void AnalyticsEventWriter::PutText(std::string_view text) {
    PutNumber(static_cast<std::uint32_t>(text.size()));
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!text.empty()) std::memcpy(Space(text.size()), text.data(), text.size());
}

void AnalyticsEventWriter::PutValue(const AnalyticsValue& value) {
    // There is one overload per value type, each writing its own tag before the raw value. A new
    // type needs a tag, an overload here and a case in Reader::Value.
    struct Writer {
        AnalyticsEventWriter& out;
        void operator()(std::string_view text) const {
            out.PutByte(kText);
            out.PutText(text);
        }
        void operator()(bool flag) const {
            out.PutByte(kBool);
            out.PutByte(flag ? 1 : 0);
        }
        void operator()(std::int32_t number) const {
            out.PutByte(kInt32);
            out.PutNumber(number);
        }
        void operator()(std::int64_t number) const {
            out.PutByte(kInt64);
            out.PutNumber(number);
        }
        void operator()(std::uint64_t number) const {
            out.PutByte(kUint64);
            out.PutNumber(number);
        }
        void operator()(float number) const {
            out.PutByte(kFloat);
            out.PutNumber(number);
        }
        void operator()(double number) const {
            out.PutByte(kDouble);
            out.PutNumber(number);
        }
    };
    std::visit(Writer{*this}, value);
}

void AnalyticsEventWriter::Field(std::string_view key, const AnalyticsValue& value) {
    PutByte(kField);
    PutText(key);
    PutValue(value);
}

// Comes before the first Param, because Read gives up at a parameter outside an open params
// object.
void AnalyticsEventWriter::Params() {
    PutByte(kParams);
}

void AnalyticsEventWriter::Param(std::string_view name, const AnalyticsValue& value) {
    PutByte(kParam);
    PutText(name);
    PutValue(value);
}

std::string_view AnalyticsEventWriter::Finish(std::uint64_t number) {
    // Must precede the copy below: adding a byte may grow the buffer and move data_.
    PutByte(kEnd);
    // Overwrites the zero placeholder right behind the begin tag. The returned view points into
    // this writer's buffer, so it must be used before the writer is changed or destroyed.
    std::memcpy(data_ + 1, &number, sizeof(number));
    return {data_, size_};
}

void AnalyticsHandOff::Ready(std::uint64_t number, std::string_view body) {
    const auto size = static_cast<std::uint32_t>(body.size());
    // 1 + 8 + 4 = 13 bytes, put together by hand so that no padding gets in. The size comes right
    // before the body, the layout Reader::Text reads.
    char header[1 + sizeof(number) + sizeof(size)];
    header[0] = static_cast<char>(kReady);
    std::memcpy(header + 1, &number, sizeof(number));
    std::memcpy(header + 1 + sizeof(number), &size, sizeof(size));
    bytes_.append(header, sizeof(header));
    bytes_.append(body);
}

// Event 7 named "win" with the integer parameter level 3 and the prefix "a-" becomes
// {"kind":"event","name":"win","params":{"level":3},"time":"...","id":"a-7"}. Anything unreadable
// ends the walk, since the start of the next item is then unknown. The events completed before it
// are returned and the half-built one is dropped.
std::vector<AnalyticsHandOff::Event> AnalyticsHandOff::Read(std::string_view idPrefix) const {
    std::vector<Event> events;
    Reader in(bytes_);
    // The event being read: its id, its text so far, its time, whether "params" is open.
    Event event;
    std::int64_t time = 0;
    bool inParams = false;
    bool firstParam = true;
    while (!in.done()) {
        const std::uint8_t item = in.Byte().value_or(0);
        if (item == kBegin) {
            const auto number = in.Get<std::uint64_t>();
            const auto kind = in.Byte();
            const auto when = in.Get<std::int64_t>();
            const auto name = in.Text();
            // All four reads come before this test and in the order written; each one moves the
            // reader on.
            if (!number || !kind || !when || !name) break;
            event.id = fmt::format("{}{}", idPrefix, *number);
            event.json = "{\"kind\":";
            AppendString(event.json, ToString(static_cast<AnalyticsKind>(*kind)));
            if (!name->empty()) {
                event.json.append(",\"name\":");
                AppendString(event.json, *name);
            }
            time = *when;
            inParams = false;
        } else if (item == kField || item == kParam) {
            const auto key = in.Text();
            if (!key || (item == kParam && !inParams)) break;  // the writer makes neither
            // A field after parameters belongs to the event itself, so the params object is closed
            // first.
            if (item == kField && inParams) {
                event.json.push_back('}');
                inParams = false;
            }
            // A field always follows "kind" and needs a comma; the first parameter follows the
            // opening brace and must not have one.
            if (item == kField || !firstParam) event.json.push_back(',');
            firstParam = false;
            AppendString(event.json, *key);
            event.json.push_back(':');
            if (!in.Value(event.json)) break;
        } else if (item == kParams) {
            event.json.append(",\"params\":{");
            inParams = true;
            firstParam = true;
        } else if (item == kEnd) {
            // Nothing in the bytes marks the end of the parameters, so an object still open is
            // closed here.
            if (inParams) event.json.push_back('}');
            event.json.append(",\"time\":");
            AppendString(event.json, UtcText(time));
            event.json.append(",\"id\":");
            AppendString(event.json, event.id);
            event.json.push_back('}');
            events.push_back(std::move(event));
            // The moved-from event is reset so that the next one starts from a known state.
            event = {};
        } else if (item == kReady) {
            const auto number = in.Get<std::uint64_t>();
            const auto body = in.Text();
            if (!number || !body) break;
            // The body goes out exactly as it was given to Ready: no kind, time or id is added to
            // its text, and the id stands only beside it.
            events.push_back({fmt::format("{}{}", idPrefix, *number), std::string(*body)});
        } else {
            break;
        }
    }
    return events;
}

}  // namespace platform::sim

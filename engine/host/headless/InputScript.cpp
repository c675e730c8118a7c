/*
 * Turns script text into a list of steps, then plays those steps on a headless host.
 * ParseInputScript goes through the text line by line: push lines go to ReadPush, which
 * understands quotes, and the others lose their comment, are split at white space and go to
 * ReadStep. A reader that fails returns a reason, which is stored with the line number while
 * parsing goes on, so one pass reports the bad lines together. InputScriptRunner::Run first
 * refuses scripts whose steps need a callback it was not given, then plays the steps in order,
 * looking up named objects only when their step comes.
 */
#include "engine/host/headless/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/ParseDouble.h"

namespace engine {

namespace {
// Splits at runs of white space, so indentation and the '\r' of a Windows line ending vanish. A
// blank line gives an empty vector, which callers must check before they use words[0].
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Why a word could not be used as a number.
enum class NumberFault { None, NotANumber, NotFinite, OutOfRange };

// The whole word must be a number: "1.5x" stops before the end and is NotANumber. The bounds
// themselves are allowed. `value` may have been written even when a fault is returned, so callers
// use it only after None.
NumberFault ReadNumber(const std::string& word, double min, double max, double& value) {
    const char* end = word.data() + word.size();
    auto [stop, error] = ParseDouble(word.data(), end, value);
    if (error == std::errc::result_out_of_range) return NumberFault::OutOfRange;  // beyond a double
    if (error != std::errc() || stop != end) return NumberFault::NotANumber;
    // This must come before the range test: comparisons with NaN are false, so NaN would pass that
    // test, and infinity would be reported as out of range rather than as not finite.
    if (!std::isfinite(value)) return NumberFault::NotFinite;
    if (value < min || value > max) return NumberFault::OutOfRange;
    return NumberFault::None;
}

// "tap needs a finite coordinate, not 'inf'", "wait needs a number of seconds from 0 to 3600, not '-1'"
std::string NumberMessage(NumberFault fault, const std::string& verb, const std::string& quantity, double min,
                          double max, const std::string& word) {
    if (fault == NumberFault::NotFinite)
        return fmt::format("{} needs a finite {}, not '{}'", verb, quantity, word);
    return fmt::format("{} needs a {} from {} to {}, not '{}'", verb, quantity, min, max, word);
}

// A point read from a line; without one, `fault` and `word` say which number was wrong
// (NotANumber also when words are missing).
struct PointRead {
    std::optional<ScriptPoint> point;
    // Starting as NotANumber lets ReadPoint return early when words are missing; CoordinateMessage
    // then stays silent and the step's general usage message is given instead.
    NumberFault fault = NumberFault::NotANumber;
    std::string word;

    // The message for a coordinate that is a number but cannot be used, or nothing.
    std::optional<std::string> CoordinateMessage(const std::string& verb) const {
        if (fault != NumberFault::NotFinite && fault != NumberFault::OutOfRange) return std::nullopt;
        return NumberMessage(fault, verb, "coordinate", -kMaxScriptCoordinate, kMaxScriptCoordinate, word);
    }
};

// A point is "@Name" or "x y"; `next` is moved past what was read.
PointRead ReadPoint(const std::vector<std::string>& words, size_t& next) {
    PointRead read;
    if (next >= words.size()) return read;
    // A lone "@" has no name after it, so it falls through to the number branch and fails there.
    if (words[next].size() > 1 && words[next][0] == '@') {
        read.point = ScriptPoint{std::nullopt, words[next++].substr(1)};
        read.fault = NumberFault::None;
        return read;
    }
    if (next + 1 >= words.size()) return read;
    double xy[2] = {0, 0};
    for (size_t i = 0; i < 2; ++i) {
        // The word is stored before it is read, so that after a fault `word` holds the coordinate
        // that caused it, x or y.
        read.word = words[next + i];
        read.fault = ReadNumber(read.word, -kMaxScriptCoordinate, kMaxScriptCoordinate, xy[i]);
        if (read.fault != NumberFault::None) return read;
    }
    next += 2;
    // Both values are within kMaxScriptCoordinate by now, so the conversion to float can round
    // them but not overflow.
    read.point = ScriptPoint{Vector2{static_cast<float>(xy[0]), static_cast<float>(xy[1])}, {}};
    return read;
}

std::optional<KeyCode> Key(const std::string& name) {
    if (name == "escape" || name == "back") return KeyCode::Escape;
    if (name == "space") return KeyCode::Space;
    if (name == "return" || name == "enter") return KeyCode::Return;
    if (name == "backspace") return KeyCode::Backspace;
    if (name == "f9") return KeyCode::F9;
    if (name == "f12") return KeyCode::F12;
    return std::nullopt;
}

// A word of a push line; quoted words are texts.
struct PushWord {
    // Escapes are already resolved here and the surrounding quotes removed.
    std::string text;
    bool quoted = false;
};

// The words of a push line up to a '#' outside quotes; the reason when the quotes are wrong.
std::optional<std::string> PushWords(const std::string& line, std::vector<PushWord>& words) {
    size_t at = 0;
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (at < line.size()) {
        if (space(line[at])) {
            ++at;
            continue;
        }
        if (line[at] == '#') break;
        PushWord word;
        if (line[at] != '"') {
            // A '#' ends a bare word even without a space before it; the outer loop then sees it
            // and drops the rest of the line.
            while (at < line.size() && !space(line[at]) && line[at] != '#') {
                if (line[at] == '"') return "a quote inside a word; texts are written whole in double quotes";
                word.text += line[at++];
            }
            words.push_back(std::move(word));
            continue;
        }
        word.quoted = true;
        bool closed = false;
        // When the closing quote is found the loop's ++at still runs, so afterwards `at` stands
        // just past that quote. An empty pair of quotes gives an empty text, which still counts as
        // a word.
        for (++at; at < line.size() && !closed; ++at) {
            const char c = line[at];
            if (c == '"') {
                closed = true;
            } else if (c != '\\') {
                word.text += c;
            } else if (at + 1 < line.size() && (line[at + 1] == '"' || line[at + 1] == '\\')) {
                // The extra ++at takes the escaped character together with its backslash, so an
                // escaped quote does not end the text.
                word.text += line[++at];
            } else {
                return "in a text, a backslash is written \\\\ and a quote \\\"";
            }
        }
        if (!closed) return "a text in quotes has no closing quote";
        if (at < line.size() && !space(line[at]) && line[at] != '#')
            return "a text in quotes must be followed by a space";
        words.push_back(std::move(word));
    }
    return std::nullopt;
}

// The ranges are spelled out so that the answer does not depend on the locale, and bytes outside
// ASCII are refused.
bool IsTopicWord(const std::string& word) {
    if (word.empty() || word.size() > 900) return false;
    return std::all_of(word.begin(), word.end(), [](char c) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        return letter || digit || c == '-' || c == '_' || c == '.' || c == '~' || c == '%';
    });
}

// Reads a push or push-topic line (verb first) into `step`; the reason when it cannot.
std::optional<std::string> ReadPush(const std::string& line, ScriptStep& step) {
    std::vector<PushWord> words;
    // The caller has already checked that the first word is exactly push or push-topic, so testing
    // the prefix is enough to tell them apart, and the line is known to hold something other than
    // white space.
    const bool toTopic = line.substr(line.find_first_not_of(" \t")).starts_with("push-topic");
    const std::string verb = toTopic ? "push-topic" : "push";
    if (auto error = PushWords(line, words)) return fmt::format("{}: {}", verb, *error);
    // Index of the title among the words, with the body right after it. A push line has 3 words
    // (verb, title, body) and a push-topic line has 4, which is `texts` + 2 in both cases.
    const size_t texts = toTopic ? 2 : 1;
    const bool shaped = words.size() == texts + 2 && words[texts].quoted && words[texts + 1].quoted &&
                        (!toTopic || !words[1].quoted);
    if (!shaped)
        return toTopic
                   ? "push-topic needs a topic, then a title and a body in double quotes: push-topic news "
                     "\"Title\" \"Body\""
                   : "push needs a title and a body in double quotes: push \"Title\" \"Body\"";
    if (toTopic && !IsTopicWord(words[1].text))
        return fmt::format("push-topic needs a topic name of 1 to 900 letters, digits and -_.~%, not '{}'",
                           words[1].text);
    // The limit applies to the text after escapes are resolved: \" counts as one byte. Exactly
    // kMaxScriptPushText bytes still pass.
    for (size_t i = texts; i < words.size(); ++i)
        if (words[i].text.size() > kMaxScriptPushText)
            return fmt::format("{}'s {} is longer than {} bytes", verb, i == texts ? "title" : "body",
                               kMaxScriptPushText);
    // The step is filled in only after the last check, so a refused line leaves it as it came.
    step.kind = ScriptStep::Kind::Push;
    if (toTopic) step.topic = words[1].text;
    step.title = words[texts].text;
    step.body = words[texts + 1].text;
    return std::nullopt;
}

// Reads one line into `step`; the reason when it cannot.
std::optional<std::string> ReadStep(const std::vector<std::string>& words, ScriptStep& step) {
    const std::string& verb = words[0];
    size_t next = 1;
    if (verb == "wait") {
        if (words.size() != 2) return "wait needs a number of seconds";
        const NumberFault fault = ReadNumber(words[1], 0, kMaxScriptSessionSeconds, step.seconds);
        if (fault == NumberFault::NotANumber) return "wait needs a number of seconds";
        if (fault != NumberFault::None)
            return NumberMessage(fault, "wait", "number of seconds", 0, kMaxScriptSessionSeconds, words[1]);
        step.kind = ScriptStep::Kind::Wait;
        return std::nullopt;
    }
    if (verb == "tap") {
        const PointRead at = ReadPoint(words, next);
        if (auto message = at.CoordinateMessage(verb)) return message;
        // Comparing `next` with the word count also refuses extra words, as in "tap 1 2 3".
        if (!at.point || next != words.size()) return "tap needs a point: x y, or @Name";
        step.kind = ScriptStep::Kind::Tap;
        step.from = *at.point;
        return std::nullopt;
    }
    if (verb == "tap-if-shown") {
        // Only a name is accepted, because the step depends on whether an object can be found, and
        // a bare coordinate gives nothing to look up.
        const bool named = words.size() == 2 && words[1].size() > 1 && words[1][0] == '@';
        if (!named) return "tap-if-shown needs one object: @Name";
        step.kind = ScriptStep::Kind::Tap;
        step.from.objectName = words[1].substr(1);
        // Makes Run look for the object first and pass over the step quietly; a plain tap on a
        // missing object is recorded as an error.
        step.ifShown = true;
        return std::nullopt;
    }
    if (verb == "background") {
        if (words.size() != 2) return "background needs a number of seconds";
        const NumberFault fault = ReadNumber(words[1], 0, kMaxScriptSessionSeconds, step.seconds);
        if (fault == NumberFault::NotANumber) return "background needs a number of seconds";
        if (fault != NumberFault::None)
            return NumberMessage(fault, "background", "number of seconds", 0, kMaxScriptSessionSeconds,
                                 words[1]);
        step.kind = ScriptStep::Kind::Background;
        return std::nullopt;
    }
    if (verb == "drag") {
        const PointRead from = ReadPoint(words, next);
        if (auto message = from.CoordinateMessage(verb)) return message;
        // The second point starts where the first one ended, so names and coordinates can be
        // mixed: "drag @Icon_0 540 300" reads one word, then two. Without a first point the empty
        // PointRead has no message of its own and the usage text below is returned.
        const PointRead to = from.point ? ReadPoint(words, next) : PointRead{};
        if (auto message = to.CoordinateMessage(verb)) return message;
        if (!from.point || !to.point) return "drag needs two points: x y or @Name, then an optional duration";
        step.kind = ScriptStep::Kind::Drag;
        step.from = *from.point;
        step.to = *to.point;
        // The duration when none is written; a third argument overwrites it.
        step.seconds = 0.3;
        if (next < words.size()) {
            const std::string& word = words[next++];
            const NumberFault fault = ReadNumber(word, 0, kMaxScriptDragSeconds, step.seconds);
            if (fault == NumberFault::NotANumber) return "the drag's duration must be a number of seconds";
            if (fault != NumberFault::None)
                return NumberMessage(fault, "drag", "duration in seconds", 0, kMaxScriptDragSeconds, word);
        }
        if (next != words.size()) return "drag has words after its duration";
        return std::nullopt;
    }
    if (verb == "key") {
        // A wrong number of words and an unknown name both end as nullopt, so they share one
        // message.
        auto key = words.size() == 2 ? Key(words[1]) : std::nullopt;
        if (!key) return "key needs one of escape, space, return, backspace, f9";
        step.kind = ScriptStep::Kind::Key;
        step.key = *key;
        return std::nullopt;
    }
    if (verb == "network") {
        const bool known = words.size() == 2 && (words[1] == "on" || words[1] == "off");
        if (!known) return "network needs on or off";
        step.kind = ScriptStep::Kind::Network;
        step.online = words[1] == "on";
        return std::nullopt;
    }
    if (verb == "screenshot") {
        if (words.size() != 2) return "screenshot needs one file name";
        step.kind = ScriptStep::Kind::Screenshot;
        step.path = words[1];
        return std::nullopt;
    }
    return "unknown step '" + verb + "'";
}
}  // namespace

ScriptParseResult ParseInputScript(const std::string& text) {
    ScriptParseResult result;
    std::istringstream in(text);
    int number = 0;
    double sessionSeconds = 0;  // of the waits and drags read so far
    bool tooLong = false;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines are counted too, so the number matches what an editor shows.
        ++number;
        const std::vector<std::string> first = Words(line);
        // Push lines are taken before comments are cut, because a '#' inside quotes belongs to the
        // text: push "Level #3" "Go" must keep its title whole. PushWords finds the real comment
        // itself.
        if (!first.empty() && (first[0] == "push" || first[0] == "push-topic")) {
            ScriptStep step;
            step.line = number;
            if (auto error = ReadPush(line, step)) {
                result.errors.push_back(fmt::format("line {}: {}", number, *error));
                continue;
            }
            result.steps.push_back(std::move(step));
            continue;
        }
        const auto hash = line.find('#');
        // Outside push lines a '#' starts a comment wherever it stands, even within a word: "tap
        // @Slot#2" is read as "tap @Slot".
        if (hash != std::string::npos) line.erase(hash);
        const std::vector<std::string> words = Words(line);
        if (words.empty()) continue;
        ScriptStep step;
        step.line = number;
        if (auto error = ReadStep(words, step)) {
            result.errors.push_back(fmt::format("line {}: {}", number, *error));
            continue;
        }
        // Background time counts as well, and so does a drag's default duration, but not the rest
        // at a drag's end. Waits of 2000 and 1600 seconds reach exactly 3600 and pass; a further
        // wait of 0.5 goes over. That step is still added to the list, but the error makes ok()
        // false.
        if (step.kind == ScriptStep::Kind::Wait || step.kind == ScriptStep::Kind::Drag ||
            step.kind == ScriptStep::Kind::Background)
            sessionSeconds += step.seconds;
        if (sessionSeconds > kMaxScriptSessionSeconds && !tooLong) {
            tooLong = true;  // said once, at the line that goes over
            result.errors.push_back(fmt::format("line {}: the waits and drags add up to more than {} seconds",
                                                number, kMaxScriptSessionSeconds));
        }
        result.steps.push_back(std::move(step));
    }
    return result;
}

InputScriptRunner::InputScriptRunner(HeadlessHost& host, Screenshot screenshot, Network network, Push push)
    : host_(host), screenshot_(std::move(screenshot)), network_(std::move(network)), push_(std::move(push)) {}

// A position is used as it is; a name is looked up at the moment of the call, so it can refer to
// an object that appeared during earlier steps. A failed lookup is recorded here, and callers only
// have to skip their action.
std::optional<Vector2> InputScriptRunner::Resolve(const ScriptPoint& point, int line) {
    if (point.position) return point.position;
    std::optional<Vector2> found = host_.Locate(point.objectName);
    if (!found)
        errors_.push_back(fmt::format("line {}: no active object named '{}'", line, point.objectName));
    return found;
}

bool InputScriptRunner::Run(const std::vector<ScriptStep>& steps) {
    // Errors describe the latest run only, so one runner can play several scripts in turn.
    errors_.clear();
    // Both checks look through the whole script before anything is played, and give one error for
    // each step that cannot work, so a refused script leaves the host untouched.
    if (!network_) {
        for (const ScriptStep& step : steps)
            if (step.kind == ScriptStep::Kind::Network)
                errors_.push_back(fmt::format(
                    "line {}: network steps need a program that can switch the network", step.line));
    }
    if (!push_) {
        for (const ScriptStep& step : steps)
            if (step.kind == ScriptStep::Kind::Push)
                errors_.push_back(
                    fmt::format("line {}: push steps need a program with a messaging service", step.line));
    }
    if (!errors_.empty()) return false;
    for (const ScriptStep& step : steps) {
        // Asked before each step, since any of the earlier ones may have made the application
        // quit. This leaves the loop without adding an error, so ending early does not by itself
        // make the run fail.
        if (host_.quitting()) break;  // the application ended the run
        switch (step.kind) {
            case ScriptStep::Kind::Wait:
                host_.Advance(step.seconds);
                break;
            case ScriptStep::Kind::Tap:
                if (step.ifShown && !host_.Locate(step.from.objectName)) break;
                if (auto at = Resolve(step.from, step.line)) host_.Tap(*at);
                break;
            case ScriptStep::Kind::Background:
                // Focus goes before the pause and returns after it, so the two calls nest. Virtual
                // time advances between them, while the application is paused.
                host_.Focus(false);
                host_.Pause(true);
                host_.Advance(step.seconds);
                host_.Pause(false);
                host_.Focus(true);
                host_.Step();
                break;
            case ScriptStep::Kind::Drag: {
                // Both ends are resolved before the drag starts, so two missing names give two
                // errors and no half-done drag. The target is the place where the object stands
                // now; it is not followed if it moves during the drag.
                auto from = Resolve(step.from, step.line);
                auto to = Resolve(step.to, step.line);
                if (from && to) host_.Drag(*from, *to, step.seconds, kScriptDragHoldSeconds);
                break;
            }
            case ScriptStep::Kind::Key:
                host_.KeyDown(step.key);
                host_.Step();
                break;
            case ScriptStep::Kind::Network:
                network_(step.online);
                break;
            case ScriptStep::Kind::Push:
                push_(step.topic, step.title, step.body);
                break;
            case ScriptStep::Kind::Screenshot:
                // A screenshot function given to the constructor replaces the host's own; either
                // one reports failure by returning false.
                if (!(screenshot_ ? screenshot_(step.path) : host_.SaveScreenshot(step.path)))
                    errors_.push_back(
                        fmt::format("line {}: the screenshot {} could not be written", step.line, step.path));
                break;
        }
    }
    return errors_.empty();
}

}  // namespace engine

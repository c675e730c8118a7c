#include "engine/host/headless/InputScript.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include <fmt/format.h>

namespace engine {

namespace {
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::optional<double> Number(const std::string& text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A point is "@Name" or "x y"; `next` is moved past what was read.
std::optional<ScriptPoint> ReadPoint(const std::vector<std::string>& words, size_t& next) {
    if (next >= words.size()) return std::nullopt;
    if (words[next].size() > 1 && words[next][0] == '@')
        return ScriptPoint{std::nullopt, words[next++].substr(1)};
    if (next + 1 >= words.size()) return std::nullopt;
    auto x = Number(words[next]), y = Number(words[next + 1]);
    if (!x || !y) return std::nullopt;
    next += 2;
    return ScriptPoint{Vector2{static_cast<float>(*x), static_cast<float>(*y)}, {}};
}

std::optional<KeyCode> Key(const std::string& name) {
    if (name == "escape" || name == "back") return KeyCode::Escape;
    if (name == "space") return KeyCode::Space;
    if (name == "return" || name == "enter") return KeyCode::Return;
    if (name == "backspace") return KeyCode::Backspace;
    return std::nullopt;
}

// Reads one line into `step`; the reason when it cannot.
std::optional<std::string> ReadStep(const std::vector<std::string>& words, ScriptStep& step) {
    const std::string& verb = words[0];
    size_t next = 1;
    if (verb == "wait") {
        auto seconds = words.size() == 2 ? Number(words[1]) : std::nullopt;
        if (!seconds || *seconds < 0) return "wait needs a number of seconds";
        step.kind = ScriptStep::Kind::Wait;
        step.seconds = *seconds;
        return std::nullopt;
    }
    if (verb == "tap") {
        auto at = ReadPoint(words, next);
        if (!at || next != words.size()) return "tap needs a point: x y, or @Name";
        step.kind = ScriptStep::Kind::Tap;
        step.from = *at;
        return std::nullopt;
    }
    if (verb == "drag") {
        auto from = ReadPoint(words, next);
        auto to = from ? ReadPoint(words, next) : std::nullopt;
        if (!from || !to) return "drag needs two points: x y or @Name, then an optional duration";
        step.kind = ScriptStep::Kind::Drag;
        step.from = *from;
        step.to = *to;
        step.seconds = 0.3;
        if (next < words.size()) {
            auto seconds = Number(words[next++]);
            if (!seconds || *seconds <= 0) return "the drag's duration must be a positive number";
            step.seconds = *seconds;
        }
        if (next != words.size()) return "drag has words after its duration";
        return std::nullopt;
    }
    if (verb == "key") {
        auto key = words.size() == 2 ? Key(words[1]) : std::nullopt;
        if (!key) return "key needs one of escape, space, return, backspace";
        step.kind = ScriptStep::Kind::Key;
        step.key = *key;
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
    for (std::string line; std::getline(in, line);) {
        ++number;
        const auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        const std::vector<std::string> words = Words(line);
        if (words.empty()) continue;
        ScriptStep step;
        step.line = number;
        if (auto error = ReadStep(words, step)) {
            result.errors.push_back(fmt::format("line {}: {}", number, *error));
            continue;
        }
        result.steps.push_back(std::move(step));
    }
    return result;
}

InputScriptRunner::InputScriptRunner(HeadlessHost& host, Screenshot screenshot)
    : host_(host), screenshot_(std::move(screenshot)) {}

std::optional<Vector2> InputScriptRunner::Resolve(const ScriptPoint& point, int line) {
    if (point.position) return point.position;
    std::optional<Vector2> found = host_.Locate(point.objectName);
    if (!found)
        errors_.push_back(fmt::format("line {}: no active object named '{}'", line, point.objectName));
    return found;
}

bool InputScriptRunner::Run(const std::vector<ScriptStep>& steps) {
    errors_.clear();
    for (const ScriptStep& step : steps) {
        switch (step.kind) {
            case ScriptStep::Kind::Wait:
                host_.Advance(step.seconds);
                break;
            case ScriptStep::Kind::Tap:
                if (auto at = Resolve(step.from, step.line)) host_.Tap(*at);
                break;
            case ScriptStep::Kind::Drag: {
                auto from = Resolve(step.from, step.line);
                auto to = Resolve(step.to, step.line);
                if (from && to) host_.Drag(*from, *to, step.seconds);
                break;
            }
            case ScriptStep::Kind::Key:
                host_.KeyDown(step.key);
                host_.Step();
                break;
            case ScriptStep::Kind::Screenshot:
                if (!(screenshot_ ? screenshot_(step.path) : host_.SaveScreenshot(step.path)))
                    errors_.push_back(
                        fmt::format("line {}: the screenshot {} could not be written", step.line, step.path));
                break;
        }
    }
    return errors_.empty();
}

}  // namespace engine

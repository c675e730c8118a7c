#pragma once
// A scripted session for the headless host: waits, touches, drags, keys and screenshots, one per
// line, so that a whole game session can be played without a display.
//
//   # comment
//   wait 1.5                  seconds of virtual time
//   tap 540 300               a press and a release on a screen point (pixels, origin bottom-left)
//   tap @PlayButton           ... or on the centre of the active object of that name
//   tap @Slot_2/SoundBtn      ... or of that path of names (parents first)
//   tap-if-shown @Name        a tap on that object when it is active; nothing otherwise (a dialog
//                             that only some runs show, such as a consent form)
//   drag @Icon_0 @Slot_2 0.5  press, move over `seconds`, rest there a moment, release
//   key escape                the back key (also space, return, backspace, f9, f12)
//   screenshot play.png       a picture of the screen now
//   network off               the device loses its network (`network on` brings it back)
//   background 3              the application goes to the background for 3 s and comes back
//   push "Title" "Body"       a push message arrives from the device's messaging service
//   push-topic news "T" "B"   ... sent to a topic (the app gets it only when it joined the topic);
//                             in the texts, \" is a quote and \\ a backslash
//
// Parsing answers every bad line with its number and why, and refuses numbers that are not finite
// or beyond the bounds below; running needs a host, network steps need the program's network
// switch and push steps its messaging (the engine knows neither network nor messaging of its own).
// Main thread only.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/host/headless/HeadlessHost.h"

namespace engine {

// The longest session a script may play: its waits and drags together, in seconds of virtual time.
// A single wait may use all of it.
inline constexpr double kMaxScriptSessionSeconds = 60 * 60;
// How long a scripted drag rests on its target before it lets go, so that what follows the finger
// has caught up with it.
inline constexpr double kScriptDragHoldSeconds = 0.2;
// The longest drag, in seconds.
inline constexpr double kMaxScriptDragSeconds = 60;
// The farthest a screen point may lie from the origin on either axis, in pixels: about four times
// the width of an 8K screen.
inline constexpr double kMaxScriptCoordinate = 32768;
// The longest title or body of a push step, in bytes.
inline constexpr std::size_t kMaxScriptPushText = 4096;

struct ScriptPoint {
    std::optional<Vector2> position;  // a screen point, or
    std::string objectName;           // the object whose centre is meant
};

struct ScriptStep {
    enum class Kind { Wait, Tap, Drag, Key, Screenshot, Network, Background, Push };
    Kind kind = Kind::Wait;
    double seconds = 0;
    ScriptPoint from, to;
    KeyCode key = KeyCode::Escape;
    std::string path;
    bool online = true;  // what a network step switches to
    std::string topic;   // a push step's topic; empty: to the device itself
    std::string title;   // a push step's texts
    std::string body;
    bool ifShown = false;  // a tap that is skipped when its object is not there
    int line = 0;
};

struct ScriptParseResult {
    std::vector<ScriptStep> steps;
    std::vector<std::string> errors;  // "line 3: ..." for each line that could not be read
    bool ok() const { return errors.empty(); }
};

ScriptParseResult ParseInputScript(const std::string& text);

class InputScriptRunner {
public:
    // Writes a screenshot; none: the host's surface takes it.
    using Screenshot = std::function<bool(const std::string& path)>;
    // Switches the device's network on or off; none: the script may not use network steps.
    using Network = std::function<void(bool online)>;
    // Hands a push message to the device's messaging service; none: the script may not use push
    // steps.
    using Push =
        std::function<void(const std::string& topic, const std::string& title, const std::string& body)>;

    // Objects named in steps are found on the host's screen (HeadlessHost::Locate).
    explicit InputScriptRunner(HeadlessHost& host, Screenshot screenshot = {}, Network network = {},
                               Push push = {});

    // Runs every step, as ParseInputScript makes them; answers false (with the reasons in errors()) when a
    // step could not be done. The session goes on after a failed step. A script with network steps
    // and a runner without a network switch, or push steps and a runner without messaging, is
    // refused whole: nothing is played. Once the host quits (the application ended its run), the
    // steps left are not played.
    bool Run(const std::vector<ScriptStep>& steps);
    const std::vector<std::string>& errors() const { return errors_; }

private:
    std::optional<Vector2> Resolve(const ScriptPoint& point, int line);

    HeadlessHost& host_;
    Screenshot screenshot_;
    Network network_;
    Push push_;
    std::vector<std::string> errors_;
};

}  // namespace engine

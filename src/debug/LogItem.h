#pragma once
// One row of the in-game log console: the message with its local time and where it came from,
// an icon and a text colour for its type, and the two flags that decide whether it shows (its
// type is switched on and it matches the text filter). Rows come from the object pool and go back
// to it. Main thread only.
#include <chrono>
#include <string>

#include "core/pooling/IPoolable.h"
#include "engine/core/Log.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vyn::logcat {

// `text` with its ASCII letters in lower case, as rows and filters compare.
std::string Lower(std::string text);

class LogItem : public Poolable {
public:
    static constexpr engine::Color kWarningColor{1, 0.92156863f, 0.015686275f, 1};
    static constexpr engine::Color kErrorColor{1, 0, 0, 1};

    engine::Ref<engine::Text> messageText;
    // Shows the sprite it was made with for log messages, the two below for the other types.
    engine::Ref<engine::Image> icon;
    engine::SpriteRef errorIcon;
    engine::SpriteRef warningIcon;
    // Where ShowDetail puts the whole text (the console's detail box).
    engine::Ref<engine::Text> detailText;

    bool canShowByType = true;
    bool canShowByFillter = true;
    engine::LogType logType = engine::LogType::Log;
    std::string myMessage;  // the row's text in lower case

    // Fills the row: background `bg`, icon and colour of `type`, and the text
    // "[{time}]: {message}\n\n<color=grey>{stackTrace}</color>\n" with `at` in the device's long
    // time format.
    void Show(const std::string& message, engine::LogType type, const std::string& stackTrace,
              engine::Color bg, std::chrono::system_clock::time_point at);
    void Show(const std::string& message, engine::LogType type, const std::string& stackTrace,
              engine::Color bg) {
        Show(message, type, stackTrace, bg, std::chrono::system_clock::now());
    }

    // `filter` is already in lower case; empty matches every row.
    void ApplyFillter(const std::string& filter);
    void ApplyType(bool normalEnable, bool warningEnable, bool errorEnable);
    bool Showing() const { return canShowByType && canShowByFillter; }

    void ShowDetail();
    void RemoveSeft();

    // The local time as the row writes it.
    static std::string LongTime(std::chrono::system_clock::time_point at);

protected:
    void Awake() override;

private:
    void Refresh();

    engine::SpriteRef normalIcon_;
};

}  // namespace vyn::logcat

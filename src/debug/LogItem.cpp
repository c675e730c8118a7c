/*
 * Fills a console row, decides its visibility and copies its text out on a click. Show writes the
 * text and keeps a lower-case copy in myMessage, which ApplyFillter searches; ApplyType judges the
 * logType that Show stored. Each of the two sets one flag, then Refresh switches the row's object
 * on or off. Awake has to run before Show, because it saves the sprite that log messages get back.
 */
#include "debug/LogItem.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include <fmt/format.h>

#include "core/pooling/PoolManager.h"
#include "engine/ui/Button.h"

namespace vyn::logcat {

std::string Lower(std::string text) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values
    // other than EOF, which bytes above 127 become where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string LogItem::LongTime(std::chrono::system_clock::time_point at) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    // %X: the locale's time representation, the device's long time format.
    const size_t length = std::strftime(text, sizeof text, "%X", &local);
    // strftime returns 0 when the text does not fit the buffer, which gives an empty string here.
    return std::string(text, length);
}

void LogItem::Awake() {
    if (icon) normalIcon_ = icon->sprite();
    if (auto* button = GetComponent<engine::Button>()) {
        engine::Ref<LogItem> self(this);
        button->onClick()
            .Subscribe([self] {
                if (self) self->ShowDetail();
            })
            .Release();  // lives as long as the row's button
    }
}

void LogItem::Show(const std::string& message, engine::LogType type, const std::string& stackTrace,
                   engine::Color bg, std::chrono::system_clock::time_point at) {
    if (auto* background = GetComponent<engine::Image>()) background->SetColor(bg);
    logType = type;
    engine::Color color = engine::Color::white();
    engine::SpriteRef sprite = normalIcon_;
    if (type == engine::LogType::Warning) {
        sprite = warningIcon;
        color = kWarningColor;
    } else if (type != engine::LogType::Log) {
        sprite = errorIcon;
        color = kErrorColor;
    }
    if (icon) icon->SetSprite(sprite);
    const std::string text =
        fmt::format("[{0}]: {1}\n\n<color=grey>{2}</color>\n", LongTime(at), message, stackTrace);
    if (messageText) {
        messageText->SetColor(color);
        messageText->SetText(text);
    }
    // The copy also holds the time and the stack trace, so a filter can match those. Show leaves
    // both flags alone: ApplyType and ApplyFillter have to run afterwards for the visibility to
    // follow the new content.
    myMessage = Lower(text);
}

void LogItem::ApplyFillter(const std::string& filter) {
    canShowByFillter = filter.empty() || myMessage.find(filter) != std::string::npos;
    Refresh();
}

void LogItem::ApplyType(bool normalEnable, bool warningEnable, bool errorEnable) {
    switch (logType) {
        case engine::LogType::Warning:
            canShowByType = warningEnable;
            break;
        case engine::LogType::Log:
            canShowByType = normalEnable;
            break;
        default:
            canShowByType = errorEnable;
            break;
    }
    Refresh();
}

void LogItem::Refresh() {
    gameObject().SetActive(Showing());
}

void LogItem::ShowDetail() {
    if (detailText && messageText) detailText->SetText(messageText->text());
}

void LogItem::RemoveSeft() {
    if (PoolManager* pool = PoolManager::Instance()) pool->Recycle(this);
}

}  // namespace vyn::logcat

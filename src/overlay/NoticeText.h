#pragma once
// The floating notice ("not available" and the like): a text on a dark translucent band, which
// keeps it readable over light and dark screens alike; both rise from the middle of the screen and
// fade away. One process-wide instance, made from the template "NoticeText/NoticeText" when first
// asked for, surviving scene loads. Animations run in real time. Main thread only.
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/world/Component.h"
#include "engine/world/Object.h"

class NoticeText : public engine::Component {
public:
    engine::Ref<engine::Text> noticeText;
    engine::Ref<engine::Image> plate;  // the band behind the text

    // Absent (and an error line) when the template is missing.
    static NoticeText* Instance();
    // A new notice cuts the previous one short.
    void ShowNotice(const std::string& message, bool errorMessage);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void EnsureText();
    // Moves the text and its band up into place and fades both away.
    void Animate(engine::Graphic& graphic);
};

#pragma once
// The animated "Loading" caption of the cover and the first loading screen: it shows its messages
// in turn, every half second. Main thread only.
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "engine/world/Component.h"

namespace vyn {

class LoadingText : public engine::Component {
public:
    engine::Ref<engine::Text> text;
    int idx = 0;
    std::vector<std::string> message;

    void Show();
    void Hide();
    void FadeIn(float duration, float toAlpha);
    void FadeOut(float duration);

protected:
    void OnEnable() override;

private:
    void NextMessage();
};

}  // namespace vyn

#pragma once
// A one-line text input: a click focuses it; while focused, typed text is appended, Backspace
// removes the last character and Return submits (`onSubmit` with the text) and ends the focus.
// The shown text lives in `textComponent`. Main thread only.
#include <string>

#include "engine/core/Signal.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace engine {

class InputField : public Component, public IPointerClickHandler {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string value);

    Text* textComponent() const { return textComponent_.get(); }
    void SetTextComponent(Text* value);

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField() { focused_ = false; }

    // Typed text (UTF-8); ignored unless focused.
    void Insert(const std::string& typed);
    void Submit();

    Signal<const std::string&>& onValueChanged() { return onValueChanged_; }
    Signal<const std::string&>& onSubmit() { return onSubmit_; }

    void OnPointerClick(const PointerEventData& eventData) override;

protected:
    void Update() override;
    void OnDisable() override { focused_ = false; }

private:
    void Show();

    std::string text_;
    Ref<Text> textComponent_;
    bool interactable_ = true;
    bool focused_ = false;
    Signal<const std::string&> onValueChanged_;
    Signal<const std::string&> onSubmit_;
};

}  // namespace engine

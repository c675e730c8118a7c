/*
 * Holds a line of text edited at its end, with every change passing through SetText so the shown
 * text and the listeners follow. Typing is taken only while focused.
 */
#include "engine/ui/InputField.h"

#include "engine/input/Input.h"

namespace engine {

void InputField::SetText(std::string value) {
    if (value == text_) return;
    text_ = std::move(value);
    Show();
    onValueChanged_.Raise(text_);
}

void InputField::SetTextComponent(Text* value) {
    textComponent_ = value;
    Show();
}

void InputField::ActivateInputField() {
    if (interactable_ && isActiveAndEnabled()) focused_ = true;
}

void InputField::Insert(const std::string& typed) {
    if (!focused_ || typed.empty()) return;
    SetText(text_ + typed);
}

void InputField::Submit() {
    // Focus ends before the listeners run, so one that activates the field again keeps it focused.
    focused_ = false;
    const std::string submitted = text_;  // a listener may change the text
    onSubmit_.Raise(submitted);
}

void InputField::OnPointerClick(const PointerEventData& eventData) {
    (void)eventData;
    ActivateInputField();
}

void InputField::Update() {
    if (!focused_) return;
    // Typed text goes in first, so a Return in the same frame submits it too.
    Insert(Input::inputString());
    if (Input::GetKeyDown(KeyCode::Backspace) && !text_.empty()) {
        // Drop the whole last UTF-8 character, continuation bytes included.
        size_t cut = text_.size() - 1;
        // For bytes 61 C3 A9, cut goes from 2 to 1 and only 61 stays.
        while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80)
            --cut;
        SetText(text_.substr(0, cut));
    }
    if (Input::GetKeyDown(KeyCode::Return)) Submit();
}

void InputField::Show() {
    if (textComponent_) textComponent_->SetText(text_);
}

}  // namespace engine

/*
 * Follows typed text from the input queue to a text field and its label. Queued text becomes
 * readable when the next frame begins, and the event system hands it to the field that has the
 * focus. The fixture therefore queues first and steps a frame afterwards; a check made before the
 * step would still see the old text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiBuilders.h"
#include "World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

using testing_support::World;
using namespace ui_support;

namespace {

TEST(TypedText, WhatIsTypedBetweenFramesIsTheNextFramesTextAndOnlyThat) {
    engine::InputState input;
    input.QueueText("ab");
    input.QueueText("é");
    EXPECT_EQ(input.text(), "") << "not before the frame begins";
    input.BeginFrame();
    EXPECT_EQ(input.text(), "abé");
    input.BeginFrame();
    EXPECT_EQ(input.text(), "") << "gone the frame after";
}

// A focused name field, as a settings popup would have.
class NameField : public World {
protected:
    NameField() {
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        engine::GameObject* canvas = MakeCanvas();
        engine::GameObject* object = &Picture("Name", &canvas->transform(), {0, 0}, {600, 100})->gameObject();
        field = object->AddComponent<engine::InputField>();
        // The label shows what the field holds, so the tests can compare both.
        label = Element("Label", &object->transform(), {0, 0}, {600, 100})->AddComponent<engine::Text>();
        field->SetTextComponent(label);
        field->onSubmit().Subscribe([this](const std::string& text) { submitted.push_back(text); }).Release();
        Step();
    }
    // The text arrives with the frame that Step runs, so the field can be checked right after the
    // call.
    void Type(const std::string& typed) {
        engine::InputState::Current().QueueText(typed);
        Step();
    }

    engine::InputField* field;
    engine::Text* label;
    std::vector<std::string> submitted;
};

TEST_F(NameField, TypedTextReachesTheFieldOnlyWhileFocused) {
    Type("lost");
    EXPECT_EQ(field->text(), "");
    field->ActivateInputField();
    Type("Ana");
    Type("ïs");
    EXPECT_EQ(field->text(), "Anaïs");
    EXPECT_EQ(label->text(), "Anaïs");

    // Typed and erased within one frame: the typing comes first.
    engine::InputState::Current().QueueText("!");
    // If the key were handled before the text, it would take the "s" and leave "Anaï!".
    host().KeyDown(engine::KeyCode::Backspace);
    Step();
    EXPECT_EQ(field->text(), "Anaïs");

    host().KeyDown(engine::KeyCode::Return);
    Step();
    EXPECT_EQ(submitted, std::vector<std::string>{"Anaïs"});
    Type("more");
    EXPECT_EQ(field->text(), "Anaïs") << "submitting ends the focus";
}

}  // namespace

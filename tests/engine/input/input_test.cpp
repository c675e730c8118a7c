/*
 * Checks how reported touches, keys and text become the input of a frame. The InputState tests
 * queue events, call BeginFrame and read the result, and the table in kCases describes such runs
 * frame by frame. Touches are turned into strings by Describe, so a failure shows finger, phase,
 * position and movement at a glance. The RunInput tests go through the test host and the engine's
 * own step instead, and read the result through engine::Input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "World.h"
#include "engine/input/Input.h"

using engine::InputState;
using engine::KeyCode;
using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;
using testing_support::World;

namespace {

std::string PhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    // Reached for a value that is none of the enumerators, which a cast can produce.
    return "?";
}

// "finger phase (x,y) d(dx,dy)", for readable comparisons.
std::string Describe(const Touch& touch) {
    // The expected strings rely on whole coordinates printing without a decimal point, as in
    // "(10,10)".
    return fmt::format("{} {} ({},{}) d({},{})", touch.fingerId, PhaseName(touch.phase), touch.position.x,
                       touch.position.y, touch.deltaPosition.x, touch.deltaPosition.y);
}

std::vector<std::string> Describe(const std::vector<Touch>& touches) {
    std::vector<std::string> out;
    for (const Touch& touch : touches)
        out.push_back(Describe(touch));
    return out;
}

// The position is absolute. The movement in the expected strings is worked out by InputState from
// one frame to the next.
struct Event {
    int finger;
    Vector2 at;
    TouchPhase phase;
};

// An empty queue is a frame in which the host reported nothing: a held finger then shows as
// Stationary, and a lifted one is gone.
struct Frame {
    std::vector<Event> queued;         // what the host reported since the last frame
    std::vector<std::string> touches;  // what the frame then sees
};

struct Case {
    const char* name;
    std::vector<Frame> frames;
};

constexpr TouchPhase B = TouchPhase::Began, M = TouchPhase::Moved, E = TouchPhase::Ended,
                     C = TouchPhase::Canceled;

// Movement is measured from where the finger was at the end of the previous frame. Moves to (3,0),
// (5,4) and (9,-2) after a press at (0,0) therefore give one touch with d(9,-2), and a later move
// to (10,-2) gives d(1,0). A finger that was not down in the previous frame has no such position,
// so its movement is zero even if it moved or lifted in the same frame. Ended and Canceled are
// seen for one frame, and the finger is missing from the next.
const Case kCases[] = {
    {"press, hold, move, hold, lift",
     {
         {{{0, {10, 10}, B}}, {"0 Began (10,10) d(0,0)"}},
         {{}, {"0 Stationary (10,10) d(0,0)"}},
         {{{0, {15, 20}, M}}, {"0 Moved (15,20) d(5,10)"}},
         {{}, {"0 Stationary (15,20) d(0,0)"}},
         {{{0, {15, 20}, E}}, {"0 Ended (15,20) d(0,0)"}},
         {{}, {}},
     }},
    {"moves within one frame add up",
     {
         {{{0, {0, 0}, B}}, {"0 Began (0,0) d(0,0)"}},
         {{{0, {3, 0}, M}, {0, {5, 4}, M}, {0, {9, -2}, M}}, {"0 Moved (9,-2) d(9,-2)"}},
         {{{0, {10, -2}, M}}, {"0 Moved (10,-2) d(1,0)"}},
     }},
    {"a press that moves in its first frame is still a press",
     {
         {{{0, {0, 0}, B}, {0, {6, 6}, M}}, {"0 Began (6,6) d(0,0)"}},
         {{}, {"0 Stationary (6,6) d(0,0)"}},
     }},
    {"pressed and lifted within one frame",
     {
         {{{0, {1, 1}, B}, {0, {2, 2}, E}}, {"0 Ended (2,2) d(0,0)"}},
         {{}, {}},
     }},
    {"a move and a lift in one frame keep the movement",
     {
         {{{0, {0, 0}, B}}, {"0 Began (0,0) d(0,0)"}},
         {{{0, {4, 0}, M}, {0, {6, 0}, E}}, {"0 Ended (6,0) d(6,0)"}},
     }},
    {"a canceled touch ends",
     {
         {{{3, {7, 7}, B}}, {"3 Began (7,7) d(0,0)"}},
         {{{3, {8, 7}, C}}, {"3 Canceled (8,7) d(1,0)"}},
         {{}, {}},
     }},
    {"fingers are followed one by one",
     {
         {{{0, {1, 1}, B}, {1, {100, 100}, B}}, {"0 Began (1,1) d(0,0)", "1 Began (100,100) d(0,0)"}},
         {{{1, {110, 100}, M}}, {"0 Stationary (1,1) d(0,0)", "1 Moved (110,100) d(10,0)"}},
         {{{0, {1, 1}, E}, {2, {50, 50}, B}},
          {"0 Ended (1,1) d(0,0)", "1 Stationary (110,100) d(0,0)", "2 Began (50,50) d(0,0)"}},
         {{}, {"1 Stationary (110,100) d(0,0)", "2 Stationary (50,50) d(0,0)"}},
     }},
    {"a lifted finger presses again in a later frame",
     {
         {{{0, {0, 0}, B}}, {"0 Began (0,0) d(0,0)"}},
         {{{0, {0, 0}, E}}, {"0 Ended (0,0) d(0,0)"}},
         {{{0, {50, 50}, B}}, {"0 Began (50,50) d(0,0)"}},
     }},
};

TEST(InputState, QueuedTouchesBecomeTheFramesTouches) {
    for (const Case& c : kCases) {
        // A new state for each case, so no finger stays down from the one before. Within a case it
        // is kept, because later frames build on earlier ones.
        InputState input;
        for (size_t f = 0; f < c.frames.size(); ++f) {
            for (const Event& e : c.frames[f].queued)
                input.QueueTouch(e.finger, e.at, e.phase);
            input.BeginFrame();
            // Compares whole lists, so a missing touch, an extra one or a different order fails as
            // well.
            EXPECT_EQ(Describe(input.touches()), c.frames[f].touches) << c.name << ", frame " << f;
        }
    }
}

TEST(InputState, WhatIsQueuedDuringAFrameWaitsForTheNextOne) {
    InputState input;
    // Opens an empty frame, so that the calls below arrive while a frame is under way.
    input.BeginFrame();
    input.QueueTouch(0, {5, 5}, TouchPhase::Began);
    input.QueueKeyDown(KeyCode::Space);
    input.QueueText("a");
    EXPECT_TRUE(input.touches().empty());
    EXPECT_FALSE(input.KeyDown(KeyCode::Space));
    EXPECT_EQ(input.text(), "");
    input.BeginFrame();
    EXPECT_EQ(Describe(input.touches()), (std::vector<std::string>{"0 Began (5,5) d(0,0)"}));
    EXPECT_TRUE(input.KeyDown(KeyCode::Space));
    EXPECT_EQ(input.text(), "a");
}

TEST(InputState, KeysAreDownForOneFrame) {
    InputState input;
    input.QueueKeyDown(KeyCode::Escape);
    input.QueueKeyDown(KeyCode::Return);
    // A key queued twice in one frame is still a single press: it must not be left over for the
    // next frame.
    input.QueueKeyDown(KeyCode::Escape);
    input.BeginFrame();
    EXPECT_TRUE(input.KeyDown(KeyCode::Escape));
    EXPECT_TRUE(input.KeyDown(KeyCode::Return));
    EXPECT_FALSE(input.KeyDown(KeyCode::Space));
    EXPECT_FALSE(input.KeyDown(KeyCode::Backspace));
    input.BeginFrame();
    // Nothing was queued for this second frame, so no key may be down in it.
    for (const KeyCode key :
         {KeyCode::Escape, KeyCode::Space, KeyCode::Return, KeyCode::Backspace, KeyCode::Other})
        EXPECT_FALSE(input.KeyDown(key)) << static_cast<int>(key);
}

TEST(InputState, TypedTextIsTheFramesInOrderAndThenGone) {
    InputState input;
    input.QueueText("Gr");
    input.QueueText("\xc3\xbc\xc3\x9f");  // "üß" as UTF-8
    input.QueueText("e \xf0\x9f\x8e\xb5");
    input.BeginFrame();
    // The literal is split because a hex escape takes in all hex digits that follow it: "\x9f"
    // directly before "e" would be read as one longer escape.
    EXPECT_EQ(input.text(),
              "Gr\xc3\xbc\xc3\x9f"
              "e \xf0\x9f\x8e\xb5");
    input.BeginFrame();
    EXPECT_EQ(input.text(), "");
}

using RunInput = World;

TEST_F(RunInput, TheEngineBeginsEachFramesInputBeforeItsUpdates) {
    host().Touch(0, {20, 30}, TouchPhase::Began);
    host().KeyDown(KeyCode::Backspace);
    InputState::Current().QueueText("hi");
    // The events have been reported, but no frame has begun since, so the engine must not show
    // them yet.
    EXPECT_EQ(engine::Input::touchCount(), 0);
    Step();
    ASSERT_EQ(engine::Input::touchCount(), 1);
    EXPECT_EQ(Describe(engine::Input::GetTouch(0)), "0 Began (20,30) d(0,0)");
    EXPECT_TRUE(engine::Input::GetKeyDown(KeyCode::Backspace));
    EXPECT_EQ(engine::Input::inputString(), "hi");

    // A step without new events: the finger stays as Stationary, while the key and the text are
    // gone.
    Step();
    ASSERT_EQ(engine::Input::touchCount(), 1);
    EXPECT_EQ(Describe(engine::Input::GetTouch(0)), "0 Stationary (20,30) d(0,0)");
    EXPECT_FALSE(engine::Input::GetKeyDown(KeyCode::Backspace));
    EXPECT_EQ(engine::Input::inputString(), "");

    host().Move(0, {20, 30}, {40, 30}, 2);
    // The move covers 20 pixels in 2 steps. The last frame shows its own 10, where d(20,0) would
    // mean that both had fallen into one frame.
    EXPECT_EQ(Describe(engine::Input::GetTouch(0)), "0 Moved (40,30) d(10,0)");
}

TEST_F(RunInput, ANewRunStartsWithNoFingerDown) {
    host().Press(0, {20, 30});
    host().Touch(1, {1, 1}, TouchPhase::Began);  // queued, never taken up by a frame
    ASSERT_EQ(engine::Input::touchCount(), 1);
    // Has to drop both the finger that is held and the press still waiting in the queue.
    Restart();
    EXPECT_EQ(engine::Input::touchCount(), 0);
    Step();
    // The count right after the restart covers the held finger. The queued press could show up
    // only once a frame begins, hence the step before this check.
    EXPECT_EQ(engine::Input::touchCount(), 0);
}

}  // namespace

/*
 * Feeds hand-made SDL events to TouchFingers and checks the engine touches that come out. Sequence
 * tests go through ExpectTouches, which plays a list of events into one fresh TouchFingers and
 * compares the answers one by one. The order of a list matters, because the number a finger gets
 * depends on which ones are still held. The tests of positions and of the limit call Take
 * themselves.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/host/sdl/TouchFingers.h"

namespace {

using engine::PointerTouch;
using engine::TouchFingers;
using engine::TouchPhase;
using engine::Vector2;

constexpr Vector2 kScreen{1080, 1920};

// SDL gives finger positions as fractions of the window, so the default is its middle.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x = 0.5f, float y = 0.5f) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

SDL_Event Mouse(Uint32 type, int x = 0, int y = 0, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    // Motion and button data are different members of the SDL_Event union, so the coordinates must
    // go into the one that belongs to the type.
    if (type == SDL_MOUSEMOTION) {
        event.motion.which = which;
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.which = which;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}

// What each event of a sequence makes: a finger number and phase, or nothing (-1).
struct Expected {
    int fingerId;
    TouchPhase phase = TouchPhase::Began;
};

void ExpectTouches(const std::vector<SDL_Event>& events, const std::vector<Expected>& expected) {
    // Stops here on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(events.size(), expected.size());
    TouchFingers fingers;
    for (size_t i = 0; i < events.size(); ++i) {
        const std::optional<PointerTouch> touch = fingers.Take(events[i], kScreen);
        if (expected[i].fingerId < 0) {
            EXPECT_FALSE(touch) << "event " << i << " makes no touch";
            continue;
        }
        ASSERT_TRUE(touch) << "event " << i;
        EXPECT_EQ(touch->fingerId, expected[i].fingerId) << "event " << i;
        EXPECT_EQ(touch->phase, expected[i].phase) << "event " << i;
    }
}

TEST(TouchFingers, EachFingerTakesTheLowestFreeNumberAndKeepsItUntilItLifts) {
    // Finger 70 frees number 0 while 71 and 72 still hold 1 and 2, so 73 gets 0. The last motion
    // comes from 70, which has lifted, and makes nothing.
    ExpectTouches({Finger(SDL_FINGERDOWN, 70), Finger(SDL_FINGERDOWN, 71), Finger(SDL_FINGERDOWN, 72),
                   Finger(SDL_FINGERUP, 70), Finger(SDL_FINGERMOTION, 72), Finger(SDL_FINGERDOWN, 73),
                   Finger(SDL_FINGERUP, 71), Finger(SDL_FINGERUP, 73), Finger(SDL_FINGERMOTION, 70)},
                  {{0},
                   {1},
                   {2},
                   {0, TouchPhase::Ended},
                   {2, TouchPhase::Moved},
                   {0},
                   {1, TouchPhase::Ended},
                   {0, TouchPhase::Ended},
                   {-1}});
}

TEST(TouchFingers, TheMouseIsFingerZeroWhileHeldAndTheFingersMakeUpNoMouse) {
    // The press marked SDL_TOUCH_MOUSEID is ignored, so number 0 is still free for finger 10. The
    // real mouse press after it then finds 0 taken and makes no touch.
    ExpectTouches({Mouse(SDL_MOUSEMOTION, 5, 5), Mouse(SDL_MOUSEBUTTONDOWN), Finger(SDL_FINGERDOWN, 9),
                   Mouse(SDL_MOUSEMOTION, 6, 6), Mouse(SDL_MOUSEBUTTONUP), Mouse(SDL_MOUSEMOTION, 7, 7),
                   Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID), Finger(SDL_FINGERDOWN, 10),
                   Mouse(SDL_MOUSEBUTTONDOWN)},
                  {{-1}, {0}, {1}, {0, TouchPhase::Moved}, {0, TouchPhase::Ended}, {-1}, {-1}, {0}, {-1}});
}

TEST(TouchFingers, PositionsBecomeScreenPixelsWithYUp) {
    TouchFingers fingers;
    const std::optional<PointerTouch> finger = fingers.Take(Finger(SDL_FINGERDOWN, 1, 0.25f, 0.75f), kScreen);
    ASSERT_TRUE(finger);
    // 0.25 * 1080 is 270. SDL counts y from the top, so 0.75 becomes 1920 - 1440 = 480.
    EXPECT_EQ(finger->position, (Vector2{270, 480}));
    // Number 0 has to be free again before the mouse can press.
    ASSERT_TRUE(fingers.Take(Finger(SDL_FINGERUP, 1), kScreen));
    const std::optional<PointerTouch> mouse = fingers.Take(Mouse(SDL_MOUSEBUTTONDOWN, 100, 1900), kScreen);
    ASSERT_TRUE(mouse);
    EXPECT_EQ(mouse->position, (Vector2{100, 20}));
}

TEST(TouchFingers, FingersBeyondTheLimitAreIgnoredUntilOneLifts) {
    TouchFingers fingers;
    for (int i = 0; i < TouchFingers::kMaxFingers; ++i)
        ASSERT_TRUE(fingers.Take(Finger(SDL_FINGERDOWN, 100 + i), kScreen));
    EXPECT_FALSE(fingers.Take(Finger(SDL_FINGERDOWN, 500), kScreen));
    EXPECT_FALSE(fingers.Take(Finger(SDL_FINGERUP, 500), kScreen)) << "an ignored finger lifts unseen";
    // Ids start at 100, so 104 is the fifth finger and holds number 4, which 501 then takes over.
    ASSERT_TRUE(fingers.Take(Finger(SDL_FINGERUP, 104), kScreen));
    const std::optional<PointerTouch> next = fingers.Take(Finger(SDL_FINGERDOWN, 501), kScreen);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->fingerId, 4);
}

}  // namespace

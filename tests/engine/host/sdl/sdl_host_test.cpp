/*
 * Runs the desktop host on events pushed into SDL's own queue. Each test runs frames and then
 * reads the outcome from the engine's current input state or its frame count. Pushed events wait
 * in the queue until the host runs, so a push shows no effect before the next frame. The SDL
 * drivers have to be chosen before the host is built, and each test confirms that the host started
 * before using it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "World.h"
#include "engine/core/Time.h"
#include "engine/host/sdl/SdlHost.h"

namespace {

// The desktop host on SDL's dummy video driver: a window that is never shown, real frames.
class DesktopHost : public ::testing::Test {
protected:
    DesktopHost() {
        // Before SDL starts: no display or sound device is needed.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::HostConfig config;
        // Only the engine part comes from the shared helper; its screen is then replaced to match
        // the window.
        config.engine = testing_support::MakeConfig(data_.str()).engine;
        // Window and screen of one size: mouse positions are screen pixels as they come.
        config.engine.screen = {200, 400, 160, {0, 0, 200, 400}};
        config.windowWidth = 200;
        config.windowHeight = 400;
        host_ = std::make_unique<engine::SdlHost>(config);
    }

    // Coordinates are window pixels with y counted down from the top, as SDL reports the mouse.
    static void PushMouseButton(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        // SDL_PushEvent gives 1 when the event was queued. A failed ASSERT leaves only this
        // helper, so the calling test is marked as failed but runs on.
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    static void PushKey(SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    engine::InputState& input() { return engine::InputState::Current(); }

    // Declared before the host so that it is destroyed after it: the directory outlives the host
    // configured with it.
    testing_support::TempDir data_;
    std::unique_ptr<engine::SdlHost> host_;
};

TEST_F(DesktopHost, FramesAdvanceAndCloseStopsTheLoop) {
    ASSERT_TRUE(host_->ok()) << host_->error();
    host_->RunFrames(3);
    EXPECT_EQ(engine::Time::frameCount(), 3);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    host_->RunFrames(3);
    EXPECT_EQ(engine::Time::frameCount(), 3) << "closing the window ends the loop before its frame";
}

TEST_F(DesktopHost, TheMouseIsTouchZeroWithTheScreensUpwardYAxis) {
    ASSERT_TRUE(host_->ok()) << host_->error();
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 50, 100);
    host_->RunFrames(1);
    ASSERT_EQ(input().touches().size(), 1u);
    EXPECT_EQ(input().touches()[0].fingerId, 0);
    EXPECT_EQ(input().touches()[0].phase, engine::TouchPhase::Began);
    // The y axis is flipped within the height of 400: 400 - 100 = 300 here, and 400 - 390 = 10 for
    // the release.
    EXPECT_EQ(input().touches()[0].position, (engine::Vector2{50, 300}));

    PushMouseButton(SDL_MOUSEBUTTONUP, 60, 390);
    host_->RunFrames(1);
    ASSERT_EQ(input().touches().size(), 1u);
    EXPECT_EQ(input().touches()[0].phase, engine::TouchPhase::Ended);
    EXPECT_EQ(input().touches()[0].position, (engine::Vector2{60, 10}));
    // The Ended touch lasts one frame, so this one must clear it.
    host_->RunFrames(1);
    EXPECT_TRUE(input().touches().empty());
}

TEST_F(DesktopHost, EscapeIsTheBackKeyAndTypedTextReachesTheInput) {
    ASSERT_TRUE(host_->ok()) << host_->error();
    PushKey(SDLK_ESCAPE);
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    // The bytes C3 A9 are one accented letter in UTF-8. The event was zeroed, so leaving out the
    // buffer's last byte keeps the text terminated.
    std::strncpy(typed.text.text, "h\xC3\xA9", sizeof(typed.text.text) - 1);
    ASSERT_EQ(SDL_PushEvent(&typed), 1);
    host_->RunFrames(1);
    EXPECT_TRUE(input().KeyDown(engine::KeyCode::Escape));
    EXPECT_EQ(input().text(), "h\xC3\xA9");
    host_->RunFrames(1);
    EXPECT_FALSE(input().KeyDown(engine::KeyCode::Escape)) << "a key press lasts one frame";
    EXPECT_EQ(input().text(), "");
}

TEST_F(DesktopHost, AStepRunsOneFrameAndAFilteredEventIsNotTheHostsToHandle) {
    ASSERT_TRUE(host_->ok()) << host_->error();
    int seen = 0;
    host_->SetEventFilter([&seen](const SDL_Event& event) {
        ++seen;
        return event.type == SDL_MOUSEBUTTONDOWN;  // the filter takes presses, leaves keys
    });
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 50, 100);
    PushKey(SDLK_SPACE);
    host_->RestartFrameClock();
    ASSERT_TRUE(host_->Step());
    EXPECT_EQ(engine::Time::frameCount(), 1);
    // A lower bound, because SDL may queue events of its own and the filter sees those too.
    EXPECT_GE(seen, 2);
    EXPECT_TRUE(input().touches().empty()) << "the press was the filter's";
    EXPECT_TRUE(input().KeyDown(engine::KeyCode::Space));

    host_->SetEventFilter({});
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 50, 100);
    ASSERT_TRUE(host_->Step());
    EXPECT_EQ(input().touches().size(), 1u) << "without a filter the host handles every event";

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_FALSE(host_->Step());
    // The two steps that succeeded ran one frame each.
    EXPECT_EQ(engine::Time::frameCount(), 2) << "a step of a quitting host runs no frame";
}

}  // namespace

/*
 * Checks the clip player, which turns elapsed game time into a frame number and puts that frame's
 * sprite on the object's image or sprite renderer. The tests add clips to a player, play one, move
 * the World's clock on and then compare the name of the sprite shown. A frame number is the whole
 * part of seconds x frame rate x speed, wrapped for a looping clip and held at the last frame
 * otherwise. Play shows the first frame at once, while later frames appear only as time advances.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "World.h"
#include "engine/core/Time.h"
#include "engine/effects/Animation.h"
#include "engine/graphics/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/GameObject.h"

using engine::Animation;
using engine::AnimationClip;
using engine::GameObject;
using engine::SpriteRef;
using testing_support::World;

namespace {

// The sprites are all made from the same kind of 1 x 1 white texture, so tests tell them apart by
// name: Frames("walk", 2) gives walk_0 and walk_1.
std::vector<SpriteRef> Frames(const std::string& name, int count) {
    std::vector<SpriteRef> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(engine::Sprite::Create(engine::Texture::Solid(1, 1, engine::Color::white()),
                                                name + "_" + std::to_string(i)));
    return frames;
}

// The name of the frame a sprite is, or "none".
std::string Shown(const SpriteRef& sprite) {
    return sprite ? sprite->name() : "none";
}

using Clips = World;

// A picture with a clip player.
struct Character {
    engine::Image* image;
    Animation* player;
};

// Both components sit on one object, since the player shows its frames on the image beside it.
Character MakeCharacter() {
    GameObject* object = GameObject::Create<engine::RectTransform>("Character");
    auto* image = object->AddComponent<engine::Image>();
    return {image, object->AddComponent<Animation>()};
}

// A clip of four frames at 8 frames a second: a frame lasts 0.125 s at speed 1. Times are away
// from the frame boundaries.
TEST_F(Clips, TheFrameShownFollowsTimeTimesSpeed) {
    struct Case {
        float speed;
        bool loop;
        double seconds;
        int frame;
    };
    // At speed 2, 0.2 s is 0.2 x 8 x 2 = 3.2 frames, so frame 3; 0.3 s is 4.8, which wraps to
    // frame 0. Played once, 4.4 frames at 0.55 s stay on frame 3 instead of wrapping. Speed 0
    // never leaves frame 0.
    const Case cases[] = {
        {1, true, 0.01, 0},   {1, true, 0.2, 1},     {1, true, 0.3, 2},  {1, true, 0.45, 3},
        {1, true, 0.55, 0},   {1, true, 0.8, 2},     {2, true, 0.2, 3},  {2, true, 0.3, 0},
        {0.5f, true, 0.2, 0}, {0.5f, true, 0.55, 2}, {3, true, 0.2, 0},  {0, true, 1.0, 0},
        {1, false, 0.2, 1},   {1, false, 0.55, 3},   {1, false, 5.0, 3}, {3, false, 0.2, 3},
    };
    const std::vector<SpriteRef> walk = Frames("walk", 4);
    for (const Case& c : cases) {
        const auto [image, player] = MakeCharacter();
        player->AddClip({"walk", walk, 8, c.loop});
        // Speed belongs to the clip's state in the player, not to the clip passed to AddClip, so
        // it can be set only once the clip has been added.
        player->State("walk")->speed = c.speed;
        ASSERT_TRUE(player->Play("walk"));
        Advance(c.seconds);
        const std::string what = "speed " + std::to_string(c.speed) + (c.loop ? " looping" : " once") +
                                 " after " + std::to_string(c.seconds) + " s";
        EXPECT_EQ(player->frameIndex(), c.frame) << what;
        EXPECT_EQ(Shown(image->sprite()), "walk_" + std::to_string(c.frame)) << what;
        // This holds for the clips played once as well: after 5 s the clip has long reached its
        // last frame, yet it still counts as playing until Stop or another Play.
        EXPECT_TRUE(player->IsPlaying("walk")) << what;
        // Each case builds its own character and removes it, so the next Advance moves one player
        // only.
        engine::DestroyImmediate(&player->gameObject());
    }
}

TEST_F(Clips, ASpeedChangedWhilePlayingCarriesOnFromTheFrameReached) {
    const auto [image, player] = MakeCharacter();
    player->AddClip({"walk", Frames("walk", 8), 8, true});
    player->Play("walk");
    Advance(0.3);  // 2.4 frames
    // The new speed must apply only to the time that follows. Applied to the whole 0.5 s it would
    // give 0.5 x 8 x 2 = 8 frames, which wraps back to frame 0 instead of reaching 5.6.
    player->State("walk")->speed = 2;
    Advance(0.2);  // 2.4 + 3.2 frames
    EXPECT_EQ(Shown(image->sprite()), "walk_5");
}

TEST_F(Clips, PlayingAnotherClipStartsItFromItsFirstFrameAtOnce) {
    const auto [image, player] = MakeCharacter();
    player->AddClip({"idle", Frames("idle", 2), 8, true});
    player->AddClip({"walk", Frames("walk", 3), 8, true});
    EXPECT_EQ(player->clipCount(), 2);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->clipName(), "");

    ASSERT_TRUE(player->Play("idle"));
    EXPECT_EQ(Shown(image->sprite()), "idle_0") << "shown before the next frame";
    Advance(0.2);
    EXPECT_EQ(Shown(image->sprite()), "idle_1");

    ASSERT_TRUE(player->Play("walk"));
    EXPECT_EQ(Shown(image->sprite()), "walk_0");
    EXPECT_EQ(player->frameIndex(), 0);
    EXPECT_EQ(player->clipName(), "walk");
    EXPECT_TRUE(player->IsPlaying("walk"));
    EXPECT_FALSE(player->IsPlaying("idle"));
    // 0.2 s is 1.6 frames, so frame 1. Had the 0.2 s spent in idle been carried over, 3.2 frames
    // would wrap to frame 0 of this three-frame clip.
    Advance(0.2);
    EXPECT_EQ(Shown(image->sprite()), "walk_1") << "the new clip's time starts at zero";

    // A failed Play must leave the current clip and its frame untouched.
    EXPECT_FALSE(player->Play("run")) << "no clip of that name";
    EXPECT_EQ(player->clipName(), "walk");
    EXPECT_EQ(Shown(image->sprite()), "walk_1");

    ASSERT_TRUE(player->Play("walk"));
    EXPECT_EQ(Shown(image->sprite()), "walk_0") << "playing the same clip again restarts it";
}

TEST_F(Clips, StoppingKeepsTheFrameShown) {
    const auto [image, player] = MakeCharacter();
    player->AddClip({"walk", Frames("walk", 4), 8, true});
    player->Play("walk");
    Advance(0.2);
    // Stop forgets the clip's name but does not clear the image, which stays on the frame reached
    // at 0.2 s.
    player->Stop();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->IsPlaying("walk"));
    EXPECT_EQ(player->clipName(), "");
    Advance(0.3);
    EXPECT_EQ(Shown(image->sprite()), "walk_1");
}

TEST_F(Clips, AClipWithoutFramesPlaysButShowsNothingNew) {
    const auto [image, player] = MakeCharacter();
    player->AddClip({"walk", Frames("walk", 4), 8, true});
    player->AddClip({"empty", {}, 8, true});
    player->Play("walk");
    Advance(0.2);
    // Play succeeds because the clip exists, even with no frames to index. The image keeps the
    // sprite left by walk, and the frame index reads 0 instead of running on with time.
    ASSERT_TRUE(player->Play("empty"));
    EXPECT_TRUE(player->IsPlaying("empty"));
    Advance(1);
    EXPECT_EQ(Shown(image->sprite()), "walk_1");
    EXPECT_EQ(player->frameIndex(), 0);
}

TEST_F(Clips, AddingAClipOfTheSameNameReplacesIt) {
    const auto [image, player] = MakeCharacter();
    player->AddClip({"idle", Frames("old", 2), 8, true});
    // The replacement differs in frames, rate and looping, so the last check covers all three: 2 s
    // x 4 is 8 frames, held at index 2. The old clip would have looped and shown an "old" sprite.
    player->AddClip({"idle", Frames("new", 3), 4, false});
    EXPECT_EQ(player->clipCount(), 1);
    ASSERT_NE(player->State("idle"), nullptr);
    EXPECT_EQ(player->State("idle")->clip.frames.size(), 3u);
    EXPECT_EQ(player->State("missing"), nullptr);
    player->Play("idle");
    Advance(2);
    EXPECT_EQ(Shown(image->sprite()), "new_2") << "4 frames a second, played once";
}

TEST_F(Clips, FramesGoToTheImageElseToTheSpriteRenderer) {
    const std::vector<SpriteRef> frames = Frames("f", 2);

    GameObject* scene = GameObject::Create("Scene character");
    auto* renderer = scene->AddComponent<engine::SpriteRenderer>();
    auto* onRenderer = scene->AddComponent<Animation>();
    onRenderer->AddClip({"idle", frames, 8, true});
    onRenderer->Play("idle");
    Advance(0.2);
    EXPECT_EQ(Shown(renderer->sprite), "f_1");

    GameObject* both = GameObject::Create<engine::RectTransform>("Both");
    // The renderer is added before the image, so the image's priority does not come from being the
    // first component added.
    auto* bothRenderer = both->AddComponent<engine::SpriteRenderer>();
    auto* bothImage = both->AddComponent<engine::Image>();
    auto* onImage = both->AddComponent<Animation>();
    onImage->AddClip({"idle", frames, 8, true});
    onImage->Play("idle");
    Advance(0.2);
    EXPECT_EQ(Shown(bothImage->sprite()), "f_1");
    EXPECT_EQ(bothRenderer->sprite, nullptr) << "the image takes the frames";

    GameObject* bare = GameObject::Create("Nothing to show on");
    // With neither target the player still keeps time: 0.2 s x 8 is 1.6 frames, so its index is 1
    // although nothing is drawn.
    auto* alone = bare->AddComponent<Animation>();
    alone->AddClip({"idle", frames, 8, true});
    EXPECT_TRUE(alone->Play("idle"));
    Advance(0.2);
    EXPECT_EQ(alone->frameIndex(), 1);
}

TEST_F(Clips, TheFrameFollowsGameTime) {
    const auto [image, player] = MakeCharacter();
    player->AddClip({"walk", Frames("walk", 4), 8, true});
    player->Play("walk");
    engine::Time::SetTimeScale(0);
    Advance(0.3);
    EXPECT_EQ(Shown(image->sprite()), "walk_0") << "paused";
    engine::Time::SetTimeScale(0.5f);
    // At half scale 0.4 s is 0.2 s of game time, or 1.6 frames. The paused 0.3 s adds nothing.
    Advance(0.4);
    EXPECT_EQ(Shown(image->sprite()), "walk_1");
}

}  // namespace

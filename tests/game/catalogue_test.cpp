/*
 * Checks how catalogue records for items and modes are read from JSON: their identities, locks,
 * sounds and content keys. It also covers the bounds of a content list and the remote defaults
 * that the game data registers. Records are parsed from inline JSON, and the resources they refer
 * to are mostly registered in memory first.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "World.h"
#include "core/data/UserData.h"
#include "engine/resources/Resources.h"
#include "game/GameData.h"
#include "remoteconfig/RemoteConfig.h"

using testing_support::World;
using vyn::tonkle::GameMode;
using vyn::tonkle::ItemInfo;
using vyn::tonkle::ModeInfo;

namespace {

class Catalogue : public World {
protected:
    // One channel of 4800 samples at 48000 per second lasts 4800 / 48000 = 0.1 seconds, the length
    // expected below.
    Catalogue() {
        engine::Resources::RegisterClip(
            "Sounds/Beat03", engine::AudioClip::FromSamples("Beat03", std::vector<float>(4800, 0), 1, 48000));
    }
};

TEST_F(Catalogue, IdentitiesFallBackToTheClipOrTheModeName) {
    // Has no id, so the clip's name serves as one, and ownership is stored under that name.
    ItemInfo item = nlohmann::json{{"soundClip", "Sounds/Beat03"}, {"lockByAd", true}}.get<ItemInfo>();
    EXPECT_EQ(item.Id(), "Beat03");
    EXPECT_FLOAT_EQ(item.SoundLength(), 0.1f);
    EXPECT_TRUE(item.IsLocked());
    vyn::UserData::SetOwned("Beat03");
    EXPECT_FALSE(item.IsLocked()) << "owned under its identity";

    // A mode without lockByAd is locked, whereas an item without it is free.
    ModeInfo mode = nlohmann::json{{"mode", "Mode_2_Scary"}}.get<ModeInfo>();
    EXPECT_EQ(mode.Id(), "Mode_2_Scary");
    EXPECT_TRUE(mode.IsLocked()) << "modes are locked unless said otherwise";
    mode.Unlock();
    EXPECT_FALSE(mode.IsLocked());
    EXPECT_TRUE(vyn::UserData::IsOwned("Mode_2_Scary"));
}

// Parsing the catalogue reads only the sound's header: the samples are decoded on first play.
TEST_F(Catalogue, AnItemsSoundIsDecodedWhenFirstPlayed) {
    ItemInfo item = nlohmann::json{{"soundClip", "Sounds/Mode_1/beat_03"}}.get<ItemInfo>();
    ASSERT_TRUE(item.soundClip);
    EXPECT_FALSE(item.soundClip.decoded());
    EXPECT_EQ(item.Id(), "beat_03");
    const float length = item.SoundLength();
    EXPECT_GT(length, 0.0f);
    EXPECT_FALSE(item.soundClip.decoded()) << "the identity and the length come from the header";

    const auto clip = item.SoundClip();
    ASSERT_NE(clip, nullptr);
    // The length read from the header must equal the decoded one exactly, not just nearly.
    EXPECT_EQ(clip->length(), length);
    // Equal pointers: the item and the resource loader share one clip instead of decoding it
    // twice.
    EXPECT_EQ(clip, engine::Resources::LoadClip("Sounds/Mode_1/beat_03"));

    // An item without a sound is valid: it gives a null clip and a length of 0, so callers must
    // check the clip.
    ItemInfo silent = nlohmann::json{{"id", "quiet"}}.get<ItemInfo>();
    EXPECT_EQ(silent.SoundClip(), nullptr);
    EXPECT_EQ(silent.SoundLength(), 0.0f);
}

TEST_F(Catalogue, AnItemNotLockedByAdsIsNeverLocked) {
    ItemInfo item = nlohmann::json{{"soundClip", "Sounds/Beat03"}, {"id", "kick"}}.get<ItemInfo>();
    EXPECT_FALSE(item.IsLocked());
    EXPECT_EQ(item.Id(), "kick");
}

TEST_F(Catalogue, ContentKeysFollowTheLockVariant) {
    EXPECT_EQ(vyn::GameData::ContentKey(GameMode::Mode_1, false), "Mode_1");
    EXPECT_EQ(vyn::GameData::ContentKey(GameMode::Mode_1, true), "Mode_1_Lock");
    // The content key is shorter than the mode's own name, so ToString cannot stand in for
    // ContentKey.
    EXPECT_EQ(vyn::GameData::ContentKey(GameMode::Mode_2_Scary, false), "Mode_2");
    EXPECT_EQ(vyn::GameData::ContentKey(GameMode::Mode_2_Scary, true), "Mode_2_Lock");
    EXPECT_EQ(vyn::tonkle::ToString(GameMode::Mode_2_Scary), "Mode_2_Scary");
}

TEST_F(Catalogue, ListsFailLoudlyOutOfRangeAndPickOnlyWhatIsThere) {
    vyn::tonkle::ModeContentData content;
    ItemInfo picked;
    EXPECT_FALSE(content.GetRandomNotUnlocked(picked));
    // An index out of range is both logged and thrown; the random pick on an empty list just
    // returns false.
    EXPECT_THROW(content.GetItem(0), std::out_of_range);
    EXPECT_EQ(log_.Count("Cannot found item with idx=0, total data length=0"), 1);

    content.data.resize(3);
    content.data[2].id = "last";
    std::set<std::string> seen;
    // Two of the three records share the default id, so two distinct ids are the most that can be
    // seen. If picks are even, 50 draws miss the last record with a chance of (2/3)^50, about two
    // in a billion.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(content.GetRandomNotUnlocked(picked));
        seen.insert(picked.id);
    }
    EXPECT_EQ(seen.size(), 2u) << "every record can be picked";
    EXPECT_EQ(content.GetItem(2).id, "last");
}

TEST_F(Catalogue, GameDataRegistersItsRemoteDefaults) {
    // Both resources must be registered before the first Instance() call, which needs them.
    engine::Resources::RegisterData("GameData/GameData", {{"UseLockData", false}, {"forceInterCapping", 90}});
    engine::Resources::RegisterData(
        "ModeData/ModeData",
        {{"data", {{{"mode", "Mode_1"}, {"lockByAd", false}}, {{"mode", "Mode_2_Scary"}}}}});
    vyn::GameData* data = vyn::GameData::Instance();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(log_.Count("GameData Initialized"), 1);
    ASSERT_NE(data->GetMode(GameMode::Mode_2_Scary), nullptr);
    // The record leaves lockByAd out, so the default of locked applies.
    EXPECT_TRUE(data->GetMode(GameMode::Mode_2_Scary)->lockByAd);
    EXPECT_EQ(data->GetMode(GameMode::None), nullptr);
    auto* remote = vyn::RemoteConfig::Instance();
    EXPECT_EQ(remote->GetLong("ad_inter_force_capping"), 90);
    // The registered data has no such value, so this 5 is a default from the code, unlike the 90
    // above.
    EXPECT_EQ(remote->GetLong("ad_inter_force_select_capping"), 5);
    EXPECT_FALSE(remote->GetBool("use_lock_data"));
    EXPECT_EQ(remote->waitingRequests(), 3u);
}

TEST_F(Catalogue, AnUnknownModeNameIsAMalformedRecord) {
    // A misspelt mode stops the parse with an exception instead of turning into GameMode::None
    // unnoticed.
    EXPECT_THROW(nlohmann::json({{"mode", "Mode_9"}}).get<ModeInfo>(), std::invalid_argument);
}

}  // namespace

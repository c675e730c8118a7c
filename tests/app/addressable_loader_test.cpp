#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>

#include "World.h"
#include "analytics/Tracking.h"
#include "app/AddressableLoader.h"
#include "core/VynConfig.h"

using testing_support::World;

namespace {

struct Deck {
    int cards = 0;
};
void from_json(const nlohmann::json& json, Deck& deck) {
    deck.cards = json.at("cards").get<int>();
}

// Content of its own, in the test's data folder.
class Loader : public World {
protected:
    Loader() {
        engine::Application::Configure(
            {.dataPath = data_.str(), .contentPath = (data_.path() / "content").string()});
    }
    void Write(const std::string& key, const std::string& text) {
        std::filesystem::create_directories(data_.path() / "content" / "Addressables");
        std::ofstream(data_.path() / "content" / "Addressables" / (key + ".json")) << text;
    }
    // Runs frames until the callback came (or gives up after a second of frames).
    template <class T>
    std::optional<std::shared_ptr<T>> Load(const std::string& key) {
        std::optional<std::shared_ptr<T>> answer;
        vyn::AddressableLoader::Instance()->LoadAsset<T>(key,
                                                         [&](std::shared_ptr<T> asset) { answer = asset; });
        for (int i = 0; i < 600 && !answer; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Step();
        }
        return answer;
    }
};

TEST_F(Loader, AnExistingKeyLogsOnceAndAnswersTheAsset) {
    vyn::VynConfig::SetLogEnable(true);
    Write("Mode_1", R"({"cards": 3})");
    auto answer = Load<Deck>("Mode_1");
    ASSERT_TRUE(answer.has_value());
    ASSERT_TRUE(*answer);
    EXPECT_EQ((*answer)->cards, 3);
    EXPECT_EQ(log_.Count("[AddressableLoader] LoadAsset successfully, name=Mode_1"), 1);
}

TEST_F(Loader, MissingMalformedAndMisshapenAssetsAreReportedAndAnsweredWithNothing) {
    Write("Broken", R"({"cards": )");
    Write("Misshapen", R"({"decks": 1})");
    for (const std::string key : {"Nowhere", "Broken", "Misshapen", "../escape"}) {
        auto answer = Load<Deck>(key);
        ASSERT_TRUE(answer.has_value()) << key << ": the callback came";
        EXPECT_FALSE(*answer) << key;
    }
    const auto& reported = vyn::api::analytics::Tracking::Reported();
    ASSERT_EQ(reported.size(), 4u);
    EXPECT_NE(reported[0].find("AddressableLoader.LoadAsset: Fail to load asset key=Nowhere, errormsg="),
              std::string::npos);
}

TEST_F(Loader, WithoutACallbackTheReportIsStillMade) {
    vyn::AddressableLoader::Instance()->LoadAsset<Deck>("Nowhere", nullptr);
    for (int i = 0; i < 600 && vyn::api::analytics::Tracking::Reported().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Step();
    }
    EXPECT_EQ(vyn::api::analytics::Tracking::Reported().size(), 1u);
}

}  // namespace

// Cloud storage in a build without it: what it writes, that no download calls back and that tasks
// waiting for the service keep waiting.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "World.h"
#include "core/Excutor.h"
#include "core/VynConfig.h"
#include "engagement/CloudStorage.h"

using vyn::CloudStorage;

namespace {

// Both are matched against the captured log: the first is written when the component is created,
// the second by each download call.
constexpr const char* kCreated = "[FIREBASE-FCS] Flag FIREBASE & FCS was not set for Firebase Cloud Storage";
constexpr const char* kFeatureOff = "[FIREBASE-FCS] Turn on `Use Cloud Storage` in `ApiSettings` first";

class CloudStorageTest : public testing_support::World {
protected:
    // The component's ordinary lines appear only under full logging, so it is on before any test
    // creates the component. The setting is static, so the destructor switches it off again for
    // the tests that follow.
    CloudStorageTest() { vyn::VynConfig::SetLogEnable(true); }
    ~CloudStorageTest() override { vyn::VynConfig::SetLogEnable(false); }
};

TEST_F(CloudStorageTest, CreationSaysTheFeatureIsOffAndItStaysUnavailable) {
    CloudStorage* storage = CloudStorage::Instance();
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(log_.Count(kCreated), 1);
    EXPECT_FALSE(storage->available());
    storage->InitCloudStorage();
    Step(10);
    EXPECT_FALSE(storage->available());
}

TEST_F(CloudStorageTest, EveryDownloadOnlySaysTheFeatureIsOff) {
    CloudStorage* storage = CloudStorage::Instance();
    int called = 0;
    // One call for each way to receive the data: as a string, as bytes, or written to a file. The
    // file version takes no callback, so it is checked by the file's absence.
    const std::vector<std::function<void()>> downloads = {
        [&] { storage->Download("levels/level_1.json", [&](const std::string&) { ++called; }); },
        [&] {
            storage->Download("levels/level_1.json", 1024,
                              [&](const std::vector<std::uint8_t>&) { ++called; });
        },
        [&] { storage->Download("levels/level_1.json", (data_.path() / "level_1.json").string()); },
    };
    int expected = 0;
    for (const auto& download : downloads) {
        download();
        // The expected count rises by one per call, 1, 2, 3, so a download that wrote the line
        // twice or not at all would fail at its own turn.
        EXPECT_EQ(log_.Count(kFeatureOff), ++expected);
    }
    // Gives a late callback time to arrive before the counter is read.
    Step(30);
    EXPECT_EQ(called, 0);
    EXPECT_FALSE(std::filesystem::exists(data_.path() / "level_1.json"));
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 0) << "ordinary lines, not errors";
}

TEST_F(CloudStorageTest, DebugLogIsGatedByFullLoggingUnlessItIsAnError) {
    // Switched off before the component is created, so its creation line is held back too.
    vyn::VynConfig::SetLogEnable(false);
    CloudStorage::DebugLog("quiet", false);
    CloudStorage::DebugLog("loud", true);
    CloudStorage* storage = CloudStorage::Instance();
    storage->Download("a", [](const std::string&) {});
    EXPECT_FALSE(log_.Contains("[FIREBASE-FCS] quiet"));
    EXPECT_FALSE(log_.Contains(kCreated));
    EXPECT_FALSE(log_.Contains(kFeatureOff));
    EXPECT_EQ(log_.Count("[FIREBASE-FCS] loud"), 1);
    // Only "loud" was passed as an error; the refused download adds none.
    EXPECT_EQ(log_.CountOfType(engine::LogType::Error), 1);
}

TEST_F(CloudStorageTest, TasksWaitingForTheServiceStayAndNeverRun) {
    vyn::Excutor::Instance()->Preload();
    CloudStorage* storage = CloudStorage::Instance();
    int ran = 0;
    storage->CallOnAvailable([&] { ++ran; });
    storage->CallOnAvailable([&] { ++ran; });
    storage->CallOnAvailable({});  // none is skipped
    // Three calls were made but two tasks are kept, as the empty one is not stored.
    EXPECT_EQ(storage->callOnAvailableCount(), 2u);
    Advance(2);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(storage->callOnAvailableCount(), 2u);
    EXPECT_EQ(vyn::Excutor::Instance()->queuedTasks(), 0u) << "nothing was handed to the scheduler";
}

}  // namespace

/*
 * Checks three separate services: the device id and data path, log entries that reach a capture
 * from several threads, and type names without their namespaces. The device test runs in a World,
 * whose restart must leave the id as it was. The other two need no fixture.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "World.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"
#include "engine/core/TypeName.h"

using testing_support::World;

namespace vyn::tonkle {
struct GameCtrl {};
}  // namespace vyn::tonkle

namespace {

using ApplicationFacts = World;

TEST_F(ApplicationFacts, TheDeviceIdIsKeptAcrossRuns) {
    const std::string id = engine::Application::deviceUniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(engine::Application::persistentDataPath(), data_.str());
    Restart();
    EXPECT_EQ(engine::Application::deviceUniqueIdentifier(), id);
}

TEST(EngineLog, EntriesFromAnyThreadReachTheListeners) {
    engine::LogCapture capture;
    engine::Log::SetConsoleEnabled(false);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i)
                engine::Log::Warning("from a worker");
        });
    engine::Log::Error("from main");
    // Four workers log 100 warnings each and this thread logs one error. All are joined before
    // counting, since an entry still on its way would make the totals vary.
    for (auto& thread : threads)
        thread.join();
    engine::Log::SetConsoleEnabled(true);
    EXPECT_EQ(capture.Count("from a worker"), 400);
    EXPECT_EQ(capture.CountOfType(engine::LogType::Warning), 400);
    EXPECT_EQ(capture.CountOfType(engine::LogType::Error), 1);
}

TEST(TypeNames, AreSimpleNames) {
    EXPECT_EQ(engine::SimpleTypeName<vyn::tonkle::GameCtrl>(), "GameCtrl");
    EXPECT_EQ(engine::SimpleTypeName<int>(), "int");
}

}  // namespace

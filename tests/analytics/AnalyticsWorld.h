#pragma once
// Fixtures of the analytics back-end tests: a headless engine with recording doubles of the four
// analytics SDKs and of the Firebase core installed, and full logging on so that every line shows.
// EditorWorld runs the engine as the editor does.
#include <gtest/gtest.h>

#include <memory>

#include "FakeAnalytics.h"
#include "FakeFirebase.h"
#include "World.h"
#include "core/VynConfig.h"
#include "engine/core/LogCapture.h"
#include "engine/host/headless/HeadlessHost.h"

namespace testing_support {

class AnalyticsWorld : public World {
protected:
    AnalyticsWorld() { vyn::VynConfig::SetLogEnable(true); }
    explicit AnalyticsWorld(std::string contentPath) : World(false, std::move(contentPath)) {
        vyn::VynConfig::SetLogEnable(true);
    }

    // Firebase answers its dependency check, and the frames that hand the answer to the main
    // thread pass.
    void MakeFirebaseReady(
        platform::firebase::DependencyStatus status = platform::firebase::DependencyStatus::Available) {
        ASSERT_TRUE(firebase.app->Answer(status));
        Step(3);
    }

    FakeFirebase firebase;
    FakeAnalytics sdks;
};

class EditorWorld : public ::testing::Test {
protected:
    EditorWorld() {
        engine::HostConfig config = MakeConfig(data_.str());
        config.engine.application.isEditor = true;
        host_ = std::make_unique<engine::HeadlessHost>(config);
        vyn::VynConfig::SetLogEnable(true);
    }
    ~EditorWorld() override { host_.reset(); }

    void Step(int frames = 1) { host_->StepFrames(frames); }
    engine::HeadlessHost& host() { return *host_; }

    TempDir data_;
    engine::LogCapture log_;
    FakeFirebase firebase;
    FakeAnalytics sdks;

private:
    std::unique_ptr<engine::HeadlessHost> host_;
};

}  // namespace testing_support

#pragma once
// A headless engine for one test, with its own temporary data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"
#include "engine/host/headless/HeadlessHost.h"

namespace testing_support {

// A fresh temporary folder under `base`, removed when the object dies.
class TempDir {
public:
    explicit TempDir(const std::filesystem::path& base = std::filesystem::temp_directory_path());
    ~TempDir();
    TempDir(const TempDir&) = delete;  // deleted on purpose: one owner removes the folder
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// The whole text of a file; empty when it cannot be read.
std::string ReadFileText(const std::filesystem::path& path);

// A folder in memory for temporary files (/dev/shm) where the system has one, else the usual one:
// for tests whose data folder is written thousands of times.
std::filesystem::path MemoryTempBase();

engine::HostConfig MakeConfig(const std::string& dataPath, bool audio = false,
                              const std::string& contentPath = TONKLE_CONTENT_DIR);

class World : public ::testing::Test {
protected:
    // `audio`: the host renders sound offline in step with its clock (host().offlineAudio()).
    explicit World(bool audio = false);
    // The same with the game's authored content read from `contentPath` (small content made by a test).
    World(bool audio, std::string contentPath);
    // The same with the data folder made under `dataBase`.
    World(bool audio, std::string contentPath, const std::filesystem::path& dataBase);
    ~World() override;

    engine::HeadlessHost& host() { return *host_; }
    engine::Engine& engine() { return host_->engine(); }
    void Step(int frames = 1) { host_->StepFrames(frames); }
    void Advance(double seconds) { host_->Advance(seconds); }
    // Shuts the engine down and starts a new run on the same data folder.
    void Restart();

    TempDir data_;
    engine::LogCapture log_;
    // For components that record their hooks: it outlives the engine, whose shutdown runs hooks too.
    std::vector<std::string> journal_;

private:
    bool audio_;
    std::string contentPath_ = TONKLE_CONTENT_DIR;
    std::unique_ptr<engine::HeadlessHost> host_;
};

}  // namespace testing_support

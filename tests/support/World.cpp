/*
 * Gives a test a private data folder and a headless engine running on it. TempDir creates the
 * folder, MakeConfig turns its path and the content path into a host configuration, and World
 * builds the host from that. World keeps these inputs, so Restart can build a second host that
 * finds the data the first one left.
 */
#include "World.h"

#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

namespace testing_support {

std::string ReadFileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TempDir::TempDir(const std::filesystem::path& base) {
    std::random_device device;
    do {
        path_ = base / ("tonkle-test-" + std::to_string(device()));
    } while (std::filesystem::exists(path_));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // The overload taking an error code reports failure without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path MemoryTempBase() {
    std::error_code error;
    const std::filesystem::path shm = "/dev/shm";
    // Creating entries in a folder takes both write and search permission.
    if (std::filesystem::is_directory(shm, error) && access(shm.c_str(), W_OK | X_OK) == 0) return shm;
    return std::filesystem::temp_directory_path();
}

engine::HostConfig MakeConfig(const std::string& dataPath, bool audio, const std::string& contentPath) {
    engine::HostConfig config;
    config.audio = audio;
    config.engine.application.dataPath = dataPath;
    config.engine.application.contentPath = contentPath;
    config.engine.application.generatedPath = TONKLE_GENERATED_DIR;
    return config;
}

World::World(bool audio)
    : audio_(audio), host_(std::make_unique<engine::HeadlessHost>(MakeConfig(data_.str(), audio))) {}

// Members initialise in declaration order, so data_ and contentPath_ are ready when host_ reads
// them.
World::World(bool audio, std::string contentPath)
    : audio_(audio),
      contentPath_(std::move(contentPath)),
      host_(std::make_unique<engine::HeadlessHost>(MakeConfig(data_.str(), audio, contentPath_))) {}

World::World(bool audio, std::string contentPath, const std::filesystem::path& dataBase)
    : data_(dataBase),
      audio_(audio),
      contentPath_(std::move(contentPath)),
      host_(std::make_unique<engine::HeadlessHost>(MakeConfig(data_.str(), audio, contentPath_))) {}

World::~World() {
    host_.reset();
}

void World::Restart() {
    // The old engine must shut down first; assigning directly would build the new one while the
    // old still ran on the same folder.
    host_.reset();
    host_ = std::make_unique<engine::HeadlessHost>(MakeConfig(data_.str(), audio_, contentPath_));
}

}  // namespace testing_support

#pragma once
// The data assets (JSON) that tell the game what the generated files are.
#include <filesystem>

namespace contentgen {

// Writes Resources/... and Addressables/... under `contentDir`.
void writeJsonAssets(const std::filesystem::path& contentDir);

}  // namespace contentgen

/*
 * Looks up templates, JSON data and audio clips by path in three maps kept in the running engine's
 * state. JSON and clips that are not in their map are looked for as files under a Resources
 * folder. Registering a path again replaces the earlier entry. JSON files are read and parsed
 * again on every load, while a clip that LoadClip reads from a file goes into the map and is found
 * there next time.
 */
#include "engine/resources/Resources.h"

#include <filesystem>
#include <fstream>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
struct Registry {
    std::map<std::string, TemplateRef> templates;
    std::map<std::string, nlohmann::json> data;
    std::map<std::string, std::shared_ptr<const AudioClip>> clips;
};

Registry& State() {
    return Engine::Current().state().Get<Registry>();
}
}  // namespace

void Resources::RegisterTemplate(const std::string& path, TemplateRef source) {
    State().templates[path] = std::move(source);
}

TemplateRef Resources::LoadTemplate(const std::string& path) {
    auto& templates = State().templates;
    auto found = templates.find(path);
    return found == templates.end() ? nullptr : found->second;
}

void Resources::RegisterData(const std::string& path, nlohmann::json data) {
    State().data[path] = std::move(data);
}
void Resources::UnregisterData(const std::string& path) {
    State().data.erase(path);
}

std::optional<nlohmann::json> Resources::LoadJson(const std::string& path) {
    auto& data = State().data;
    if (auto found = data.find(path); found != data.end()) return found->second;
    // An empty root would make the path below relative to the working directory, so without a
    // content path only registered data can answer.
    if (Application::contentPath().empty()) return std::nullopt;
    const auto file = std::filesystem::path(Application::contentPath()) / "Resources" / (path + ".json");
    std::ifstream in(file);
    if (!in) return std::nullopt;
    try {
        return nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        ReportMalformed(path, e.what());
        return std::nullopt;
    }
}

bool Resources::Read(const std::string& path, void (*read)(const nlohmann::json& json, void* out),
                     void* out) {
    std::optional<nlohmann::json> json = LoadJson(path);
    if (!json) return false;
    // A throwing reader may leave `out` half filled, so callers must drop it when this returns
    // false, as Load does.
    try {
        read(*json, out);
        return true;
    } catch (const std::exception& e) {
        ReportMalformed(path, e.what());
        return false;
    }
}

void Resources::ReportMalformed(const std::string& path, const std::string& reason) {
    Log::Warning(fmt::format("Resource '{}' is malformed: {}", path, reason));
}

}  // namespace engine

namespace engine {

void Resources::RegisterClip(const std::string& path, std::shared_ptr<const AudioClip> clip) {
    State().clips[path] = std::move(clip);
}

std::string Resources::FindFile(const std::string& path, const std::string& extension) {
    // Two dots anywhere refuse the path, so a name like "a..b" is not found either.
    if (path.empty() || path.find("..") != std::string::npos) return {};
    for (const std::string& root : {Application::contentPath(), Application::generatedContentPath()}) {
        if (root.empty()) continue;
        const auto file = std::filesystem::path(root) / "Resources" / (path + extension);
        if (std::filesystem::exists(file)) return file.string();
    }
    return {};
}

std::shared_ptr<const AudioClip> Resources::LoadClip(const std::string& path) {
    auto& clips = State().clips;
    if (auto found = clips.find(path); found != clips.end()) return found->second;
    // FindFile tries both roots for one extension before the next, so a generated .wav comes
    // before a .ogg in the content folder. The first file found decides the result, and a null
    // clip is not stored, so the next call tries the file again.
    for (const char* extension : {".wav", ".ogg"}) {
        const std::string file = FindFile(path, extension);
        if (file.empty()) continue;
        auto clip = AudioClip::Load(file);
        if (clip) clips[path] = clip;
        return clip;
    }
    return nullptr;
}

ClipAsset Resources::FindClip(const std::string& path) {
    auto& clips = State().clips;
    if (auto found = clips.find(path); found != clips.end()) return ClipAsset::Of(found->second);
    for (const char* extension : {".wav", ".ogg"}) {
        const std::string file = FindFile(path, extension);
        if (file.empty()) continue;
        // A deferred clip is not put into the map here; the fallback below goes through LoadClip,
        // which does store it.
        if (std::optional<AudioClipInfo> info = AudioClip::Inspect(file))
            return ClipAsset::Deferred(path, std::move(*info));
        return ClipAsset::Of(LoadClip(path));
    }
    return {};
}

}  // namespace engine

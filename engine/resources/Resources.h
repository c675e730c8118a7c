#pragma once
// Resources by path: data assets are JSON files under <content>/Resources/<path>.json (or data
// registered in code), read into typed structs through nlohmann-json's from_json; templates are
// builders registered under their path. Registrations belong to the running engine (pictures:
// engine/graphics/Sprites.h).
// Missing assets read as absent; the caller logs as its class says. Main thread only.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/world/Template.h"

namespace engine {

class Resources {
public:
    static void RegisterTemplate(const std::string& path, TemplateRef source);
    static TemplateRef LoadTemplate(const std::string& path);

    // Data registered in code wins over a file at the same path.
    static void RegisterData(const std::string& path, nlohmann::json data);
    static void UnregisterData(const std::string& path);
    static std::optional<nlohmann::json> LoadJson(const std::string& path);

    // Absent when missing or when the data does not fit T (logged as a warning with the reason).
    template <class T>
    static std::optional<T> Load(const std::string& path) {
        std::optional<nlohmann::json> json = LoadJson(path);
        if (!json) return std::nullopt;
        try {
            return json->get<T>();
        } catch (const std::exception& e) {
            ReportMalformed(path, e.what());
            return std::nullopt;
        }
    }

    static void ReportMalformed(const std::string& path, const std::string& reason);

    // Audio clips: registered in code (made by the content tools), or a .wav/.ogg file under
    // <content>/Resources. Loaded clips are kept for the run. Absent when missing or unreadable.
    static void RegisterClip(const std::string& path, std::shared_ptr<const AudioClip> clip);
    static std::shared_ptr<const AudioClip> LoadClip(const std::string& path);

    // The file of a resource: <content>/Resources/<path><extension>, else the same under the
    // generated content; empty when neither exists.
    static std::string FindFile(const std::string& path, const std::string& extension);
};

}  // namespace engine

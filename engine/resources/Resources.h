#pragma once
// Resources by path: data assets are JSON files under <content>/Resources/<path>.json (or data
// registered in code), read into typed structs through nlohmann-json's from_json; templates are
// builders registered under their path. Registrations belong to the running engine (pictures:
// engine/graphics/Sprites.h).
// Missing assets read as absent; the caller logs as its class says. Main thread only.
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/resources/ClipAsset.h"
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
    // T is read by the from_json beside it, so this header needs only json's declarations.
    template <class T>
    static std::optional<T> Load(const std::string& path) {
        T value{};
        auto read = [](const nlohmann::json& json, void* out) { from_json(json, *static_cast<T*>(out)); };
        if (!Read(path, read, &value)) return std::nullopt;
        return value;
    }
    // Reads the data at `path` with `read` into `out`; false when missing or when `read` threw
    // (logged as a warning with the reason).
    static bool Read(const std::string& path, void (*read)(const nlohmann::json& json, void* out), void* out);

    static void ReportMalformed(const std::string& path, const std::string& reason);

    // Audio clips: registered in code (made by the content tools), or a .wav/.ogg file under
    // <content>/Resources. Loaded clips are kept for the run. Absent when missing or unreadable.
    static void RegisterClip(const std::string& path, std::shared_ptr<const AudioClip> clip);
    static std::shared_ptr<const AudioClip> LoadClip(const std::string& path);
    // The clip LoadClip would answer, with its samples decoded when first asked for: a .wav file
    // is only looked into now (a registered clip, or a file whose header does not tell, is
    // loaded at once). Empty when missing; throws AudioDecodeError when the header is unreadable.
    static ClipAsset FindClip(const std::string& path);

    // The file of a resource: <content>/Resources/<path><extension>, else the same under the
    // generated content; empty when neither exists.
    static std::string FindFile(const std::string& path, const std::string& extension);
};

}  // namespace engine

/*
 * Turns a text key into parsed JSON or a registered template and hands the outcome to a completion
 * callback. A JSON load passes from the calling thread to the worker, which runs Load, and its
 * answer is then posted back to the engine; a template load looks its key up at once and posts
 * only the answer. Failures travel the same route as successes, with an error text in the result,
 * so a callback has to check `succeeded`.
 */
#include "engine/resources/Addressables.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/WorkerThread.h"

namespace engine {

namespace {
// Keys name files inside the catalogue; anything that could climb out of it does not resolve.
bool IsPlainKey(const std::string& key) {
    // The empty test comes first because front() below needs at least one character. Two dots are
    // refused anywhere, so "a..b" fails as well as "../a".
    if (key.empty() || key.find("..") != std::string::npos) return false;
    for (char c : key) {
        // Without the cast a byte above 127 could reach std::isalnum as a negative value, which is
        // undefined.
        const bool allowed =
            std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/' || c == '.';
        if (!allowed) return false;
    }
    // A leading slash would make the key an absolute path, and joining that would discard the
    // content folder.
    return key.front() != '/';
}

struct TemplateRegistry {
    std::map<std::string, TemplateRef> templates;
};
}  // namespace

AddressableResult Addressables::Load(const std::string& contentPath, const std::string& key) {
    AddressableResult answer;
    if (!IsPlainKey(key)) {
        answer.error = "Invalid key '" + key + "'";
        return answer;
    }
    const auto file = std::filesystem::path(contentPath) / "Addressables" / (key + ".json");
    std::ifstream in(file);
    if (!in) {
        answer.error = "No asset with key '" + key + "'";
        return answer;
    }
    try {
        // parse throws on malformed text, so `succeeded` is set only after it returns.
        answer.result = std::make_shared<const nlohmann::json>(nlohmann::json::parse(in));
        answer.succeeded = true;
    } catch (const std::exception& e) {
        answer.error = e.what();
    }
    return answer;
}

void Addressables::LoadAssetAsync(const std::string& key, Completion completion) {
    Engine& engine = Engine::Current();
    // Read here and captured by value, so the job does not query Application from the worker
    // thread.
    const std::string contentPath = Application::contentPath();
    engine.worker().Post([&engine, contentPath, key, completion = std::move(completion)]() mutable {
        AddressableResult answer = Load(contentPath, key);
        // The engine outlives its worker, so posting to it from a job is safe.
        engine.Post([answer = std::move(answer), completion = std::move(completion)]() mutable {
            if (completion) completion(std::move(answer));
        });
    });
}

void Addressables::RegisterTemplate(const std::string& key, TemplateRef source) {
    Engine::Current().state().Get<TemplateRegistry>().templates[key] = std::move(source);
}

void Addressables::LoadTemplateAsync(const std::string& key, Completion completion) {
    Engine& engine = Engine::Current();
    auto& templates = engine.state().Get<TemplateRegistry>().templates;
    AddressableResult answer;
    // A key registered with an empty template answers as if it were missing.
    if (auto found = templates.find(key); found != templates.end() && found->second) {
        answer.prefab = found->second;
        answer.succeeded = true;
    } else {
        answer.error = "No template with key '" + key + "'";
    }
    engine.Post([answer = std::move(answer), completion = std::move(completion)]() mutable {
        if (completion) completion(std::move(answer));
    });
}

}  // namespace engine

#include "engine/resources/PlayerPrefs.h"

#include <cassert>
#include <filesystem>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/PrivateFiles.h"
#include "engine/core/Signal.h"

namespace engine {
namespace {

// Set when the facade is destroyed at exit: a plain flag stays readable while the other statics
// are torn down, so that a late Save or Close from another static's destructor does nothing.
bool facadeGone = false;

struct Facade {
    ~Facade() { facadeGone = true; }  // the store, destroyed after this, commits what is pending

    std::unique_ptr<PreferenceStore> store;
    std::string folder;  // the data folder the store was opened in
    const Engine* engine = nullptr;
    Connection endOfFrame;
    Connection paused;
    Connection quitting;
};

Facade& State() {
    static Facade facade;  // destroyed at exit, which commits what is still pending
    return facade;
}

void Unhook(Facade& facade) {
    facade.endOfFrame.Disconnect();
    facade.paused.Disconnect();
    facade.quitting.Disconnect();
    facade.engine = nullptr;
}

void Open(Facade& facade, const std::string& folder) {
    Unhook(facade);
    facade.store.reset();  // commits and closes the store of the old folder first
    facade.folder = folder;
    if (folder.empty()) {
        Log::Error(
            "PlayerPrefs: the application has no data folder; preferences are kept in memory for this run");
        facade.store = std::make_unique<PreferenceStore>(std::filesystem::path());
        return;
    }
    // The folder may have been deleted with the player's data since the application configured it.
    if (std::optional<FolderProblem> problem = MakePrivateFolder(folder))
        Log::Error(fmt::format("PlayerPrefs: cannot create the data folder {}: {}", folder, problem->reason));
    facade.store = std::make_unique<PreferenceStore>(std::filesystem::path(folder) / PlayerPrefs::kFileName);
}

// Each engine is a new run with its own signals: the first call under a new engine subscribes to
// it. A new run also reads the store from its file again, as a restarted application would.
void HookEngine(Facade& facade) {
    static const bool closesOnNewRun = [] {
        Engine::AddRunReset([] { PlayerPrefs::Close(); });
        return true;
    }();
    (void)closesOnNewRun;
    if (!Engine::HasCurrent()) return;
    Engine& engine = Engine::Current();
    if (facade.engine == &engine && facade.endOfFrame.Connected()) return;
    Unhook(facade);
    facade.engine = &engine;
    facade.endOfFrame = engine.endOfFrame().Subscribe([] { PlayerPrefs::Save(); });
    facade.paused = engine.paused().Subscribe([](bool) { PlayerPrefs::Save(); });
    facade.quitting = engine.quitting().Subscribe([] { PlayerPrefs::Save(); });
}

}  // namespace

PreferenceStore& PlayerPrefs::Store() {
    ENGINE_ASSERT_MAIN_THREAD();
    assert(!facadeGone && "PlayerPrefs used after the end of the process began");
    Facade& facade = State();
    const std::string& folder = Application::persistentDataPath();
    if (!facade.store || facade.folder != folder) Open(facade, folder);
    HookEngine(facade);
    return *facade.store;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}
std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
    return Store().GetInt(key, defaultValue);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
}
void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) {
    Store().SetInt(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Store().SetFloat(key, value);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    Store().DeleteAll();
}

void PlayerPrefs::Save() {
    if (facadeGone) return;
    Facade& facade = State();
    if (facade.store) facade.store->CommitPending();
}

void PlayerPrefs::Close() {
    ENGINE_ASSERT_MAIN_THREAD();
    if (facadeGone) return;
    Facade& facade = State();
    Unhook(facade);
    facade.store.reset();
    facade.folder.clear();
}

}  // namespace engine

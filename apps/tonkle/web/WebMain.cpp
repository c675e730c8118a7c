// The Tonkle program in a browser: the same game as in the desktop's window, drawn on the page's
// canvas. The page hands its URL's query over as the command line (?ads-fill-rate=1 becomes
// --ads-fill-rate=1), which the game's own options read. The player's data folder lives in
// IndexedDB: the game starts once the folder has been read, and then runs on the browser's main
// loop after main has returned, which is why it lives on the heap.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include <CLI/CLI.hpp>

#include "GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Signal.h"
#include "engine/host/web/IndexedDbFolder.h"
#include "engine/host/web/WebHost.h"

extern "C" {
// library_tonkle_page.js
void tonkle_page_frame_drawn(double frames);
void tonkle_page_failed(const char* reason);
void tonkle_page_ended();
void tonkle_page_set_push(void (*push)(void* context, const char* topic, const char* title, const char* body),
                          void* context);
}

namespace {

// Where the page's file system holds the game's files (tonkle.data) and the player's data.
constexpr const char* kContentFolder = "/content";
constexpr const char* kGeneratedFolder = "/generated";
constexpr const char* kDataFolder = "/data/tonkle";

// The game of the page, from the start to the end of its frames. It stays on the heap for the
// page's life: the browser calls it back long after main has returned.
class WebGame {
public:
    explicit WebGame(tonkle_app::GameOptions options) : options_(std::move(options)) {}

    // The data folder has been read: the game starts.
    void Start() {
        std::optional<engine::ApplicationConfig> application = tonkle_app::GameApplicationConfig(options_);
        if (!application) {
            tonkle_page_failed("the game has no data folder");
            return;
        }
        engine::HostConfig config;
        config.engine.application = std::move(*application);
        // A person at a page gets a new game each time, as at a window.
        config.engine.randomSeed = std::random_device{}();
        config.audio = true;
        auto host = std::make_unique<engine::WebHost>(config);
        if (!host->ok()) {
            tonkle_page_failed(host->error().c_str());
            return;
        }
        engine::WebHost& web = *host;
        session_ = std::make_unique<tonkle_app::GameSession>(std::move(host), options_);
        engine::Engine& engine = web.engine();
        folder_ = std::make_unique<engine::IndexedDbFolder>(engine, kDataFolder);
        drawn_ = engine.render().Subscribe(
            [&web] { tonkle_page_frame_drawn(static_cast<double>(web.framesDrawn())); });
        tonkle_page_set_push(&WebGame::Push, this);
        web.SetStopCallback([this] { End(); });
        web.Run(options_.seconds);
    }

private:
    static void Push(void* self, const char* topic, const char* title, const char* body) {
        auto& game = *static_cast<WebGame*>(self);
        if (game.session_) game.session_->Push(topic, title, body);
    }

    // The frames have ended (the game quit, after an installed update): the session ends as the
    // desktop program's does, and the folder gets its last writes.
    void End() {
        tonkle_page_set_push(nullptr, nullptr);
        drawn_.Disconnect();
        folder_.reset();
        session_.reset();
        tonkle_page_ended();
    }

    tonkle_app::GameOptions options_;
    std::unique_ptr<tonkle_app::GameSession> session_;
    std::unique_ptr<engine::IndexedDbFolder> folder_;  // after the session: destroyed before its engine
    engine::Connection drawn_;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tonkle: a music-mixing game, in a browser"};
    tonkle_app::GameOptions game;
    game.contentPath = kContentFolder;
    game.generatedPath = kGeneratedFolder;
    game.dataPath = kDataFolder;
    // A page cannot listen for connections: pushes come through the page's tonkle.push instead.
    game.pushPort = -1;
    tonkle_app::AddGameOptions(app, game);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        if (code != 0) tonkle_page_failed(error.what());
        return code;
    }
    auto* web = new WebGame(std::move(game));  // the page's for its whole life
    engine::IndexedDbFolder::Load(kDataFolder, [web](bool) { web->Start(); });
    return 0;
}

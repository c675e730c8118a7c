// contentgen: makes the game's sounds and pictures (into --out, the generated Resources folder)
// and, on request, its JSON data assets (into --write-json, the content folder).
// Everything is computed from fixed tables and seeds: two runs give the same bytes.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <stb/stb_image_write.h>

#include "Audio.h"
#include "Catalogue.h"
#include "JsonAssets.h"
#include "Pictures.h"

namespace fs = std::filesystem;

namespace contentgen {
namespace {

// Items are mixed six at a time: a peak of -12 dBFS each leaves room for that, and the RMS
// ceiling keeps dense items (pads, choirs) from sounding louder than sparse ones (drums).
constexpr float kItemPeakDb = -12.0f;
constexpr float kItemRmsDb = -23.0f;
constexpr float kMusicPeakDb = -15.0f;
constexpr float kMusicRmsDb = -27.0f;
constexpr float kUiPeakDb = -8.0f;
constexpr float kUiRmsDb = -19.0f;

struct Job {
    std::string name;
    std::function<void()> run;
};

void writeItemSound(const fs::path& out, const Mode& mode, const Item& item) {
    Track track = item.sound(mode);
    if (track.frames() != item.bars * mode.barFrames) {
        throw std::logic_error(item.id + " is not " + std::to_string(item.bars) + " bar(s) long");
    }
    fadeEdges(track, framesOf(0.0005), framesOf(0.008));
    normalise(track, kItemPeakDb + item.trimDb, kItemRmsDb + item.trimDb);
    writeWav(out / (soundPath(mode, item) + ".wav"), track);
}

void writeClip(const fs::path& folder, const std::string& clip, Canvas (*frame)(const Mode&, const Pose&),
               const Mode& mode, Pose (*pose)(int)) {
    for (int k = 0; k < kClipFrames; ++k) {
        frame(mode, pose(k)).savePng(folder / (clip + "_" + std::to_string(k) + ".png"));
    }
}

void writeItemPictures(const fs::path& out, const Mode& mode, const Item& item) {
    itemIcon(mode, item).savePng(out / (iconPath(mode, item) + ".png"));
    const fs::path folder = out / characterPath(mode, item.id);
    for (int k = 0; k < kClipFrames; ++k) {
        characterFrame(mode, item, idlePose(k)).savePng(folder / ("idle_" + std::to_string(k) + ".png"));
        characterFrame(mode, item, singingPose(k))
            .savePng(folder / ("singing_" + std::to_string(k) + ".png"));
    }
}

void writeModeScenery(const fs::path& out, const Mode& mode) {
    writeClip(out / characterPath(mode, "default"), "idle", placeholderFrame, mode, idlePose);
    writeClip(out / characterPath(mode, "avatar"), "idle", avatarFrame, mode, idlePose);
    background(mode).savePng(out / (spritePath(mode, "background") + ".png"));
    container(mode).savePng(out / (spritePath(mode, "container") + ".png"));
    stage(mode).savePng(out / (spritePath(mode, "stage") + ".png"));
    podium(mode, false).savePng(out / (spritePath(mode, "podium_default") + ".png"));
    podium(mode, true).savePng(out / (spritePath(mode, "podium_active") + ".png"));
}

void writeInterfacePictures(const fs::path& out) {
    const fs::path ui = out / "Sprites/UI";
    lockBadge().savePng(ui / "lock.png");
    adBadge().savePng(ui / "ad.png");
    button().savePng(ui / "button.png");
    roundButton().savePng(ui / "button_round.png");
    panel().savePng(ui / "panel.png");
    ratingStar().savePng(ui / "star.png");
    logo().savePng(ui / "logo.png");
    for (const std::string& name : interfaceIconNames()) {
        interfaceIcon(name).savePng(ui / ("icon_" + name + ".png"));
    }
}

std::vector<Job> contentJobs(const fs::path& out) {
    std::vector<Job> jobs;
    // The longest jobs first, so that no core is left with a long one at the end.
    for (const MusicLoop& loop : musicLoops()) {
        jobs.push_back({"Music/" + loop.file, [out, &loop] {
                            Track track = loop.sound();
                            // Rendered with wrap-around, a loop still restarts on whatever its first
                            // beat's attack begins with; the items' short fades make it meet its end
                            // at zero.
                            fadeEdges(track, framesOf(0.0005), framesOf(0.008));
                            normalise(track, kMusicPeakDb, kMusicRmsDb);
                            writeWav(out / ("Music/" + loop.file + ".wav"), track);
                        }});
    }
    for (const ModeContent& content : modes()) {
        const Mode& mode = content.mode;
        for (const Item& item : content.items) {
            jobs.push_back({soundPath(mode, item), [out, &mode, &item] { writeItemSound(out, mode, item); }});
            jobs.push_back(
                {characterPath(mode, item.id), [out, &mode, &item] { writeItemPictures(out, mode, item); }});
        }
        jobs.push_back({"scenery of " + mode.id, [out, &mode] { writeModeScenery(out, mode); }});
    }
    for (const UiSound& sound : uiSounds()) {
        jobs.push_back({"Sounds/UI/" + sound.name, [out, &sound] {
                            Track track = sound.sound();
                            fadeEdges(track, framesOf(0.0005), framesOf(0.01));
                            normalise(track, kUiPeakDb, kUiRmsDb);
                            writeWav(out / ("Sounds/UI/" + sound.name + ".wav"), track);
                        }});
    }
    jobs.push_back({"Sprites/UI", [out] { writeInterfacePictures(out); }});
    return jobs;
}

// Runs the jobs on every core; returns false (after reporting) if any failed.
bool runAll(const std::vector<Job>& jobs) {
    std::atomic<std::size_t> next{0};
    std::mutex reportLock;
    bool ok = true;
    auto worker = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            try {
                jobs[i].run();
            } catch (const std::exception& e) {
                const std::lock_guard<std::mutex> lock(reportLock);
                std::fprintf(stderr, "contentgen: %s: %s\n", jobs[i].name.c_str(), e.what());
                ok = false;
            }
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < cores; ++t) {
        threads.emplace_back(worker);
    }
    for (std::thread& t : threads) {
        t.join();
    }
    return ok;
}

int usage() {
    std::fprintf(stderr, "usage: contentgen [--out <Resources folder>] [--write-json <content folder>]\n");
    return 2;
}

}  // namespace
}  // namespace contentgen

int main(int argc, char** argv) {
    using namespace contentgen;
    fs::path out;
    fs::path jsonDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--out" || arg == "--write-json") && i + 1 < argc) {
            (arg == "--out" ? out : jsonDir) = argv[++i];
        } else {
            return usage();
        }
    }
    if (out.empty() && jsonDir.empty()) {
        return usage();
    }
    try {
        if (!jsonDir.empty()) {
            writeJsonAssets(jsonDir);
        }
        if (!out.empty()) {
            // Faster than the default and only a little larger; these files are rebuilt, not shipped twice.
            stbi_write_png_compression_level = 5;
            const auto start = std::chrono::steady_clock::now();
            const std::vector<Job> jobs = contentJobs(out);
            if (!runAll(jobs)) {
                return 1;
            }
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            std::printf("contentgen: %zu jobs into %s in %.2f s\n", jobs.size(), out.string().c_str(),
                        took.count());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "contentgen: %s\n", e.what());
        return 1;
    }
    return 0;
}

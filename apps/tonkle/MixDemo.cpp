/*
 * Plays items from the first mode on a timetable and sends the mix to the sound card or into a WAV
 * file. The run function loads the content, picks the items and turns them into timed cues; the
 * loop fires the cues that are due and then steps the host. The cues call the conductor, which
 * starts sounds through the shared sound player. A sound's end callback only marks its slot, and
 * the conductor's late update does the restarting.
 */
#include "MixDemo.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "audio/SFX.h"
#include "core/VynConfig.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OfflineAudioBackend.h"
#include "engine/core/Time.h"
#include "engine/host/headless/HeadlessHost.h"
#include "engine/host/sdl/OpenHost.h"
#include "engine/resources/Addressables.h"
#include "engine/resources/Resources.h"
#include "engine/world/GameObject.h"
#include "game/Catalogue.h"

namespace tonkle_app {
namespace {

void Say(const std::string& what) {
    std::printf("[%6.2fs] %s\n", engine::Time::realtimeSinceStartup(), what.c_str());
    std::fflush(stdout);
}

// One podium of the demo: an item and the sound it is making.
struct Slot {
    vyn::tonkle::ItemInfo item;
    // -1 means that no sound is playing: not started yet, or ended and waiting for the next cycle.
    int soundId = -1;
    bool muted = false;
};

// Plays the slots by the game's cycle rule: the longest waiting item is the important one; when
// its sound ends, every waiting item starts again in the same frame's late pass.
class MixConductor : public engine::Component {
public:
    std::deque<Slot> slots;  // stable addresses: the end callbacks point at their slot
    Slot* important = nullptr;
    bool restartDue = false;

    void Equip(vyn::tonkle::ItemInfo item) {
        slots.push_back({std::move(item)});
        Slot& slot = slots.back();
        Say(fmt::format("equip {} ({:.1f} s, {})", slot.item.Id(), slot.item.SoundLength(),
                        slot.item.WaitForMe() ? "waits for the cycle" : "loops by itself"));
        // The first item starts at once, and leads if it waits for the cycle. Once there is a lead
        // nothing starts here, not even an item that loops by itself: its id stays -1 until the
        // next restart.
        if (!important) {
            Start(slot);
            if (slot.item.WaitForMe()) important = &slot;
        }
    }
    void Mute(size_t index, bool mute) {
        Slot& slot = slots.at(index);
        // Kept in the slot as well, because Start reads it to give a muted item volume 0.
        slot.muted = mute;
        Say(fmt::format("{} {}", mute ? "mute" : "unmute", slot.item.Id()));
        if (mute) {
            vyn::SFX::Instance()->PauseSound(slot.soundId);
        } else {
            vyn::SFX::Instance()->ResumeSound(slot.soundId);
        }
    }

protected:
    void LateUpdate() override {
        if (!restartDue) return;
        // Cleared before the starts, so that an end reported during them would still be kept for
        // the next pass.
        restartDue = false;
        // Slots still playing are left alone. Under an 8 s lead, a 4 s item ends halfway, stays at
        // -1 and starts again with the lead at 8 s.
        for (Slot& slot : slots)
            if (slot.soundId < 0) Start(slot, vyn::SoundStart::OnCycle);
        Say("cycle: restarted the waiting items together");
    }

private:
    void Start(Slot& slot, vyn::SoundStart start = vyn::SoundStart::WithFrame) {
        const bool waits = slot.item.WaitForMe();
        Slot* self = &slot;
        // A waiting item plays once and reports its end; a looping one gets no callback, so its id
        // stays set and later restarts pass it by.
        slot.soundId = vyn::SFX::Instance()->PlaySound(slot.item.SoundClip(), !waits,
                                                       slot.muted ? 0.0f : 1.0f, &transform(),
                                                       waits ? std::function<void()>([this, self] {
                                                           self->soundId = -1;
                                                           // The other items' ends just free their slots; the
                                                           // lead's end alone closes the cycle.
                                                           if (self == important) restartDue = true;
                                                       })
                                                             : nullptr,
                                                       true, start);
    }
};

std::unique_ptr<engine::AudioDevice> OpenDevice(bool headless) {
    // Null stands for both headless and a card that failed to open; the caller renders offline in
    // either case.
    if (headless) return nullptr;
    std::unique_ptr<engine::AudioDevice> device = engine::OpenSoundCardDevice();
    if (!device) Say("no sound card could be opened: rendering offline instead");
    return device;
}

}  // namespace

int RunMixDemo(const MixDemoOptions& options) {
    std::unique_ptr<engine::AudioDevice> device = OpenDevice(options.headless);
    // Taken before the device is moved into the host, which leaves this pointer empty.
    const bool live = static_cast<bool>(device);

    engine::HostConfig config;
    config.engine.application.dataPath = (std::filesystem::temp_directory_path() / "tonkle-demo").string();
    config.engine.application.contentPath = options.contentPath;
    config.engine.application.generatedPath = options.generatedPath;
    config.audio = true;
    // Real frames jitter: two frames of lookahead keep every restart ahead of the sound card.
    config.audioLookaheadFrames = live ? 2048 : 0;
    engine::HeadlessHost host(config, std::move(device));
    if (!live) {
        const std::string wav = options.wavPath.empty() ? "tonkle-mix.wav" : options.wavPath;
        host.offlineAudio()->StartRecording(wav);
        Say("rendering the mix into " + std::filesystem::absolute(wav).string());
    }

    engine::Resources::RegisterTemplate("SFX/SFX", vyn::SFX::DefaultTemplate());
    engine::AddressableResult content = engine::Addressables::Load(options.contentPath, "Mode_1");
    if (!content.succeeded || !content.result) {
        std::fprintf(stderr, "The first mode's content could not be read: %s\n", content.error.c_str());
        return 1;
    }
    auto items = content.result->get<vyn::tonkle::ModeContentData>();
    std::vector<vyn::tonkle::ItemInfo> playable;
    // Items without a sound clip are dropped here, so the count below is of items that can be
    // heard.
    for (auto& item : items.data)
        if (item.soundClip) playable.push_back(item);
    if (playable.size() < 4) {
        std::fprintf(stderr, "The first mode's sounds are missing; build the project to make them.\n");
        return 1;
    }

    auto* conductor = engine::GameObject::Create("mix")->AddComponent<MixConductor>();
    // The longest waiting item first, so it leads the cycle; four more waiting items and one that
    // loops by itself join on a timetable.
    std::vector<vyn::tonkle::ItemInfo> waiting, looping;
    for (auto& item : playable)
        (item.WaitForMe() ? waiting : looping).push_back(item);
    // The stable sort keeps items of equal length in their content order.
    std::stable_sort(waiting.begin(), waiting.end(),
                     [](auto& a, auto& b) { return a.SoundLength() > b.SoundLength(); });
    std::vector<vyn::tonkle::ItemInfo> chosen(waiting.begin(),
                                              waiting.begin() + std::min<size_t>(waiting.size(), 5));
    // The looping item goes in third place, or last if fewer than two items wait. Five waiting
    // items and this one make six, equipped at 0, 2, 4, 6, 8 and 10 s, the looping one at 4 s.
    if (!looping.empty()) chosen.insert(chosen.begin() + std::min<size_t>(chosen.size(), 2), looping.front());
    struct Cue {
        double at;
        std::function<void()> action;
    };
    std::vector<Cue> cues;
    for (size_t i = 0; i < chosen.size(); ++i)
        cues.push_back(
            {2.0 * static_cast<double>(i), [conductor, item = chosen[i]] { conductor->Equip(item); }});
    // Index 1 is the second item equipped. In the default 24 s run it is muted at 14.4 s and
    // unmuted at 19.2 s, after the last equip at 10 s.
    cues.push_back({options.seconds * 0.6, [conductor] { conductor->Mute(1, true); }});
    cues.push_back({options.seconds * 0.8, [conductor] { conductor->Mute(1, false); }});

    const auto frame = std::chrono::duration<double>(host.frameSeconds());
    auto next = std::chrono::steady_clock::now();
    size_t cue = 0;
    while (engine::Time::realtimeAsDouble() < options.seconds) {
        // Cues run strictly in list order, and one that is not yet due holds back those behind it,
        // so the list has to be built in time order. Several due cues run before the same step.
        while (cue < cues.size() && cues[cue].at <= engine::Time::realtimeAsDouble())
            cues[cue++].action();
        host.Step();
        // An offline render has no listener to keep pace with, so its frames run without sleeping.
        if (!live) continue;
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
        std::this_thread::sleep_until(next);
    }
    // Ends the recording once the last frame has been stepped.
    if (!live) host.offlineAudio()->StopRecording();
    Say("end of the mix");
    return 0;
}

}  // namespace tonkle_app

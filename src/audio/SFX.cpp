/*
 * Plays music on one persistent source and creates a new child or parented source for each effect.
 * A numbered sound is entered in soundSFXs with a routine that paces it, and leaves the map by its
 * end timer, by StopSound or when a scene unloads. When a timed sound ends, its last sample goes
 * to transport_, and a later OnCycle start reads its boundary from there, so ends must be noted
 * before new starts are asked for. The switches live in PlayerPrefs and are read afresh on each
 * request.
 */
#include "audio/SFX.h"

#include <fmt/format.h>

#include "audio/SoundData.h"
#include "core/VynConfig.h"
#include "core/Yielder.h"
#include "engine/core/Time.h"
#include "engine/resources/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/world/SceneManager.h"

namespace vyn {

namespace {
// These names are the stored preferences themselves: after a rename the player's saved choice is
// no longer found and the switch reads as on.
constexpr const char* kMusicKey = "MusicEnable";
constexpr const char* kSoundKey = "SoundEnable";
constexpr const char* kVibrateKey = "VibrateEnable";

// A switch reads as on only when the stored value is exactly 1; a missing key reads as on.
bool ReadSwitch(const char* key) {
    return engine::PlayerPrefs::GetInt(key, 1) == 1;
}
void WriteSwitch(const char* key, bool on) {
    engine::PlayerPrefs::SetInt(key, on ? 1 : 0);
}
}  // namespace

engine::TemplateRef SFX::DefaultTemplate(std::shared_ptr<const engine::AudioClip> music, float musicVolume) {
    return std::make_shared<engine::Template>(
        "SFX", [music, musicVolume](engine::GameObject& root) { Build(root, music, musicVolume); });
}

engine::TemplateRef SFX::DefaultTemplate(std::string musicPath, float musicVolume) {
    return std::make_shared<engine::Template>("SFX", [musicPath, musicVolume](engine::GameObject& root) {
        Build(root, engine::Resources::LoadClip(musicPath), musicVolume);
    });
}

// Only configures the two sources. Playback begins in OnAwake, through PlayBgMusic, which respects
// the music switch.
void SFX::Build(engine::GameObject& root, std::shared_ptr<const engine::AudioClip> music, float musicVolume) {
    auto* sfx = root.AddComponent<SFX>();
    auto* bgm = engine::GameObject::Create("BGM", &root.transform())->AddComponent<engine::AudioSource>();
    bgm->SetLoop(true);
    bgm->SetClip(std::move(music));
    bgm->SetVolume(musicVolume);
    auto* effect = engine::GameObject::Create("SFX", &root.transform())->AddComponent<engine::AudioSource>();
    sfx->audioSourceBMG = bgm;
    sfx->audioSourceSFX = effect;
}

void SFX::OnAwake() {
    // The static initialiser registers the reset once per process, however many instances awake.
    // The counter is static too and would otherwise carry its value into the next run.
    static const bool registered = [] {
        engine::Engine::AddRunReset([] { _soundIdIncremental = 0; });
        return true;
    }();
    (void)registered;
    vibrator = platform::Vibrator::Get();
    PlayBgMusic();
    sceneUnloaded_ = engine::SceneManager::Current().sceneUnloaded().Subscribe(
        [this](const engine::Scene& scene) { OnSceneUnloaded(scene); });
}

void SFX::OnDestroy() {
    // The subscription captures this, so it is cut before the base class finishes the teardown.
    sceneUnloaded_.Disconnect();
    SingletonBehaviourResourcesDontDestroy<SFX>::OnDestroy();
}

// ---- Interface one-shots

void SFX::PlaySound(std::shared_ptr<const engine::AudioClip> clip, float volume) {
    if (!SoundEnable() || !clip || !audioSourceSFX) return;
    // Each one-shot gets its own short-lived source so that one-shots may overlap.
    auto* object = engine::GameObject::Create("SFX-OneShot", &transform());
    auto* source = object->AddComponent<engine::AudioSource>();
    source->SetClip(std::move(clip));
    source->SetVolume(volume);
    source->Play();
    // One-shots are not entered in soundSFXs, so StopSound and the scene clean-up do not reach
    // them; this routine alone removes the object.
    StartRoutine(OneShotRoutine(source));
}

void SFX::PlaySound(int soundEventId, float volume) {
    SoundData* table = SoundData::Instance();
    if (!table) return;
    PlaySound(table->GetSound(soundEventId), volume);
}

engine::Routine SFX::OneShotRoutine(engine::Ref<engine::AudioSource> source) {
    // Real time, so a changed game time scale does not cut the clip or keep its object longer. The
    // source may be destroyed during the wait, hence the second check.
    co_await engine::WaitForSecondsRealtime{source->clip()->length()};
    if (source) engine::Destroy(&source->gameObject());
}

// ---- Numbered sounds

int SFX::PlaySound(std::shared_ptr<const engine::AudioClip> clip, bool loop, float volume,
                   engine::Transform* parent, std::function<void()> onEndTrack, bool forceEnable,
                   SoundStart start) {
    // forceEnable bypasses only the sound switch; a missing clip or effect source still refuses.
    // Refusing before the increment means that a failed request uses up no identifier.
    if ((!forceEnable && !SoundEnable()) || !clip || !audioSourceSFX) return -1;
    const int soundId = ++_soundIdIncremental;
    auto* object = engine::GameObject::Create(fmt::format("SFX-{0}-{1}", soundId, clip->length()), parent);
    auto* source = object->AddComponent<engine::AudioSource>();
    source->SetClip(clip);
    source->SetLoop(loop);
    source->SetVolume(volume);
    source->SetTime(0);
    // The end timer counts from the frame, but an OnCycle start may lie earlier, so that lead is
    // taken off. A clip of 2 s that began 0.01 s early waits 1.99 s.
    const float firstWait = clip->length() - StartSource(*source, start);
    Running& running = soundSFXs[soundId];
    // A looping sound keeps its entry until StopSound or a scene unload; one that plays once is
    // removed by EndRoutine.
    running.source = source;
    running.routine = loop ? StartRoutine(LoopRoutine(source, firstWait, std::move(onEndTrack)))
                           : StartRoutine(EndRoutine(soundId, source, firstWait, std::move(onEndTrack)));
    return soundId;
}

int SFX::PlaySound(int soundEventId, bool loop, float volume) {
    SoundData* table = SoundData::Instance();
    if (!table) return -1;
    return PlaySound(table->GetSound(soundEventId), loop, volume, nullptr, nullptr, false);
}

float SFX::StartSource(engine::AudioSource& source, SoundStart start) {
    engine::AudioSystem* audio = engine::AudioSystem::Current();
    // Without an audio system or a known cycle there is no boundary to aim at, so the sound goes
    // with the frame and its timer runs the full clip length.
    if (start == SoundStart::WithFrame || !audio || !transport_.HasCycle()) {
        source.Play();
        return 0;
    }
    // The end was heard on the game's clock, up to a frame after its sample; the lookahead keeps
    // the mixer short of it. After a frame slow enough to let the mixer pass it, the start still
    // takes that boundary (the mixer plays it anchored there, its beginning cut off) rather than
    // waiting a whole cycle: the boundary is looked for from one cycle before the mixer's position.
    const std::int64_t boundary = transport_.NextBoundary(audio->outputSample() - transport_.period() + 1);
    // The boundary lies a little before the sample the frame's other starts take (the lookahead is
    // larger than a frame).
    const std::int64_t batch = audio->BatchSample();
    source.PlayScheduled(boundary);
    // Samples become seconds here. With a rate of 48000, a boundary at 96000 and a batch sample at
    // 96480, the lead is 480 / 48000 = 0.01 s.
    return static_cast<float>(batch - boundary) / static_cast<float>(audio->sampleRate());
}

// The end is computed from the start sample, not from the moment the timer fired, so frame jitter
// does not enter the cycle clock. A start at 48000 with 24000 frames reports an end at 72000 and a
// period of 24000. A negative start sample reports nothing.
void SFX::NoteEnd(const engine::AudioSource& source) {
    const std::int64_t start = source.startSample();
    if (start < 0) return;
    transport_.CycleEnds(start + source.clipLengthFrames(), source.clipLengthFrames());
}

engine::Routine SFX::LoopRoutine(engine::Ref<engine::AudioSource> source, float firstWait,
                                 std::function<void()> onEndTrack) {
    // The source loops by itself; this only paces the callback, in game time.
    float wait = firstWait;
    // Ends by itself once the source is destroyed, inactive or without a clip. It tells the
    // transport nothing: only EndRoutine reports cycle ends.
    while (source && source->gameObject().activeInHierarchy() && source->clip()) {
        co_await Yielder::Wait(wait);
        if (onEndTrack) onEndTrack();
        // The callback may have stopped this very sound, so the source is checked again before its
        // length is read.
        if (source) wait = source->clip()->length();
    }
}

engine::Routine SFX::EndRoutine(int soundId, engine::Ref<engine::AudioSource> source, float firstWait,
                                std::function<void()> onEndTrack) {
    if (!source) co_return;
    // The end is decided by the timer, whatever the volume: muted sounds end on time too.
    co_await Yielder::Wait(firstWait);
    // Must come before StopAndDestroy, which clears the clip whose length NoteEnd needs, and
    // before onEndTrack, so that a sound the callback starts with OnCycle finds this end as its
    // boundary.
    if (source) NoteEnd(*source);
    StopAndDestroy(source.get());
    // Erased before the callback runs, so the callback sees the identifier as free, and calling
    // StopSound with it does nothing.
    soundSFXs.erase(soundId);
    if (onEndTrack) onEndTrack();
}

void SFX::StopAndDestroy(engine::AudioSource* source) {
    if (!source) return;
    source->Stop();
    source->SetClip(nullptr);
    source->SetLoop(false);
    engine::Destroy(&source->gameObject());
}

// Unknown or already ended identifiers are ignored. The transport is not told, since a cut sound's
// stop is no cycle end.
void SFX::StopSound(int soundId) {
    auto found = soundSFXs.find(soundId);
    if (found == soundSFXs.end()) return;
    // A sound stopped early reports no end: its identifier may soon belong to another sound.
    StopRoutine(found->second.routine);
    StopAndDestroy(found->second.source.get());
    soundSFXs.erase(found);
}

// Only mutes: the clip and its timer run on, so the end callback still comes at its usual time.
void SFX::PauseSound(int soundId) {
    if (auto* source = GetSound(soundId)) source->SetVolume(0);
}

void SFX::ResumeSound(int soundId) {
    if (auto* source = GetSound(soundId)) source->SetVolume(1);
}

engine::AudioSource* SFX::GetSound(int soundId) const {
    auto found = soundSFXs.find(soundId);
    return found == soundSFXs.end() ? nullptr : found->second.source.get();
}

// Routines are stopped first, so no end callback fires for a sound of the old scene. Numbering
// restarts at 1, so an identifier kept across the unload may name a different sound.
void SFX::OnSceneUnloaded(const engine::Scene&) {
    for (auto& [id, running] : soundSFXs) {
        StopRoutine(running.routine);
        StopAndDestroy(running.source.get());
    }
    soundSFXs.clear();
    transport_.Clear();  // the cycle went with its sounds
    _soundIdIncremental = 0;
}

// ---- Music

void SFX::PlayBgMusic() {
    if (!audioSourceBMG) return;
    // Passing the source's own clip and volume makes the clips equal, so this form takes the
    // direct path without a fade.
    PlayBgMusic(audioSourceBMG->clip(), audioSourceBMG->volume());
}

void SFX::PlayBgMusic(std::shared_ptr<const engine::AudioClip> bgm, float volume) {
    engine::AudioSource* music = audioSourceBMG.get();
    if (!music) return;
    // Only a change of track while music is playing fades: down to 0 over fadeTime, then up to
    // volume over fadeTime, 1 s in all with the default 0.5. Silent or paused music, or the same
    // clip, is set directly.
    if (music->isPlaying() && music->clip() && music->clip() != bgm) {
        // Ends a fade already running on this source, so that two tweens do not pull at its volume
        // together.
        engine::Tweens::Kill(music);
        engine::Ref<engine::AudioSource> ref(music);
        engine::Tweens::Float([ref] { return ref->volume(); }, [ref](float v) { ref->SetVolume(v); }, 0,
                              fadeTime)
            .SetTarget(music)
            .SetLink(*music)
            .SetEase(engine::Ease::Linear)
            .OnComplete([this, ref, bgm, volume] {
                if (!ref) return;
                ref->SetClip(bgm);
                engine::Tweens::Float([ref] { return ref->volume(); }, [ref](float v) { ref->SetVolume(v); },
                                      volume, fadeTime)
                    .SetTarget(ref.get())
                    .SetLink(*ref)
                    .SetEase(engine::Ease::Linear);
                // The switch is read when the fade-out ends, so music turned off during the fade
                // has its new clip set but does not start.
                if (MusicEnable()) ref->Play();
            });
        return;
    }
    music->SetClip(std::move(bgm));
    music->SetVolume(volume);
    if (MusicEnable()) music->Play();
}

void SFX::PlayBgMusic(int eventId, float volume) {
    SoundData* table = SoundData::Instance();
    if (!table) return;
    // An event without a clip passes null, which counts as a different track: playing music fades
    // out rather than carrying on.
    PlayBgMusic(table->GetSound(eventId), volume);
}

void SFX::PauseBgMusic() {
    if (audioSourceBMG) audioSourceBMG->Pause();
}

void SFX::StopBgMusic() {
    if (!audioSourceBMG) return;
    // The fade goes first; left running, its completion could start the next track after the stop.
    engine::Tweens::Kill(audioSourceBMG.get());
    audioSourceBMG->Stop();
}

// ---- Switches and haptics

bool SFX::MusicEnable() const {
    return ReadSwitch(kMusicKey);
}
void SFX::SetMusicEnable(bool enable) {
    // Written before PlayBgMusic, which reads the stored switch and would stay silent on the old
    // value.
    WriteSwitch(kMusicKey, enable);
    if (enable) {
        PlayBgMusic();
    } else {
        PauseBgMusic();
    }
}
bool SFX::SoundEnable() const {
    return ReadSwitch(kSoundKey);
}
void SFX::SetSoundEnable(bool enable) {
    // Affects later starts only; sounds already running are left as they are.
    WriteSwitch(kSoundKey, enable);
}
bool SFX::VibrateEnable() const {
    return ReadSwitch(kVibrateKey);
}
void SFX::SetVibrateEnable(bool enable) {
    WriteSwitch(kVibrateKey, enable);
}

void SFX::Vibrate(bool heavy) {
    // Pulses come only from mobile devices.
    if (!VibrateEnable() || !vibrator || !(VynConfig::IsAndroid() || VynConfig::IsIOS())) return;
    if (heavy) {
        vibrator->OneShot(100, platform::Vibrator::kDefaultAmplitude);
    } else {
        vibrator->VibrateDefault();
    }
}

void SFX::VibrateSelection() {
    // Same conditions as Vibrate, with half the heavy pulse's first argument.
    if (!VibrateEnable() || !vibrator || !(VynConfig::IsAndroid() || VynConfig::IsIOS())) return;
    vibrator->OneShot(50, platform::Vibrator::kDefaultAmplitude);
}

}  // namespace vyn

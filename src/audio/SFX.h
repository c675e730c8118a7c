#pragma once
// The one place that makes sound: background music with a cross-fade between tracks, interface
// one-shots by event number, and the game's numbered sounds (identifiers from 1, -1 for none)
// that can be muted by volume, resumed, stopped, loop by themselves or report their end. It also
// keeps the player's music, sound and vibration switches in the plain preferences and forwards
// vibration requests to the device.
//
// Sample-tight cycles: the end sample of every numbered sound that reports its end is told to the
// service's transport (the mix's cycle clock). A numbered sound started with SoundStart::OnCycle
// begins on the transport's boundary, the output sample where the cycle ended, not when the
// frame's commands reach the mixer, so items restarted every cycle and items that loop by
// themselves never drift apart; its end timer runs from that boundary. Asked for later in a cycle,
// it joins that cycle on its grid (its beginning cut off). Other starts go with the frame.
//
// A persistent resource singleton: its template at "SFX/SFX" (see DefaultTemplate) holds the
// music source and the effect source that numbered sounds copy. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "audio/SoundEvent.h"
#include "audio/SoundStart.h"
#include "core/SingletonBehaviour.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Transport.h"
#include "engine/core/Signal.h"
#include "engine/world/Routine.h"
#include "platform/vibrator/Vibrator.h"

namespace vyn {

class SFX : public SingletonBehaviourResourcesDontDestroy<SFX> {
public:
    engine::Ref<engine::AudioSource> audioSourceBMG;
    engine::Ref<engine::AudioSource> audioSourceSFX;
    float fadeTime = 0.5f;

    // A template with a music source (playing `music` at `musicVolume` when given) and an effect source.
    static engine::TemplateRef DefaultTemplate(std::shared_ptr<const engine::AudioClip> music = nullptr,
                                               float musicVolume = 1);
    // The same with the music named by resource path: it is loaded (Resources::LoadClip) when the
    // template is instantiated, not when the template is made.
    static engine::TemplateRef DefaultTemplate(std::string musicPath, float musicVolume);

    // Interface one-shots (no identifier); skipped while sounds are off.
    void PlaySound(std::shared_ptr<const engine::AudioClip> clip, float volume);
    void PlaySound(int soundEventId, float volume);
    // Numbered sounds: the identifier, or -1 when nothing could start.
    int PlaySound(std::shared_ptr<const engine::AudioClip> clip, bool loop, float volume,
                  engine::Transform* parent, std::function<void()> onEndTrack, bool forceEnable,
                  SoundStart start = SoundStart::WithFrame);
    int PlaySound(int soundEventId, bool loop, float volume);
    void StopSound(int soundId);
    void PauseSound(int soundId);
    void ResumeSound(int soundId);
    // The source of a running numbered sound (absent when the identifier is not in use).
    engine::AudioSource* GetSound(int soundId) const;
    size_t RunningSoundCount() const { return soundSFXs.size(); }
    // The mix's cycle clock: the latest reported end of a numbered sound; cleared with the scene.
    const engine::Transport& transport() const { return transport_; }

    void PlayBgMusic();
    void PlayBgMusic(std::shared_ptr<const engine::AudioClip> bgm, float volume);
    void PlayBgMusic(int eventId, float volume);
    void PauseBgMusic();
    void StopBgMusic();

    bool MusicEnable() const;
    void SetMusicEnable(bool enable);
    bool SoundEnable() const;
    void SetSoundEnable(bool enable);
    bool VibrateEnable() const;
    void SetVibrateEnable(bool enable);

    void Vibrate(bool heavy);
    void VibrateSelection();

protected:
    void OnAwake() override;
    void OnDestroy() override;

private:
    struct Running {
        engine::Ref<engine::AudioSource> source;
        engine::RoutineHandle routine;
    };

    engine::Routine LoopRoutine(engine::Ref<engine::AudioSource> source, float firstWait,
                                std::function<void()> onEndTrack);
    engine::Routine EndRoutine(int soundId, engine::Ref<engine::AudioSource> source, float firstWait,
                               std::function<void()> onEndTrack);
    // Starts the source as asked; answers how much earlier than the frame's other starts it
    // begins, in seconds (0 when it goes with the frame).
    float StartSource(engine::AudioSource& source, SoundStart start);
    // Tells the transport where the ended sound's cycle ended.
    void NoteEnd(const engine::AudioSource& source);
    engine::Routine OneShotRoutine(engine::Ref<engine::AudioSource> source);
    static void Build(engine::GameObject& root, std::shared_ptr<const engine::AudioClip> music,
                      float musicVolume);
    static void StopAndDestroy(engine::AudioSource* source);
    void OnSceneUnloaded(const engine::Scene& scene);

    std::map<int, Running> soundSFXs;
    engine::Transport transport_;
    static inline int _soundIdIncremental = 0;
    std::shared_ptr<platform::Vibrator> vibrator;
    engine::Connection sceneUnloaded_;
};

}  // namespace vyn

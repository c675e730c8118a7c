#pragma once
// The starting point of a new back-end (a phone, a browser): copy this folder to
// engine/host/<platform>, rename the class, and fill in each marked place with the platform's
// calls. It builds as it is (the build keeps it compiling) and runs the engine on a clock that
// the platform would give; it shows nothing and plays nothing until those places are filled in.
// Main thread only.
#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Signal.h"
#include "engine/host/Host.h"

namespace engine {

class TemplateHost final : public Host {
public:
    explicit TemplateHost(const HostConfig& config = {});
    ~TemplateHost() override;
    TemplateHost(const TemplateHost&) = delete;  // deleted on purpose: it owns the engine
    TemplateHost& operator=(const TemplateHost&) = delete;

    Engine& engine() override { return *engine_; }
    double clockSeconds() const override;
    void Run(double seconds) override;
    void Quit() override { quit_ = true; }
    void Touch(int fingerId, Vector2 position, TouchPhase phase) override;
    void KeyDown(KeyCode key) override;
    AudioSystem* audio() override { return audio_.get(); }
    bool StartRecording(const std::string& path) override;
    void StopRecording() override {}
    bool SaveScreenshot(const std::string& path) override;
    void SetStatusText(const std::string& text) override;

private:
    // One turn of the run loop: the platform's events, one frame, the picture shown.
    void Tick();

    // The engine goes before the audio system, whose frame it joins.
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<AudioSystem> audio_;
    double frameSeconds_;
    double clock_ = 0;
    bool quit_ = false;
};

}  // namespace engine

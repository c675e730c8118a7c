#pragma once
// A host runs the engine on one platform. It owns the engine and gives it what only a platform
// has: a clock and the run loop that turns it into frames, an input pump, an audio sink for the
// mixer and a surface the screen is drawn on. Two hosts implement it: engine/host/headless (a
// virtual clock that its user drives, offline audio, an optional off-screen surface) and
// engine/host/sdl (a window, the real clock, the sound card). A new back-end starts from
// engine/host/template/TemplateHost.h.
// Main thread only.
#include <memory>
#include <string>

#include "engine/core/EngineConfig.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

class AudioSystem;
class Engine;

struct HostConfig {
    EngineConfig engine;
    // The length of a frame on a virtual clock (a real clock measures its frames).
    double frameSeconds = 1.0 / 60.0;
    // Whether the mixer plays: offline in step with a virtual clock, or through the sound card.
    bool audio = false;
    // Mixer lookahead in frames; 0 keeps the audio system's default.
    int audioLookaheadFrames = 0;
    // A window's title and size; the screen (engine.screen) is scaled into it keeping its aspect.
    std::string title = "Tonkle";
    int windowWidth = 540;
    int windowHeight = 960;
};

// Where the screen is drawn when a picture of it is asked for.
class Surface {
public:
    virtual ~Surface() = default;
    // Draws the loaded scenes now and writes the picture as PNG; false (logged) when it cannot.
    virtual bool SavePng(const std::string& path) = 0;
};

class Host {
public:
    virtual ~Host() = default;

    virtual Engine& engine() = 0;

    // Clock: seconds of the host's clock since it started (virtual or real).
    virtual double clockSeconds() const = 0;
    // Run loop: frames for `seconds` of the host's clock; 0 runs until the host quits (a window
    // closes, or Quit). A host without an end of its own (headless) runs no frame for 0.
    virtual void Run(double seconds) = 0;
    virtual void Quit() = 0;

    // Input pump: input that the next frame sees, besides what the platform delivers itself.
    virtual void Touch(int fingerId, Vector2 position, TouchPhase phase) = 0;
    virtual void KeyDown(KeyCode key) = 0;

    // Audio sink: the audio system the mixer plays through; none when the host has no sound.
    virtual AudioSystem* audio() = 0;
    // Writes the mix from now on into a WAV file; false when this host cannot (a sound card
    // plays it, or there is no sound).
    virtual bool StartRecording(const std::string& path) = 0;
    virtual void StopRecording() = 0;

    // Surface: a picture of the screen now, as PNG; false when the host has no surface.
    virtual bool SaveScreenshot(const std::string& path) = 0;

    // A short line about the run shown where a person sees it (beside the window's title);
    // empty clears it. A host without a window ignores it.
    virtual void SetStatusText(const std::string& text) = 0;
};

}  // namespace engine

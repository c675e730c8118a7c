#pragma once
// Where the mixer's output goes: a sound card (SdlAudioBackend) or the virtual clock of a
// headless run (OfflineAudioBackend). A device pulls blocks of stereo float from the mixer on its
// own clock; the mixer's sample count is the audio clock of the whole engine.
// Main thread only (the pulls themselves run on the device's thread).
namespace engine {

class Mixer;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Opens the output at `sampleRate`, stereo float. False, with the reason logged, when no
    // output can be opened; the caller then falls back to another device.
    virtual bool Open(int sampleRate) = 0;
    // From here on the device pulls blocks from `mixer`, which must outlive Stop().
    virtual void Start(Mixer& mixer) = 0;
    // No pull is running, nor will one run, when this returns.
    virtual void Stop() = 0;

    virtual bool isOpen() const = 0;
    virtual int sampleRate() const = 0;
    // The largest block pulled at once; the scheduling lookahead is kept above it.
    virtual int blockFrames() const = 0;
};

}  // namespace engine

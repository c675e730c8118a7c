#pragma once
// A sound clip named by resource path whose samples are decoded the first time they are asked
// for; its name and length are known at once, from the file's header. Copies share the one
// decoded clip, which is then kept as Resources::LoadClip keeps it. Made by Resources::FindClip.
// Main thread only.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

class ClipAsset {
public:
    ClipAsset() = default;  // no clip
    // A clip already in hand.
    static ClipAsset Of(std::shared_ptr<const AudioClip> clip);
    // The clip at resource `path`, which Load would make as `info` says.
    static ClipAsset Deferred(std::string path, AudioClipInfo info);

    explicit operator bool() const { return state_ != nullptr; }
    // Those of the clip; empty and 0 without one.
    const std::string& name() const;
    double lengthSeconds() const;
    float length() const { return static_cast<float>(lengthSeconds()); }
    // True once the samples are in memory (or found unreadable).
    bool decoded() const;

    // The clip, decoded on the first call; absent without one, or when the file no longer reads
    // as it did (logged as a warning naming the path).
    std::shared_ptr<const AudioClip> Get() const;

private:
    struct State {
        std::string path;
        AudioClipInfo info;
        std::shared_ptr<const AudioClip> clip;
        bool tried = false;
    };
    std::shared_ptr<State> state_;
};

}  // namespace engine

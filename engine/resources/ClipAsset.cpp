/*
 * Keeps a sound's description apart from its samples, so that name and length need no decoding. A
 * handle starts either from a loaded clip or from a path with its expected format, and its copies
 * share one State. The first Get on a deferred handle settles the outcome for those copies too.
 */
#include "engine/resources/ClipAsset.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

ClipAsset ClipAsset::Of(std::shared_ptr<const AudioClip> clip) {
    ClipAsset asset;
    if (!clip) return asset;
    asset.state_ = std::make_shared<State>();
    // Filled before the move below, which leaves `clip` null.
    asset.state_->info = {clip->name(), clip->channels(), clip->sampleRate(), clip->lengthFrames()};
    asset.state_->clip = std::move(clip);
    asset.state_->tried = true;
    return asset;
}

ClipAsset ClipAsset::Deferred(std::string path, AudioClipInfo info) {
    ClipAsset asset;
    asset.state_ = std::make_shared<State>();
    asset.state_->path = std::move(path);
    asset.state_->info = std::move(info);
    return asset;
}

const std::string& ClipAsset::name() const {
    // Static because the function returns a reference that must outlive the call.
    static const std::string none;
    return state_ ? state_->info.name : none;
}

double ClipAsset::lengthSeconds() const {
    return state_ && state_->info.sampleRate > 0 ? state_->info.lengthSeconds() : 0.0;
}

bool ClipAsset::decoded() const {
    return !state_ || state_->tried;
}

std::shared_ptr<const AudioClip> ClipAsset::Get() const {
    if (!state_) return nullptr;
    if (state_->tried) return state_->clip;
    // Marked before loading, so a failed load is not repeated: later calls return the null clip
    // without another warning.
    state_->tried = true;
    try {
        std::shared_ptr<const AudioClip> clip = Resources::LoadClip(state_->path);
        const AudioClipInfo& expected = state_->info;
        // Name and length may already have been used, so a changed format is refused: 88200 frames
        // expected at 44100 Hz do not match the same count at 48000 Hz. A null clip takes the same
        // path to the warning.
        if (clip && clip->channels() == expected.channels && clip->sampleRate() == expected.sampleRate &&
            clip->lengthFrames() == expected.lengthFrames) {
            state_->clip = std::move(clip);
            return state_->clip;
        }
        Log::Warning(fmt::format("The sound '{0}' is no longer the one that was found", state_->path));
    } catch (const AudioDecodeError& e) {
        Log::Warning(fmt::format("The sound '{0}' cannot be read: {1}", state_->path, e.what()));
    }
    return nullptr;
}

}  // namespace engine

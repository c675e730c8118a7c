#pragma once
// Encodes interleaved float samples as an Ogg Vorbis stream, so the decoder can be tested on a
// real file made here. Empty when libvorbisenc was not available at build time.
#include <cstdint>
#include <span>
#include <vector>

namespace audio_test {

bool CanEncodeVorbis();
std::vector<std::uint8_t> EncodeVorbis(std::span<const float> samples, int channels, int sampleRate);

}  // namespace audio_test

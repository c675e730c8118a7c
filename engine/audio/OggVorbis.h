#pragma once
// Ogg Vorbis decoding (through stb_vorbis) into float PCM.
// Any thread.
#include <cstdint>
#include <span>

#include "engine/audio/PcmData.h"

namespace engine {

// Throws AudioDecodeError when the bytes are not an Ogg Vorbis stream stb_vorbis can decode.
PcmData DecodeOggVorbis(std::span<const std::uint8_t> bytes);

}  // namespace engine

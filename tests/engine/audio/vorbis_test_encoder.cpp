#include "vorbis_test_encoder.h"

#ifdef TONKLE_HAVE_VORBISENC
#include <vorbis/vorbisenc.h>
#endif

namespace audio_test {

#ifndef TONKLE_HAVE_VORBISENC

bool CanEncodeVorbis() {
    return false;
}
std::vector<std::uint8_t> EncodeVorbis(std::span<const float>, int, int) {
    return {};
}

#else

namespace {
// Header and body are separate buffers that belong to the ogg stream and may be overwritten by its
// next call, so both are copied at once.
void Append(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
}  // namespace

bool CanEncodeVorbis() {
    return true;
}

std::vector<std::uint8_t> EncodeVorbis(std::span<const float> samples, int channels, int sampleRate) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, 0.5f) != 0) {
        // The info struct needs clearing even when the setup fails.
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 20240601);  // a fixed serial number keeps the bytes the same every run

    std::vector<std::uint8_t> out;
    ogg_packet header, commentHeader, codeHeader;
    // A decoder needs these three header packets first and in this order.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing forces the headers out, so the first audio packet begins on a fresh page as the
    // format requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        Append(out, page);

    // Samples that do not fill a whole frame at the end are dropped.
    const int frames = static_cast<int>(samples.size()) / channels;
    float** buffer = vorbis_analysis_buffer(&dsp, frames);
    // The encoder wants one array per channel, so the interleaved input is split up.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            buffer[c][i] = samples[static_cast<size_t>(i * channels + c)];
    vorbis_analysis_wrote(&dsp, frames);
    vorbis_analysis_wrote(&dsp, 0);  // end of stream

    // All input is already queued, so this loop drains the encoder block by block.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
            ogg_stream_packetin(&stream, &packet);
            // This hands out only pages that are ready; the flush after the loop writes whatever
            // is left.
            while (ogg_stream_pageout(&stream, &page) != 0)
                Append(out, page);
        }
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        Append(out, page);

    // The block and the DSP state are cleared before the info struct, which they depend on.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

#endif

}  // namespace audio_test

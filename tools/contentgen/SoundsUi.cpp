// Interface sounds: short (under a second), in C major like the home screen music.
#include <array>
#include <cmath>

#include "Sounds.h"

namespace contentgen {

namespace {

// Renders each interface sound into a new Track of fixed length. The pattern is shared: a voice
// from a synth helper, or one built here sample by sample, is mixed into the track at a start
// offset with a gain. Times are in seconds and pass through framesOf to become sample positions,
// so a start plus its voice length has to fit the length chosen for the track. Notes are MIDI
// numbers, and generators that need noise get constant seeds.
Mono squareBlip(double hz, double seconds, double cutoffHz) {
    Mono out(framesOf(seconds + 0.01));
    Oscillator osc;
    Svf tone;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const float raw = osc.square(hz * (1.0 - 0.08 * t / seconds), 0.5);
        out[i] = tone.process(raw, cutoffHz, 0.8).low * gate(t, seconds, 0.001, 0.01);
    }
    return out;
}

Mono sparkle(double hz, std::uint32_t seed) {
    Mono out = bell(hz, 0.3, 3.5, 1.4, 0.08);
    Noise noise(seed);
    // The noise lasts at most 400 samples and fades in a straight line, so its scale is 0.1 at the
    // start and 0.05 at sample 200. The size check covers a bell shorter than that.
    for (std::size_t i = 0; i < out.size() && i < 400; ++i) {
        out[i] += 0.1f * noise.next() * (1.0f - static_cast<float>(i) / 400.0f);
    }
    return out;
}

}  // namespace

Track uiClick() {
    Track t(framesOf(0.09));
    mixIn(t, 0, synthPluck(midiHz(84), 0.06, 0.8, 0.02), 0.8f, 0.0f);
    mixIn(t, 0, woodblock(1800.0, 0.008), 0.5f, 0.0f);
    return t;
}

Track uiDisabled() {
    Track t(framesOf(0.26));
    mixIn(t, 0, squareBlip(midiHz(55), 0.08, 900.0), 0.8f, 0.0f);
    // This blip starts at 0.11 s and its buffer lasts 0.13 s, so it ends at 0.24 s, inside the
    // 0.26 s track.
    mixIn(t, framesOf(0.11), squareBlip(midiHz(50), 0.12, 700.0), 0.8f, 0.0f);
    return t;
}

Track uiCounting() {
    Track t(framesOf(0.07));
    mixIn(t, 0, bell(midiHz(96), 0.05, 2.0, 1.0, 0.018), 1.0f, 0.0f);
    return t;
}

Track uiWin() {
    Track t(framesOf(0.95));
    const std::array<int, 4> arp = {72, 76, 79, 84};
    for (std::size_t i = 0; i < arp.size(); ++i) {
        const int at = framesOf(0.075 * static_cast<double>(i));
        mixIn(t, at, marimba(midiHz(arp[i]), 0.2), 0.8f, -0.3f + 0.2f * static_cast<float>(i));
        mixIn(t, at, bell(midiHz(arp[i] + 12), 0.2, 3.5, 1.0, 0.08), 0.3f, 0.2f);
    }
    // The last arpeggio note starts at 0.225 s, so this chord lands exactly one 0.075 s step
    // later.
    for (int note : {84, 88, 91}) {
        mixIn(t, framesOf(0.3), bell(midiHz(note), 0.6, 1.0, 0.8, 0.18), 0.45f, 0.0f);
    }
    for (int i = 0; i < 5; ++i) {
        mixIn(t, framesOf(0.32 + 0.07 * i), sparkle(midiHz(96 + (i % 3) * 4), 600 + i), 0.25f,
              i % 2 ? 0.6f : -0.6f);
    }
    return t;
}

Track uiLose() {
    Track t(framesOf(0.96));
    // "Wah wah waaah": a muted trombone is a voice saying "oo-ah".
    VoiceTimbre horn;
    horn.formantScale = 0.85;
    horn.vibratoSemitones = 0.3;
    horn.vibratoHz = 6.0;
    // Each row holds start, length and MIDI note. The first sings from 55 down to 54.4, an octave
    // below its entry.
    const std::array<std::array<double, 3>, 3> wahs = {{{0.0, 0.2, 67}, {0.24, 0.2, 66}, {0.48, 0.36, 65}}};
    for (const auto& wah : wahs) {
        Syllable s;
        s.seconds = wah[1];
        s.midi = wah[2] - 12;
        s.endMidi = wah[2] - 12.6;
        s.vowel = Vowel::U;
        s.endVowel = Vowel::A;
        mixIn(t, framesOf(wah[0]), sing(s, horn, 610), 1.0f, 0.0f);
    }
    return t;
}

Track uiNewUnlocked() {
    Track t(framesOf(0.9));
    const std::array<int, 6> run = {72, 74, 76, 79, 81, 84};
    for (std::size_t i = 0; i < run.size(); ++i) {
        mixIn(t, framesOf(0.045 * static_cast<double>(i)), bell(midiHz(run[i] + 12), 0.2, 3.5, 1.3, 0.1),
              0.6f, -0.5f + 0.2f * static_cast<float>(i));
    }
    for (int note : {60, 64, 67, 72}) {
        // Six run notes at 0.045 s apart make 0.27 s the next beat, where chord and sparkle enter
        // together.
        mixIn(t, framesOf(0.27), pad(midiHz(note), 0.35, 3, 10.0, 2500.0, 0.1, 620 + note), 0.35f, 0.0f);
    }
    mixIn(t, framesOf(0.27), sparkle(midiHz(96), 630), 0.4f, 0.3f);
    return t;
}

Track uiOpenChest() {
    Track t(framesOf(0.92));
    // The lid creaks, drops open, and the treasure glitters.
    Mono lid(framesOf(0.22));
    Oscillator hinge;
    Svf wood;
    for (std::size_t i = 0; i < lid.size(); ++i) {
        const double x = static_cast<double>(i) / lid.size();
        const float buzz = hinge.saw(55.0 + 50.0 * x);
        // The level reaches full at x = 0.005, about 1.1 ms in, then falls to zero at the end,
        // which avoids a click at either edge.
        lid[i] =
            wood.process(buzz, 1100.0, 5.0).band * static_cast<float>(std::min(1.0, x * 200.0) * (1.0 - x));
    }
    mixIn(t, 0, lid, 0.8f, -0.2f);
    mixIn(t, framesOf(0.2), tom(midiHz(43), 0.08, 640), 0.7f, 0.0f);
    const std::array<int, 5> glitter = {84, 88, 91, 96, 100};
    for (std::size_t i = 0; i < glitter.size(); ++i) {
        mixIn(t, framesOf(0.26 + 0.06 * static_cast<double>(i)), sparkle(midiHz(glitter[i]), 650 + i), 0.5f,
              i % 2 ? 0.5f : -0.5f);
    }
    return t;
}

}  // namespace contentgen

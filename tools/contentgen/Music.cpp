// Music loops: eight bars, soft, rendered with wrap-around so that notes ringing past the last
// bar continue into the first and the loop has no seam. The mode loops use only their mode's two
// chords, so they never clash with items whatever bar they are heard against.
#include <array>
#include <string>

#include "Sounds.h"

namespace contentgen {

namespace {

// The chord patterns repeat every four or two bars, so the length must stay a multiple of four for
// the loops to end on a full round.
constexpr int kBars = 8;

// An unknown id quietly gets the first mode, so a renamed mode changes the tempo grid rather than
// failing. The catalogue must hold at least one mode.
const Mode& modeNamed(const std::string& id) {
    for (const ModeContent& content : modes()) {
        if (content.mode.id == id) {
            return content.mode;
        }
    }
    return modes().front().mode;
}

// Steps count from the start of the loop, sixteen to a bar, and may be fractional: step 6 of bar 3
// is 3 * 16 + 6 = 54.
void put(Track& t, const Mode& m, double step, const Mono& sound, float gain, float pan) {
    mixInWrapped(t, stepFrame(m, step), sound, gain, pan);
}

// Spreads the voices evenly from left to right: four notes land at about -0.4, -0.13, 0.13 and
// 0.4. It needs at least two notes, since the pan divides by the count less one. Voices take
// consecutive seeds, and callers move the seed on by 10 per bar so that those of different bars do
// not overlap.
void padChord(Track& t, const Mode& m, int bar, const std::vector<int>& notes, float gain,
              std::uint32_t seed) {
    for (std::size_t v = 0; v < notes.size(); ++v) {
        const Mono voice = pad(midiHz(notes[v]), stepsToSeconds(m, 15.5), 3, 12.0, 1400.0, 0.6, seed + v);
        put(t, m, bar * 16.0, voice, gain, -0.4f + 0.8f * static_cast<float>(v) / (notes.size() - 1));
    }
}

}  // namespace

Track musicMenu() {
    const Mode& m = modeNamed("Mode_1");
    // The track gets its full length before any mixing, because the wrap-around depends on where
    // it ends.
    Track t(kBars * m.barFrames);
    // C, A minor, F, G, twice; a music-box tune the second time.
    const std::array<std::vector<int>, 4> chords = {{{60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {59, 62, 67}}};
    // Bass notes are listed apart because F and G above are inversions whose lowest note is not
    // the root.
    const std::array<int, 4> roots = {36, 33, 41, 43};
    for (int bar = 0; bar < kBars; ++bar) {
        const int c = bar % 4;
        // With four steps to a beat, the chord falls on the first beat and halfway through the
        // second and third.
        for (double step : {0.0, 6.0, 10.0}) {
            for (int note : chords[c]) {
                put(t, m, bar * 16 + step, electricPiano(midiHz(note), stepsToSeconds(m, 3.5)), 0.22f, 0.0f);
            }
        }
        put(t, m, bar * 16.0, bass(midiHz(roots[c]), stepsToSeconds(m, 7.5), 0.3, 4.0), 0.5f, 0.0f);
        // Seven semitones up is the fifth of the chord, so C at 36 is answered by G at 43.
        put(t, m, bar * 16 + 8.0, bass(midiHz(roots[c] + 7), stepsToSeconds(m, 7.5), 0.3, 4.0), 0.4f, 0.0f);
        for (int eighth = 0; eighth < 8; ++eighth) {
            put(t, m, bar * 16 + eighth * 2.0, hat(0.02, 0.5, 700 + eighth), eighth % 2 ? 0.12f : 0.2f, 0.3f);
        }
        put(t, m, bar * 16.0, kick(150.0, 65.41, 0.03, 0.15, 0.3, 710), 0.35f, 0.0f);
        put(t, m, bar * 16 + 8.0, kick(150.0, 65.41, 0.03, 0.15, 0.3, 711), 0.3f, 0.0f);
    }
    const std::array<std::array<int, 4>, 4> tune = {
        {{76, 79, 84, 79}, {76, 72, 76, 72}, {77, 76, 74, 72}, {74, 71, 74, 79}}};
    // Starting at bar 4 makes bar % 4 run from 0 to 3 again, which keeps each row of the tune over
    // its own chord.
    for (int bar = 4; bar < kBars; ++bar) {
        for (int beat = 0; beat < 4; ++beat) {
            put(t, m, bar * 16 + beat * 4.0, bell(midiHz(tune[bar % 4][beat]), 0.6, 4.0, 0.8, 0.35), 0.3f,
                0.2f);
        }
    }
    return t;
}

// Builds up in layers: pads and bass from the start, marimba from the third bar, hats and flute
// from the fifth. The even and odd bars alternate between the two chords.
Track musicBright() {
    const Mode& m = modeNamed("Mode_1");
    Track t(kBars * m.barFrames);
    const std::array<std::vector<int>, 2> chords = {{{60, 64, 67, 74}, {57, 60, 64, 67}}};
    const std::array<int, 2> roots = {36, 33};
    const std::array<std::array<int, 8>, 2> arps = {
        {{60, 67, 72, 76, 79, 76, 72, 67}, {57, 64, 69, 72, 76, 72, 69, 64}}};
    for (int bar = 0; bar < kBars; ++bar) {
        const int c = bar % 2;
        padChord(t, m, bar, chords[c], 0.16f, 720 + 10 * bar);
        // The three bass notes stop half a step before the next one begins: at 5.5, 7.5 and 15.5,
        // against starts at 6, 8 and the next bar.
        put(t, m, bar * 16.0, bass(midiHz(roots[c]), stepsToSeconds(m, 5.5), 0.2, 4.0), 0.45f, 0.0f);
        put(t, m, bar * 16 + 6.0, bass(midiHz(roots[c]), stepsToSeconds(m, 1.5), 0.2, 4.0), 0.3f, 0.0f);
        put(t, m, bar * 16 + 8.0, bass(midiHz(roots[c] + 7), stepsToSeconds(m, 7.5), 0.2, 4.0), 0.35f, 0.0f);
        if (bar >= 2) {
            for (int e = 0; e < 8; ++e) {
                put(t, m, bar * 16 + e * 2.0, marimba(midiHz(arps[c][e]), 0.3), 0.22f, e % 2 ? 0.4f : -0.4f);
            }
        }
        if (bar >= 4) {
            for (int e = 0; e < 8; ++e) {
                // The extra step places the hats between the marimba notes, on the odd steps.
                put(t, m, bar * 16 + e * 2.0 + 1.0, hat(0.03, 0.3, 800 + e), 0.1f, 0.3f);
            }
        }
    }
    // Steps here are counted from the start of the loop, so 64 is the first step of the fifth bar.
    const std::array<Note, 6> tune = {{{64, 4, 79, 1.0f},
                                       {68, 2, 76, 0.8f},
                                       {70, 6, 79, 0.9f},
                                       {80, 4, 81, 1.0f},
                                       {84, 4, 79, 0.8f},
                                       {88, 8, 76, 0.9f}}};
    for (const Note& n : tune) {
        put(t, m, n.step, flute(midiHz(n.midi), stepsToSeconds(m, n.steps), 810), 0.2f * n.velocity, 0.1f);
        // Repeats the phrase two bars later, over the same pair of chords. Its last note starts at
        // 88 + 32 = 120 and lasts 8 steps, ending at 128, the end of the loop.
        put(t, m, n.step + 32, flute(midiHz(n.midi), stepsToSeconds(m, n.steps), 811), 0.2f * n.velocity,
            0.1f);
    }
    return t;
}

Track musicDark() {
    const Mode& m = modeNamed("Mode_2_Scary");
    Track t(kBars * m.barFrames);
    const std::array<std::vector<int>, 2> chords = {{{45, 52, 57, 60}, {41, 48, 57, 60}}};
    for (int bar = 0; bar < kBars; ++bar) {
        const int c = bar % 2;
        padChord(t, m, bar, chords[c], 0.18f, 900 + 10 * bar);
        put(t, m, bar * 16.0, kick(90.0, 50.0, 0.04, 0.1, 0.1, 950), 0.35f, 0.0f);
        // The second, softer thump of a heartbeat. Its delay is added in frames and not in steps,
        // so it does not follow the mode's step length.
        mixInWrapped(t, stepFrame(m, bar * 16.0) + framesOf(0.24), kick(80.0, 48.0, 0.04, 0.08, 0.1, 951),
                     0.22f, 0.0f);
        if (bar >= 4) {
            // Takes the first and third notes of the chord, an octave up, and sets them left and
            // right; 45 and 57 become 57 and 69.
            for (std::size_t v = 0; v < chords[c].size(); v += 2) {
                put(t, m, bar * 16.0,
                    bowedStrings(midiHz(chords[c][v] + 12), stepsToSeconds(m, 15.0), 6.0, 960 + v), 0.12f,
                    v == 0 ? -0.5f : 0.5f);
            }
        }
    }
    // The music box plays a slow tune from the third bar.
    const std::array<std::array<int, 4>, 2> tune = {{{81, 84, 88, 83}, {77, 81, 84, 76}}};
    for (int bar = 2; bar < kBars; ++bar) {
        for (int beat = 0; beat < 4; ++beat) {
            // The last two bars drop the tune by an octave, so 81 becomes 69.
            const double hz = midiHz(tune[bar % 2][beat] - (bar >= 6 ? 12 : 0));
            put(t, m, bar * 16 + beat * 4.0, bell(hz, 0.8, 4.0, 0.8, 0.5), 0.22f, -0.2f);
            // A quieter copy, 0.6 percent sharp and on the other side, makes the bell waver:
            // against 880 Hz it sounds at about 885, which beats roughly five times a second.
            put(t, m, bar * 16 + beat * 4.0, bell(hz * 1.006, 0.8, 4.0, 0.6, 0.45), 0.1f, 0.3f);
        }
    }
    return t;
}

}  // namespace contentgen

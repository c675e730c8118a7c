// Mode_2_Scary: dark and minor. 96 BPM, A minor. Two-bar items move from A minor (bar 1) to
// F major (bar 2); A and C belong to both, so the self-looping items keep to A (or no pitch),
// and one-bar items play over A minor.
#include <array>
#include <cmath>

#include "Sounds.h"

namespace contentgen {

namespace {

// At 96 BPM a sixteenth lasts 0.15625 s, so this bar is 2.5 s long. Every item below starts from
// this track or from twoBars, and its steps count from the start of that track.
Track oneBar(const Mode& m) {
    return Track(m.barFrames);
}
Track twoBars(const Mode& m) {
    return Track(2 * m.barFrames);
}

// Wind: noise through a resonant band that wanders, as air does through a gap.
Mono gust(double seconds, double lowHz, double highHz, std::uint32_t seed) {
    Mono out(framesOf(seconds));
    Noise noise(seed);
    Svf band;
    Svf body;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double x = t / seconds;
        // The cosine term goes from 0 up to 1 at the middle and back to 0, so the band starts and
        // ends at lowHz. The 3.3 Hz flutter multiplies just the distance above lowHz: with 300 and
        // 1100 the middle wavers between 980 and 1220 Hz, while the edges stay steady and the
        // centre never drops below lowHz.
        const double centre = lowHz + (highHz - lowHz) * (0.5 - 0.5 * std::cos(2.0 * 3.14159265 * x)) *
                                          (1.0 + 0.15 * std::sin(2.0 * 3.14159265 * 3.3 * t));
        const float n = noise.next();
        // Both filters hear the same noise sample. The second sits an octave lower and is much
        // broader, adding body under the whistling band.
        const double air = band.process(n, centre, 5.0).band + 0.3 * body.process(n, centre * 0.5, 1.0).band;
        // Loudness starts at 0.55, peaks at 1.0 after 42.5 percent of the gust and is back at 0.55
        // by 85 percent, where the min holds it.
        const double swell = 0.55 + 0.45 * std::sin(3.14159265 * std::min(1.0, x / 0.85));
        // The fade starts at 70 percent and reaches zero at 98 percent; the max keeps it there,
        // since it would otherwise go negative and bring the sound back inverted. With the 3 ms
        // rise in the next line, the gust begins and ends in silence.
        const double fade = x > 0.7 ? std::max(0.0, 1.0 - (x - 0.7) / 0.28) : 1.0;
        out[i] = static_cast<float>(air * swell * fade * std::min(1.0, t / 0.003) * 2.0);
    }
    return out;
}

// A door hinge: a train of tiny clicks at a slowly wandering rate, rung through wood resonances.
Mono creak(double seconds, double fromRate, double toRate, std::uint32_t seed) {
    Mono out(framesOf(seconds));
    Noise jitter(seed);
    Svf wood;
    Svf squeal;
    double phase = 0.0;
    double wobble = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double x = t / seconds;
        // A random walk with a slight pull back to zero. Without that pull the click rate could
        // drift further and further from the requested one.
        wobble += 0.002 * (jitter.next() - wobble * 0.01);
        const double rate = (fromRate + (toRate - fromRate) * x) *
                            (1.0 + 0.25 * std::sin(2.0 * 3.14159265 * 2.7 * t) + wobble);
        phase += rate / kSampleRate;
        float click = 0.0f;
        // Phase counts clicks, and a click is a single sample of 1.0 whenever it passes a whole
        // number. At 28 clicks a second they are about 36 ms apart, at 70 about 14 ms. Subtracting
        // 1 instead of resetting to 0 keeps the leftover fraction, so the rate is not rounded to
        // whole samples.
        if (phase >= 1.0) {
            phase -= 1.0;
            click = 1.0f;
        }
        // The clicks have no pitch of their own. What is heard is the two filters ringing after
        // each one, at 950 Hz for the wood and 2300 Hz for the squeal, so their state must carry
        // over from sample to sample.
        const double tone =
            wood.process(click, 950.0, 7.0).band + 0.6 * squeal.process(click, 2300.0, 12.0).band;
        // A 20 ms rise and a 150 ms fall that ends with the buffer, so the ringing is not chopped
        // off.
        const double env = std::min(1.0, t / 0.02) * std::min(1.0, (seconds - t) / 0.15);
        out[i] = static_cast<float>(tone * env * 6.0);
    }
    return out;
}

// Thunder: brown noise (integrated white) lowpassed, its loudness rolling.
Mono rumble(double seconds, std::uint32_t seed) {
    Mono out(framesOf(seconds));
    Noise noise(seed);
    Svf low;
    double brown = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The 0.995 makes the sum forget slowly. A plain running sum of noise would wander off and
        // add a growing offset.
        brown = 0.995 * brown + 0.1 * noise.next();
        // The loudness moves between 0.2 and 1.0. The inner sine pushes the phase of the outer one
        // back and forth, so the swells come at uneven distances and not as a regular tremolo.
        const double roll =
            0.6 + 0.4 * std::sin(2.0 * 3.14159265 * 1.3 * t + std::sin(2.0 * 3.14159265 * 0.7 * t) * 2.0);
        // The cutoff opens at 420 Hz and sinks towards 220 Hz, passing 294 Hz after 0.4 s. The
        // first moment is the brightest and the rest sounds further away.
        const double tone =
            low.process(static_cast<float>(brown), 220.0 + 200.0 * std::exp(-t / 0.4), 0.9).low;
        out[i] = static_cast<float>(tone * roll * attackDecay(t, 0.002, seconds / 4.0) * 1.5);
    }
    return out;
}

// Darkens a finished sound. It works on its own copy and starts with a fresh filter, so nothing
// carries over from one sound to the next; the samples have to be visited in order because the
// filter remembers the previous ones.
Mono muffle(Mono sound, double cutoffHz) {
    OnePole lowpass;
    for (float& s : sound) {
        s = lowpass.lowpass(s, cutoffHz);
    }
    return sound;
}

// Sings a phrase on one repeated syllable, with the vowel held steady. Note i uses seed + i, so
// phrases within one item need starting seeds at least as far apart as their note counts. No end
// pitch is set here; a sliding syllable has to be built by hand, as darkCackle does for its last
// one.
void singAll(Track& track, const Mode& m, const std::vector<Note>& notes, Consonant consonant, Vowel vowel,
             const VoiceTimbre& timbre, float pan, std::uint32_t seed) {
    for (std::size_t i = 0; i < notes.size(); ++i) {
        Syllable s;
        s.seconds = stepsToSeconds(m, notes[i].steps);
        s.midi = notes[i].midi;
        s.consonant = consonant;
        s.vowel = vowel;
        s.endVowel = vowel;
        place(track, m, notes[i].step, sing(s, timbre, seed + static_cast<std::uint32_t>(i)),
              notes[i].velocity, pan);
    }
}

}  // namespace

// ------------------------------------------------------------------------------------------ beats

Track darkHeartbeat(const Mode& m) {
    Track t = oneBar(m);
    const Mono lub = muffle(kick(95.0, 55.0, 0.04, 0.11, 0.15, 200), 400.0);
    const Mono dub = muffle(kick(80.0, 50.0, 0.04, 0.09, 0.1, 201), 350.0);
    // The gap is a fixed time, not a number of steps: 0.24 s is about 1.54 sixteenths at this
    // tempo. That is why the second thump is offset in frames and goes through mixIn rather than
    // place.
    const int gap = framesOf(0.24);
    // These are steps, not beats: 0 and 8 are the two halves of the bar, so a pair of thumps comes
    // every 1.25 s, or 48 a minute.
    for (int beat : {0, 8}) {
        mixIn(t, m.at(0, beat), lub, 1.0f, 0.0f);
        mixIn(t, m.at(0, beat) + gap, dub, 0.7f, 0.0f);
    }
    return t;
}

Track darkGroove(const Mode& m) {
    Track t = twoBars(m);
    const Mono boom = kick(130.0, 55.0, 0.04, 0.22, 0.7, 210);
    for (double step : {0.0, 3.0, 10.0, 16.0, 22.0, 26.0, 27.0}) {
        // The hits at 3 and 27 are softer. Comparing doubles directly works because these are the
        // same small whole literals as in the list, which a double holds exactly.
        place(t, m, step, boom, step == 3.0 || step == 27.0 ? 0.6f : 1.0f, 0.0f);
    }
    int seed = 220;
    for (double step : {4.0, 12.0, 20.0, 28.0}) {
        place(t, m, step, snare(170.0, 0.14, 0.8, seed++), 0.9f, 0.0f);
    }
    // The clank comes at the same place in both bars, since 23 is step 7 of bar 2.
    place(t, m, 7, metalClank(420.0, 0.08, 230), 0.25f, 0.4f);
    place(t, m, 23, metalClank(420.0, 0.08, 231), 0.25f, 0.4f);
    // Two shorter snares lead back to the start, getting louder and crossing from left to right.
    // They have seeds of their own, apart from the 220 to 223 used by the backbeat.
    place(t, m, 30, snare(170.0, 0.08, 0.8, 232), 0.45f, -0.1f);
    place(t, m, 31, snare(170.0, 0.08, 0.8, 233), 0.6f, 0.1f);
    return t;
}

Track darkBones(const Mode& m) {
    Track t = oneBar(m);
    struct Hit {
        double step;
        bool high;
        float velocity;
    };
    // The pattern leaves steps 1, 4, 5, 9 and 13 empty. With beat two left open, it limps instead
    // of marching.
    const std::array<Hit, 11> hits = {{{0, true, 1.0f},
                                       {2, false, 0.5f},
                                       {3, true, 0.6f},
                                       {6, true, 0.9f},
                                       {7, false, 0.4f},
                                       {8, false, 0.8f},
                                       {10, true, 0.7f},
                                       {11, true, 0.4f},
                                       {12, false, 0.6f},
                                       {14, true, 0.8f},
                                       {15, false, 0.5f}}};
    for (const Hit& h : hits) {
        // The high bone is shorter as well as higher, and sits on the left opposite the low one.
        const Mono bone = h.high ? woodblock(1180.0, 0.03) : woodblock(760.0, 0.04);
        place(t, m, h.step, bone, h.velocity, h.high ? -0.3f : 0.3f);
    }
    return t;
}

Track darkToms(const Mode& m) {
    Track t = twoBars(m);
    struct Hit {
        double step;
        int drum;  // 0 low, 1 middle, 2 high
        float velocity;
    };
    const std::array<Hit, 16> hits = {{{0, 0, 1.0f},
                                       {3, 1, 0.8f},
                                       {6, 0, 0.9f},
                                       {8, 0, 1.0f},
                                       {10, 1, 0.6f},
                                       {12, 2, 0.8f},
                                       {14, 1, 0.8f},
                                       {16, 0, 1.0f},
                                       {19, 1, 0.8f},
                                       {22, 0, 0.9f},
                                       {24, 0, 1.0f},
                                       {27, 2, 0.8f},
                                       {28, 2, 0.7f},
                                       {29, 1, 0.7f},
                                       {30, 1, 0.8f},
                                       {31, 0, 0.8f}}};
    // E2, A2 and E3, indexed by the drum number in the table, as are the pans below. A drum number
    // outside 0 to 2 would read past both arrays.
    const std::array<double, 3> hz = {midiHz(40), midiHz(45), midiHz(52)};
    const std::array<float, 3> pans = {0.0f, 0.35f, -0.35f};
    int seed = 240;
    for (const Hit& h : hits) {
        // The choke caps a tom at 0.9 s, a little under six steps, so the low drums do not pile up
        // into a continuous boom.
        place(t, m, h.step, choke(tom(hz[h.drum], 0.28, seed++), framesOf(0.9)), h.velocity, pans[h.drum]);
    }
    return t;
}

Track darkChains(const Mode& m) {
    Track t = oneBar(m);
    // Eighths with a heavy swing: the late ones drag like a chain.
    for (int eighth = 0; eighth < 8; ++eighth) {
        // Odd eighths come 0.6 of a step, about 94 ms, late. The hits fall on 0, 2.6, 4, 6.6, 8,
        // 10.6, 12 and 14.6.
        const double step = eighth * 2.0 + (eighth % 2 == 1 ? 0.6 : 0.0);
        const float velocity = eighth % 2 == 0 ? 1.0f : 0.55f;
        // The pitch cycles through 1250, 1340 and 1430 Hz. Three pitches against the two-hit swing
        // keep the same pitch from always landing on the heavy hit.
        place(t, m, step, metalClank(1250.0 + 90.0 * (eighth % 3), 0.05, 250 + eighth), velocity, 0.2f);
        place(t, m, step, hat(0.03, 0.5, 260 + eighth), velocity * 0.6f, -0.2f);
    }
    // The two open hats sit on the swung eighths at 6.6 and 14.6. Their steps are written out, so
    // they must be moved by hand if the swing above changes.
    place(t, m, 6.6, choke(hat(0.2, 0.3, 270), framesOf(0.35)), 0.7f, -0.3f);
    place(t, m, 14.6, choke(hat(0.2, 0.3, 271), framesOf(0.3)), 0.7f, -0.3f);
    return t;
}

// ---------------------------------------------------------------------------------------- effects

Track darkWind(const Mode& m) {
    Track t = oneBar(m);
    const double seconds = static_cast<double>(m.barFrames) / kSampleRate;
    // Two gusts with different seeds and different ranges, one on each side. The same gust twice
    // would collapse into the middle instead of sounding wide.
    mixIn(t, 0, gust(seconds, 300.0, 1100.0, 300), 0.8f, -0.6f);
    mixIn(t, 0, gust(seconds, 380.0, 900.0, 301), 0.8f, 0.6f);
    // A low hum on A under the air: A is in both chords of the cycle.
    Mono hum(static_cast<std::size_t>(m.barFrames));
    Oscillator low;
    Oscillator beat;
    for (std::size_t i = 0; i < hum.size(); ++i) {
        // Position as a fraction of the bar, so the envelope below scales with the tempo. In a 2.5
        // s bar it rises in 5 ms, starts to fall at 60 percent and is silent from 98 percent on.
        const double x = static_cast<double>(i) / hum.size();
        const double env = std::min(1.0, x / 0.002) * (x > 0.6 ? std::max(0.0, 1.0 - (x - 0.6) / 0.38) : 1.0);
        // The upper sine is 220.88 Hz, 0.88 Hz above a true octave of 110. The two slide past each
        // other about once every 1.1 s, so the hum keeps changing slowly instead of standing
        // still.
        hum[i] = static_cast<float>((low.sine(110.0) + 0.6 * beat.sine(110.0 * 1.004 * 2.0)) * env * 0.25);
    }
    mixIn(t, 0, hum, 1.0f, 0.0f);
    return t;
}

// A small scene in order: two knocks, a creak that speeds up from 28 to 70 clicks a second, one in
// bar 2 that slows from 80 to 35, then the slam.
Track darkDoor(const Mode& m) {
    Track t = twoBars(m);
    const Mono knock = muffle(woodblock(190.0, 0.05), 900.0);
    place(t, m, 0, knock, 1.0f, -0.1f);
    place(t, m, 1.5, knock, 0.8f, -0.1f);
    place(t, m, 4, creak(stepsToSeconds(m, 10.0), 28.0, 70.0, 310), 0.7f, 0.3f);
    // The creak lasts nine steps and ends at 25, which leaves two steps of quiet to set up the
    // slam at 27.
    place(t, m, 16, creak(stepsToSeconds(m, 9.0), 80.0, 35.0, 311), 0.7f, -0.3f);
    // The slam is two layers on the same step, the kick for the weight and the snare for the
    // rattle; move them together.
    place(t, m, 27, kick(110.0, 45.0, 0.03, 0.25, 0.9, 312), 0.9f, 0.0f);
    place(t, m, 27, snare(150.0, 0.1, 0.9, 313), 0.5f, 0.0f);
    return t;
}

Track darkClock(const Mode& m) {
    Track t = oneBar(m);
    for (int beat = 0; beat < 4; ++beat) {
        // Beats alternate between a higher tick on the left and a lower tock on the right, 0.625 s
        // apart. The fainter click two steps later marks the half beat.
        const Mono tick = beat % 2 == 0 ? woodblock(2900.0, 0.012) : woodblock(2100.0, 0.014);
        place(t, m, beat * 4.0, tick, 0.8f, beat % 2 == 0 ? -0.3f : 0.3f);
        place(t, m, beat * 4.0 + 2.0, woodblock(3400.0, 0.006), 0.25f, 0.0f);
    }
    // The chime dies out inside the bar, so the loop has no tail to cut.
    place(t, m, 0, bell(midiHz(69), 2.3, 1.4, 1.2, 0.32), 0.6f, 0.0f);
    return t;
}

Track darkThunder(const Mode& m) {
    Track t = twoBars(m);
    const double seconds = 2.0 * m.barFrames / kSampleRate;
    place(t, m, 0, kick(90.0, 32.0, 0.05, 0.5, 1.0, 320), 1.0f, 0.0f);
    place(t, m, 0, snare(120.0, 0.18, 1.0, 321), 0.6f, 0.0f);
    // Each rumble takes 95 percent of the two bars, 4.75 s. The right one starts 30 ms later and
    // still ends inside the 5 s. The delay and the separate seeds make the thunder spread across
    // the sides.
    mixIn(t, 0, rumble(seconds * 0.95, 322), 0.6f, -0.5f);
    mixIn(t, framesOf(0.03), rumble(seconds * 0.95, 323), 0.6f, 0.5f);
    place(t, m, 18, snare(140.0, 0.12, 1.0, 324), 0.35f, 0.4f);
    return t;
}

Track darkTheremin(const Mode& m) {
    Track t = oneBar(m);
    struct Slide {
        double step;
        double steps;
        double fromMidi;
        double toMidi;
    };
    // Each slide starts on the pitch where the last one ended: 76 to 81, 81 to 84, 84 to 83, 83 to
    // 81. With gaps of 0.2 steps between them the line sounds like one wandering tone. Keep the
    // ends matched when changing a pitch.
    const std::array<Slide, 4> slides = {
        {{0, 5.8, 76, 81}, {6, 1.8, 81, 84}, {8, 3.8, 84, 83}, {12, 3.2, 83, 81}}};
    for (const Slide& s : slides) {
        place(t, m, s.step,
              glide(midiHz(s.fromMidi), midiHz(s.toMidi), stepsToSeconds(m, s.steps), 0.012, 6.2), 0.8f,
              0.0f);
    }
    return t;
}

// --------------------------------------------------------------------------------------- melodies

Track darkBass(const Mode& m) {
    Track t = twoBars(m);
    // Bar 1 circles around A (33), bar 2 around F (29). The last two notes, G (31) and G sharp
    // (32), climb by semitones to the A that opens the loop again.
    const std::vector<Note> notes = {{0, 3.7, 33, 1.0f},  {4, 1.7, 33, 0.8f},  {6, 1.7, 40, 0.9f},
                                     {8, 2.7, 33, 1.0f},  {11, 0.8, 36, 0.7f}, {12, 1.7, 35, 0.9f},
                                     {14, 1.7, 36, 0.9f}, {16, 3.7, 29, 1.0f}, {20, 1.7, 29, 0.8f},
                                     {22, 1.7, 36, 0.9f}, {24, 2.7, 29, 1.0f}, {27, 0.8, 33, 0.7f},
                                     {28, 1.7, 31, 0.9f}, {30, 1.7, 32, 0.9f}};
    for (const Note& n : notes) {
        place(t, m, n.step, bass(midiHz(n.midi), stepsToSeconds(m, n.steps), 0.4, 14.0), n.velocity, 0.0f);
    }
    return t;
}

Track darkMusicBox(const Mode& m) {
    Track t = twoBars(m);
    // Bar 1 moves around A minor and bar 2 enters on F (77). The G sharp (80) at step 29 lies
    // outside both chords; it is the leading note of A minor and adds the sour turn near the end.
    const std::vector<Note> tune = {
        {0, 2, 81, 1.0f},  {2, 2, 84, 0.8f},  {4, 2, 88, 0.9f},  {6, 2, 86, 0.8f},  {8, 2, 84, 0.9f},
        {10, 2, 83, 0.8f}, {12, 2, 84, 0.9f}, {14, 2, 76, 0.7f}, {16, 2, 77, 1.0f}, {18, 2, 81, 0.8f},
        {20, 2, 84, 0.9f}, {22, 2, 83, 0.8f}, {24, 2, 81, 0.9f}, {26, 2, 79, 0.8f}, {28, 1, 81, 0.9f},
        {29, 1, 80, 0.7f}, {30, 2, 76, 0.7f}};
    for (const Note& n : tune) {
        const double hz = midiHz(n.midi);
        // The extra 0.3 s lets a note ring on under the next one: two steps are 0.3125 s, so such
        // a note gets 0.6125 s.
        const double seconds = stepsToSeconds(m, n.steps) + 0.3;
        // A second tine a little sharp: the box is old and out of tune.
        place(t, m, n.step, bell(hz, seconds, 4.0, 0.9, 0.45), n.velocity * 0.7f, -0.2f);
        // A factor of 1.006 is about 10 cents. Against A5 (880 Hz) the second tine sounds at 885.3
        // Hz, and the pair beats roughly five times a second. At half the velocity it colours the
        // note without reading as a second one.
        place(t, m, n.step, bell(hz * 1.006, seconds, 4.0, 0.7, 0.4), n.velocity * 0.35f, 0.3f);
    }
    return t;
}

Track darkOrgan(const Mode& m) {
    Track t = oneBar(m);
    const std::array<int, 5> chord = {45, 52, 57, 60, 64};
    // Start and length in steps. The chord never changes, so the short gaps, as from 5.6 to 6, are
    // what makes the three strokes audible.
    const std::array<std::pair<double, double>, 3> rhythm = {{{0, 5.6}, {6, 1.6}, {8, 7.2}}};
    for (const auto& [step, steps] : rhythm) {
        for (std::size_t v = 0; v < chord.size(); ++v) {
            // The same gain for all five voices, since an organ key has no touch; the pan widens
            // from -0.3 for the lowest to 0.3 for the highest.
            place(t, m, step, organ(midiHz(chord[v]), stepsToSeconds(m, steps)), 0.35f,
                  -0.3f + 0.15f * static_cast<float>(v));
        }
    }
    return t;
}

Track darkHarpsichord(const Mode& m) {
    Track t = oneBar(m);
    // The first half climbs from A (57) to E (76) and turns back; the second climbs all the way to
    // A (81), passing B (71) at step 12.
    const std::array<int, 16> arp = {57, 60, 64, 69, 72, 76, 72, 69, 57, 60, 64, 69, 71, 72, 76, 81};
    for (int s = 0; s < 16; ++s) {
        // Strings get 1.5 steps, so each overlaps the next by half a step. The seed follows the
        // step, which gives repeated pitches slightly different plucks.
        const Mono string = pluckString(midiHz(arp[s]), stepsToSeconds(m, 1.5), 0.95, 1.0, 400 + s);
        place(t, m, s, string, s % 4 == 0 ? 1.0f : 0.75f, s % 2 == 0 ? -0.2f : 0.2f);
    }
    return t;
}

Track darkStrings(const Mode& m) {
    Track t = twoBars(m);
    // A minor, then F major. The upper two voices hold A and C (57, 60) through the change while
    // the lower two each drop four semitones.
    const std::array<std::array<int, 4>, 2> chords = {{{45, 52, 57, 60}, {41, 48, 57, 60}}};
    for (int bar = 0; bar < 2; ++bar) {
        for (std::size_t v = 0; v < 4; ++v) {
            // The seeds run from 410 to 417, a different one for each voice in each bar. At 14.8
            // steps a chord leaves about 0.19 s before the next.
            const Mono section =
                bowedStrings(midiHz(chords[bar][v]), stepsToSeconds(m, 14.8), 7.0, 410 + v + 4 * bar);
            place(t, m, bar * 16.0, section, 0.5f, -0.45f + 0.3f * static_cast<float>(v));
        }
    }
    return t;
}

// ----------------------------------------------------------------------------------------- voices

Track darkChoir(const Mode& m) {
    Track t = twoBars(m);
    // From A minor to F major each voice steps down to the nearest lower chord note.
    const std::array<std::array<int, 3>, 2> chords = {{{57, 60, 64}, {53, 57, 60}}};
    for (int bar = 0; bar < 2; ++bar) {
        for (std::size_t v = 0; v < 3; ++v) {
            VoiceTimbre timbre;
            timbre.formantScale = 1.12;
            timbre.detuneCents = 14.0;
            timbre.vibratoSemitones = 0.35;
            // Rates of 4.2, 4.6 and 5.0 Hz let the vibratos drift apart. Together with the wide
            // detune this makes the choir uneasy.
            timbre.vibratoHz = 4.2 + 0.4 * static_cast<double>(v);
            timbre.breath = 0.2;
            Syllable oo;
            oo.seconds = stepsToSeconds(m, 15.0);
            oo.midi = chords[bar][v];
            oo.vowel = Vowel::U;
            oo.endVowel = Vowel::O;
            place(t, m, bar * 16.0, sing(oo, timbre, 500 + static_cast<std::uint32_t>(v)), 0.5f,
                  -0.5f + 0.5f * static_cast<float>(v));
        }
    }
    return t;
}

Track darkWhispers(const Mode& m) {
    Track t = oneBar(m);
    struct Word {
        double step;
        double steps;
        Consonant consonant;
        Vowel vowel;
        float pan;
    };
    // Breathy H words alternate with longer Sh ones, and neighbouring words change sides, so the
    // voices seem to come from around the listener.
    const std::array<Word, 5> words = {{{0, 1.4, Consonant::H, Vowel::A, -0.5f},
                                        {3, 1.4, Consonant::H, Vowel::A, 0.5f},
                                        {6, 2.8, Consonant::Sh, Vowel::I, -0.3f},
                                        {10, 1.4, Consonant::H, Vowel::E, 0.4f},
                                        {12, 2.6, Consonant::Sh, Vowel::U, -0.2f}}};
    VoiceTimbre timbre;
    // No pitch is chosen for these syllables, because the words are fully whispered.
    timbre.whisper = 1.0;
    timbre.formantScale = 1.1;
    std::uint32_t seed = 520;
    for (const Word& w : words) {
        Syllable s;
        s.seconds = stepsToSeconds(m, w.steps);
        s.consonant = w.consonant;
        s.vowel = w.vowel;
        s.endVowel = w.vowel;
        place(t, m, w.step, sing(s, timbre, seed++), 1.0f, w.pan);
    }
    return t;
}

Track darkMonks(const Mode& m) {
    Track t = twoBars(m);
    const std::array<int, 2> roots = {45, 41};
    for (int bar = 0; bar < 2; ++bar) {
        VoiceTimbre timbre;
        timbre.formantScale = 0.85;
        timbre.brightness = 1.6;
        timbre.vibratoSemitones = 0.08;
        // Over A (45) this gives A and E, over F (41) F and C. Leaving out the third keeps the
        // chant neither major nor minor.
        timbre.chord = {0.0, 7.0};  // open fifths
        timbre.detuneCents = 6.0;
        Syllable om;
        om.seconds = stepsToSeconds(m, 15.0);
        om.midi = roots[bar];
        // Bar 1 opens from O to A and bar 2 closes from A back to O. Each bar begins on the vowel
        // the other ended on, across the loop point too.
        om.vowel = bar == 0 ? Vowel::O : Vowel::A;
        om.endVowel = bar == 0 ? Vowel::A : Vowel::O;
        place(t, m, bar * 16.0, sing(om, timbre, 530), 1.0f, 0.0f);
    }
    return t;
}

Track darkCackle(const Mode& m) {
    Track t = oneBar(m);
    VoiceTimbre timbre;
    timbre.formantScale = 1.25;
    timbre.vibratoSemitones = 0.6;
    timbre.vibratoHz = 7.5;
    timbre.breath = 0.15;
    // Five falling notes from E (76) to A (69), each but the last cut to 0.8 of a step so the
    // laugh breaks into separate bursts.
    const std::vector<Note> ha = {
        {0, 0.8, 76, 1.0f}, {1, 0.8, 74, 0.9f}, {2, 0.8, 72, 0.9f}, {3, 0.8, 71, 0.85f}, {4, 1.6, 69, 0.9f}};
    singAll(t, m, ha, Consonant::H, Vowel::A, timbre, -0.2f, 540);
    const std::vector<Note> hee = {{8, 0.8, 81, 0.8f}, {9, 0.8, 79, 0.75f}, {10, 0.8, 76, 0.75f}};
    singAll(t, m, hee, Consonant::H, Vowel::I, timbre, 0.3f, 550);
    Syllable last;
    last.seconds = stepsToSeconds(m, 2.5);
    last.midi = 69;
    // The last laugh sags from A to E while its vowel closes from A to O, and it ends at step
    // 14.5.
    last.endMidi = 64;
    last.consonant = Consonant::H;
    last.vowel = Vowel::A;
    last.endVowel = Vowel::O;
    place(t, m, 12, sing(last, timbre, 560), 0.9f, 0.0f);
    return t;
}

Track darkMoan(const Mode& m) {
    Track t = oneBar(m);
    VoiceTimbre timbre;
    timbre.formantScale = 0.8;
    timbre.breath = 0.3;
    timbre.vibratoSemitones = 0.15;
    timbre.vibratoHz = 3.0;
    timbre.detuneCents = 10.0;
    Syllable first;
    first.seconds = stepsToSeconds(m, 7.0);
    // Sinks from A (45) to E (40) as the mouth opens from U to A.
    first.midi = 45;
    first.endMidi = 40;
    first.vowel = Vowel::U;
    first.endVowel = Vowel::A;
    place(t, m, 0, sing(first, timbre, 570), 1.0f, 0.0f);
    Syllable second;
    second.seconds = stepsToSeconds(m, 6.5);
    second.midi = 43;
    // The second moan rises back to A (45) and to the vowel U, exactly where the first one starts,
    // so the loop joins up. Changing the first moan's start means changing this end as well.
    second.endMidi = 45;
    second.vowel = Vowel::A;
    second.endVowel = Vowel::U;
    place(t, m, 8, sing(second, timbre, 571), 0.9f, 0.0f);
    return t;
}

}  // namespace contentgen

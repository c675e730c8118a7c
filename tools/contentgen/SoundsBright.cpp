// Mode_1: bright and major. 120 BPM, C major. Two-bar items move from C (bar 1) to A minor
// (bar 2); C, E and G belong to both chords, so the self-looping items use only those, and a
// one-bar item, which always sounds over bar 1, plays over C.
#include <array>
#include <cmath>

#include "Sounds.h"

namespace contentgen {

namespace {

constexpr double kKickHz = 65.41;  // C2: the kick is tuned to the key

// At 120 BPM a sixteenth lasts 0.125 s, so one bar is 16 steps or 2 s. The items below start from
// this track or from twoBars and mix their hits into it, so the step numbers in their tables must
// fit the length chosen here.
Track oneBar(const Mode& m) {
    return Track(m.barFrames);
}
// Two-bar items number their steps 0 to 31 straight through; step 16 is the first of bar 2.
Track twoBars(const Mode& m) {
    return Track(2 * m.barFrames);
}

// A laser "pew": a square whose pitch falls fast onto a note of the key.
Mono zap(double fromHz, double toHz, double seconds) {
    // The caller's length sets both the buffer and the decay below, which gets a third of it, so a
    // shorter zap also dies away faster.
    Mono out(framesOf(seconds));
    Oscillator osc;
    Svf tone;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The distance to the target shrinks by a factor of e every 25 ms. From 2600 Hz towards C5
        // (523 Hz) the pitch is about 1287 Hz after 25 ms and 561 Hz after 100 ms, so the ear gets
        // the fall first and then a recognisable note.
        const double hz = toHz + (fromHz - toHz) * std::exp(-t / 0.025);
        const float raw = osc.square(hz, 0.3);
        out[i] = tone.process(raw, 5000.0, 0.7).low * attackDecay(t, 0.0008, seconds / 3.0);
    }
    return out;
}

// A computer bleep: a thin pulse with a sine ring-modulating it.
Mono blip(double hz, double seconds) {
    // The buffer runs 0.01 s past the note, the same 0.01 that gate receives as its last argument,
    // so the closing edge has room and is not cut into a click.
    Mono out(framesOf(seconds + 0.01));
    Oscillator pulse;
    Oscillator ring;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The modulator swings between 0.5 and 1.0 and so never flips the sign of the pulse. Its
        // ratio of 3.01 is deliberately not whole: the side tones land near 2.01 and 4.01 times
        // the pitch, just off the harmonics, which gives the metallic edge.
        const double raw = pulse.square(hz, 0.25) * (0.75 + 0.25 * ring.sine(hz * 3.01));
        out[i] = static_cast<float>(raw * 0.5 * gate(t, seconds, 0.001, 0.01));
    }
    return out;
}

// A water drop: a sine sweeping up an octave and a bit while it dies away.
Mono bloop(double hz) {
    // At 0.14 s a drop is slightly longer than one sixteenth (0.125 s), so drops on neighbouring
    // steps overlap a little.
    Mono out(framesOf(0.14));
    Oscillator osc;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The factor runs from 1.0 towards 2.2, about 13.7 semitones up. After 30 ms it has
        // reached 1.76, so most of the rise happens while the drop is still loud.
        const double sweep = hz * (1.0 + 1.2 * (1.0 - std::exp(-t / 0.03)));
        out[i] = static_cast<float>(osc.sine(sweep) * attackDecay(t, 0.001, 0.035));
    }
    return out;
}

// Renders and places a list of notes with one instrument. The pointer type admits just a pitch and
// a length, so instruments that take further settings, such as bass and flute, are looped over by
// their own items instead.
void playNotes(Track& track, const Mode& m, const std::vector<Note>& notes, float pan,
               Mono (*instrument)(double hz, double seconds)) {
    for (const Note& n : notes) {
        place(track, m, n.step, instrument(midiHz(n.midi), stepsToSeconds(m, n.steps)), n.velocity, pan);
    }
}

// Sings a list of notes, one syllable per note. Consonants and vowels are dealt out in turn and
// start over when their list runs out, so the lists may be shorter than the notes, but neither may
// be empty because its size is the divisor. With {B, D}, notes 0, 2, 4 begin with B and notes 1,
// 3, 5 with D.
void singAll(Track& track, const Mode& m, const std::vector<Note>& notes,
             const std::vector<Consonant>& consonants, const std::vector<Vowel>& vowels,
             const VoiceTimbre& timbre, float pan, std::uint32_t seed) {
    for (std::size_t i = 0; i < notes.size(); ++i) {
        Syllable s;
        s.seconds = stepsToSeconds(m, notes[i].steps);
        s.midi = notes[i].midi;
        s.consonant = consonants[i % consonants.size()];
        s.vowel = vowels[i % vowels.size()];
        // The closing vowel equals the opening one, so the mouth shape holds still through the
        // note.
        s.endVowel = s.vowel;
        // Adding the index gives each note its own seed. A phrase of ten notes starting at 90
        // therefore uses 90 to 99.
        place(track, m, notes[i].step, sing(s, timbre, seed + static_cast<std::uint32_t>(i)),
              notes[i].velocity, pan);
    }
}

}  // namespace

// ------------------------------------------------------------------------------------------ beats

Track brightKick(const Mode& m) {
    Track t = oneBar(m);
    // Rendered once and placed four times, so the four beats are sample for sample the same.
    const Mono boom = kick(170.0, kKickHz, 0.03, 0.16, 0.5, 11);
    for (int beat = 0; beat < 4; ++beat) {
        place(t, m, beat * 4.0, boom, 1.0f, 0.0f);
    }
    return t;
}

Track brightHats(const Mode& m) {
    Track t = oneBar(m);
    // The frame of step 1 doubles as the length of one sixteenth, which is how long an open hat
    // may ring.
    const int step = stepFrame(m, 1.0);
    // One velocity per sixteenth. A zero does not mean silence: it marks the open hat, here on
    // steps 2, 6, 10 and 14, halfway between the beats. The step after each zero must hold a
    // closed hat for the choke to make sense.
    const std::array<float, 16> closed = {1.0f, 0.45f, 0.0f, 0.5f, 0.8f, 0.45f, 0.0f, 0.55f,
                                          0.9f, 0.45f, 0.0f, 0.5f, 0.8f, 0.45f, 0.0f, 0.6f};
    for (int s = 0; s < 16; ++s) {
        if (closed[s] > 0.0f) {
            place(t, m, s, hat(0.022, 0.8, 100 + s), closed[s], 0.25f);
        } else {
            // The open hat is choked by the next closed one, as a drummer's foot would.
            place(t, m, s, choke(hat(0.12, 0.6, 200 + s), step), 0.7f, -0.2f);
        }
    }
    return t;
}

Track brightGroove(const Mode& m) {
    Track t = twoBars(m);
    const Mono boom = kick(160.0, kKickHz, 0.035, 0.2, 0.6, 21);
    // Pairs of step and velocity. Steps 16 and up belong to bar 2, so 22 is step 6 of that bar.
    // The soft kicks at 7 and 27 lean on the louder ones around them.
    const std::array<std::pair<double, float>, 7> kicks = {
        {{0, 1.0f}, {7, 0.6f}, {10, 0.95f}, {16, 1.0f}, {22, 0.7f}, {26, 0.95f}, {27, 0.6f}}};
    for (const auto& [step, velocity] : kicks) {
        place(t, m, step, boom, velocity, 0.0f);
    }
    // Steps 4, 12, 20 and 28 are beats two and four of the two bars and carry the full backbeat.
    // The quiet hits at 9 and 15 are ghost notes, and 30 and 31 form a fill that grows into the
    // loop's restart.
    const std::array<std::pair<double, float>, 8> snares = {
        {{4, 1.0f}, {9, 0.22f}, {12, 1.0f}, {15, 0.3f}, {20, 1.0f}, {28, 1.0f}, {30, 0.55f}, {31, 0.7f}}};
    int seed = 30;
    for (const auto& [step, velocity] : snares) {
        // The two fill hits get the shorter 0.07 setting because they sit one sixteenth apart. The
        // seed moves on with every hit, from 30 to 37, so repeated snares do not sound copied.
        place(t, m, step, snare(200.0, step >= 30 ? 0.07 : 0.12, 0.7, seed++), velocity * 0.8f, 0.05f);
    }
    return t;
}

Track brightBongos(const Mode& m) {
    Track t = twoBars(m);
    // (step, high drum?, velocity): a tumbao-like pattern, the second bar busier.
    struct Hit {
        double step;
        bool high;
        float velocity;
    };
    const std::array<Hit, 21> hits = {
        {{0, true, 1.0f},  {2, true, 0.5f},   {3, false, 0.9f},  {6, true, 0.9f},   {7, false, 0.6f},
         {8, true, 0.9f},  {10, true, 0.5f},  {11, false, 0.9f}, {14, true, 0.8f},  {15, false, 0.5f},
         {16, true, 1.0f}, {19, false, 0.9f}, {20, true, 0.5f},  {22, true, 0.9f},  {23, false, 0.7f},
         {26, true, 0.9f}, {27, false, 0.9f}, {28, true, 0.6f},  {29, false, 0.6f}, {30, true, 0.8f},
         {31, false, 0.7f}}};
    int seed = 40;
    for (const Hit& h : hits) {
        // The high drum is C5 and the low one G4, root and fifth of the key. Only the chosen
        // branch runs, so the seed advances once per hit, from 40 to 60, and inserting a hit in
        // the table changes the seeds of all those after it.
        const Mono drum = h.high ? tom(midiHz(72), 0.08, seed++) : tom(midiHz(67), 0.11, seed++);
        place(t, m, h.step, drum, h.velocity, h.high ? -0.35f : 0.35f);
    }
    return t;
}

// Claps hold beats two and four (steps 4 and 12) while finger snaps answer around them, on the
// left when they fall on a beat and on the right when they fall between beats.
Track brightClaps(const Mode& m) {
    Track t = oneBar(m);
    place(t, m, 0, snap(51), 1.0f, -0.25f);
    place(t, m, 4, clap(0.11, 52), 1.0f, 0.0f);
    place(t, m, 7, snap(53), 0.5f, 0.25f);
    place(t, m, 8, snap(54), 0.9f, -0.25f);
    place(t, m, 10, snap(55), 0.6f, 0.25f);
    place(t, m, 12, clap(0.11, 56), 1.0f, 0.0f);
    // Steps may be fractional: 14.5 lies halfway between two sixteenths, 1.8125 s into the bar.
    // The short, quiet clap there is a pickup to the next round.
    place(t, m, 14.5, clap(0.05, 57), 0.35f, 0.1f);
    return t;
}

// ---------------------------------------------------------------------------------------- effects

Track brightZaps(const Mode& m) {
    Track t = oneBar(m);
    const std::array<double, 6> steps = {0, 3, 6, 8, 11, 14};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // High and low follow the position in the list, not the step number. Steps 0, 6 and 11 get
        // the high zap on the left, and 3, 8 and 14 the low one on the right. Inserting a step
        // flips all those after it.
        const bool high = i % 2 == 0;
        // The closest two zaps are two steps, or 0.25 s, apart, so even the longer 0.16 s one ends
        // before the next begins.
        const Mono pew = high ? zap(2600.0, midiHz(72), 0.16) : zap(1800.0, midiHz(67), 0.14);
        place(t, m, steps[i], pew, high ? 1.0f : 0.8f, high ? -0.45f : 0.45f);
    }
    return t;
}

Track brightBlips(const Mode& m) {
    Track t = twoBars(m);
    // 0 is a rest. Bar 1 keeps to C major, bar 2 to A minor seventh.
    const std::array<int, 32> notes = {84, 0, 79, 88, 0, 84, 86, 0, 91, 0, 88, 84, 0, 79, 0, 0,
                                       81, 0, 88, 84, 0, 81, 79, 0, 88, 0, 84, 81, 0, 76, 0, 0};
    for (int s = 0; s < 32; ++s) {
        if (notes[s] != 0) {
            // A length of 0.6 sixteenths is 0.075 s, and blip adds 0.01 s, which still ends before
            // the next step at 0.125 s. Consecutive notes therefore stay separate. The side comes
            // from the step number, so rests count in the left and right alternation.
            place(t, m, s, blip(midiHz(notes[s]), stepsToSeconds(m, 0.6)), 0.8f, s % 2 == 0 ? -0.3f : 0.3f);
        }
    }
    return t;
}

Track brightSparkles(const Mode& m) {
    Track t = oneBar(m);
    // Only C, E and G: the loop sits over both bars of every two-bar item.
    const std::array<Note, 7> notes = {{{0, 1, 96, 1.0f},
                                        {3, 1, 91, 0.7f},
                                        {5, 1, 88, 0.5f},
                                        {8, 1, 96, 0.9f},
                                        {10, 1, 100, 0.45f},
                                        {11, 1, 91, 0.7f},
                                        {13, 1, 88, 0.6f}}};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const Note& n = notes[i];
        // The bell gets a fixed 0.5 s, four sixteenths, and rings over the hits that follow. The
        // steps value in the table has no effect here; a longer sparkle needs a larger number in
        // this call.
        place(t, m, n.step, bell(midiHz(n.midi), 0.5, 3.5, 1.6, 0.11), n.velocity, i % 2 == 0 ? -0.5f : 0.5f);
    }
    return t;
}

Track brightWhistle(const Mode& m) {
    Track t = twoBars(m);
    struct Slide {
        double step;
        double steps;
        double fromMidi;
        double toMidi;
    };
    // Inside a bar each slide starts on the pitch where the one before it ended: 72 to 84, 84 to
    // 79, 79 to 88, 88 to 72. The chain breaks at the bar line, where bar 2 starts afresh on A
    // (69). The lengths stop short of the next start, so 3.6 of 4 steps leaves a breath of 0.05 s.
    const std::array<Slide, 8> slides = {{{0, 3.6, 72, 84},
                                          {4, 1.8, 84, 79},
                                          {8, 2.8, 79, 88},
                                          {12, 3.0, 88, 72},
                                          {16, 3.6, 69, 81},
                                          {20, 1.8, 81, 76},
                                          {24, 2.8, 76, 84},
                                          {28, 3.0, 84, 79}}};
    for (const Slide& s : slides) {
        const Mono whistle =
            glide(midiHz(s.fromMidi), midiHz(s.toMidi), stepsToSeconds(m, s.steps), 0.008, 6.0);
        place(t, m, s.step, whistle, 0.8f, 0.0f);
    }
    return t;
}

Track brightBubbles(const Mode& m) {
    Track t = oneBar(m);
    const std::array<Note, 9> drops = {{{0, 1, 72, 1.0f},
                                        {2, 1, 79, 0.8f},
                                        {3, 1, 84, 0.7f},
                                        {6, 1, 76, 0.9f},
                                        {8, 1, 81, 0.9f},
                                        {9, 1, 84, 0.6f},
                                        {11, 1, 79, 0.8f},
                                        {13, 1, 88, 0.7f},
                                        {14, 1, 84, 0.5f}}};
    // One pan per drop, matched by index, so this array has to grow or shrink together with the
    // drops.
    const std::array<float, 9> pans = {0.0f, -0.5f, 0.4f, -0.2f, 0.5f, -0.4f, 0.2f, -0.5f, 0.5f};
    for (std::size_t i = 0; i < drops.size(); ++i) {
        // The table holds roughly where a drop ends, not where it starts. Twelve semitones come
        // off because bloop climbs a little more than an octave: 72 starts at C4 (262 Hz) and
        // heads for 576 Hz, just above C5 (523 Hz).
        place(t, m, drops[i].step, bloop(midiHz(drops[i].midi - 12)), drops[i].velocity, pans[i]);
    }
    return t;
}

// --------------------------------------------------------------------------------------- melodies

Track brightBass(const Mode& m) {
    Track t = twoBars(m);
    // The lengths leave a small gap before the next note, as with 2.7 steps before the note at
    // step 3, so that repeated pitches are heard as new attacks. Bar 1 rests on C and G, bar 2 on
    // A and E. The closing B (47) is the leading note that pulls back to C when the loop restarts.
    const std::vector<Note> notes = {
        {0, 2.7, 36, 1.0f},  {3, 0.8, 36, 0.7f},  {4, 1.7, 48, 0.9f},  {6, 1.7, 36, 0.9f},
        {8, 2.7, 43, 1.0f},  {11, 0.8, 43, 0.7f}, {12, 1.7, 36, 0.9f}, {14, 1.7, 40, 0.9f},
        {16, 2.7, 33, 1.0f}, {19, 0.8, 33, 0.7f}, {20, 1.7, 45, 0.9f}, {22, 1.7, 33, 0.9f},
        {24, 2.7, 40, 1.0f}, {27, 0.8, 40, 0.7f}, {28, 1.7, 43, 0.9f}, {30, 1.5, 47, 0.8f}};
    for (const Note& n : notes) {
        place(t, m, n.step, bass(midiHz(n.midi), stepsToSeconds(m, n.steps), 0.6, 6.0), n.velocity, 0.0f);
    }
    return t;
}

Track brightKeys(const Mode& m) {
    Track t = twoBars(m);
    // Bar 1 is C with an added ninth, bar 2 A minor seventh. E, G and C (64, 67, 72) sound in both
    // chords, so the change comes from the bass falling from 48 to 45 and from D giving way to A.
    const std::array<std::array<int, 5>, 2> chords = {{{48, 64, 67, 72, 74}, {45, 64, 67, 69, 72}}};
    // Start step and length in steps, played in both bars. The accents below are matched to these
    // by index.
    const std::array<std::pair<double, double>, 5> rhythm = {
        {{0, 2.8}, {3, 1.3}, {6, 2.8}, {10, 3.6}, {14, 1.2}}};
    const std::array<float, 5> accents = {1.0f, 0.6f, 0.85f, 0.9f, 0.55f};
    for (int bar = 0; bar < 2; ++bar) {
        for (std::size_t r = 0; r < rhythm.size(); ++r) {
            for (std::size_t v = 0; v < chords[bar].size(); ++v) {
                const double start = bar * 16 + rhythm[r].first;
                const Mono key = electricPiano(midiHz(chords[bar][v]), stepsToSeconds(m, rhythm[r].second));
                // Five voices strike together, hence the 0.45 that scales each one down. The
                // voices spread from -0.4 for the lowest to 0.4 for the highest, like a keyboard
                // seen from the player's seat.
                place(t, m, start, key, accents[r] * 0.45f, -0.4f + 0.2f * static_cast<float>(v));
            }
        }
    }
    return t;
}

Track brightPluck(const Mode& m) {
    Track t = oneBar(m);
    // Two climbs through the C major chord. The first turns back at E (76); the second goes on to
    // G (79) at step 13, which keeps the bar from sounding like one half repeated.
    const std::array<int, 16> arp = {60, 64, 67, 72, 76, 72, 67, 64, 60, 64, 67, 72, 76, 79, 76, 72};
    for (int s = 0; s < 16; ++s) {
        const float velocity = s % 4 == 0 ? 1.0f : 0.7f;
        // With 1.9 steps a string rings almost to the end of the following one, so about two sound
        // at a time and the line stays connected. The alternating pan keeps such neighbours apart.
        const Mono string = pluckString(midiHz(arp[s]), stepsToSeconds(m, 1.9), 0.55, 1.4, 60 + s);
        place(t, m, s, string, velocity, s % 2 == 0 ? -0.25f : 0.25f);
    }
    return t;
}

Track brightMarimba(const Mode& m) {
    Track t = twoBars(m);
    // Bar 2 repeats the opening C and E, then reaches up to A (81) where bar 1 went to G (79),
    // which fits the chord change. Step 15 and step 31 stay free as a breath before each bar.
    const std::vector<Note> hook = {
        {0, 2, 72, 1.0f},  {2, 2, 76, 0.8f},  {4, 3, 79, 0.9f},  {7, 1, 81, 0.7f},  {8, 2, 79, 0.9f},
        {10, 2, 76, 0.8f}, {12, 3, 74, 0.9f}, {16, 2, 72, 1.0f}, {18, 2, 76, 0.8f}, {20, 3, 81, 0.9f},
        {23, 1, 79, 0.7f}, {24, 2, 76, 0.9f}, {26, 2, 72, 0.8f}, {28, 2, 76, 0.9f}, {30, 1, 74, 0.6f}};
    playNotes(t, m, hook, 0.1f, marimba);
    // A softer octave below gives the hook body.
    for (Note n : hook) {
        n.midi -= 12;
        n.velocity *= 0.35f;
        place(t, m, n.step, marimba(midiHz(n.midi), stepsToSeconds(m, n.steps)), n.velocity, -0.2f);
    }
    return t;
}

Track brightFlute(const Mode& m) {
    Track t = oneBar(m);
    // The tune stops at step 14.8, which leaves 0.15 s of air before the loop comes round.
    const std::vector<Note> tune = {{0, 2.8, 79, 1.0f}, {3, 0.9, 76, 0.8f}, {4, 1.8, 79, 0.9f},
                                    {6, 1.8, 81, 0.9f}, {8, 3.8, 79, 1.0f}, {12, 2.8, 76, 0.9f}};
    for (const Note& n : tune) {
        place(t, m, n.step, flute(midiHz(n.midi), stepsToSeconds(m, n.steps), 70), n.velocity, 0.15f);
    }
    return t;
}

// ----------------------------------------------------------------------------------------- voices

Track brightChoir(const Mode& m) {
    Track t = twoBars(m);
    // Bass voice first, then three upper voices. From C to A minor the bass and the tenor fall by
    // three semitones, and the top two move down one chord note each.
    const std::array<std::array<int, 4>, 2> chords = {{{48, 60, 64, 67}, {45, 57, 60, 64}}};
    const std::array<float, 4> pans = {0.0f, -0.5f, 0.5f, 0.0f};
    for (int bar = 0; bar < 2; ++bar) {
        for (std::size_t v = 0; v < 4; ++v) {
            VoiceTimbre timbre;
            // Voice 0 sings the low root with a slightly larger throat (0.95); the upper three
            // share the smaller, brighter 1.12.
            timbre.formantScale = v == 0 ? 0.95 : 1.12;
            timbre.detuneCents = 9.0;
            timbre.vibratoSemitones = 0.18;
            // Rates of 5.0, 5.3, 5.6 and 5.9 Hz keep the four vibratos from moving in step, which
            // would make the choir sound like a single voice.
            timbre.vibratoHz = 5.0 + 0.3 * static_cast<double>(v);
            timbre.breath = 0.1;
            Syllable ah;
            // Fifteen of the sixteen steps leave a sixteenth, 0.125 s, for breath before the next
            // chord.
            ah.seconds = stepsToSeconds(m, 15.0);
            ah.midi = chords[bar][v];
            ah.vowel = Vowel::A;
            ah.endVowel = Vowel::O;
            place(t, m, bar * 16.0, sing(ah, timbre, 80 + static_cast<std::uint32_t>(v)),
                  v == 0 ? 0.6f : 0.45f, pans[v]);
        }
    }
    return t;
}

Track brightScat(const Mode& m) {
    Track t = oneBar(m);
    const std::vector<Note> notes = {{0, 1.4, 67, 1.0f},  {2, 0.9, 64, 0.8f},  {3, 0.9, 67, 0.8f},
                                     {4, 1.4, 72, 0.95f}, {6, 0.9, 69, 0.8f},  {7, 0.9, 67, 0.8f},
                                     {8, 1.8, 64, 0.9f},  {10, 0.9, 67, 0.8f}, {11, 0.9, 69, 0.8f},
                                     {12, 2.4, 72, 1.0f}};
    VoiceTimbre timbre;
    timbre.formantScale = 1.15;
    timbre.vibratoSemitones = 0.1;
    singAll(
        t, m, notes, {Consonant::B, Consonant::D},
        {Vowel::A, Vowel::A, Vowel::A, Vowel::A, Vowel::A, Vowel::A, Vowel::O, Vowel::A, Vowel::A, Vowel::A},
        timbre, 0.0f, 90);
    return t;
}

Track brightDoo(const Mode& m) {
    Track t = twoBars(m);
    // Both bars share the same rhythm, lengths and velocities; only the pitches move, from a line
    // around C (48) to one around A (45). The G (43) that ends each bar steps up to the root that
    // follows.
    const std::vector<Note> notes = {{0, 2.6, 48, 1.0f},  {3, 0.9, 48, 0.7f},  {6, 1.8, 55, 0.9f},
                                     {8, 2.6, 52, 1.0f},  {12, 1.8, 48, 0.9f}, {14, 1.4, 43, 0.8f},
                                     {16, 2.6, 45, 1.0f}, {19, 0.9, 45, 0.7f}, {22, 1.8, 52, 0.9f},
                                     {24, 2.6, 48, 1.0f}, {28, 1.8, 45, 0.9f}, {30, 1.4, 43, 0.8f}};
    VoiceTimbre timbre;
    timbre.formantScale = 0.9;
    timbre.vibratoSemitones = 0.12;
    // One-element lists give all twelve notes the same "doo".
    singAll(t, m, notes, {Consonant::D}, {Vowel::U}, timbre, 0.0f, 100);
    return t;
}

Track brightLaLa(const Mode& m) {
    Track t = oneBar(m);
    // The melody centres on E, climbs to G (79) at step 8 and settles on C. It ends at step 14.8,
    // so the last "la" has stopped before the first one returns.
    const std::vector<Note> notes = {{0, 1.8, 76, 1.0f},  {2, 0.9, 74, 0.8f},  {3, 0.9, 72, 0.8f},
                                     {4, 1.8, 74, 0.9f},  {6, 1.8, 76, 0.9f},  {8, 2.8, 79, 1.0f},
                                     {11, 0.9, 76, 0.8f}, {12, 2.8, 72, 0.95f}};
    VoiceTimbre timbre;
    timbre.formantScale = 1.2;
    timbre.vibratoSemitones = 0.22;
    singAll(t, m, notes, {Consonant::L}, {Vowel::A}, timbre, 0.1f, 110);
    return t;
}

Track brightRobot(const Mode& m) {
    Track t = twoBars(m);
    struct Word {
        double step;
        double steps;
        Vowel from;
        Vowel to;
    };
    // One phrase of four words, written for a single bar and shifted by 16 steps for the second.
    // The two vowels of a word differ where the mouth should move, as in E to A, and match where
    // it should hold.
    const std::array<Word, 4> words = {{{0, 3.5, Vowel::E, Vowel::A},
                                        {4, 1.5, Vowel::O, Vowel::O},
                                        {6, 3.5, Vowel::E, Vowel::A},
                                        {10, 4.5, Vowel::O, Vowel::U}}};
    for (int bar = 0; bar < 2; ++bar) {
        VoiceTimbre timbre;
        // Without breath and vibrato the tone stays flat and mechanical.
        timbre.breath = 0.0;
        timbre.vibratoSemitones = 0.0;
        // Semitones above the root set below. Over C (60) the intervals 0, 4, 7 give C, E, G; over
        // A (57) the intervals 0, 3, 7 give A, C, E. Root and intervals must change together, or
        // the robot leaves the harmony.
        timbre.chord = bar == 0 ? std::vector<double>{0.0, 4.0, 7.0} : std::vector<double>{0.0, 3.0, 7.0};
        timbre.brightness = 1.4;
        for (const Word& w : words) {
            Syllable s;
            s.seconds = stepsToSeconds(m, w.steps);
            s.midi = bar == 0 ? 60 : 57;
            s.vowel = w.from;
            s.endVowel = w.to;
            place(t, m, bar * 16 + w.step, sing(s, timbre, 120), 1.0f, 0.0f);
        }
    }
    return t;
}

}  // namespace contentgen

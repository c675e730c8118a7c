#pragma once
// The building blocks of every sound (oscillators, filters, envelopes, noise) and the instruments
// made of them. Every instrument returns one note as a mono buffer that starts at its onset and
// ends at silence, so that callers only place notes in time.
#include <cstdint>
#include <vector>

#include "Audio.h"

namespace contentgen {

double midiHz(double midi);

// Deterministic white noise: the same seed gives the same sound on every machine and every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed == 0 ? 0x9e3779b9u : seed) {}
    float next();  // uniform in -1..1

private:
    std::uint32_t state_;
};

// A phase accumulator; saw and square are band-limited (polyBLEP) so high notes do not alias.
class Oscillator {
public:
    explicit Oscillator(double phase = 0.0) : phase_(phase) {}
    float sine(double hz);
    float saw(double hz);
    float square(double hz, double width = 0.5);
    float triangle(double hz);

private:
    double step(double hz);  // returns the phase before the step
    double phase_;
};

// State-variable filter in its topology-preserving form: it stays stable while the cutoff moves
// every sample, which vowel glides and filter sweeps need.
class Svf {
public:
    struct Out {
        float low;
        float band;  // unit gain at the centre frequency
        float high;
    };
    Out process(float x, double cutoffHz, double q);

private:
    double ic1_ = 0.0;
    double ic2_ = 0.0;
};

class OnePole {
public:
    float lowpass(float x, double cutoffHz);
    float highpass(float x, double cutoffHz) { return x - lowpass(x, cutoffHz); }

private:
    float y_ = 0.0f;
};

// Envelopes, all of time in seconds.
float expDecay(double t, double tau);
float attackDecay(double t, double attack, double tau);
// Attack, then hold at 1, then release over `release` once `length` has passed.
float gate(double t, double length, double attack, double release);

// Drums
Mono kick(double startHz, double endHz, double pitchTau, double ampTau, double click, std::uint32_t seed);
Mono snare(double toneHz, double tau, double noiseMix, std::uint32_t seed);
Mono hat(double tau, double brightness, std::uint32_t seed);
Mono clap(double tau, std::uint32_t seed);
Mono snap(std::uint32_t seed);
Mono tom(double hz, double tau, std::uint32_t seed);
Mono woodblock(double hz, double tau);
Mono metalClank(double hz, double tau, std::uint32_t seed);

// Pitched instruments; `seconds` is how long the key is held.
Mono pluckString(double hz, double seconds, double brightness, double sustain, std::uint32_t seed);
Mono synthPluck(double hz, double seconds, double brightness, double tau);
Mono bell(double hz, double seconds, double ratio, double index, double tau);
Mono marimba(double hz, double seconds);
Mono electricPiano(double hz, double seconds);
Mono organ(double hz, double seconds);
Mono bass(double hz, double seconds, double brightness, double detuneCents);
Mono pad(double hz, double seconds, int voices, double detuneCents, double cutoffHz, double swell,
         std::uint32_t seed);
Mono flute(double hz, double seconds, std::uint32_t seed);
Mono bowedStrings(double hz, double seconds, double tremoloHz, std::uint32_t seed);
// A sine that glides between pitches (slide whistle, theremin, ufo).
Mono glide(double fromHz, double toHz, double seconds, double vibratoDepth, double vibratoHz);

// Voices: a buzzing (or, whispered, breathing) source through the formants of vowels.
enum class Vowel { A, E, I, O, U };
enum class Consonant { None, B, D, L, H, Sh };

struct Syllable {
    double seconds = 0.25;
    double midi = 60.0;
    double endMidi = 0.0;  // 0: no glide
    Vowel vowel = Vowel::A;
    Vowel endVowel = Vowel::A;  // the vowel it moves to over the syllable ("yeah", "oh-oo")
    Consonant consonant = Consonant::None;
};

struct VoiceTimbre {
    double formantScale = 1.0;  // 1 a man, about 1.18 a woman, below 1 a giant
    double breath = 0.05;       // aspiration noise mixed into the buzz
    double whisper = 0.0;       // 1 replaces the buzz by breath alone
    double vibratoSemitones = 0.25;
    double vibratoHz = 5.5;
    double detuneCents = 0.0;           // a second source this far off, for choirs and ghosts
    std::vector<double> chord = {0.0};  // intervals sung at once, for vocoder chords
    double brightness = 1.0;            // weight of the upper formants
};

Mono sing(const Syllable& syllable, const VoiceTimbre& timbre, std::uint32_t seed);

}  // namespace contentgen

/*
 * Renders single notes and syllables as mono buffers, one sample at a time. An instrument sizes
 * its buffer from the decay or the held time, sets up its own oscillators, noise and filters,
 * mixes and shapes them in a loop over the frames, and hands the result to endNote. Oscillators,
 * noise and filters move on by one sample per call, so frames must be computed in order, and two
 * signals must not share one object. The only data shared between calls is constant, so notes can
 * be rendered on several threads at once, and equal arguments give equal notes. sing() follows the
 * same path, with formant filters steered by the vowel and the consonant.
 */
#include "Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace contentgen {

namespace {

constexpr double kPi = std::numbers::pi;
// Held as a double so that dividing a frame index or a frequency by it keeps the fraction.
constexpr double kRate = kSampleRate;

// Correction that rounds off a jump of height 2 at the phase wrap; t is the phase in 0..1 and dt
// the phase step per sample. With x the distance from the wrap in steps, it is -(1-x)^2 just after
// the wrap and (1-x)^2 just before it, so it runs from 0 up to 1, flips to -1 and returns to 0.
// More than one step away from the wrap it is 0 and leaves the wave alone.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Every note ends with a few milliseconds of fade so that cutting it never clicks.
Mono endNote(Mono sound) {
    // A sound shorter than the fade is faded over its whole length, which keeps the index below in
    // range; an empty one skips the loop.
    const int fade = std::min<int>(static_cast<int>(sound.size()), framesOf(0.004));
    for (int i = 0; i < fade; ++i) {
        // i counts back from the end, so the last sample is multiplied by 0 and the gain reaches
        // nearly 1 where the fade begins.
        sound[sound.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    return sound;
}

// Length of a decaying sound: until the envelope has fallen about 60 dB.
int decayFrames(double tau) {
    // exp(-7) is about 0.0009, or -61 dB: a tau of 0.1 gives 0.7 s. The cap of 6 s takes over once
    // tau exceeds about 0.857, and there endNote fades a tail that is still sounding.
    return framesOf(std::min(7.0 * tau, 6.0)) + 1;
}

// S-curve from 0 to 1 with zero slope at both ends. The clamp is part of the contract: callers
// pass (t - start) / duration and rely on 0 before the start and 1 after the end.
double smoothStep(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

}  // namespace

// Equal temperament with note 69 at 440 Hz, so 60 gives about 261.6 Hz. Fractions are welcome:
// sing() adds its vibrato and glide in semitones before converting.
double midiHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// Xorshift: a state of 0 would stay 0 for good, which is why the constructor replaces a zero seed.
// The state spans 1 to 2^32 - 1, so dividing by 2^31 and subtracting 1 lands in -1..1.
float Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ / 2147483648.0 - 1.0);
}

// Phase is counted in turns, not radians. Because it accumulates, hz may change on each sample
// without a jump in the wave, and handing back the old value makes the first sample use the phase
// given to the constructor.
double Oscillator::step(double hz) {
    const double before = phase_;
    phase_ += hz / kRate;
    // Subtracting the floor keeps the phase in 0..1, also when a step passes more than one whole
    // turn.
    phase_ -= std::floor(phase_);
    return before;
}

float Oscillator::sine(double hz) {
    return static_cast<float>(std::sin(2.0 * kPi * step(hz)));
}

float Oscillator::saw(double hz) {
    const double dt = hz / kRate;
    const double p = step(hz);
    // The plain ramp 2p - 1 drops from 1 to -1 at the wrap. At p = 0 the correction is -1, so the
    // output is -1 + 1 = 0, halfway down the jump.
    return static_cast<float>(2.0 * p - 1.0 - polyBlep(p, dt));
}

float Oscillator::square(double hz, double width) {
    const double dt = hz / kRate;
    const double p = step(hz);
    double v = p < width ? 1.0 : -1.0;
    // The rising edge sits at the wrap, so the correction is added there; at p = 0 it gives 1 - 1
    // = 0.
    v += polyBlep(p, dt);
    // Moves the falling edge to phase 0 so that polyBlep can treat it like a wrap. With width 0.3,
    // p = 0.3 becomes 0 and p = 0.25 becomes 0.95.
    double shifted = p + 1.0 - width;
    shifted -= std::floor(shifted);
    v -= polyBlep(shifted, dt);
    return static_cast<float>(v);
}

// Rises from -1 at phase 0 to 1 at 0.5 and falls back. Its value has no jump, only corners, so
// polyBlep has nothing to correct here.
float Oscillator::triangle(double hz) {
    const double p = step(hz);
    return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
}

// One step of the filter; ic1_ and ic2_ are the memories of its two integrators. q must not be 0,
// and a higher q narrows the band. The three outputs add up to the input, since high is what
// remains after low and band.
Svf::Out Svf::process(float x, double cutoffHz, double q) {
    // tan() grows without bound as the cutoff nears half the sample rate. The clamp at 0.45 of the
    // rate keeps g at or below about 6.3, however far a caller's sweep goes.
    const double g = std::tan(kPi * std::clamp(cutoffHz, 10.0, kRate * 0.45) / kRate);
    const double k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = x - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    // Both memories are updated only after v1 and v2 are known, because v2 still needs the old
    // ic1_.
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    // The raw band signal peaks at q, so multiplying by k = 1/q brings the gain at the centre back
    // to 1.
    return {static_cast<float>(v2), static_cast<float>(k * v1), static_cast<float>(x - k * v1 - v2)};
}

// Moves y_ a fraction a of the way towards the input. The exponential keeps a between 0 and 1 for
// any positive cutoff, so the output cannot overshoot. highpass() runs through here too, so
// calling both on one object would advance it twice per sample.
float OnePole::lowpass(float x, double cutoffHz) {
    const double a = 1.0 - std::exp(-2.0 * kPi * cutoffHz / kRate);
    y_ += static_cast<float>(a) * (x - y_);
    return y_;
}

// Falls to 37% after tau seconds and to a thousandth after about 6.9 tau; tau must not be 0.
float expDecay(double t, double tau) {
    return static_cast<float>(std::exp(-t / tau));
}

// The decay clock starts when the attack ends, so both branches give 1 at t = attack and the
// envelope has no step. It begins at 0, which lets a note start without a click.
float attackDecay(double t, double attack, double tau) {
    if (t < attack) {
        return static_cast<float>(t / attack);
    }
    return expDecay(t - attack, tau);
}

float gate(double t, double length, double attack, double release) {
    double level = t < attack ? t / attack : 1.0;
    if (t > length) {
        // The release scales whatever level the attack has reached, so a key let go early does not
        // jump to full level. With length 1 and release 0.02, t = 1.01 gives half; the max holds
        // it at 0 afterwards.
        level *= std::max(0.0, 1.0 - (t - length) / release);
    }
    return static_cast<float>(level);
}

// ---------------------------------------------------------------------------------------------
// Drums

Mono kick(double startHz, double endHz, double pitchTau, double ampTau, double click, std::uint32_t seed) {
    Mono out(decayFrames(ampTau));
    Oscillator body;
    Noise noise(seed);
    OnePole clickFilter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The pitch falls exponentially from startHz towards endHz; the accumulated phase of body
        // keeps the sweep smooth.
        const double hz = endHz + (startHz - endHz) * std::exp(-t / pitchTau);
        const double tone = body.sine(hz) * expDecay(t, ampTau);
        const double tick = clickFilter.highpass(noise.next(), 1500.0) * expDecay(t, 0.003) * click;
        // A little saturation makes the drop punch without raising the peak.
        out[i] = static_cast<float>(std::tanh(1.6 * (tone + tick)) / std::tanh(1.6));
    }
    return endNote(std::move(out));
}

// Two sines form the drum body and filtered noise the rattle; noiseMix crossfades from body alone
// at 0 to rattle alone at 1. The body has its own fixed decay of 45 ms, so tau sets only the
// rattle and the length.
Mono snare(double toneHz, double tau, double noiseMix, std::uint32_t seed) {
    Mono out(decayFrames(tau));
    Oscillator low;
    Oscillator high;
    Noise noise(seed);
    Svf colour;
    OnePole air;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Both partials start 40% sharp and settle within a few hundredths of a second.
        const double drop = 1.0 + 0.4 * std::exp(-t / 0.01);
        const double tone =
            (low.sine(toneHz * drop) + 0.5 * high.sine(toneHz * 1.6 * drop)) * expDecay(t, 0.045);
        // Drawn once and fed to both filters, so the band and the air above it come from the same
        // burst.
        const float n = noise.next();
        const double rattle = (colour.process(n, 4500.0, 0.7).band + 0.5 * air.highpass(n, 2000.0));
        out[i] = static_cast<float>(((1.0 - noiseMix) * tone + noiseMix * rattle * expDecay(t, tau)) *
                                    std::min(1.0, t / 0.0008));
    }
    return endNote(std::move(out));
}

Mono hat(double tau, double brightness, std::uint32_t seed) {
    // Six detuned squares at inharmonic ratios give the metal; noise gives the air.
    static constexpr std::array<double, 6> kRatios = {1.0, 1.4471, 1.6170, 1.9265, 2.5028, 2.6637};
    std::array<Oscillator, 6> partials;
    Mono out(decayFrames(tau));
    Noise noise(seed);
    Svf band;
    OnePole cut;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double metal = 0.0;
        for (std::size_t p = 0; p < kRatios.size(); ++p) {
            // The fundamentals lie between 310 and about 826 Hz, far below the filters that
            // follow, so what is heard is mostly the squares' upper harmonics.
            metal += partials[p].square(310.0 * kRatios[p]);
        }
        const double mixed = metal / 6.0 * 0.6 + noise.next() * 0.8;
        const double bright = band.process(static_cast<float>(mixed), 8000.0 + 3000.0 * brightness, 1.2).band;
        out[i] = static_cast<float>(cut.highpass(static_cast<float>(bright), 6000.0) *
                                    attackDecay(t, 0.0005, tau));
    }
    return endNote(std::move(out));
}

Mono clap(double tau, std::uint32_t seed) {
    // The tail begins at 27 ms, so the extra 30 ms leaves it its full decay.
    Mono out(framesOf(0.03) + decayFrames(tau));
    Noise noise(seed);
    Svf band;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Several hands a few milliseconds apart, then the room.
        double env = 0.0;
        for (int hand = 0; hand < 3; ++hand) {
            const double since = t - hand * 0.009;
            if (since >= 0.0) {
                // Taking the maximum instead of the sum keeps overlapping hands at or below 1. At
                // 10 ms the first hand has sunk to about 0.15 while the second, 1 ms old, stands
                // at about 0.90, so the second wins.
                env = std::max(env, static_cast<double>(attackDecay(since, 0.0005, 0.005)));
            }
        }
        if (t > 0.027) {
            env = std::max(env, 0.7 * static_cast<double>(expDecay(t - 0.027, tau)));
        }
        out[i] = static_cast<float>(band.process(noise.next(), 1300.0, 1.4).band * env * 1.6);
    }
    return endNote(std::move(out));
}

Mono snap(std::uint32_t seed) {
    // Slightly longer than the 18 ms envelope below needs, so the sound has sunk past -60 dB
    // before the buffer ends.
    Mono out(decayFrames(0.02));
    Noise noise(seed);
    Svf band;
    Oscillator tone;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double body = band.process(noise.next(), 2600.0, 3.0).band * 1.5 + 0.3 * tone.sine(1900.0);
        out[i] = static_cast<float>(body * attackDecay(t, 0.0004, 0.018));
    }
    return endNote(std::move(out));
}

Mono tom(double hz, double tau, std::uint32_t seed) {
    Mono out(decayFrames(tau));
    Oscillator first;
    Oscillator second;
    Noise noise(seed);
    Svf skin;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double drop = 1.0 + 0.5 * std::exp(-t / 0.02);
        // The overtone's decay is multiplied by the main one further down, so it really dies with
        // a tau of about 0.29 times the drum's.
        const double tone =
            first.sine(hz * drop) + 0.35 * second.sine(hz * 1.59 * drop) * expDecay(t, tau * 0.4);
        const double hit = skin.process(noise.next(), hz * 4.0, 1.0).band * expDecay(t, 0.012);
        out[i] = static_cast<float>((tone * expDecay(t, tau) + 0.6 * hit) * std::min(1.0, t / 0.0006));
    }
    return endNote(std::move(out));
}

// Two sines at an inharmonic ratio and no noise, hence no seed. The upper one fades under both
// envelopes, leaving the plain pitch after the knock.
Mono woodblock(double hz, double tau) {
    Mono out(decayFrames(tau));
    Oscillator first;
    Oscillator second;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double tone = first.sine(hz) + 0.5 * second.sine(hz * 2.71) * expDecay(t, tau * 0.3);
        out[i] = static_cast<float>(tone * attackDecay(t, 0.0004, tau));
    }
    return endNote(std::move(out));
}

Mono metalClank(double hz, double tau, std::uint32_t seed) {
    // Frequency modulation at an inharmonic ratio sounds like struck iron.
    Mono out(decayFrames(tau));
    Oscillator modulator;
    Noise noise(seed);
    OnePole air;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The modulation depth fades twice as fast as the loudness, so a harsh strike clears into
        // a purer ring.
        const double index = 4.0 * std::exp(-t / (tau * 0.5));
        const double mod = modulator.sine(hz * 2.83) * index;
        // The pitch is constant, so the phase can come straight from the frame index without an
        // accumulator.
        const double tone = std::sin(2.0 * kPi * (static_cast<double>(i) * hz / kRate) + mod);
        const double scrape = air.highpass(noise.next(), 3000.0) * expDecay(t, 0.01);
        out[i] = static_cast<float>((0.7 * tone + 0.5 * scrape) * attackDecay(t, 0.0005, tau));
    }
    return endNote(std::move(out));
}

// ---------------------------------------------------------------------------------------------
// Pitched instruments

Mono pluckString(double hz, double seconds, double brightness, double sustain, std::uint32_t seed) {
    // Karplus-Strong: a burst of noise circulating in a delay one period long, softened each pass.
    const double period = kRate / hz;
    const double delay = period - 0.5;  // the two-point average adds half a sample
    const int length = framesOf(seconds + 0.05);
    Mono out(length);
    Noise noise(seed);
    OnePole tone;
    // The first pass fills one whole period. The delayed position is still negative throughout it,
    // so excitation and feedback do not overlap.
    const int burst = static_cast<int>(period);
    // The wave passes the loop hz times a second, so the loss is spread over sustain * hz passes:
    // 2 s at 100 Hz is 200 passes at about 0.966 each.
    const double feedback = std::pow(0.001, 1.0 / (sustain * hz));  // -60 dB after `sustain` seconds
    // Reads the buffer between samples by linear interpolation, since a period is rarely a whole
    // number of frames. Positions before the note count as silence. The period must exceed 1.5
    // samples, or the read would reach samples not yet written.
    auto at = [&out](double position) {
        if (position < 0.0) {
            return 0.0;
        }
        const int i = static_cast<int>(position);
        const double frac = position - i;
        return out[i] * (1.0 - frac) + out[i + 1] * frac;
    };
    for (int i = 0; i < length; ++i) {
        double x = 0.0;
        if (i < burst) {
            // The string's shape when let go: a triangle with its corner near the bridge, roughened
            // with a little noise. A pure noise burst would be far louder than the note it starts.
            const double along = static_cast<double>(i) / burst;
            const double shape = along < 0.2 ? along / 0.2 : (1.0 - along) / 0.8;
            // Subtracting 0.5 centres the triangle on zero. An offset would pass the averaging
            // loop undamped and die away more slowly than the note's harmonics.
            x = 0.8 * (shape - 0.5) + 0.25 * tone.lowpass(noise.next(), 800.0 + 6000.0 * brightness);
        }
        const double back = i - delay;
        // Averaging two neighbours is the string's damping: it dulls high harmonics more than low
        // ones. For a period of 100.3 the delay is 99.8, and the reads at 99.8 and 100.8 centre on
        // 100.3.
        x += feedback * 0.5 * (at(back) + at(back - 1.0));
        out[i] = static_cast<float>(x);
    }
    const int releaseStart = framesOf(seconds);
    // The buffer is also the delay line, so the release waits until the loop is done; scaling
    // samples earlier would feed the fade back into the string.
    for (int i = releaseStart; i < length; ++i) {
        out[i] *= static_cast<float>(1.0 - static_cast<double>(i - releaseStart) / (length - releaseStart));
    }
    return endNote(std::move(out));
}

Mono synthPluck(double hz, double seconds, double brightness, double tau) {
    // A note that decays long before the key is let go stops after 7 tau instead of filling the
    // buffer with near silence.
    const int length = framesOf(std::min(seconds, 7.0 * tau) + 0.02);
    Mono out(length);
    Oscillator sawOsc;
    Oscillator squareOsc(0.25);
    Svf filter;
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The 0.3% offset makes the two waves drift slowly against each other, and the different
        // starting phase keeps their edges apart at the onset.
        const double raw = 0.6 * sawOsc.saw(hz) + 0.4 * squareOsc.square(hz * 1.003, 0.3);
        const double cutoff = hz * 1.5 + 6000.0 * brightness * std::exp(-t / 0.06);
        const double env = attackDecay(t, 0.001, tau) * gate(t, seconds, 0.0001, 0.02);
        out[i] = static_cast<float>(filter.process(static_cast<float>(raw), cutoff, 0.9).low * env);
    }
    return endNote(std::move(out));
}

Mono bell(double hz, double seconds, double ratio, double index, double tau) {
    const int length = framesOf(std::min(seconds, 7.0 * tau) + 0.02);
    Mono out(length);
    Oscillator modulator;
    // The carrier's phase is kept by hand because Oscillator::sine takes no phase offset. The
    // modulation is added only inside the sine and not accumulated, so it colours the tone without
    // shifting its pitch.
    double carrierPhase = 0.0;
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double mod = modulator.sine(hz * ratio) * index * std::exp(-t / (tau * 0.4));
        const double tone = std::sin(2.0 * kPi * carrierPhase + mod);
        carrierPhase += hz / kRate;
        carrierPhase -= std::floor(carrierPhase);
        // When the held time sets the length, the buffer ends 20 ms into this 50 ms release, at a
        // gate of 0.6; endNote takes the rest to zero.
        out[i] = static_cast<float>(tone * attackDecay(t, 0.0008, tau) * gate(t, seconds, 0.0001, 0.05));
    }
    return endNote(std::move(out));
}

Mono marimba(double hz, double seconds) {
    // Higher bars ring shorter: 262 Hz gives 0.5 s and 524 Hz gives 0.25 s. The limits take over
    // below about 218 Hz and above about 1092 Hz.
    const double tau = std::clamp(0.5 * 262.0 / hz, 0.12, 0.6);
    const int length = framesOf(std::min(seconds, 7.0 * tau) + 0.02);
    Mono out(length);
    Oscillator first;
    Oscillator second;
    Oscillator third;
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double tone = first.sine(hz) * expDecay(t, tau) +
                            0.25 * second.sine(hz * 3.93) * expDecay(t, tau * 0.2) +
                            0.12 * third.sine(hz * 9.98) * expDecay(t, tau * 0.07);
        out[i] = static_cast<float>(tone * std::min(1.0, t / 0.0007) * gate(t, seconds, 0.0001, 0.05));
    }
    return endNote(std::move(out));
}

Mono electricPiano(double hz, double seconds) {
    const int length = framesOf(seconds + 0.12);
    Mono out(length);
    Oscillator modulator;
    Oscillator tine;
    double carrierPhase = 0.0;
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Modulating at the carrier's own frequency keeps the overtones harmonic. The depth falls
        // from 1.5 to 0.3, so the note starts bright and mellows while held.
        const double mod = modulator.sine(hz) * (0.3 + 1.2 * std::exp(-t / 0.25));
        const double body = std::sin(2.0 * kPi * carrierPhase + mod);
        carrierPhase += hz / kRate;
        carrierPhase -= std::floor(carrierPhase);
        const double bark = 0.15 * tine.sine(hz * 14.0) * expDecay(t, 0.015);
        const double env = attackDecay(t, 0.0015, 1.6) * gate(t, seconds, 0.0001, 0.1);
        out[i] = static_cast<float>((body + bark) * env);
    }
    return endNote(std::move(out));
}

Mono organ(double hz, double seconds) {
    static constexpr std::array<double, 7> kHarmonics = {0.5, 1.0, 2.0, 3.0, 4.0, 6.0, 8.0};
    static constexpr std::array<double, 7> kDrawbars = {0.5, 1.0, 0.6, 0.35, 0.3, 0.12, 0.15};
    std::array<Oscillator, 7> pipes;
    const int length = framesOf(seconds + 0.08);
    Mono out(length);
    // There is no seed parameter, so the click's seed comes from the pitch: 440 Hz gives 4400, and
    // a repeated note gets the same click.
    Noise keyClick(static_cast<std::uint32_t>(hz * 10.0));
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double wobble = 1.0 + 0.002 * std::sin(2.0 * kPi * 5.8 * t);  // a slow rotating speaker
        double tone = 0.0;
        for (std::size_t h = 0; h < kHarmonics.size(); ++h) {
            tone += kDrawbars[h] * pipes[h].sine(hz * kHarmonics[h] * wobble);
        }
        // The drawbars add up to 3.02, so 0.33 brings their largest possible sum to about 1.
        // Loudness sways by 10% in step with the pitch wobble.
        tone *= 0.33 * (1.0 + 0.1 * std::sin(2.0 * kPi * 5.8 * t));
        tone += 0.15 * keyClick.next() * expDecay(t, 0.003);
        out[i] = static_cast<float>(tone * gate(t, seconds, 0.004, 0.07));
    }
    return endNote(std::move(out));
}

Mono bass(double hz, double seconds, double brightness, double detuneCents) {
    const int length = framesOf(seconds + 0.05);
    Mono out(length);
    Oscillator first;
    Oscillator second(0.37);
    Oscillator sub;
    Svf filter;
    // 1200 cents make an octave, so 10 cents is a factor of about 1.0058.
    const double detune = std::pow(2.0, detuneCents / 1200.0);
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The sine sounds at the note's own pitch, not an octave below, and firms up the
        // fundamental beneath the two saws.
        const double raw = 0.5 * first.saw(hz) + 0.5 * second.saw(hz * detune) + 0.9 * sub.sine(hz);
        const double cutoff = 120.0 + hz * 2.0 + 2200.0 * brightness * std::exp(-t / 0.09);
        const double env = gate(t, seconds, 0.0015, 0.04) * (0.75 + 0.25 * std::exp(-t / 0.15));
        out[i] = static_cast<float>(filter.process(static_cast<float>(raw), cutoff, 1.1).low * env);
    }
    return endNote(std::move(out));
}

Mono pad(double hz, double seconds, int voices, double detuneCents, double cutoffHz, double swell,
         std::uint32_t seed) {
    const int length = framesOf(seconds + 0.25);
    Mono out(length);
    Noise phases(seed);
    std::vector<Oscillator> oscillators;
    std::vector<double> ratios;
    for (int v = 0; v < voices; ++v) {
        // Random starting phases keep the saws from jumping together, which would make a loud buzz
        // at the onset.
        oscillators.emplace_back(0.5 + 0.5 * phases.next());
        // Spreads the voices evenly from -1 to 1: three voices get -1, 0 and 1, which at 12 cents
        // means factors of about 0.993, 1 and 1.007. A single voice is handled apart because
        // voices - 1 would be 0.
        const double spread = voices == 1 ? 0.0 : (2.0 * v / (voices - 1) - 1.0);
        ratios.push_back(std::pow(2.0, spread * detuneCents / 1200.0));
    }
    Svf filter;
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double raw = 0.0;
        for (int v = 0; v < voices; ++v) {
            raw += oscillators[v].saw(hz * ratios[v]);
        }
        // Detuned voices add up in power rather than in amplitude, so the square root keeps the
        // loudness about even for any count. voices must be at least 1.
        raw /= std::sqrt(static_cast<double>(voices));
        // A quick half-level attack marks the onset; the rest of the level swells in.
        const double rise = 0.5 + 0.5 * smoothStep(t / std::max(0.01, swell));
        const double env = gate(t, seconds, 0.004, 0.25) * rise;
        const double cutoff = cutoffHz * (0.8 + 0.4 * smoothStep(t / std::max(0.01, swell)));
        out[i] = static_cast<float>(filter.process(static_cast<float>(raw), cutoff, 0.8).low * env);
    }
    return endNote(std::move(out));
}

Mono flute(double hz, double seconds, std::uint32_t seed) {
    const int length = framesOf(seconds + 0.06);
    Mono out(length);
    Oscillator tone;
    Oscillator overtone;
    Noise breath(seed);
    Svf breathBand;
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Vibrato waits 0.15 s and then grows over 0.2 s; short notes stay straight because
        // smoothStep clamps to 0 before that.
        const double vibrato = 1.0 + 0.004 * smoothStep((t - 0.15) / 0.2) * std::sin(2.0 * kPi * 5.0 * t);
        const double body = tone.sine(hz * vibrato) + 0.12 * overtone.sine(2.0 * hz * vibrato);
        const double air = breathBand.process(breath.next(), hz * 2.0, 2.0).band;
        // Extra breath at the onset, dying away in a few hundredths of a second and leaving the
        // steady 0.08.
        const double chiff = 0.35 * expDecay(t, 0.03);
        const double env = gate(t, seconds, 0.006, 0.05);
        out[i] = static_cast<float>((body + (0.08 + chiff) * air) * env);
    }
    return endNote(std::move(out));
}

Mono bowedStrings(double hz, double seconds, double tremoloHz, std::uint32_t seed) {
    const int length = framesOf(seconds + 0.15);
    Mono out(length);
    Noise phases(seed);
    // A braced list is evaluated from left to right, so which section draws which phase is fixed
    // by the seed.
    std::array<Oscillator, 3> sections = {Oscillator(0.5 + 0.5 * phases.next()),
                                          Oscillator(0.5 + 0.5 * phases.next()),
                                          Oscillator(0.5 + 0.5 * phases.next())};
    // The outer sections are detuned by unequal amounts, so their beats against the middle one
    // differ: about 2.6 and 3.1 per second at 440 Hz.
    static constexpr std::array<double, 3> kDetune = {0.994, 1.0, 1.007};
    Svf body;
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double vibrato = 1.0 + 0.003 * std::sin(2.0 * kPi * 5.2 * t);
        double raw = 0.0;
        for (std::size_t s = 0; s < sections.size(); ++s) {
            raw += sections[s].saw(hz * kDetune[s] * vibrato);
        }
        // Swings the level between 0.5 and 1; a rate of 0 or less switches the tremolo off.
        const double tremolo = tremoloHz > 0.0 ? 0.75 + 0.25 * std::sin(2.0 * kPi * tremoloHz * t) : 1.0;
        const double accent = 1.0 + 0.6 * std::exp(-t / 0.08);
        const double env = gate(t, seconds, 0.005, 0.12) * tremolo * accent * 0.5;
        out[i] =
            static_cast<float>(body.process(static_cast<float>(raw / 3.0), hz * 3.0 + 900.0, 0.7).low * env);
    }
    return endNote(std::move(out));
}

Mono glide(double fromHz, double toHz, double seconds, double vibratoDepth, double vibratoHz) {
    const int length = framesOf(seconds + 0.04);
    Mono out(length);
    Oscillator tone;
    Oscillator second;
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double along = smoothStep(t / seconds);
        // Interpolates the ratio, so equal steps are equal musical intervals: halfway from 200 to
        // 800 Hz is 400, not 500. Both pitches must be positive and seconds above 0. During the
        // release the pitch rests at toHz.
        const double hz = fromHz * std::pow(toHz / fromHz, along);
        const double vibrato = 1.0 + vibratoDepth * std::sin(2.0 * kPi * vibratoHz * t);
        const double body = tone.sine(hz * vibrato) + 0.15 * second.sine(2.0 * hz * vibrato);
        out[i] = static_cast<float>(body * gate(t, seconds, 0.004, 0.035));
    }
    return endNote(std::move(out));
}

// ---------------------------------------------------------------------------------------------
// Voices

namespace {

// Centre frequencies in Hz and linear weights of three resonances. sing() builds a fresh set for
// each sample, so shapeConsonant may alter it freely.
struct Formants {
    double f1, f2, f3;
    double g1, g2, g3;
};

Formants formantsOf(Vowel vowel) {
    switch (vowel) {
        case Vowel::A:
            return {730, 1090, 2440, 1.0, 0.50, 0.25};
        case Vowel::E:
            return {530, 1840, 2480, 1.0, 0.40, 0.30};
        case Vowel::I:
            return {300, 2250, 3000, 1.0, 0.25, 0.30};
        case Vowel::O:
            return {570, 840, 2410, 1.0, 0.55, 0.15};
        case Vowel::U:
            return {320, 800, 2240, 1.0, 0.30, 0.08};
    }
    // Reached only by a value outside the enumeration, which then sounds as A.
    return {730, 1090, 2440, 1.0, 0.5, 0.25};
}

// x = 0 gives a and x = 1 gives b. sing() passes a smoothStep result, so the mix stays between the
// two vowels.
Formants blend(const Formants& a, const Formants& b, double x) {
    auto mix = [x](double p, double q) { return p + (q - p) * x; };
    return {mix(a.f1, b.f1), mix(a.f2, b.f2), mix(a.f3, b.f3),
            mix(a.g1, b.g1), mix(a.g2, b.g2), mix(a.g3, b.g3)};
}

// How the consonant bends the vowel's formants and level at time t into the syllable.
void shapeConsonant(Consonant consonant, double t, Formants& f, double& voiced, double& hiss) {
    // Cleared first because None and L do not set it.
    hiss = 0.0;
    switch (consonant) {
        case Consonant::None:
            voiced = std::min(1.0, t / 0.006);
            return;
        case Consonant::B: {
            // The formants start low and open in 45 ms: for A, f1 climbs from 365 to 730 Hz. Once
            // open is 1 the factors are 1 and the vowel is left as it was.
            const double open = smoothStep(t / 0.045);
            f.f1 *= 0.5 + 0.5 * open;
            f.f2 *= 0.65 + 0.35 * open;
            voiced = std::min(1.0, t / 0.004);
            hiss = 0.6 * expDecay(t, 0.004);
            return;
        }
        case Consonant::D: {
            const double open = smoothStep(t / 0.05);
            f.f1 *= 0.55 + 0.45 * open;
            // The second formant starts at 1750 Hz whatever the vowel, so it falls to 1090 for A
            // but rises to 2250 for I.
            f.f2 = 1750.0 + (f.f2 - 1750.0) * open;
            voiced = std::min(1.0, t / 0.004);
            hiss = 0.8 * expDecay(t, 0.006);
            return;
        }
        case Consonant::L: {
            const double open = smoothStep(t / 0.07);
            f.f1 = 360.0 + (f.f1 - 360.0) * open;
            f.f2 = 1150.0 + (f.f2 - 1150.0) * open;
            voiced = std::min(1.0, t / 0.005) * (0.75 + 0.25 * open);
            return;
        }
        case Consonant::H:
            // Voice enters from 30 to 90 ms while the hiss leaves from 50 to 100 ms, so the two
            // overlap without a gap.
            voiced = smoothStep((t - 0.03) / 0.06);
            hiss = 1.2 * std::min(1.0, t / 0.004) * (1.0 - smoothStep((t - 0.05) / 0.05));
            return;
        case Consonant::Sh:
            // These times are fixed and do not shrink with the syllable: one shorter than 0.14 s
            // reaches its vowel only in the release, if at all.
            voiced = smoothStep((t - 0.14) / 0.05);
            hiss = 1.5 * std::min(1.0, t / 0.005) * (1.0 - smoothStep((t - 0.12) / 0.05));
            return;
    }
}

}  // namespace

Mono sing(const Syllable& syllable, const VoiceTimbre& timbre, std::uint32_t seed) {
    const int length = framesOf(syllable.seconds + 0.07);
    Mono out(length);
    Noise noise(seed);
    std::vector<Oscillator> sources;
    std::vector<double> ratios;
    // sources and ratios grow together and share an index. The chord needs at least one interval,
    // because the gain below divides by the root of the number of sources.
    for (double interval : timbre.chord) {
        sources.emplace_back(0.0);
        ratios.push_back(std::pow(2.0, interval / 12.0));
        if (timbre.detuneCents != 0.0) {
            sources.emplace_back(0.31);
            // Cents become semitones here: interval 7 with 10 cents gives 7.1.
            ratios.push_back(std::pow(2.0, (interval + timbre.detuneCents / 100.0) / 12.0));
        }
    }
    const Formants from = formantsOf(syllable.vowel);
    const Formants to = formantsOf(syllable.endVowel);
    const double endMidi = syllable.endMidi > 0.0 ? syllable.endMidi : syllable.midi;
    std::array<Svf, 3> bands;
    Svf sibilance;
    OnePole tilt;
    const double sourceGain = 1.0 / std::sqrt(static_cast<double>(sources.size()));
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double along = t / syllable.seconds;
        const double vibrato = timbre.vibratoSemitones * smoothStep((t - 0.12) / 0.25) *
                               std::sin(2.0 * kPi * timbre.vibratoHz * t);
        // Glide and vibrato are added in semitones, so they sound equally wide at any pitch. From
        // 60 to 62 the middle of the syllable is at 61, before vibrato; past its end the pitch
        // holds.
        const double midi = syllable.midi + (endMidi - syllable.midi) * smoothStep(along) + vibrato;
        const double hz = midiHz(midi);
        double buzz = 0.0;
        for (std::size_t s = 0; s < sources.size(); ++s) {
            buzz += sources[s].saw(hz * ratios[s]);
        }
        buzz = tilt.lowpass(static_cast<float>(buzz * sourceGain), 3000.0) * 1.5;
        const float breath = noise.next();
        Formants f = blend(from, to, smoothStep(along));
        double voiced = 1.0;
        double hiss = 0.0;
        // Must follow the blend, since the consonant bends the vowel of this very moment, and
        // precede the source, which needs voiced and hiss.
        shapeConsonant(syllable.consonant, t, f, voiced, hiss);
        // whisper crossfades between two sources: at 0 the buzz with a little breath, at 1 breath
        // alone. Both pass through the same formants, so a whispered vowel keeps its shape.
        const double source = (1.0 - timbre.whisper) * voiced * (buzz + timbre.breath * breath) +
                              timbre.whisper * (voiced + 0.3 * hiss) * breath * 2.5;
        const double scale = timbre.formantScale;
        // Each resonance needs its own filter memory, though all three hear the same source. The
        // rising q keeps the upper bands narrow: about 146 Hz wide around 730 and 122 Hz around
        // 2440.
        const double voice =
            f.g1 * bands[0].process(static_cast<float>(source), f.f1 * scale, 5.0).band +
            timbre.brightness * f.g2 * bands[1].process(static_cast<float>(source), f.f2 * scale, 12.0).band +
            timbre.brightness * f.g3 * bands[2].process(static_cast<float>(source), f.f3 * scale, 20.0).band;
        // Bypasses the formants and voiced, so H and Sh are heard while the voice is still silent.
        const double consonantNoise = hiss * sibilance.process(breath, 4500.0, 1.5).band;
        // Singers lean into the start of a note; it also gives every syllable a clear onset
        // while the formant resonances are still ringing up.
        const double accent = 1.0 + 0.6 * std::exp(-t / 0.04);
        const double env = gate(t, syllable.seconds, 0.0005, 0.06) * accent;
        // A trace of the unfiltered source covers the first few hundredths of a second, before the
        // narrow bands have built up.
        out[i] = static_cast<float>(
            (voice * 1.8 + 0.15 * source * std::exp(-t / 0.02) + 0.5 * consonantNoise) * env);
    }
    return endNote(std::move(out));
}

}  // namespace contentgen

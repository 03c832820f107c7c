/*
 * Builds each sound by adding tones and filtered noise into a float buffer, then levels it and
 * stores it with its path. Tone and Hiss add to what is already in the buffer, so layers may
 * overlap and their order doesn't matter, but the buffer must be sized first because neither
 * extends it. Normalize runs once after the last layer and sets the final level, so the amplitudes
 * passed earlier only balance layers against each other. Noise seeds are fixed, which makes the
 * output repeatable. WriteWav later turns the finished samples into 16-bit PCM.
 */
#include "Sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>

namespace UiArt {
namespace {

constexpr float Tau = 2.0f * std::numbers::pi_v<float>;

// Xorshift generator scaled to -1..1. The state must not be zero, because shifts and xors would
// keep it there.
struct Noise {
    std::uint32_t state = 0x9E3779B9u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 4294967295.0f * 2.0f - 1.0f;
    }
};

std::vector<float> Silence(float seconds) {
    return std::vector<float>(static_cast<std::size_t>(seconds * SampleRate), 0.0f);
}

// Rises linearly to 1 over `attack`, then falls exponentially with `decay` as the time constant:
// one decay after the peak the gain is about 0.37. It never reaches zero, so a tone's length
// decides where the tail is cut. With attack 0 the first branch is skipped, and with it the
// division.
float Env(float t, float attack, float decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// A tone with a pitch that glides from f0 to f1, shaped by an envelope.
void Tone(std::vector<float>& out, float start, float length, float f0, float f1, float amp, float attack,
          float decay, int wave = 0) {
    // Phase is counted in cycles and accumulated per sample, so a gliding pitch bends smoothly;
    // computing it as f * t would give the wrong pitch while f changes.
    float phase = 0.0f;
    const int n0 = static_cast<int>(start * SampleRate);
    const int n = static_cast<int>(length * SampleRate);
    // Stops at the end of the buffer, so a tone that runs past it is cut off. The start must not
    // be negative.
    for (int i = 0; i < n && n0 + i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i) / SampleRate;
        const float f = f0 + (f1 - f0) * (t / length);
        phase += f / SampleRate;
        // Keeps phase in one cycle, which the square and triangle formulas rely on and which
        // preserves float precision in long tones.
        phase -= std::floor(phase);
        float v;
        switch (wave) {
            case 1:
                v = phase < 0.5f ? 0.6f : -0.6f;
                break;  // square
            case 2:
                v = 1.0f - 4.0f * std::abs(phase - 0.5f);
                break;  // triangle
            default:
                v = std::sin(Tau * phase);
                break;  // sine
        }
        out[static_cast<std::size_t>(n0 + i)] += v * amp * Env(t, attack, decay);
    }
}

// Noise through a one-pole low-pass whose cut-off falls from c0 to c1.
void Hiss(std::vector<float>& out, float start, float length, float c0, float c1, float amp, float attack,
          float decay, std::uint32_t seed = 7) {
    // The multiplier puts neighbouring seeds far apart, and the added 1 keeps seed 0 from giving a
    // zero state.
    Noise noise{seed * 2654435761u + 1u};
    float y = 0.0f;
    const int n0 = static_cast<int>(start * SampleRate);
    const int n = static_cast<int>(length * SampleRate);
    for (int i = 0; i < n && n0 + i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i) / SampleRate;
        const float cutoff = c0 + (c1 - c0) * (t / length);
        // Converts the cut-off to a smoothing factor: 2500 Hz at 22050 samples per second gives
        // about 0.51. It stays below 1 even for a cut-off of 12000, where the noise passes almost
        // unfiltered.
        const float a = 1.0f - std::exp(-Tau * cutoff / SampleRate);
        y += a * (noise.Next() - y);
        out[static_cast<std::size_t>(n0 + i)] += y * amp * Env(t, attack, decay);
    }
}

void Normalize(std::vector<float>& s, float peak) {
    float m = 0.0f;
    for (float v : s) m = std::max(m, std::abs(v));
    // A silent buffer has no peak to divide by and is left as it is.
    if (m <= 0.0f) return;
    // Soft saturation: the loudest sample lands exactly on `peak`, while one at half that level
    // comes out at about 0.64 of it, so quieter parts gain loudness.
    for (float& v : s) v = std::tanh(v / m * 1.2f) / std::tanh(1.2f) * peak;
    // Short fades so no sound clicks at its ends.
    const int fade = std::min<int>(static_cast<int>(s.size()) / 4, SampleRate / 200);
    // At most 110 samples, about 5 ms, at each end. The quarter-length cap keeps the two fades
    // apart, and a buffer under four samples gets none, so the division by `fade` isn't reached.
    for (int i = 0; i < fade; ++i) {
        const float k = static_cast<float>(i) / fade;
        s[static_cast<std::size_t>(i)] *= k;
        s[s.size() - 1 - static_cast<std::size_t>(i)] *= k;
    }
}

// Equal temperament: 12 gives 880 Hz, -12 gives 220 Hz and 3 about 523 Hz.
float Note(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
}

// A looping tune: bass, chords and a melody over a chord progression, `bars` bars of four beats.
std::vector<float> Tune(int bpm, int rootFromA4, const std::vector<int>& progression,
                        const std::vector<int>& melody, int bars, int seed) {
    // At 104 bpm a beat lasts about 0.577 s, so 16 bars take about 36.9 s.
    const float beat = 60.0f / static_cast<float>(bpm);
    std::vector<float> out = Silence(beat * 4.0f * static_cast<float>(bars));
    const int scale[] = {0, 2, 4, 7, 9, 12, 14, 16};  // major pentatonic
    for (int bar = 0; bar < bars; ++bar) {
        // Both the progression and the melody wrap around, so neither may be empty.
        const int chord = progression[static_cast<std::size_t>(bar) % progression.size()];
        const float t0 = static_cast<float>(bar) * 4.0f * beat;
        for (int b = 0; b < 4; ++b) {
            const float t = t0 + static_cast<float>(b) * beat;
            // Triangle bass on every beat, two octaves below the chord's root.
            Tone(out, t, beat * 0.95f, Note(rootFromA4 + chord - 24), Note(rootFromA4 + chord - 24), 0.32f,
                 0.01f, beat * 0.6f, 2);
            // Noise ticks fall on the second and fourth beats, with a seed of their own for each.
            if (b % 2 == 1)
                Hiss(out, t, 0.06f, 7000, 3000, 0.06f, 0.001f, 0.02f,
                     static_cast<std::uint32_t>(bar * 4 + b));
            // Off-beat square stabs, half a beat after the bass: the chord's root here and the
            // major third above it next.
            Tone(out, t + beat * 0.5f, beat * 0.45f, Note(rootFromA4 + chord), Note(rootFromA4 + chord),
                 0.07f, 0.01f, 0.12f, 1);
            Tone(out, t + beat * 0.5f, beat * 0.45f, Note(rootFromA4 + chord + 4),
                 Note(rootFromA4 + chord + 4), 0.06f, 0.01f, 0.12f, 1);
        }
        // Eight half-beat steps a bar, so a 16-entry melody repeats every two bars. `seed` isn't
        // random here: it shifts the starting entry, so 3 begins on the fourth.
        for (int step = 0; step < 8; ++step) {
            const int m =
                melody[static_cast<std::size_t>((bar * 8 + step + seed) % static_cast<int>(melody.size()))];
            // A negative entry is a rest.
            if (m < 0) continue;
            const float t = t0 + static_cast<float>(step) * beat * 0.5f;
            // The melody sits an octave above the root. With root -9 and entry 2 this is Note(-9 +
            // 12 + 4) = Note(7), about 659 Hz.
            const float f = Note(rootFromA4 + 12 + scale[m % 8]);
            Tone(out, t, beat * 0.5f, f, f, 0.16f, 0.005f, 0.18f, 2);
        }
    }
    return out;
}

}  // namespace

std::vector<Sound> AllSounds() {
    std::vector<Sound> s;
    // Takes the buffer by value, so levelling works on its own copy. `peak` sets how loud this
    // effect is next to the others.
    auto add = [&s](const std::string& name, std::vector<float> v, float peak = 0.8f) {
        Normalize(v, peak);
        s.push_back({"Audio/Sfx/" + name, std::move(v)});
    };
    {  // a pick on stone: a sharp tick on a short thud
        auto v = Silence(0.14f);
        Hiss(v, 0, 0.05f, 9000, 2500, 0.8f, 0.0005f, 0.012f, 1);
        Tone(v, 0, 0.12f, 260, 120, 0.7f, 0.001f, 0.03f);
        Tone(v, 0, 0.06f, 1900, 1500, 0.25f, 0.0005f, 0.015f);
        add("Click", v);
    }
    {  // metal on stone: inharmonic partials ringing out
        auto v = Silence(0.9f);
        const float partials[][3] = {
            {523.0f, 0.5f, 0.35f}, {1247.0f, 0.35f, 0.22f}, {2093.0f, 0.25f, 0.14f}, {3141.0f, 0.15f, 0.08f}};
        // Each row holds frequency, amplitude and decay. Higher partials start weaker and die
        // sooner, and all sag by 0.5% in pitch.
        for (const auto& p : partials) Tone(v, 0, 0.9f, p[0], p[0] * 0.995f, p[1], 0.001f, p[2]);
        Hiss(v, 0, 0.08f, 6000, 1500, 0.5f, 0.0005f, 0.02f, 2);
        Tone(v, 0, 0.2f, 140, 70, 0.6f, 0.001f, 0.06f);
        add("Anvil", v);
    }
    {  // a spade into earth: a scrape and a soft thump
        auto v = Silence(0.35f);
        Hiss(v, 0, 0.3f, 3000, 600, 0.7f, 0.01f, 0.08f, 3);
        Tone(v, 0.02f, 0.2f, 180, 90, 0.6f, 0.002f, 0.05f);
        add("Shovel", v);
    }
    {  // a blast: a rumble that opens and closes, with a falling boom
        auto v = Silence(1.2f);
        Hiss(v, 0, 1.2f, 2500, 120, 1.0f, 0.002f, 0.35f, 4);
        Tone(v, 0, 0.9f, 90, 30, 0.9f, 0.002f, 0.3f);
        Hiss(v, 0, 0.05f, 12000, 5000, 0.4f, 0.0005f, 0.01f, 5);
        add("TNT", v, 0.9f);
    }
    {  // a soft tap
        auto v = Silence(0.08f);
        Tone(v, 0, 0.08f, 1400, 1100, 0.6f, 0.001f, 0.02f);
        Tone(v, 0, 0.05f, 700, 600, 0.3f, 0.001f, 0.015f);
        add("UiClick", v, 0.6f);
    }
    {  // coins: two bright notes
        auto v = Silence(0.45f);
        Tone(v, 0, 0.12f, Note(14), Note(14), 0.4f, 0.002f, 0.08f, 1);
        Tone(v, 0.07f, 0.38f, Note(19), Note(19), 0.4f, 0.002f, 0.16f, 1);
        Tone(v, 0.07f, 0.38f, Note(31), Note(31), 0.12f, 0.002f, 0.1f);
        add("UiCollectGold", v, 0.65f);
    }
    {  // a sparkle: a quick rising arpeggio of bells
        auto v = Silence(0.7f);
        const int notes[] = {19, 23, 26, 31};
        for (int i = 0; i < 4; ++i) {
            const float f = Note(notes[i]);
            // Notes start 0.06 s apart but last 0.5 s, so they ring over each other; the last ends
            // at 0.68 s, inside the 0.7 s buffer.
            Tone(v, 0.06f * static_cast<float>(i), 0.5f, f, f, 0.35f, 0.002f, 0.2f);
            // 2.76 isn't a whole multiple, so this partial sounds bell-like instead of blending in
            // as a harmonic.
            Tone(v, 0.06f * static_cast<float>(i), 0.3f, f * 2.76f, f * 2.76f, 0.08f, 0.002f, 0.08f);
        }
        add("UiCollectDiamonds", v, 0.65f);
    }
    {  // a refusal: two low buzzes going down
        auto v = Silence(0.32f);
        Tone(v, 0, 0.14f, 220, 210, 0.4f, 0.003f, 0.1f, 1);
        // Starts 0.01 s after the first buzz ends, leaving a gap that separates the two.
        Tone(v, 0.15f, 0.16f, 175, 165, 0.4f, 0.003f, 0.1f, 1);
        add("UiError", v, 0.55f);
    }
    {  // a purchase: a rising major arpeggio
        auto v = Silence(0.55f);
        const int notes[] = {3, 7, 10, 15};
        for (int i = 0; i < 4; ++i) {
            const float f = Note(notes[i]);
            Tone(v, 0.06f * static_cast<float>(i), 0.3f, f, f, 0.35f, 0.003f, 0.12f, 2);
        }
        Hiss(v, 0.18f, 0.2f, 9000, 6000, 0.1f, 0.002f, 0.05f, 6);
        add("UiItemPurchase", v, 0.65f);
    }
    {  // a dialog: a short whoosh into a soft chime
        auto v = Silence(0.5f);
        // The long attack makes the noise swell while its cut-off rises; it peaks at 0.1 s, just
        // before the chime enters at 0.12 s.
        Hiss(v, 0, 0.22f, 800, 5000, 0.35f, 0.1f, 0.06f, 8);
        Tone(v, 0.12f, 0.38f, Note(7), Note(7), 0.3f, 0.005f, 0.15f);
        Tone(v, 0.12f, 0.38f, Note(14), Note(14), 0.15f, 0.005f, 0.12f);
        add("UiDialogShow", v, 0.6f);
    }
    // Two loops in different moods; each ends where it begins, so the playlist flows.
    {
        // Sixteen bars hold four passes of the chords and eight of the melody, so neither is cut
        // short at the loop point. Added without `add` because the path differs.
        auto v = Tune(104, -9, {0, 5, 7, 5}, {0, 2, 4, 2, 3, -1, 4, 5, 4, 2, 1, 0, 2, -1, 1, 2}, 16, 0);
        Normalize(v, 0.55f);
        s.push_back({"Audio/Music/Track1", std::move(v)});
    }
    {
        auto v = Tune(92, -4, {0, 9, 5, 7}, {4, 3, 2, -1, 0, 2, 3, 4, 5, 4, 2, -1, 3, 2, 0, -1}, 16, 3);
        Normalize(v, 0.55f);
        s.push_back({"Audio/Music/Track2", std::move(v)});
    }
    return s;
}

bool WriteWav(const std::string& file, const std::vector<float>& samples) {
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    // Writes the value's bytes as they lie in memory; WAV is little-endian, so this relies on a
    // little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: a 44-byte header plus data, minus 8.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 is plain PCM; the next 1 is the channel count.
    u16(1);
    u16(1);
    u32(SampleRate);
    // Bytes per second, then bytes per frame: both follow from mono 16-bit and must change with
    // the format.
    u32(SampleRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (float v : samples) {
        // Clamping first keeps the scaled value within the 16-bit range: 1.0 becomes 32767 and
        // -1.0 becomes -32767.
        const auto q = static_cast<std::int16_t>(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        out.write(reinterpret_cast<const char*>(&q), 2);
    }
    // Stream errors stay set, so this one check covers the earlier writes.
    return static_cast<bool>(out);
}

}  // namespace UiArt

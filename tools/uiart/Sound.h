#pragma once
// Synthesised sound effects (one per SfxKey name) and music loops, as 16-bit mono WAV.
#include <string>
#include <vector>

namespace UiArt {

struct Sound {
    std::string path;  // under Resources/, without ".wav"
    std::vector<float> samples;
};

constexpr int SampleRate = 22050;
std::vector<Sound> AllSounds();
bool WriteWav(const std::string& file, const std::vector<float>& samples);

}  // namespace UiArt

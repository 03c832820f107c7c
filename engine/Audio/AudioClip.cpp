/*
 * Turns sound files into shared clip objects that hold a name, a path and a length but no samples.
 * Load looks in a process-wide cache, then resolves the path and hands it to LoadFile, which
 * measures the file and builds the clip. Among the readers a negative length means failure, while
 * zero is a valid length. The cache and the set of reported failures have no lock, so calls that
 * touch them must not overlap across threads.
 */
#include "engine/Audio/AudioClip.h"

#include "engine/Core/Log.h"
#include "engine/Core/Resources.h"

#include <SDL.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

namespace Engine {
namespace {

// Ids start at 1 and are never handed out twice, so a clip loaded again after ClearCache can be
// told from the earlier one.
std::atomic<std::uint64_t> nextId{1};

// The transparent comparison lets Load search with a string_view without building a string first.
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;
    return cache;
}

std::set<std::string, std::less<>>& Reported() {
    static std::set<std::string, std::less<>> reported;
    return reported;
}

// Reads little-endian by starting at the last byte: 0x44 0xAC becomes 0xAC44, which is 44100.
std::uint32_t Le(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// The length of a plain PCM or float WAV from its chunk headers alone, without reading the samples:
// negative when the file is anything else (SDL then reads it whole).
float ReadPcmWavLength(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return -1.0f;
    std::uint32_t rate = 0, frameBytes = 0;
    unsigned char header[8];
    while (in.read(reinterpret_cast<char*>(header), 8)) {
        const std::uint32_t size = Le(header + 4, 4);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return -1.0f;
            const auto tag = Le(fmt, 2);
            if (tag != 1 && tag != 3) return -1.0f;  // compressed: leave it to SDL
            rate = Le(fmt + 4, 4);
            // Channels times bytes per sample: 2 channels of 16 bits make 4 bytes a frame.
            frameBytes = Le(fmt + 2, 2) * (Le(fmt + 14, 2) / 8);
            // Skips what is left of the chunk after the 16 bytes already read, plus the pad byte
            // that follows an odd size: 18 skips 2 more.
            in.seekg(size - 16 + (size & 1u), std::ios::cur);
        } else if (std::memcmp(header, "data", 4) == 0) {
            // Without a usable format chunk ahead of the data there is nothing to divide by.
            if (rate == 0 || frameBytes == 0) return -1.0f;
            // A data chunk cut short by the end of the file holds what is there.
            const auto start = in.tellg();
            in.seekg(0, std::ios::end);
            const auto available = static_cast<std::uint64_t>(in.tellg() - start);
            const std::uint64_t bytes = std::min<std::uint64_t>(size, available);
            // The integer division drops a partial frame: 176403 bytes at 4 a frame are 44100
            // frames, one second at 44100 Hz.
            return static_cast<float>(static_cast<std::uint32_t>(bytes) / frameBytes) /
                   static_cast<float>(rate);
        } else {
            in.seekg(size + (size & 1u), std::ios::cur);
        }
    }
    return -1.0f;
}

// Seconds of sound in a file, from its header; negative when it is not a sound we can read.
float ReadLength(const std::filesystem::path& file) {
    const auto ext = file.extension().string();
    if (ext == ".ogg") {
        int error = 0;
        stb_vorbis* v = stb_vorbis_open_filename(file.c_str(), &error, nullptr);
        if (!v) return -1.0f;
        const float seconds = stb_vorbis_stream_length_in_seconds(v);
        stb_vorbis_close(v);
        return seconds;
    }
    if (const float seconds = ReadPcmWavLength(file); seconds >= 0.0f) return seconds;
    SDL_AudioSpec format;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(file.c_str(), &format, &buffer, &bytes)) return -1.0f;
    // Only the format and byte count are needed from here on, so the samples go before the early
    // return below.
    SDL_FreeWAV(buffer);
    const int frameBytes = (SDL_AUDIO_BITSIZE(format.format) / 8) * format.channels;
    if (frameBytes <= 0 || format.freq <= 0) return -1.0f;
    return static_cast<float>(bytes / static_cast<Uint32>(frameBytes)) / static_cast<float>(format.freq);
}

}  // namespace

AudioClip::AudioClip(std::string name, std::filesystem::path file, float length)
    : _name(std::move(name)), _file(std::move(file)), _length(length), _id(nextId++) {}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file) {
    const float length = ReadLength(file);
    if (length < 0.0f) {
        // The insert succeeds only the first time, so repeated failures stay quiet until
        // ClearCache.
        if (Reported().insert(file.string()).second)
            Log::Error("Audio: cannot read sound file {}", file.string());
        return nullptr;
    }
    return std::make_shared<AudioClip>(file.stem().string(), file, length);
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view resourcePath) {
    auto& cache = Cache();
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
    const auto file = Resources::ResolvePath(resourcePath, {".wav", ".ogg"});
    if (!file) {
        if (Reported().insert(std::string(resourcePath)).second)
            Log::Error("Audio: no sound at resource path '{}'", resourcePath);
        return nullptr;
    }
    auto clip = LoadFile(*file);
    // Failures are not cached, so a later Load of the same path tries again.
    if (clip) cache.emplace(std::string(resourcePath), clip);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::CreateSilent(std::string name, float seconds) {
    return std::make_shared<AudioClip>(std::move(name), std::filesystem::path(),
                                       seconds < 0.0f ? 0.0f : seconds);
}

void AudioClip::ClearCache() {
    // Clips still held elsewhere live on, but the next Load of their path builds a separate
    // object.
    Cache().clear();
    Reported().clear();
}

}  // namespace Engine

#include "engine/Audio/AudioClip.h"

#include "engine/Core/Log.h"
#include "engine/Core/Resources.h"

#include <SDL.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <atomic>
#include <map>
#include <set>

namespace Engine {
namespace {

std::atomic<std::uint64_t> nextId{1};

std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;
    return cache;
}

std::set<std::string, std::less<>>& Reported() {
    static std::set<std::string, std::less<>> reported;
    return reported;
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
    SDL_AudioSpec format;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(file.c_str(), &format, &buffer, &bytes)) return -1.0f;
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
    if (clip) cache.emplace(std::string(resourcePath), clip);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::CreateSilent(std::string name, float seconds) {
    return std::make_shared<AudioClip>(std::move(name), std::filesystem::path(),
                                       seconds < 0.0f ? 0.0f : seconds);
}

void AudioClip::ClearCache() {
    Cache().clear();
    Reported().clear();
}

}  // namespace Engine

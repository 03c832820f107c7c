#pragma once
// A sound: a WAV or OGG file by resource path (without extension) or by file, or a silent clip of a
// given length (tests). The length comes from the file's header; the samples are decoded by the backend
// that plays it. Load caches by path for the whole process; a missing or unreadable file answers nullptr
// and is logged once.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class AudioClip {
public:
    AudioClip(std::string name, std::filesystem::path file, float length);

    const std::string& name() const { return _name; }
    const std::filesystem::path& file() const { return _file; }  // empty for a silent clip
    float length() const { return _length; }
    std::uint64_t id() const { return _id; }

    static std::shared_ptr<AudioClip> Load(std::string_view resourcePath);
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);
    static std::shared_ptr<AudioClip> CreateSilent(std::string name, float seconds);
    static void ClearCache();

private:
    std::string _name;
    std::filesystem::path _file;
    float _length;
    std::uint64_t _id;
};

}  // namespace Engine

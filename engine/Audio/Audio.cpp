#include "engine/Audio/Audio.h"

#include "engine/Core/FrameSystem.h"

#include "engine/Core/Log.h"
#include "engine/Core/Runtime.h"
#include "engine/Core/Time.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <unordered_map>

namespace Engine {
namespace {

// Generations are unique across backends, so a voice kept over a backend switch never matches.
std::uint64_t NextGeneration() {
    static std::uint64_t next = 0;
    return ++next;
}

class MixerBackend final : public AudioBackend {
public:
    static constexpr int Channels = 32;

    bool Open(std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            error = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(Channels);
        _generations.assign(Channels + 1, 0);  // and the stream
        _waiting.assign(Channels, {});
        _open = true;
        return true;
    }

    ~MixerBackend() override {
        if (!_open) return;
        Mix_HaltChannel(-1);
        if (_music) {
            Mix_HaltMusic();
            Mix_FreeMusic(_music);
        }
        for (auto& [id, entry] : _chunks) {
            // A decode still running converts to the open device's format: it ends before the device.
            if (entry.decoding.valid()) entry.chunk = entry.decoding.get().chunk;
            if (entry.chunk) Mix_FreeChunk(entry.chunk);
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    const char* name() const override { return _driver.c_str(); }
    void SetDriverName(std::string n) { _driver = std::move(n); }

    Voice Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) override {
        // A long sound (music) streams from its file while the stream is free: nothing to decode.
        if (IsLong(clip) && !IsPlaying({StreamSlot, _generations[StreamSlot]})) {
            if (auto voice = Stream(clip, volume, loop)) return voice;
        }
        auto* entry = EntryFor(clip);
        if (!entry || (!entry->chunk && !entry->decoding.valid())) return {};
        const int channel = FreeChannel();
        if (channel < 0) {
            if (!_reportedBusy) Log::Warning("Audio: every channel is busy; a sound was dropped");
            _reportedBusy = true;
            return {};
        }
        const auto slot = static_cast<std::size_t>(channel);
        Mix_Volume(channel, ToMixer(volume));
        if (entry->chunk) {
            Start(channel, entry->chunk, loop);
        } else {
            // Still decoding: the channel is held and the sound starts the frame its samples are in.
            _waiting[slot] = {clip->id(), loop};
        }
        const auto generation = NextGeneration();
        _generations[slot] = generation;
        return {channel, generation};
    }

    void Stop(Voice v) override {
        if (!Current(v)) return;
        if (v.slot == StreamSlot) {
            Mix_HaltMusic();
            return;
        }
        _waiting[static_cast<std::size_t>(v.slot)] = {};
        Mix_HaltChannel(v.slot);
    }
    bool IsPlaying(Voice v) const override {
        if (!Current(v)) return false;
        if (v.slot == StreamSlot) return Mix_PlayingMusic() != 0;
        return _waiting[static_cast<std::size_t>(v.slot)].clip != 0 || Mix_Playing(v.slot) != 0;
    }
    void SetVolume(Voice v, float volume) override {
        if (!Current(v)) return;
        if (v.slot == StreamSlot)
            Mix_VolumeMusic(ToMixer(volume));
        else
            Mix_Volume(v.slot, ToMixer(volume));
    }
    void SetPaused(bool paused) override {
        _paused = paused;
        if (paused) {
            Mix_Pause(-1);
            Mix_PauseMusic();
        } else {
            Mix_Resume(-1);
            Mix_ResumeMusic();
        }
    }

    // Sounds that finished decoding start on the channels held for them.
    void Update(float) override {
        for (auto& [id, entry] : _chunks) {
            if (!entry.decoding.valid() ||
                entry.decoding.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                continue;
            auto decoded = entry.decoding.get();
            entry.chunk = decoded.chunk;
            if (!entry.chunk) Log::Error("Audio: cannot decode {}: {}", entry.file, decoded.error);
            for (std::size_t channel = 0; channel < _waiting.size(); ++channel) {
                if (_waiting[channel].clip != id) continue;
                if (entry.chunk) Start(static_cast<int>(channel), entry.chunk, _waiting[channel].loop);
                _waiting[channel] = {};
            }
        }
    }

private:
    struct Decoded {
        Mix_Chunk* chunk = nullptr;
        std::string error;
    };
    struct Chunk {
        std::weak_ptr<AudioClip> clip;
        std::string file;
        Mix_Chunk* chunk = nullptr;
        std::future<Decoded> decoding;  // valid while a worker decodes it
    };
    // A channel held for a sound still decoding.
    struct Waiting {
        std::uint64_t clip = 0;  // clip ids start at 1
        bool loop = false;
    };

    // Sounds up to this size decode in well under a millisecond, so they sound the moment they are
    // played. Longer ones (music) stream; when the stream is taken they decode on a worker instead of
    // stalling the frame that plays them.
    static constexpr std::uintmax_t LongSoundBytes = 256 * 1024;
    // The voice slot of the one sound SDL_mixer streams, after the channels.
    static constexpr int StreamSlot = Channels;

    bool IsLong(const std::shared_ptr<AudioClip>& clip) {
        if (!clip || clip->file().empty()) return false;
        // Asked at every play: each file is measured once, not on the frame of every tap.
        const auto [it, added] = _long.try_emplace(clip->id(), false);
        if (added) {
            std::error_code ec;
            const auto bytes = std::filesystem::file_size(clip->file(), ec);
            it->second = !ec && bytes > LongSoundBytes;
        }
        return it->second;
    }

    Voice Stream(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) {
        if (_streamed != clip->id()) {
            if (_music) {
                Mix_HaltMusic();
                Mix_FreeMusic(_music);
            }
            _music = Mix_LoadMUS(clip->file().c_str());
            _streamed = _music ? clip->id() : 0;
            if (!_music) return {};  // decoded instead, which reports what is wrong with the file
        }
        Mix_VolumeMusic(ToMixer(volume));
        if (Mix_PlayMusic(_music, loop ? -1 : 0) != 0) return {};
        if (_paused) Mix_PauseMusic();
        const auto generation = NextGeneration();
        _generations[StreamSlot] = generation;
        return {StreamSlot, generation};
    }

    static int ToMixer(float volume) {
        return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
    }

    bool Current(Voice v) const {
        return v.slot >= 0 && v.slot < static_cast<int>(_generations.size()) &&
               _generations[static_cast<std::size_t>(v.slot)] == v.generation;
    }

    int FreeChannel() const {
        for (int channel = 0; channel < static_cast<int>(_waiting.size()); ++channel) {
            if (_waiting[static_cast<std::size_t>(channel)].clip == 0 && Mix_Playing(channel) == 0)
                return channel;
        }
        return -1;
    }

    void Start(int channel, Mix_Chunk* chunk, bool loop) {
        Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
        if (_paused) Mix_Pause(channel);
    }

    static Decoded Decode(const std::string& file) {
        Decoded d{Mix_LoadWAV(file.c_str()), {}};
        if (!d.chunk) d.error = Mix_GetError();  // SDL keeps the error per thread
        return d;
    }
    // On a worker SDL did not start, its per-thread error text would outlive the thread.
    static Decoded DecodeOnWorker(const std::string& file) {
        auto d = Decode(file);
        SDL_TLSCleanup();
        return d;
    }

    // The clip's decoded samples, or its decode under way; nullptr for a silent clip.
    Chunk* EntryFor(const std::shared_ptr<AudioClip>& clip) {
        if (!clip || clip->file().empty()) return nullptr;
        auto it = _chunks.find(clip->id());
        if (it != _chunks.end()) return &it->second;
        auto& entry = _chunks[clip->id()];
        entry.clip = clip;
        entry.file = clip->file().string();
        if (IsLong(clip)) {
            entry.decoding = std::async(std::launch::async, &MixerBackend::DecodeOnWorker, entry.file);
        } else {
            auto decoded = Decode(entry.file);
            entry.chunk = decoded.chunk;
            if (!entry.chunk) Log::Error("Audio: cannot decode {}: {}", entry.file, decoded.error);
        }
        return &entry;
    }

    bool _open = false;
    bool _paused = false;
    bool _reportedBusy = false;
    std::string _driver = "SDL2_mixer";
    std::vector<std::uint64_t> _generations;
    std::vector<Waiting> _waiting;
    Mix_Music* _music = nullptr;
    std::uint64_t _streamed = 0;  // the clip _music holds
    std::unordered_map<std::uint64_t, Chunk> _chunks;
    std::unordered_map<std::uint64_t, bool> _long;  // by clip id
};

// Whether the kernel shows an ALSA playback device at all.
bool HasSoundCard() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
        if (entry.path().filename().string().starts_with("pcm")) return true;
    }
    return false;
}

// With no sound card, ALSA (and sndio, which plays through it) prints a page of configuration errors on
// stderr before SDL gives up on it, and SDL stops its search at the first driver that initialises, not
// at one that opens. Unless the user chose a driver, SDL then tries only the sound servers (which may
// play without a local card) and ends on the dummy driver. With a card nothing changes, so real errors
// still show.
void SkipHardwareDriversWithoutACard() {
    if (SDL_getenv("SDL_AUDIODRIVER") || SDL_GetHint(SDL_HINT_AUDIODRIVER) || HasSoundCard()) return;
    std::string order;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const std::string name = SDL_GetAudioDriver(i);
        if (name == "pulseaudio" || name == "pipewire" || name == "jack") order += name + ",";
    }
    order += "dummy";
    SDL_SetHint(SDL_HINT_AUDIODRIVER, order.c_str());
    Log::Info("Audio: no sound card; trying {}", order);
}

struct AudioState {
    std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
    bool paused = false;
};

AudioState& State() {
    static AudioState s;
    return s;
}

void EnsureHooked() {
    static FrameSystem system({.name = "Audio", .phase = FramePhase::Audio, .step = [] {
                                   Audio::Update(Time::unscaledDeltaTime());
                               }});
    system.Ensure();
}

}  // namespace

// ---- NullAudioBackend ----

Voice NullAudioBackend::Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) {
    if (!clip) return {};
    _played.push_back({clip->name(), volume, loop});
    std::size_t slot = 0;
    while (slot < _slots.size() && _slots[slot].playing) ++slot;
    if (slot == _slots.size()) _slots.emplace_back();
    auto& s = _slots[slot];
    s.playing = clip->length() > 0.0f || loop;
    s.loop = loop;
    s.length = clip->length();
    s.position = 0.0f;
    s.volume = volume;
    s.generation = NextGeneration();
    return {static_cast<int>(slot), s.generation};
}

void NullAudioBackend::Stop(Voice v) {
    if (v.slot < 0 || v.slot >= static_cast<int>(_slots.size())) return;
    auto& s = _slots[static_cast<std::size_t>(v.slot)];
    if (s.generation == v.generation) s.playing = false;
}

bool NullAudioBackend::IsPlaying(Voice v) const {
    if (v.slot < 0 || v.slot >= static_cast<int>(_slots.size())) return false;
    const auto& s = _slots[static_cast<std::size_t>(v.slot)];
    return s.generation == v.generation && s.playing;
}

void NullAudioBackend::SetVolume(Voice v, float volume) {
    if (v.slot < 0 || v.slot >= static_cast<int>(_slots.size())) return;
    auto& s = _slots[static_cast<std::size_t>(v.slot)];
    if (s.generation == v.generation) s.volume = volume;
}

void NullAudioBackend::Update(float unscaledSeconds) {
    if (_paused) return;
    for (auto& s : _slots) {
        if (!s.playing || s.loop) continue;
        s.position += unscaledSeconds;
        if (s.position >= s.length) s.playing = false;
    }
}

int NullAudioBackend::PlayingCount() const {
    return static_cast<int>(
        std::count_if(_slots.begin(), _slots.end(), [](const Slot& s) { return s.playing; }));
}

// ---- Audio ----

std::string Audio::UseMixer() {
    auto& s = State();
    s.backend.reset();
    SkipHardwareDriversWithoutACard();
    auto mixer = std::make_unique<MixerBackend>();
    std::string error;
    if (mixer->Open(error)) {
        const char* driver = SDL_GetCurrentAudioDriver();
        mixer->SetDriverName(driver ? driver : "SDL2_mixer");
    } else {
        // No sound card (or no sound server): SDL's dummy driver plays into nothing and keeps time.
        Log::Warning("Audio: the default audio driver did not open ({}); using the dummy driver", error);
        mixer.reset();
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        mixer = std::make_unique<MixerBackend>();
        if (mixer->Open(error)) {
            mixer->SetDriverName("dummy");
        } else {
            Log::Error("Audio: the dummy driver did not open either ({}); sound is off", error);
            mixer.reset();
        }
    }
    if (mixer)
        s.backend = std::move(mixer);
    else
        s.backend = std::make_unique<NullAudioBackend>();
    s.backend->SetPaused(s.paused);
    EnsureHooked();
    return s.backend->name();
}

NullAudioBackend& Audio::UseNull() {
    auto& s = State();
    s.backend.reset();
    auto null = std::make_unique<NullAudioBackend>();
    auto& ref = *null;
    s.backend = std::move(null);
    s.paused = false;
    return ref;
}

AudioBackend& Audio::backend() {
    EnsureHooked();
    return *State().backend;
}

NullAudioBackend* Audio::nullBackend() {
    return dynamic_cast<NullAudioBackend*>(State().backend.get());
}

void Audio::SetPaused(bool paused) {
    auto& s = State();
    s.paused = paused;
    s.backend->SetPaused(paused);
}

bool Audio::paused() {
    return State().paused;
}

void Audio::Update(float unscaledSeconds) {
    State().backend->Update(unscaledSeconds);
}

void Audio::Shutdown() {
    UseNull();
}

}  // namespace Engine

#pragma once
// The widgets' world: a 540 x 960 screen with the game's scaled canvas, silent sound (every effect and
// track is a named silent clip, so a test reads what was played), pointer input as the window gives
// it, and the package's facades fresh for each test.
#include "Porthex/Support/PorthexTest.h"

#include "Delvik/Scene/Widgets.h"
#include "Delvik/Systems/Managers/AudioManager.h"

#include "engine/Audio/Audio.h"
#include "engine/Audio/AudioSource.h"
#include "engine/Localization/Localization.h"
#include "engine/Platform/Input.h"
#include "engine/Platform/Screen.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/EventSystem.h"

#include <string>
#include <vector>

namespace Testing {

class WidgetsTest : public PorthexTest {
protected:
    using SfxKey = Delvik::Systems::Managers::SfxKey;

    WidgetsTest() {
        Engine::Screen::SetSize(540, 960);
        Engine::Input::Reset();
        Engine::EventSystem::Reset();
        Engine::Audio::UseNull();
        Engine::Localization::SetLanguage("English");
        canvas = &Delvik::Scene::BuildCanvas(world.scene(), "Canvas");
    }
    ~WidgetsTest() override {
        Engine::Input::Reset();
        Engine::Audio::UseNull();
    }

    static std::string SfxName(SfxKey key) { return "sfx" + std::to_string(static_cast<int>(key)); }

    // An audio manager whose every effect key has one silent clip named after it.
    Delvik::Systems::Managers::AudioManager& MakeAudio(
        std::vector<std::shared_ptr<Engine::AudioClip>> tracks = {}, bool withEffects = true) {
        auto& o = world.scene().CreateObject("Audio");
        o.SetActive(false);
        auto* audio = o.AddComponent<Delvik::Systems::Managers::AudioManager>();
        if (withEffects) {
            for (int k = 0; k <= static_cast<int>(SfxKey::UiDialogShow); ++k) {
                const auto key = static_cast<SfxKey>(k);
                audio->sfxClips.push_back({key, {Engine::AudioClip::CreateSilent(SfxName(key), 0.2f)}});
            }
        }
        audio->sfxAudioSource = world.scene().CreateObject("Sfx", &o).AddComponent<Engine::AudioSource>();
        audio->musicAudioSource = world.scene().CreateObject("Music", &o).AddComponent<Engine::AudioSource>();
        audio->musicTracks = std::move(tracks);
        audio->musicVolume = 0.5f;
        o.SetActive(true);
        return *audio;
    }

    // Names of the clips played so far, in order.
    static std::vector<std::string> Played() {
        std::vector<std::string> names;
        for (const auto& p : Engine::Audio::nullBackend()->played()) names.push_back(p.clip);
        return names;
    }
    static void ClearPlayed() { Engine::Audio::nullBackend()->ClearPlayed(); }

    // A press, then a release a frame later, at a screen point.
    void Press(glm::vec2 p) {
        Engine::Input::QueueMouseButton(0, true, p);
        world.Step();
    }
    void Release(glm::vec2 p) {
        Engine::Input::QueueMouseButton(0, false, p);
        world.Step();
    }
    void Click(glm::vec2 p) {
        Press(p);
        Release(p);
    }
    static glm::vec2 CentreOf(const Engine::Component& c) {
        const auto* r = c.sceneObject().GetComponent<Engine::RectTransform>();
        glm::vec2 corners[4];
        r->GetWorldCorners(corners);
        return (corners[0] + corners[2]) * 0.5f;
    }

    Engine::Canvas* canvas = nullptr;
};

}  // namespace Testing

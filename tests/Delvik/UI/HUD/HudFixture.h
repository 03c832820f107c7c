#pragma once
// The heads-up display over a level of the packaged data: the display and the perk screen as the game
// scene builds them, on a 540 x 960 screen, English terms, silent named sound effects, and pointer
// input as the window gives it.
#include "Delvik/Scene/Hud.h"
#include "Delvik/Scene/Widgets.h"
#include "Delvik/Systems/Managers/LevelFixture.h"
#include "Delvik/Systems/Services/InstrumentsService.h"
#include "Delvik/Systems/Services/MapService.h"
#include "Delvik/Systems/Services/PlayerService.h"

#include "engine/Audio/Audio.h"
#include "engine/Audio/AudioSource.h"
#include "engine/Core/Time.h"
#include "engine/Localization/Localization.h"
#include "engine/Platform/Input.h"
#include "engine/Platform/Screen.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/EventSystem.h"

#include <string>
#include <vector>

namespace Testing {

class HudFixture : public LevelFixture {
protected:
    using Instrument = Delvik::Systems::Data::Models::Instrument;
    using SfxKey = Delvik::Systems::Managers::SfxKey;

    HudFixture() {
        Engine::Screen::SetSize(540, 960);
        Engine::Input::Reset();
        Engine::EventSystem::Reset();
        Engine::Audio::UseNull();
        Engine::Localization::SetLanguage("English");
        for (int k = 0; k <= static_cast<int>(SfxKey::UiDialogShow); ++k) {
            const auto key = static_cast<SfxKey>(k);
            audio->sfxClips.push_back({key, {Engine::AudioClip::CreateSilent(SfxName(key), 0.2f)}});
        }
        audio->sfxAudioSource = world.scene().CreateObject("Sfx").AddComponent<Engine::AudioSource>();
        canvas = &Delvik::Scene::BuildCanvas(world.scene(), "Hud").sceneObject();
    }
    ~HudFixture() override {
        Engine::Input::Reset();
        Engine::Tweens::KillAll();
        Engine::Localization::SetLanguage("English");
    }

    // The whole display and the perk screen, then a level brought up under them.
    void StartHud() {
        perks = &Delvik::Scene::BuildPerksScreen(*canvas);
        hud = Delvik::Scene::BuildHud(*canvas, *perks);
        StartLevel();
    }
    void StartLevel() {
        level = &AddLevel();
        ASSERT_TRUE(StartServices());
        ASSERT_TRUE(PumpUntil([&] { return level->IsInitialized(); }));
        world.Step(2);  // the display's waits end and the rows take their first frame
    }

    Delvik::Systems::Services::PlayerService& player() { return *level->PlayerService(); }
    Delvik::Systems::Services::InstrumentsService& instruments() { return *level->InstrumentsService(); }
    const Instrument& InstrumentById(const std::string& id) { return *instruments().FindInstrument(id); }
    // The packaged price of a perk level, so that tests follow the data's tuning.
    int PerkPrice(const std::string& instrument, const std::string& perk, int level) {
        for (const auto& p : InstrumentById(instrument).perks) {
            if (p.id == perk) return p.levels.at(static_cast<std::size_t>(level)).upgradeCost;
        }
        throw std::runtime_error("no perk " + perk);
    }
    void Upgrade(const std::string& id, int times) {
        for (int i = 0; i < times; ++i) instruments().UpgradeInstrument(InstrumentById(id));
    }

    static std::string SfxName(SfxKey key) { return "sfx" + std::to_string(static_cast<int>(key)); }
    static std::vector<std::string> Played() {
        std::vector<std::string> names;
        for (const auto& p : Engine::Audio::nullBackend()->played()) names.push_back(p.clip);
        return names;
    }

    void Click(glm::vec2 p) {
        Engine::Input::QueueMouseButton(0, true, p);
        world.Step();
        Engine::Input::QueueMouseButton(0, false, p);
        world.Step();
    }
    void Click(const Engine::Component& c) { Click(CentreOf(c)); }
    static glm::vec2 CentreOf(const Engine::Component& c) {
        const auto* r = c.sceneObject().GetComponent<Engine::RectTransform>();
        glm::vec2 corners[4];
        r->GetWorldCorners(corners);
        return (corners[0] + corners[2]) * 0.5f;
    }

    Engine::SceneObject* canvas = nullptr;
    Delvik::UI::Perks::Scripts::PerksUpgradesController* perks = nullptr;
    Delvik::Scene::Hud hud;
    LevelManager* level = nullptr;
};

}  // namespace Testing

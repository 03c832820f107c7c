// The heads-up display (--scene hud): the counters, the level bar, the instrument bar and the perks
// button over a level of the packaged data, with the perk-upgrades screen open above the bar. The map
// is not drawn: a stand-in renderer takes it, and the show puts a little progress in place.
#include "Delvik/Scene/Hud.h"
#include "Delvik/Scene/Screens.h"
#include "Delvik/Scene/Widgets.h"
#include "Delvik/Systems/Managers/LevelManager.h"
#include "Delvik/Systems/Rendering/IMapRenderer.h"
#include "Delvik/Systems/Services/InstrumentsService.h"
#include "Delvik/Systems/Services/MapService.h"
#include "Delvik/Systems/Services/PlayerService.h"

#include "engine/Core/Component.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SceneCatalog.h"
#include "engine/Core/SceneObject.h"
#include "engine/Localization/Localization.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Graphic.h"
#include "sdk/Device/Profile.h"

namespace {

using namespace Engine;
using Delvik::Systems::Managers::LevelManager;
namespace Models = Delvik::Systems::Data::Models;

class SilentMapRenderer : public Delvik::Systems::Rendering::IMapRenderer {
public:
    void SetMap(std::shared_ptr<const Models::MapState>) override {}
    void SetVisibleDepthRange(int, int) override {}
    void ReplaceBlock(int, int, int, std::shared_ptr<const Models::BlockType>,
                      const Models::BlockState&) override {}
    void RemoveBlock(int, int, int) override {}
    std::optional<Models::Cell> GetColliderPosition(const BoxCollider&) const override {
        return std::nullopt;
    }
    void PulseBlock(int, int, int, float, float) override {}
    void HighlightBlock(int, int, int, glm::vec4, float) override {}
    void HighlightBlocks(const std::vector<Models::Cell>&, glm::vec4, float) override {}
    void FallBlock(int, int, int, int) override {}
};

// Once the level is up: a balance, a few instrument levels, three cleared layers, then the perks.
class HudShow : public Component {
public:
    Handle<Delvik::UI::Perks::Scripts::PerksUpgradesController> perks;

protected:
    void Start() override { StartRoutine(&HudShow::Run); }

private:
    static Task<> Run(Handle<HudShow> self) {
        const auto level = co_await LevelManager::WaitForLevel(self->scene());
        auto& instruments = *level->InstrumentsService();
        for (const auto& instrument : instruments.GetInstruments()) {
            // The pickaxe a few levels up, the stickman at its top level, the rest as they start.
            const int levels = instrument.id == "pickaxe" ? 4 : instrument.id == "stickman" ? 99 : 0;
            for (int i = 0; i < levels; ++i) instruments.UpgradeInstrument(instrument);
        }
        auto& map = *level->MapService();
        const auto state = map.CurrentState();
        for (int depth = 0; depth < 3 && state; ++depth) {
            for (int x = 0; x < state->width; ++x) {
                for (int y = 0; y < state->height; ++y) {
                    if (auto cell = map.GetBlockState(depth, x, y)) {
                        cell->isAlive = false;
                        map.UpdateBlockState(x, y, depth, *cell);
                    }
                }
            }
        }
        auto& player = *level->PlayerService();
        player.SetGold(1250);
        player.SetDiamonds(14);
        co_await NextFrame();
        if (self->perks) self->perks->Show();
    }
};

}  // namespace

ENGINE_SCENE(hud, "hud") {
    // The device profile's language where the game has it (window tests shoot the display in each).
    if (!Localization::SetLanguage(Sdk::Device::Profile::SystemLanguage()))
        Localization::SetLanguage("English");

    auto& backdropCanvas = Delvik::Scene::BuildCanvas(scene, "Backdrop", -10);
    auto& backdrop = CreateUIObject("Backdrop", backdropCanvas.sceneObject());
    backdrop.Stretch();
    auto* back = backdrop.sceneObject().AddComponent<Image>();
    back->SetSprite(Sprite::Load("UI/Panels/Backdrop"));
    back->raycastTarget = false;

    // The new-instrument dialogs the show's upgrades raise stay out of the picture.
    auto& dialogs = Delvik::Scene::BuildCanvas(scene, "Dialogs", 10);
    dialogs.sceneObject().SetActive(false);
    Delvik::Scene::BuildManagers(scene, dialogs.sceneObject());

    auto& renderer = scene.CreateObject("MapRenderer");
    auto* silent = renderer.AddComponent<SilentMapRenderer>();
    scene.CreateObject("Level").AddComponent<LevelManager>()->mapRenderer = silent;

    auto& canvas = Delvik::Scene::BuildCanvas(scene, "Hud", 0);
    // The screen sits above the bar and the perks button here, under the rest of the display, so that
    // everything shows at once.
    auto& area = CreateUIObject("PerksArea", canvas.sceneObject());
    area.SetAnchors({0, 0}, {1, 1});
    area.SetOffsetMin({24, 540});
    area.SetOffsetMax({-110, -400});
    auto& perks = Delvik::Scene::BuildPerksScreen(area.sceneObject());
    auto& settings = Delvik::Scene::BuildCanvas(scene, "Settings", 20);
    Delvik::Scene::BuildHud(canvas.sceneObject(), perks,
                            &Delvik::Scene::BuildSettingsDialog(settings.sceneObject()));

    scene.CreateObject("HudShow").AddComponent<HudShow>()->perks = &perks;
}

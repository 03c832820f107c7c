// CPU time of UI frames: a screen of 300 elements (panels, buttons with captions, rows in layout
// groups) with 50 tweens running, at rest, or with every caption changing, stepped as the game steps it
// (input, layout, tweens, draw list), with the list's draw calls.
#include "engine/Core/Resources.h"
#include "engine/Platform/Screen.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Layout.h"
#include "engine/UI/Text.h"
#include "engine/UI/UISystem.h"
#include "support/TestWorld.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace Engine;

// 20 rows of 14 elements (a row, its panel, 4 buttons each with an image and a caption, and an icon)
// plus the canvas and 20 headers: 300 in all.
void BuildScreen(Scene& scene, bool tweened = true) {
    auto& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    auto& column = CreateUIObject("Column", canvasObject);
    column.Stretch();
    auto* v = column.sceneObject().AddComponent<VerticalLayoutGroup>();
    v->SetSpacing(4);
    int tweens = 0;
    for (int r = 0; r < 20; ++r) {
        auto& header = CreateUIObject("Header", column.sceneObject());
        header.sceneObject().AddComponent<Text>()->SetText("Row " + std::to_string(r));
        auto& row = CreateUIObject("Row", column.sceneObject());
        row.sceneObject().AddComponent<Image>();
        auto* h = row.sceneObject().AddComponent<HorizontalLayoutGroup>();
        h->SetSpacing(6);
        for (int b = 0; b < 4; ++b) {
            auto& button = CreateUIObject("Button", row.sceneObject());
            button.sceneObject().AddComponent<Image>();
            button.sceneObject().AddComponent<Button>();
            auto& caption = CreateUIObject("Caption", button.sceneObject());
            caption.Stretch();
            caption.sceneObject().AddComponent<Text>()->SetText(std::to_string(r * 100 + b));
            auto& icon = CreateUIObject("Icon", button.sceneObject());
            icon.sceneObject().AddComponent<Image>();
            if (tweened && tweens < 50) {
                Tweens::Scale(button, 1.1f, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
                if (++tweens < 50 && b % 2 == 0) {
                    Tweens::AnchorPosX(icon, 10.0f, 0.7f).SetLoops(-1, LoopType::Yoyo);
                    ++tweens;
                }
            }
        }
    }
}

void BM_UiFrame300Elements50Tweens(benchmark::State& state) {
    Testing::TestWorld world;
    Screen::SetSize(540, 960);
    BuildScreen(world.scene());
    world.Step(3);
    for (auto _ : state) {
        world.Step();
        benchmark::DoNotOptimize(UISystem::BuildDrawList().vertices.size());
    }
    state.counters["tweens"] = Tweens::ActiveCount();
    state.counters["drawCalls"] = UISystem::DrawCallCount();
}
BENCHMARK(BM_UiFrame300Elements50Tweens)->Unit(benchmark::kMicrosecond);

// The same screen with nothing moving: what a menu costs while the player reads it.
void BM_UiFrame300ElementsAtRest(benchmark::State& state) {
    Testing::TestWorld world;
    Screen::SetSize(540, 960);
    BuildScreen(world.scene(), false);
    world.Step(3);
    for (auto _ : state) {
        world.Step();
        benchmark::DoNotOptimize(UISystem::BuildDrawList().vertices.size());
    }
    state.counters["drawCalls"] = UISystem::DrawCallCount();
}
BENCHMARK(BM_UiFrame300ElementsAtRest)->Unit(benchmark::kMicrosecond);

// The same screen while every caption changes each frame: layout and text work at their worst.
void BM_UiFrameAllTextChanging(benchmark::State& state) {
    Testing::TestWorld world;
    Screen::SetSize(540, 960);
    BuildScreen(world.scene());
    world.Step(3);
    auto texts = world.scene().FindObjectsOfType<Text>();
    int n = 0;
    for (auto _ : state) {
        ++n;
        for (auto* t : texts) t->SetText(std::to_string(n));
        world.Step();
        benchmark::DoNotOptimize(UISystem::BuildDrawList().vertices.size());
    }
}
BENCHMARK(BM_UiFrameAllTextChanging)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

/*
 * Checks how a banner's height in screen pixels becomes canvas units, and how a component uses the
 * result to lift the bottom edge of its rectangle. The table test calls Convert() directly for
 * each scaler mode. The fixture tests build a canvas in the scene, drive the banner through a fake
 * provider behind the facade, and read offsetMin of the rectangle. The order of starting the
 * facade, setting the banner's state and adding the component is what most of those tests are
 * about.
 */
#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/Scripts/BannerCanvasOffset.h"

#include "Porthex/Modules/Ads/FakeAdsProvider.h"
#include "Porthex/Modules/Ads/XAds.h"
#include "Porthex/Support/PorthexTest.h"

#include "engine/Core/Scene.h"
#include "engine/Core/SceneObject.h"
#include "engine/Platform/Screen.h"
#include "engine/UI/Canvas.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Engine::CanvasScaler;
using Porthex::Dependencies::AppLovin::Mobile::Runtime::Scripts::BannerCanvasOffset;
using Porthex::Modules::Ads::XAds;
using Mode = CanvasScaler::ScaleMode;
using Match = CanvasScaler::ScreenMatchMode;

// One call of Convert() and its answer. `match` is a plain integer so that a row can hold a value
// outside the enum, and an empty `expected` means that no conversion is possible.
struct ConversionRow {
    const char* name;
    std::optional<Mode> mode;  // none: no scaler
    glm::vec2 reference;
    int match;
    float weight;
    glm::vec2 screen;
    float dpi;
    std::optional<float> expected;
};

TEST(BannerCanvasOffsetConversion, FollowsTheScalersRules) {
    const glm::vec2 ref{400, 800};
    // Each row converts 150 pixels. In scaling mode the result is 150 divided by a
    // screen-to-reference ratio. On the 800x400 screen the ratios are 800/400 = 2 for width and
    // 400/800 = 0.5 for height, giving 75 or 300. Expand takes the smaller ratio and shrink the
    // larger. The even blend gives 150, a ratio of 1, because the ratios are blended as
    // logarithms; a plain average of 1.25 would give 120. Match mode 7 gives the same 150 even
    // though its weight is 0.
    const ConversionRow rows[] = {
        {"no scaler", std::nullopt, ref, 0, 0, {540, 960}, 96, 150},
        {"constant pixel size ignores its scale factor",
         Mode::ConstantPixelSize,
         ref,
         0,
         0,
         {540, 960},
         96,
         150},
        {"physical size at 320 dpi", Mode::ConstantPhysicalSize, ref, 0, 0, {540, 960}, 320, 75},
        {"physical size with no dpi", Mode::ConstantPhysicalSize, ref, 0, 0, {540, 960}, 0, 150},
        {"half-size screen, width", Mode::ScaleWithScreenSize, ref, 0, 0, {200, 400}, 96, 300},
        {"half-size screen, height", Mode::ScaleWithScreenSize, ref, 0, 1, {200, 400}, 96, 300},
        {"half-size screen, expand", Mode::ScaleWithScreenSize, ref, 1, 0, {200, 400}, 96, 300},
        {"half-size screen, shrink", Mode::ScaleWithScreenSize, ref, 2, 0, {200, 400}, 96, 300},
        {"landscape, even blend", Mode::ScaleWithScreenSize, ref, 0, 0.5f, {800, 400}, 96, 150},
        {"landscape, width", Mode::ScaleWithScreenSize, ref, 0, 0, {800, 400}, 96, 75},
        {"landscape, height", Mode::ScaleWithScreenSize, ref, 0, 1, {800, 400}, 96, 300},
        {"landscape, weight above 1 clamps", Mode::ScaleWithScreenSize, ref, 0, 2, {800, 400}, 96, 300},
        {"landscape, weight below 0 clamps", Mode::ScaleWithScreenSize, ref, 0, -1, {800, 400}, 96, 75},
        {"landscape, expand", Mode::ScaleWithScreenSize, ref, 1, 0, {800, 400}, 96, 300},
        {"landscape, shrink", Mode::ScaleWithScreenSize, ref, 2, 0, {800, 400}, 96, 75},
        {"landscape, unknown match mode averages", Mode::ScaleWithScreenSize, ref, 7, 0, {800, 400}, 96, 150},
        {"zero screen width", Mode::ScaleWithScreenSize, ref, 0, 0.5f, {0, 960}, 96, std::nullopt},
        {"zero screen height", Mode::ScaleWithScreenSize, ref, 1, 0, {540, 0}, 96, std::nullopt},
        {"zero reference", Mode::ScaleWithScreenSize, {0, 800}, 0, 0, {540, 960}, 96, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CanvasScaler scaler;
        // Without a mode the scaler is filled in but not passed: Convert() gets null instead.
        if (row.mode) scaler.uiScaleMode = *row.mode;
        // Set for all rows. The constant pixel size row still expects 150 and not 75, which shows
        // that this factor is left out.
        scaler.scaleFactor = 2.0f;
        scaler.referenceResolution = row.reference;
        // The cast lets the value 7 through, though it names no match mode.
        scaler.screenMatchMode = static_cast<Match>(row.match);
        scaler.matchWidthOrHeight = row.weight;
        const auto got =
            BannerCanvasOffset::Convert(150.0f, row.mode ? &scaler : nullptr, row.screen, row.dpi);
        // Stops the test on a mismatch, so the expected value read below exists whenever the
        // result does.
        ASSERT_EQ(got.has_value(), row.expected.has_value());
        if (got) {
            EXPECT_NEAR(*got, *row.expected, 1e-3f);
        }
    }
}

// A canvas with a scaler, and a rectangle under it that makes room for the banner.
class BannerCanvasOffsetTest : public Testing::PorthexTest {
protected:
    // The screen is twice the reference in both directions, so whatever the match mode or weight,
    // pixels are halved: 150 becomes 75. The component itself is not added here, because each test
    // first decides what state the facade and the banner are in.
    void SetUp() override {
        Engine::Screen::SetSize(800, 1600);
        auto& canvasObject = world.scene().CreateObject("Canvas");
        canvasObject.AddComponent<Engine::RectTransform>();
        canvasObject.AddComponent<Engine::Canvas>();
        scaler = canvasObject.AddComponent<CanvasScaler>();
        scaler->uiScaleMode = Mode::ScaleWithScreenSize;
        scaler->referenceResolution = {400, 800};
        auto& content = world.scene().CreateObject("Content", &canvasObject);
        rect = content.AddComponent<Engine::RectTransform>();
        rect->Stretch();
        contentObject = &content;
    }
    void TearDown() override {
        // The screen size is static and would otherwise carry over into later tests.
        Engine::Screen::SetSize(Engine::Screen::DefaultWidth, Engine::Screen::DefaultHeight);
    }

    // The component is active as soon as it is added; the tests read its effect without stepping a
    // frame.
    BannerCanvasOffset* AddOffset() { return contentObject->AddComponent<BannerCanvasOffset>(); }

    // The facade over a fake provider whose banner the test expands and collapses.
    std::shared_ptr<Testing::FakeAdsProvider> StartFacade() {
        auto provider = std::make_shared<Testing::FakeAdsProvider>();
        // The fake provider completes at once by default, so the banner's callbacks are already
        // set when this returns and the test may call them straight away.
        XAds::InitWith(provider).Forget();
        return provider;
    }

    // These point to objects that belong to the scene; the fixture does not own them.
    CanvasScaler* scaler = nullptr;
    Engine::RectTransform* rect = nullptr;
    Engine::SceneObject* contentObject = nullptr;
};

TEST_F(BannerCanvasOffsetTest, RaisesTheBottomEdgeWhileTheBannerIsExpanded) {
    auto provider = StartFacade();
    AddOffset();
    // The event runs through to the component inside this call, so the offset can be read on the
    // next line.
    provider->banner->callbacks->OnExpanded(150);
    EXPECT_EQ(rect->offsetMin(), glm::vec2(0, 75));  // twice the reference: half the canvas units
    provider->banner->callbacks->OnCollapsed();
    EXPECT_EQ(rect->offsetMin(), glm::vec2(0, 0));
}

TEST_F(BannerCanvasOffsetTest, ListensOnlyWhileEnabled) {
    auto provider = StartFacade();
    auto* offset = AddOffset();
    // Disabling must remove the handler and not just ignore the event, hence the handler count of
    // zero below.
    offset->SetEnabled(false);
    provider->banner->callbacks->OnExpanded(150);
    EXPECT_EQ(rect->offsetMin(), glm::vec2(0, 0));
    EXPECT_EQ(XAds::Banner::OnExpanded.HandlerCount(), 0u);
}

TEST_F(BannerCanvasOffsetTest, CatchesUpWithABannerThatExpandedBeforeIt) {
    auto provider = StartFacade();
    // The fields are set without raising OnExpanded. The offset can therefore only come from the
    // component asking the facade when it is added: 200 pixels become 100 units.
    provider->banner->expanded = true;
    provider->banner->size = 200;
    AddOffset();
    EXPECT_EQ(rect->offsetMin(), glm::vec2(0, 100));
}

TEST_F(BannerCanvasOffsetTest, BeforeTheFacadeIsReadyItWaitsForTheNextExpansion) {
    auto provider = std::make_shared<Testing::FakeAdsProvider>();
    // Holds initialization open, so the facade cannot yet report the banner's state although the
    // fake says it is expanded to 200 pixels. The rectangle stays at zero until an expansion
    // arrives after start-up, and then follows that event's size: 120 becomes 60.
    provider->instant = false;
    provider->banner->expanded = true;
    provider->banner->size = 200;
    XAds::InitWith(provider).Forget();
    AddOffset();
    EXPECT_EQ(rect->offsetMin(), glm::vec2(0, 0));
    provider->Finish();
    world.Step();
    ASSERT_TRUE(XAds::IsInitialized());
    provider->banner->callbacks->OnExpanded(120);
    EXPECT_EQ(rect->offsetMin(), glm::vec2(0, 60));
}

TEST_F(BannerCanvasOffsetTest, WithoutAScalerThePixelsAreTakenAsTheyAre) {
    auto provider = StartFacade();
    // A second canvas that differs in having no scaler. The screen is still 800x1600, so an offset
    // of 150 shows that neither the screen size nor the other canvas's scaler is used.
    auto& bare = world.scene().CreateObject("BareCanvas");
    bare.AddComponent<Engine::RectTransform>();
    bare.AddComponent<Engine::Canvas>();
    auto& content = world.scene().CreateObject("BareContent", &bare);
    auto* bareRect = content.AddComponent<Engine::RectTransform>();
    content.AddComponent<BannerCanvasOffset>();
    provider->banner->callbacks->OnExpanded(150);
    EXPECT_EQ(bareRect->offsetMin(), glm::vec2(0, 150));
}

}  // namespace

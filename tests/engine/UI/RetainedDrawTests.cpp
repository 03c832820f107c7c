// The UI keeps what it drew: a frame where nothing changed builds nothing again, and every kind of
// change shows in the very next list.
#include "UiFixture.h"
#include "engine/Core/Scene.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/ImmediateGui.h"
#include "engine/UI/Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

using namespace UiTesting;

namespace {

// Colours serve as names here: the helpers find a graphic's vertices by its exact red, green and
// blue. Anything else a test draws needs a different colour, or its vertices would be counted in.
const glm::vec4 PanelColour{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 LabelColour{0.0f, 1.0f, 0.0f, 1.0f};

// Starts inside out, so the first point added sets both corners. With no points it stays inside
// out, and the vertex count tells that case apart.
struct Box2 {
    glm::vec2 min{std::numeric_limits<float>::max()};
    glm::vec2 max{std::numeric_limits<float>::lowest()};
    int vertices = 0;
};

// The bounds of the drawn vertices of one colour (the graphic that has it), in screen pixels.
Box2 Drawn(glm::vec3 rgb) {
    Box2 b;
    for (const auto& v : UISystem::lastDrawList().vertices) {
        // Alpha is left out of the comparison, so a faded graphic is still found.
        if (glm::vec3(v.color) != rgb) continue;
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
        ++b.vertices;
    }
    return b;
}

// Reads the first matching vertex. The result for a missing graphic, -1, lies outside the range of
// alpha, so it cannot pass for an expected value.
float DrawnAlpha(glm::vec3 rgb) {
    for (const auto& v : UISystem::lastDrawList().vertices) {
        if (glm::vec3(v.color) == rgb) return v.color.a;
    }
    return -1.0f;
}

// A red panel 200 by 100 around (270, 480), which spans x 170 to 370, with a green two-letter
// label stretched over it.
class RetainedDraw : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        panel = &Box("Panel", {270, 480}, {200, 100});
        panelImage = panel->sceneObject().AddComponent<Image>();
        panelImage->SetColor(PanelColour);
        auto& labelRect = CreateUIObject("Label", panel->sceneObject());
        labelRect.Stretch();
        label = labelRect.sceneObject().AddComponent<Text>();
        label->SetText("ab");
        label->SetColor(LabelColour);
        // Layout and drawing have run before a test reads the counters, so what it counts
        // afterwards comes from its own change.
        world.Step(2);
    }

    RectTransform* panel = nullptr;
    Image* panelImage = nullptr;
    Text* label = nullptr;
};

TEST_F(RetainedDraw, AnUnchangedFrameBuildsNothingAgain) {
    // Copies of the counters and of the revision, not references, since later frames would alter
    // the originals.
    const auto before = UISystem::rebuilds();
    const auto revision = UISystem::lastDrawList().revision;
    world.Step(5);
    UISystem::BuildDrawList();  // asked again in the same frame
    const auto after = UISystem::rebuilds();
    EXPECT_EQ(after.canvases, before.canvases);
    EXPECT_EQ(after.graphics, before.graphics);
    EXPECT_EQ(after.lists, before.lists);
    EXPECT_EQ(UISystem::lastDrawList().revision, revision);
    // The panel's quad is still in the list, so the unchanged counters do not come from an empty
    // screen.
    EXPECT_EQ(Drawn(PanelColour).vertices, 4);
}

// Moving changes where the canvas puts the finished quads, not the quads themselves. The panel is
// 200 wide, so with its centre at 300 its left edge is drawn at 200.
TEST_F(RetainedDraw, AMoveRedrawsTheCanvasButBuildsNoGraphicAgain) {
    const auto before = UISystem::rebuilds();
    panel->SetAnchoredPosition({300, 480});
    world.Step();
    const auto after = UISystem::rebuilds();
    EXPECT_EQ(after.canvases, before.canvases + 1);
    EXPECT_EQ(after.graphics, before.graphics);  // the quads are in the graphics' own space
    EXPECT_FLOAT_EQ(Drawn(PanelColour).min.x, 200.0f);
}

TEST_F(RetainedDraw, AChangeInOneCanvasLeavesTheOthersAlone) {
    auto& other = world.scene().CreateObject("Other").AddComponent<Canvas>()->sceneObject();
    auto& r = CreateUIObject("Far", other);
    r.sceneObject().AddComponent<Image>();
    // The new canvas is built in this frame, before the counters are read, so that its first build
    // is not mistaken for the effect of the move.
    world.Step();
    const auto before = UISystem::rebuilds();
    r.SetAnchoredPosition({10, 10});
    world.Step();
    // Two canvases exist and the count rises by one: the canvas that holds the panel kept what it
    // had drawn.
    EXPECT_EQ(UISystem::rebuilds().canvases, before.canvases + 1);
}

// The panel's corners as its rectangle places them now: what must be drawn.
Box2 Placed(const RectTransform& r) {
    // For a turned rectangle this gives the upright bounds around its corners, which is also what
    // Drawn measures, so the two can be compared.
    glm::vec2 c[4];
    r.GetWorldCorners(c);
    Box2 b;
    for (const auto& p : c) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

// Compares the last list with the rectangle as it stands now. The rectangle already holds the
// change, so a list kept from the frame before would show the old bounds and fail.
void ExpectDrawnWhereItIs(const RectTransform& panel) {
    const auto drawn = Drawn(PanelColour), placed = Placed(panel);
    EXPECT_NEAR(drawn.min.x, placed.min.x, 1e-3f);
    EXPECT_NEAR(drawn.min.y, placed.min.y, 1e-3f);
    EXPECT_NEAR(drawn.max.x, placed.max.x, 1e-3f);
    EXPECT_NEAR(drawn.max.y, placed.max.y, 1e-3f);
}

// One row of the table: change alters the panel or its label after a drawn frame, and check reads
// the list built in the next one.
struct ChangeCase {
    const char* name;
    std::function<void(Image&, Text&, RectTransform&)> change;
    std::function<void(const RectTransform&)> check;
};

// Each change is made after a drawn frame; the next frame's list must show it.
const ChangeCase Changes[] = {
    {"Colour",
     [](Image& i, Text&, RectTransform&) {
         // Red, green and blue stay as they were and alpha alone changes, because DrawnAlpha finds
         // the panel by its colour.
         i.SetColor({1, 0, 0, 0.5f});
     },
     [](const RectTransform&) { EXPECT_FLOAT_EQ(DrawnAlpha(PanelColour), 0.5f); }},
    {"Size",
     [](Image&, Text&, RectTransform& r) {
         r.SetSizeDelta({100, 100});
     },
     ExpectDrawnWhereItIs},
    {"Position",
     [](Image&, Text&, RectTransform& r) {
         r.SetAnchoredPosition({270, 100});
     },
     ExpectDrawnWhereItIs},
    {"Anchors",
     [](Image&, Text&, RectTransform& r) {
         r.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
     },
     ExpectDrawnWhereItIs},
    {"Scale",
     [](Image&, Text&, RectTransform& r) {
         r.SetLocalScale({2, 2, 1});
     },
     ExpectDrawnWhereItIs},
    {"Rotation", [](Image&, Text&, RectTransform& r) { r.SetLocalRotationZ(90.0f); }, ExpectDrawnWhereItIs},
    {"Tweened",
     [](Image&, Text&, RectTransform& r) {
         // Here the position is written by a running tween, not set directly by the test.
         Tweens::AnchorPosX(r, 370.0f, 1.0f);
         Tweens::Update(0.5f);
     },
     ExpectDrawnWhereItIs},
    {"ScreenResized",
     [](Image&, Text&, RectTransform& r) {
         // Anchored to the top-right corner, the panel depends on the screen's size, so the resize
         // has to move it.
         r.SetAnchors({1, 1}, {1, 1});
         Screen::SetSize(1080, 1920);
     },
     ExpectDrawnWhereItIs},
    {"Text", [](Image&, Text& t, RectTransform&) { t.SetText("abcd"); },
     [](const RectTransform&) { EXPECT_EQ(Drawn(LabelColour).vertices, 16); }},
    {"TextColour",
     [](Image&, Text& t, RectTransform&) {
         t.SetColor({0, 1, 0, 0.25f});
     },
     [](const RectTransform&) { EXPECT_FLOAT_EQ(DrawnAlpha(LabelColour), 0.25f); }},
    {"TextOutline", [](Image&, Text& t, RectTransform&) { t.SetOutlineWidth(1.0f); },
     [](const RectTransform&) { EXPECT_EQ(Drawn(glm::vec3(0.0f)).vertices, 2 * 8 * 4); }},
    {"Sprite",
     [](Image& i, Text&, RectTransform&) {
         static const std::vector<std::uint8_t> pixels(4 * 4 * 4, 255);
         i.SetSprite(Sprite::Create("Square", 4, 4, pixels.data()));
     },
     [](const RectTransform&) {
         const auto& v = UISystem::lastDrawList().vertices;
         // Calling front on an empty list is undefined, so the case stops here if nothing was
         // drawn. The first vertex is the panel's, as a parent is drawn before its child.
         ASSERT_FALSE(v.empty());
         EXPECT_NE(v.front().uv, AtlasPage::First()->whiteUv());
     }},
    {"Filled",
     [](Image& i, Text&, RectTransform&) {
         static const std::vector<std::uint8_t> pixels(4 * 4 * 4, 255);
         i.SetSprite(Sprite::Create("Bar", 4, 4, pixels.data()));
         i.SetType(Image::Type::Filled);
         // Half of the panel's width of 200 leaves 100, measured from its left edge.
         i.SetFillAmount(0.5f);
     },
     [](const RectTransform& r) { EXPECT_NEAR(Drawn(PanelColour).max.x, Placed(r).min.x + 100.0f, 1e-3f); }},
    {"Deactivated", [](Image&, Text&, RectTransform& r) { r.sceneObject().SetActive(false); },
     [](const RectTransform&) { EXPECT_EQ(Drawn(PanelColour).vertices + Drawn(LabelColour).vertices, 0); }},
    {"GraphicDisabled", [](Image& i, Text&, RectTransform&) { i.SetEnabled(false); },
     [](const RectTransform&) { EXPECT_EQ(Drawn(PanelColour).vertices, 0); }},
    {"Destroyed", [](Image&, Text& t, RectTransform&) { Destroy(t.sceneObject()); },
     [](const RectTransform&) { EXPECT_EQ(Drawn(LabelColour).vertices, 0); }},
    {"GroupAlpha",
     [](Image&, Text&, RectTransform& r) { r.sceneObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f); },
     [](const RectTransform&) { EXPECT_FLOAT_EQ(DrawnAlpha(PanelColour), 0.5f); }},
    {"Reparented",
     [](Image&, Text& t, RectTransform&) {
         // The new parent has no canvas above it, so the label belongs to no screen and must
         // vanish from the list.
         t.sceneObject().SetParent(&Scene::Active()->CreateObject("Loose"));
     },
     [](const RectTransform&) { EXPECT_EQ(Drawn(LabelColour).vertices, 0); }},
};

// Joins the panel fixture with a table row, so each row gets a freshly built scene.
class RetainedDrawTable : public RetainedDraw, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(RetainedDrawTable, TheNextListShowsTheChange) {
    GetParam().change(*panelImage, *label, *panel);
    // Exactly one frame: a change that needed two to appear would fail.
    world.Step();
    GetParam().check(*panel);
}

// The row's name becomes part of the test's name, so Google Test needs it to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Changes, RetainedDrawTable, ::testing::ValuesIn(Changes),
                         [](const auto& info) { return std::string(info.param.name); });

// List order is drawing order, and what comes later covers what came before. The small box is the
// later sibling at first, and becomes the first one when its index is set to 0.
TEST_F(RetainedDraw, AScreenOrderChangeRedrawsInTheNewOrder) {
    auto& top = Box("Top", {270, 480}, {10, 10});
    top.sceneObject().AddComponent<Image>()->SetColor({0, 0, 1, 1});
    world.Step();
    auto firstOf = [](glm::vec3 rgb) {
        const auto& v = UISystem::lastDrawList().vertices;
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (glm::vec3(v[i].color) == rgb) return i;
        }
        // A colour that is missing from the list sorts behind those that are in it.
        return v.size();
    };
    EXPECT_LT(firstOf(PanelColour), firstOf({0, 0, 1}));
    top.sceneObject().SetSiblingIndex(0);
    world.Step();
    EXPECT_GT(firstOf(PanelColour), firstOf({0, 0, 1}));
}

// A mask cuts what lies below it to its bounds, texture coordinates with the positions.
TEST_F(RetainedDraw, AMaskCutsQuadsToItsBounds) {
    auto& view = Box("View", {100, 100}, {100, 100});  // 50 .. 150
    view.sceneObject().AddComponent<Image>();
    view.sceneObject().AddComponent<Mask>()->SetShowMaskGraphic(false);
    auto& stripe = Box("Stripe", {0, 0}, {40, 200}, &view.sceneObject());  // reaches past top and bottom
    stripe.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    stripe.SetAnchoredPosition({-80, 0});  // -100 .. -60 beside the view's left edge at -50: wholly out
    auto* image = stripe.sceneObject().AddComponent<Image>();
    image->SetColor({0, 0, 1, 1});
    world.Step();
    // A quad that lies wholly outside is dropped and leaves no flattened vertices behind.
    EXPECT_EQ(Drawn({0, 0, 1}).vertices, 0);
    EXPECT_EQ(UISystem::DrawCallCount(), 1);

    // The view's centre is at 100, so the stripe covers x 30 to 70 on the screen and the cut
    // leaves 50 to 70. Its height of 200 is cut at both ends.
    stripe.SetAnchoredPosition({-50, 0});  // -70 .. -30: half in
    world.Step();
    const auto b = Drawn({0, 0, 1});
    // Without vertices the bounds would still be inside out, and the comparisons below would say
    // nothing useful.
    ASSERT_GT(b.vertices, 0);
    EXPECT_FLOAT_EQ(b.min.x, 50.0f);
    EXPECT_FLOAT_EQ(b.max.x, 70.0f);
    EXPECT_FLOAT_EQ(b.min.y, 50.0f);
    EXPECT_FLOAT_EQ(b.max.y, 150.0f);
    // The white cell's uv stays where it was: an untextured quad samples one texel, cut or not.
    const auto white = AtlasPage::First()->whiteUv();
    for (const auto& v : UISystem::lastDrawList().vertices) {
        if (glm::vec3(v.color) == glm::vec3(0, 0, 1)) {
            EXPECT_EQ(v.uv, white);
        }
    }
    EXPECT_EQ(UISystem::DrawCallCount(), 1);
}

TEST_F(RetainedDraw, AMaskCutsTextureCoordinatesInProportion) {
    auto& view = Box("View", {100, 100}, {100, 100});
    view.sceneObject().AddComponent<Image>();
    view.sceneObject().AddComponent<Mask>();
    // Covers x 0 to 200 while the mask shows 50 to 150, so a quarter of the sprite is cut away on
    // each side.
    auto& inner = Box("Inner", {0, 0}, {200, 100}, &view.sceneObject());  // twice the view's width
    inner.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    auto pixels = std::vector<std::uint8_t>(4 * 4 * 4, 255);
    auto* image = inner.sceneObject().AddComponent<Image>();
    image->SetSprite(Sprite::Create("Square", 4, 4, pixels.data()));
    image->SetColor({0, 0, 1, 1});
    world.Step();
    const auto& sprite = *image->sprite();
    // Starts inside out: if no blue vertex is found, both comparisons at the end fail.
    float u0 = 1e9f, u1 = -1e9f;
    for (const auto& v : UISystem::lastDrawList().vertices) {
        if (glm::vec3(v.color) != glm::vec3(0, 0, 1)) continue;
        u0 = std::min(u0, v.uv.x);
        u1 = std::max(u1, v.uv.x);
    }
    // The middle half of the sprite shows.
    const float quarter = (sprite.uv.z - sprite.uv.x) * 0.25f;
    EXPECT_NEAR(u0, sprite.uv.x + quarter, 1e-6f);
    EXPECT_NEAR(u1, sprite.uv.z - quarter, 1e-6f);
}

TEST_F(RetainedDraw, ARotatedQuadUnderAMaskIsCutToTheMask) {
    auto& view = Box("View", {100, 100}, {100, 100});
    view.sceneObject().AddComponent<Image>();
    view.sceneObject().AddComponent<Mask>()->SetShowMaskGraphic(false);
    // At 45 degrees the bar reaches about 78 units from its centre each way, or 22 to 178 on the
    // screen, so it crosses all four edges of the mask.
    auto& turned = Box("Turned", {0, 0}, {200, 20}, &view.sceneObject());
    turned.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    turned.SetLocalRotationZ(45.0f);
    turned.sceneObject().AddComponent<Image>()->SetColor({0, 0, 1, 1});
    world.Step();
    const auto b = Drawn({0, 0, 1});
    // The cut shape need not have four corners, but an area takes at least three.
    ASSERT_GE(b.vertices, 3);
    EXPECT_GE(b.min.x, 50.0f - 1e-3f);
    EXPECT_LE(b.max.x, 150.0f + 1e-3f);
    EXPECT_GE(b.min.y, 50.0f - 1e-3f);
    EXPECT_LE(b.max.y, 150.0f + 1e-3f);
}

struct EmptyMaskCase {
    const char* name;
    glm::vec2 size;
    float maskAlpha;
    float degrees;
};

// A mask whose shape draws nothing (no area, or a shape with no alpha) lets nothing through, turned or
// not, as the stencil it replaced did.
const EmptyMaskCase EmptyMasks[] = {
    {"ZeroSize", {0, 0}, 1.0f, 0.0f},
    {"ZeroSizeTurned", {0, 0}, 1.0f, 30.0f},
    {"InvisibleShape", {100, 100}, 0.0f, 0.0f},
    {"InvisibleShapeTurned", {100, 100}, 0.0f, 30.0f},
};

class EmptyMaskTable : public RetainedDraw, public ::testing::WithParamInterface<EmptyMaskCase> {};

// The inner image is 50 by 50 at the mask's centre, so an opaque mask of 100 by 100 would show it
// whole. Zero vertices therefore have to come from the mask being empty.
TEST_P(EmptyMaskTable, AMaskWithNoShapeShowsNothingBelowIt) {
    const auto& c = GetParam();
    auto& view = Box("View", {100, 100}, c.size);
    view.sceneObject().AddComponent<Image>()->SetColor({1, 1, 1, c.maskAlpha});
    view.sceneObject().AddComponent<Mask>();
    // Turns the inner image too, as it is a child of the mask.
    view.SetLocalRotationZ(c.degrees);
    auto& inner = Box("Inner", {0, 0}, {50, 50}, &view.sceneObject());
    inner.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    inner.sceneObject().AddComponent<Image>()->SetColor({0, 0, 1, 1});
    world.Step();
    EXPECT_EQ(Drawn({0, 0, 1}).vertices, 0);
}

INSTANTIATE_TEST_SUITE_P(Masks, EmptyMaskTable, ::testing::ValuesIn(EmptyMasks),
                         [](const auto& info) { return std::string(info.param.name); });

// Counts its calls. Deriving from the client type is enough to be called: the test adds the
// component and registers nothing itself.
struct GuiCounter : Component, ImmediateGuiClient {
    int calls = 0;
    void OnGUI() override { ++calls; }
};

TEST_F(RetainedDraw, ImmediateClientsAreRegisteredAndGoWithTheirComponent) {
    auto& o = world.scene().CreateObject("Gui");
    auto* gui = o.AddComponent<GuiCounter>();
    world.Step();
    EXPECT_EQ(gui->calls, 1);
    gui->SetEnabled(false);
    world.Step();
    // A disabled component gets no call, so the count stays at 1.
    EXPECT_EQ(gui->calls, 1);
    Destroy(o);
    world.Step(2);  // must not reach the destroyed client
}

}  // namespace

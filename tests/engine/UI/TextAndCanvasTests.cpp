/*
 * Checks the path from marked-up text to drawn glyphs, then how canvases, rectangles and sprites
 * get their size. ParseRichText turns a string into characters that each carry their own style,
 * Text lays these out inside its rectangle, and BuildDrawList turns the result into quads. Layout
 * is worked out on request, so most tests change a property and read the new layout at once,
 * without running a frame. Rectangles measure from their own pivot with y pointing up, while world
 * corners are in screen pixels.
 */
#include "UiFixture.h"
#include "engine/Core/Scene.h"
#include "engine/Localization/Localization.h"
#include "engine/UI/ImmediateGui.h"
#include "engine/UI/LocalizedText.h"
#include "engine/UI/Text.h"

#include <gmock/gmock.h>

#include <array>
#include <cmath>

using namespace UiTesting;

namespace {

// Keeps just the characters, without their styles, so that a parsed string can be compared with
// what a reader would see. Anything beyond ASCII turns into a question mark.
std::string Plain(const std::vector<StyledChar>& chars) {
    std::string out;
    for (const auto& c : chars) {
        if (c.codepoint < 0x80)
            out.push_back(static_cast<char>(c.codepoint));
        else
            out += "?";
    }
    return out;
}

struct RichCase {
    const char* name;
    const char* input;
    const char* shown;
};

// Google Test finds this overload through the type's namespace and uses it to describe the row in
// a failure message.
void PrintTo(const RichCase& c, std::ostream* os) {
    *os << '"' << c.input << "\" shows \"" << c.shown << '"';
}

class RichText : public ::testing::TestWithParam<RichCase> {};

// A tag disappears only if the parser accepts it. Otherwise its characters are shown as typed, so
// text that merely contains angle brackets loses nothing.
TEST_P(RichText, KnownTagsVanishAndOthersStayAsText) {
    TextStyle style;
    EXPECT_EQ(Plain(ParseRichText(GetParam().input, style)), GetParam().shown) << GetParam().input;
}

// A refused opening tag affects its partner as well: color=red is not accepted, so its closing tag
// finds nothing to close and both stay visible.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichText,
    ::testing::Values(RichCase{"Bold", "<b>Gold</b> 5", "Gold 5"},
                      RichCase{"Colour", "<color=#ff0000>Red</color>", "Red"},
                      RichCase{"ColourWithAlpha", "<color=#ff000080>Half</color>", "Half"},
                      RichCase{"Size", "<size=40>Big</size>!", "Big!"},
                      RichCase{"UnknownTagStays", "<i>x</i>", "<i>x</i>"},
                      RichCase{"StrayClosingTagStays", "a </b> b", "a </b> b"},
                      RichCase{"NamedColourStays", "<color=red>x</color>", "<color=red>x</color>"},
                      RichCase{"BadSizeStays", "<size=abc>x", "<size=abc>x"},
                      RichCase{"AngleBracketsInText", "1 < 2 > 0", "1 < 2 > 0"},
                      RichCase{"UnclosedTagStays", "unclosed <b", "unclosed <b"},
                      RichCase{"NestedBold", "<b><b>x</b></b>", "x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RichTextStyles, TagsNestAndRestore) {
    TextStyle style;
    style.fontSize = 10;
    const auto chars = ParseRichText("a<size=30><color=#00ff00>b<b>c</b></color>d</size>e", style);
    // Five letters remain, a to e at indices 0 to 4. The count is asserted first because the lines
    // below index into the result.
    ASSERT_EQ(chars.size(), 5u);
    EXPECT_FLOAT_EQ(chars[0].size, 10);
    EXPECT_FLOAT_EQ(chars[1].size, 30);
    EXPECT_EQ(chars[1].color, glm::vec4(0, 1, 0, 1));
    EXPECT_TRUE(chars[2].bold);
    // The letter d follows the closing bold and colour tags but is still inside the size tag: it
    // is regular and white again. The size goes back to 10 with the letter e.
    EXPECT_FALSE(chars[3].bold);
    EXPECT_EQ(chars[3].color, glm::vec4(1));
    EXPECT_FLOAT_EQ(chars[4].size, 10);
}

TEST(RichTextStyles, Utf8FromEveryScriptTheGameUses) {
    TextStyle style;
    // Eight characters, spaces included. The last byte, 0xff, cannot occur in valid UTF-8, and it
    // yields one replacement character instead of ending the parse.
    const auto chars = ParseRichText("Ağ Жё é\xff", style);
    ASSERT_EQ(chars.size(), 8u);
    EXPECT_EQ(chars[1].codepoint, 0x011Fu);  // ğ
    EXPECT_EQ(chars[3].codepoint, 0x0416u);  // Ж
    EXPECT_EQ(chars[7].codepoint, 0xFFFDu);  // a broken byte
    const auto font = Font::Default();
    ASSERT_TRUE(font);
    // The letters come from Turkish, Cyrillic, French and Spanish. The font itself must have their
    // glyphs, since correct decoding alone would not make them visible.
    for (std::uint32_t cp : {0x011Fu, 0x0131u, 0x015Fu, 0x0416u, 0x044Fu, 0x00E9u, 0x00F1u})
        EXPECT_TRUE(font->HasGlyph(cp)) << cp;
}

class TextTest : public UiTest {
protected:
    // A label of font size 20 centred on the screen. Wrapping is left at its default, which is on.
    Text& Label(const std::string& s, glm::vec2 size) {
        auto& r = Box("Label", {270, 480}, size);
        auto* t = r.sceneObject().AddComponent<Text>();
        t->SetFontSize(20);
        t->SetText(s);
        return *t;
    }
};

TEST_F(TextTest, WrapsAtSpacesAndBreaksLongWords) {
    auto& t = Label("alpha beta gamma", {1000, 100});
    EXPECT_EQ(t.layout().lines, 1);
    // At 70 percent of its one-line width the text needs a second line.
    t.rectTransform().SetSizeDelta({t.preferredWidth() * 0.7f, 100});
    EXPECT_EQ(t.layout().lines, 2);
    t.SetText("Supercalifragilistic");
    // The word has no space to wrap at, so 60 units force breaks inside it.
    t.rectTransform().SetSizeDelta({60, 100});
    EXPECT_GT(t.layout().lines, 2);
    // Glyph positions are relative to the rectangle's pivot, so the right edge is the rectangle's
    // x plus its width. The pen marks where a glyph starts, not where it ends.
    for (const auto& g : t.layout().glyphs) EXPECT_LE(g.pen.x, t.rectTransform().rect().x + 60.0f);
    t.SetWrap(false);
    EXPECT_EQ(t.layout().lines, 1);
    t.SetText("one\ntwo\n\nfour");
    // Line breaks in the text count even with wrapping off, and the empty third line counts as a
    // line.
    EXPECT_EQ(t.layout().lines, 4);
}

TEST_F(TextTest, KerningMovesTheSecondCharacterOfAPair) {
    auto& t = Label("AVA", {400, 100});
    t.SetAlignment(TextAnchor::UpperLeft);
    // The label must use the regular face, because the expected advance and kerning are read from
    // that font below.
    t.SetBold(false);
    const auto& font = *Font::Default(false);
    const float kern = font.Kerning('A', 'V', 20);
    // Without a kerned pair the test would pass even if kerning were ignored.
    ASSERT_LT(kern, 0.0f) << "the test needs a kerned pair";
    const auto& laid = t.layout();
    ASSERT_EQ(laid.glyphs.size(), 3u);
    EXPECT_NEAR(laid.glyphs[1].pen.x - laid.glyphs[0].pen.x, font.Advance('A', 20) + kern, 0.01f);
    // The line ends where its last character does: no kerning hangs past it.
    EXPECT_NEAR(laid.glyphs[0].pen.x + laid.width, laid.glyphs[2].pen.x + font.Advance('A', 20), 0.01f);
}

TEST_F(TextTest, AlignmentPlacesLinesInTheRectangle) {
    auto& t = Label("Hi", {400, 200});
    // The rectangle in the label's own space: x and y are its bottom-left corner, so a larger pen
    // y is higher up.
    const Rect r = t.rectTransform().rect();
    t.SetAlignment(TextAnchor::UpperLeft);
    const float leftX = t.layout().glyphs.front().pen.x;
    const float topY = t.layout().glyphs.front().pen.y;
    EXPECT_FLOAT_EQ(leftX, r.x);
    t.SetAlignment(TextAnchor::LowerRight);
    // A reference to the label's current layout. After the next change of alignment the layout is
    // fetched again.
    const auto& last = t.layout();
    EXPECT_NEAR(last.glyphs.front().pen.x + last.width, r.x + r.width, 0.01f);
    EXPECT_LT(last.glyphs.front().pen.y, topY);
    t.SetAlignment(TextAnchor::MiddleCenter);
    // Half of the space left over goes to the left of the line.
    EXPECT_NEAR(t.layout().glyphs.front().pen.x, r.x + (r.width - t.layout().width) / 2, 0.01f);
}

TEST_F(TextTest, BestFitShrinksToTheBoxThenCutsWithAnEllipsis) {
    auto& t = Label("149700", {1000, 40});
    t.SetWrap(false);
    const float natural = t.preferredWidth();
    // Too narrow without best fit: reported, not hidden.
    t.rectTransform().SetSizeDelta({natural * 0.8f, 40});
    EXPECT_FALSE(t.fits());
    // Best fit shrinks the size until every digit is inside; the preferred size stays the set one.
    t.SetBestFit(10);
    EXPECT_TRUE(t.fits());
    EXPECT_LT(t.layout().scale, 1.0f);
    // The scale must not fall far below the 0.8 that is needed, so shrinking straight to the
    // minimum would fail here.
    EXPECT_GT(t.layout().scale, 0.7f);
    EXPECT_LE(t.layout().width, natural * 0.8f + 0.01f);
    EXPECT_EQ(t.layout().glyphs.size(), 6u);
    // If the preferred width shrank with the text, a layout that sizes the label by it could not
    // give it back its room.
    EXPECT_FLOAT_EQ(t.preferredWidth(), natural);
    // Room to spare: the full size.
    t.rectTransform().SetSizeDelta({natural * 2.0f, 40});
    EXPECT_FLOAT_EQ(t.layout().scale, 1.0f);
    // Below what the minimum allows: cut, ending in an ellipsis, and reported as not fitting.
    t.rectTransform().SetSizeDelta({natural * 0.3f, 40});
    EXPECT_FALSE(t.fits());
    ASSERT_FALSE(t.layout().glyphs.empty());
    EXPECT_EQ(t.layout().glyphs.back().codepoint, 0x2026u);
    EXPECT_LE(t.layout().width, natural * 0.3f + 0.01f);
    // A wrapping label fits its height as well.
    t.SetWrap(true);
    t.SetText("a longer message that wraps over several lines");
    t.rectTransform().SetSizeDelta({200, 60});
    EXPECT_TRUE(t.fits());
    EXPECT_LE(t.layout().height, 60.01f);
    EXPECT_LT(t.layout().scale, 1.0f);
}

TEST_F(TextTest, SettingTheSameTextAgainCostsNothing) {
    auto& t = Label("Same", {200, 50});
    world.Step();
    // Read after the first frame, which has done the layout the new label needed.
    const auto layouts = t.layoutCount();
    for (int i = 0; i < 10; ++i) {
        t.SetText("Same");
        t.SetColor({1, 0, 0, 1});  // colour needs no layout either
        world.Step();
    }
    EXPECT_EQ(t.layoutCount(), layouts);
    EXPECT_FALSE(LayoutRebuilder::HasPending());
    // A real change costs exactly one layout, even though both the frame's layout pass and the
    // drawing use the result.
    t.SetText("Other");
    world.Step();
    EXPECT_EQ(t.layoutCount(), layouts + 1);
}

TEST_F(TextTest, RichSizesMakeLinesTallerAndBoldUsesTheBoldFace) {
    auto& t = Label("small", {400, 300});
    const float plain = t.preferredHeight();
    t.SetText("small <size=40>BIG</size>");
    // A line is as tall as its largest character, so size 40 among size 20 makes it about twice as
    // high.
    EXPECT_GT(t.preferredHeight(), plain * 1.5f);
    // The same letter twice, so that a difference in font can only come from the tag.
    t.SetText("<b>W</b>W");
    const auto& glyphs = t.layout().glyphs;
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_NE(glyphs[0].font, glyphs[1].font);
}

// Glyph images are rasterised at 1 to 256 pixels; text outside that range must still draw at its size.
TEST_F(TextTest, GlyphQuadsKeepTheTextsSizePastTheRasterLimits) {
    auto& t = Label("H", {2000, 2000});
    // Sets the size and builds the list directly, then returns the height of the letter's quad.
    // The label is the only thing drawn, so the list holds four vertices.
    auto glyphHeight = [&](float size) {
        t.SetFontSize(size);
        const auto& list = UISystem::BuildDrawList();
        EXPECT_EQ(list.vertices.size(), 4u) << size;
        // The expectation above does not stop the test, and an assertion that would cannot be used
        // in a function that returns a value, so the indexing is guarded here.
        if (list.vertices.size() < 4) return 0.0f;
        // The first two vertices are the lower and upper end of the quad's left edge.
        const float h = list.vertices[1].position.y - list.vertices[0].position.y;
        EXPECT_TRUE(std::isfinite(h)) << size;
        return h;
    };
    const float reference = glyphHeight(100.0f);
    // Confirms that the letter was drawn at a plausible size before it is used as a divisor.
    ASSERT_GT(reference, 50.0f);
    // Size 400 lies above the largest image, so a smaller image is stretched. The quad must still
    // be four times as high as at size 100.
    EXPECT_NEAR(glyphHeight(400.0f) / reference, 4.0f, 0.1f);
    // Below a pixel the image is one pixel, drawn no larger than a couple of canvas units.
    for (const float size : {1.0f, 0.2f}) EXPECT_LE(glyphHeight(size), 2.0f) << size;
}

TEST_F(TextTest, ALocalizedLabelFollowsTheLanguage) {
    Localization::SetTerm("key_test_greeting", "English", "Hello");
    Localization::SetTerm("key_test_greeting", "Russian", "Привет");
    auto& t = Label("", {200, 50});
    t.sceneObject().AddComponent<LocalizedText>()->SetTerm("key_test_greeting");
    // Setting the term or switching the language changes the text at once, with no frame in
    // between.
    EXPECT_EQ(t.text(), "Hello");
    Localization::SetLanguage("Russian");
    EXPECT_EQ(t.text(), "Привет");
    Localization::SetLanguage("English");
    // A term without a translation shows its own key, so a gap is visible on the screen and not
    // blank.
    t.sceneObject().GetComponent<LocalizedText>()->SetTerm("key_test_missing");
    EXPECT_EQ(t.text(), "key_test_missing");
}

// One row: a mode, a screen with its dpi, and the factor that must come out against a reference of
// 400 by 800.
struct ScalerCase {
    const char* name;
    CanvasScaler::ScaleMode mode;
    CanvasScaler::ScreenMatchMode match;
    float weight;
    glm::vec2 screen;
    float dpi;
    float expected;
};

void PrintTo(const ScalerCase& c, std::ostream* os) {
    *os << c.name << ": screen " << c.screen.x << " x " << c.screen.y << " at " << c.dpi << " dpi scales by "
        << c.expected;
}

class ScalerTable : public ::testing::TestWithParam<ScalerCase> {};

TEST_P(ScalerTable, ScaleFactor) {
    const auto c = GetParam();
    // The scaler stands alone, with no object or canvas, because the factor follows from its
    // fields and the two arguments.
    CanvasScaler s;
    s.uiScaleMode = c.mode;
    s.screenMatchMode = c.match;
    s.matchWidthOrHeight = c.weight;
    s.referenceResolution = {400, 800};
    // Takes effect in the constant pixel mode alone; the other rows must come out without it.
    s.scaleFactor = 1.5f;
    EXPECT_NEAR(s.ComputeScaleFactor(c.screen, c.dpi), c.expected, 1e-4f);
}

using M = CanvasScaler::ScaleMode;
using W = CanvasScaler::ScreenMatchMode;
// A screen of 800 by 400 has ratios of 2 in width and 0.5 in height. Halfway between them is 1, as
// the blend works on powers of two; a plain average would give 1.25. Expand takes the smaller
// ratio and Shrink the larger, while 192 dpi against 96 gives 2.
const ScalerCase ScalerCases[] = {
    {"ConstantPixelSize", M::ConstantPixelSize, W::MatchWidthOrHeight, 0, {200, 400}, 96, 1.5f},
    {"MatchWidth", M::ScaleWithScreenSize, W::MatchWidthOrHeight, 0, {200, 400}, 96, 0.5f},
    {"MatchHalfway", M::ScaleWithScreenSize, W::MatchWidthOrHeight, 0.5f, {800, 400}, 96, 1.0f},
    {"MatchHeight", M::ScaleWithScreenSize, W::MatchWidthOrHeight, 1, {800, 400}, 96, 0.5f},
    {"MatchBeyondHeightClamps", M::ScaleWithScreenSize, W::MatchWidthOrHeight, 7, {800, 400}, 96, 0.5f},
    {"Expand", M::ScaleWithScreenSize, W::Expand, 0, {800, 400}, 96, 0.5f},
    {"Shrink", M::ScaleWithScreenSize, W::Shrink, 0, {800, 400}, 96, 2.0f},
    {"ConstantPhysicalSize", M::ConstantPhysicalSize, W::MatchWidthOrHeight, 0, {800, 400}, 192, 2.0f},
};
INSTANTIATE_TEST_SUITE_P(Modes, ScalerTable, ::testing::ValuesIn(ScalerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, TheCanvasCoversTheScreenInCanvasUnitsAndFollowsResizes) {
    auto* scaler = canvas->sceneObject().AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.0f;
    auto& corner = CreateUIObject("Corner", canvas->sceneObject());
    corner.SetAnchors({1, 1}, {1, 1});
    corner.SetPivot({1, 1});
    corner.SetSizeDelta({100, 100});
    world.Step();
    // With a weight of 0 the width decides: 540 pixels over 1080 units is 0.5. The canvas is then
    // 960 / 0.5 = 1920 units high.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    EXPECT_EQ(canvas->size(), glm::vec2(1080, 1920));
    EXPECT_NEAR(corner.position().x, 540.0f, 1e-3f);  // pivot at the screen's top-right corner
    EXPECT_NEAR(corner.position().y, 960.0f, 1e-3f);
    glm::vec2 corners[4];
    corner.GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, 490.0f, 1e-3f);  // 100 units are 50 pixels
    Screen::SetSize(1080, 1920);
    // The canvas takes up the new screen size during a frame, so the factor is read after this
    // step.
    world.Step();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
    EXPECT_NEAR(corner.position().x, 1080.0f, 1e-3f);
    // Placing by a screen point lands there, whatever the anchors.
    corner.SetPosition({300, 400});
    EXPECT_NEAR(corner.position().x, 300.0f, 1e-3f);
    EXPECT_NEAR(corner.position().y, 400.0f, 1e-3f);
}

TEST_F(UiTest, RectsFromAnchorsOffsetsAndPivotsBeforeAnyLayout) {
    auto& parent = Box("Parent", {270, 480}, {200, 100});
    auto& child = CreateUIObject("Child", parent.sceneObject());
    child.SetAnchors({0, 0}, {1, 1});
    child.SetOffsetMin({10, 20});
    child.SetOffsetMax({-30, -40});
    // No frame has run: the rectangle comes straight from the parent's 200 by 100. Insets of 10
    // and 30 leave a width of 160, and 20 and 40 leave a height of 40.
    EXPECT_EQ(child.rect().size(), glm::vec2(160, 40));
    EXPECT_EQ(child.offsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(child.offsetMax(), glm::vec2(-30, -40));
    child.SetPivot({0, 0});
    // A rectangle is measured from its pivot, so with the pivot in the bottom-left corner it
    // starts at zero.
    EXPECT_EQ(child.rect().min(), glm::vec2(0, 0));
    // The anchors still stretch with the parent, and the offsets have to make up the difference to
    // give exactly 50.
    child.SetSizeWithCurrentAnchors(Axis::Horizontal, 50);
    EXPECT_FLOAT_EQ(child.size().x, 50);
    parent.SetLocalScale({2, 2, 1});
    parent.SetLocalRotationZ(90);
    // The parent's pivot stays put; its children turn and grow about it.
    EXPECT_NEAR(parent.position().x, 270.0f, 1e-3f);
    glm::vec2 c[4];
    // The bottom-left corner lies at (-100, -50) from the pivot. Scaling by 2 gives (-200, -100),
    // and a quarter turn counterclockwise gives (100, -200).
    parent.GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 270.0f + 100.0f, 1e-3f);  // bottom-left corner after a quarter turn
    EXPECT_NEAR(c[0].y, 480.0f - 200.0f, 1e-3f);
}

// Counts its calls and draws a label. The label's rectangle is measured from the top of the screen
// downwards, unlike the y of the drawn vertices.
struct GuiProbe : Component, ImmediateGuiClient {
    int calls = 0;
    void OnGUI() override {
        ++calls;
        ImmediateGui::Label({10, 10, 100, 50}, "FPS: 60", {30, TextAnchor::UpperLeft, glm::vec4(1)});
    }
};

TEST_F(UiTest, ScreensDrawInAFewBatchesAndMasksAddNone) {
    for (int i = 0; i < 20; ++i) {
        // The boxes are 18 wide and 20 apart, so none overlaps its neighbour.
        auto& b = Box("B" + std::to_string(i), {30.0f + i * 20, 100}, {18, 18});
        b.sceneObject().AddComponent<Image>();
        auto& l = CreateUIObject("L", b.sceneObject());
        l.sceneObject().AddComponent<Text>()->SetText("x");
    }
    UISystem::BuildDrawList();
    EXPECT_EQ(UISystem::DrawCallCount(), 1);  // sprites and glyphs share the atlas page
    auto& view = Box("View", {270, 480}, {200, 200});
    view.sceneObject().AddComponent<Image>();
    view.sceneObject().AddComponent<Mask>();
    Box("Inside", {0, 0}, {50, 50}, &view.sceneObject()).sceneObject().AddComponent<Image>();
    auto* gui = world.scene().CreateObject("Gui").AddComponent<GuiProbe>();
    const auto& list = UISystem::BuildDrawList();
    // The mask cuts quads instead of drawing a stencil: still one call, the label's glyphs included.
    EXPECT_EQ(UISystem::DrawCallCount(), 1);
    // Building the list once asks the client once, without a frame being run.
    EXPECT_EQ(gui->calls, 1);
    // The label's glyphs sit near the top-left corner of the screen.
    const auto& lastVertex = list.vertices.back();
    EXPECT_LT(lastVertex.position.x, 200.0f);
    EXPECT_GT(lastVertex.position.y, 900.0f);
}

}  // namespace

#include "engine/Render/Texture.h"

namespace {

TEST(Sprites, FromATextureKeepItsPixelsAndSlicedImagesKeepTheirBorders) {
    Engine::Texture texture(4, 2);
    texture.SetPixel(0, 0, {255, 0, 0, 255});  // bottom-left
    texture.SetPixel(3, 1, {0, 0, 255, 128});  // top-right, half transparent
    // Four by two pixels at two pixels per unit make a sprite of 2 by 1 units.
    const auto sprite = Engine::Sprite::FromTexture(texture, {1, 1, 1, 1}, 2.0f);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->size(), glm::vec2(2, 1));
    const auto& page = *sprite->page;
    // What the page sends the renderer, the newest write last: the pixel at (u, v) of the page.
    const auto uploads = page.TakeColorUploads();
    auto at = [&](float u, float v) {
        const int x = static_cast<int>(u * page.width()), y = static_cast<int>(v * page.height());
        // Searches from the newest upload back, because a later write covers an earlier one at the
        // same place.
        for (auto it = uploads.rbegin(); it != uploads.rend(); ++it) {
            const auto& r = it->region;
            if (x < r.x || y < r.y || x >= r.x + r.width || y >= r.y + r.height) continue;
            // Pixels are stored row by row from the region's own corner, four bytes each, so the
            // page position is first made relative to the region.
            const auto* p = &it->pixels[(static_cast<std::size_t>(y - r.y) * r.width + (x - r.x)) * 4];
            return glm::u8vec4(p[0], p[1], p[2], p[3]);
        }
        // A place that no upload covers reads as transparent black.
        return glm::u8vec4(0);
    };
    EXPECT_EQ(at(sprite->uv.x, sprite->uv.y), glm::u8vec4(255, 0, 0, 255));
    // Stored premultiplied, so filtering at edges never darkens.
    EXPECT_EQ(at(sprite->uv.z - 0.5f / page.width(), sprite->uv.w - 0.5f / page.height()),
              glm::u8vec4(0, 0, 128, 128));
}

}  // namespace

namespace {

// Collects the quads an image produces, so a test can measure them without a canvas or a draw
// list. The corners are copied into an array type that a vector can hold.
struct Quads : Engine::QuadSink {
    std::vector<std::array<Engine::UIVertex, 4>> quads;
    void Quad(const Engine::AtlasPage&, const Engine::UIVertex (&c)[4]) override {
        quads.push_back({c[0], c[1], c[2], c[3]});
    }
};

TEST_F(UiTest, SlicedImagesKeepTheirBordersAndShrinkThemWhenTooSmall) {
    std::vector<std::uint8_t> pixels(12 * 12 * 4, 255);
    auto& box = Box("Sliced", {200, 200}, {100, 50});
    auto* image = box.sceneObject().AddComponent<Image>();
    image->SetSprite(Sprite::Create("nine", 12, 12, pixels.data(), {4, 4, 4, 4}, 2.0f));
    image->SetType(Image::Type::Sliced);
    Quads q;
    image->Populate(q, glm::vec4(1));
    // Three columns by three rows, listed row by row: index 0 is a corner and index 4 the centre.
    // Within a quad, vertex 2 is diagonally opposite vertex 0.
    ASSERT_EQ(q.quads.size(), 9u);
    EXPECT_FLOAT_EQ(q.quads[0][2].position.x - q.quads[0][0].position.x, 2.0f);  // 4 px at 2 px per unit
    // The rectangle's 100 units minus a border of 2 on each side.
    EXPECT_FLOAT_EQ(q.quads[4][2].position.x - q.quads[4][0].position.x, 96.0f);
    image->SetFillCenter(false);
    // Quads are appended to the sink, so it is emptied before the image is asked again.
    q.quads.clear();
    image->Populate(q, glm::vec4(1));
    EXPECT_EQ(q.quads.size(), 8u);
    box.SetSizeDelta({3, 50});  // narrower than both borders: they share what there is
    q.quads.clear();
    image->Populate(q, glm::vec4(1));
    // The two borders want 2 units each but have 3 between them, so each gets 1.5.
    EXPECT_FLOAT_EQ(q.quads[0][2].position.x - q.quads[0][0].position.x, 1.5f);
    // Simple with preserveAspect fits the sprite inside the rectangle.
    image->SetType(Image::Type::Simple);
    image->SetPreserveAspect(true);
    box.SetSizeDelta({100, 50});
    q.quads.clear();
    image->Populate(q, glm::vec4(1));
    ASSERT_EQ(q.quads.size(), 1u);
    // The sprite is square and the rectangle is 50 high, so the drawn width is 50 as well.
    EXPECT_FLOAT_EQ(q.quads[0][2].position.x - q.quads[0][0].position.x, 50.0f);
}

}  // namespace

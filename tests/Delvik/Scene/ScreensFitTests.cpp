// Every label of every screen, in every language, inside its box at the screen's default size; and the
// pairs of elements that must never overlap.
#include "Delvik/Scene/Hud.h"
#include "Delvik/Scene/Screens.h"
#include "Delvik/Scene/Widgets.h"
#include "Delvik/Systems/Data/Loaders/BlocksLoader.h"
#include "Delvik/Systems/Interaction/BoostsInteractor.h"
#include "Delvik/Systems/Services/BoostersService.h"
#include "Delvik/Systems/Services/SettingsService.h"
#include "Delvik/UI/Common/Dialogs/Scripts/DialogController.h"
#include "Delvik/UI/HUD/HudFixture.h"
#include "Delvik/UI/HUD/Scripts/InstrumentItemController.h"
#include "Delvik/UI/HUD/Scripts/LevelProgressController.h"
#include "Delvik/UI/Perks/Scripts/PerkController.h"

#include "engine/Core/Json.h"
#include "engine/Core/Resources.h"
#include "engine/Core/Template.h"
#include "engine/UI/LocalizedText.h"
#include "engine/UI/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <map>

namespace {

using namespace Engine;
using Delvik::UI::HUD::Scripts::InstrumentItemController;
using Delvik::UI::Perks::Scripts::PerkController;

// Text shown -> the term it came from, in one language, over every table.
std::map<std::string, std::string> TermsByText(const std::string& language) {
    std::map<std::string, std::string> out;
    for (const auto& file :
         std::filesystem::directory_iterator(Resources::Root() / "Resources" / "Localization")) {
        std::ifstream in(file.path());
        // With exceptions off, a file that does not parse yields a discarded value, which is not
        // an object, so it is passed over like a table of another shape instead of ending the
        // test.
        const auto table = nlohmann::json::parse(in, nullptr, false);
        if (!table.is_object()) continue;
        for (const auto& [key, texts] : table.items()) {
            // emplace keeps the first term met for a text. Two terms with the same translation
            // therefore share one name in a failure message, and which one depends on the
            // directory walk, whose order the standard leaves open. The map serves messages alone,
            // so the choice cannot change a verdict.
            if (texts.contains(language) && texts[language].is_string())
                out.emplace(texts[language].get<std::string>(), key);
        }
    }
    return out;
}

// Depth-first search below `o`, which is not tested itself. A child is compared before its own
// descendants, but those descendants come before the next sibling: with children A (holding an X)
// and X, a search for "X" finds the one inside A. The answer is null when nothing matches.
SceneObject* FindChild(SceneObject& o, const std::string& name) {
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        if (o.child(i).name() == name) return &o.child(i);
        if (auto* found = FindChild(o.child(i), name)) return found;
    }
    return nullptr;
}

// Joins the names from just under the topmost object down to `o`. The topmost name is left out, so
// B under A under the root gives "A/B"; it appears when `o` is the root itself.
std::string PathOf(const SceneObject& o) {
    return o.parent() && o.parent()->parent() ? PathOf(*o.parent()) + "/" + o.name() : o.name();
}

// Corners 0 and 2 are taken as opposite ends of the diagonal, so their difference gives width and
// height; this holds for elements that are not rotated. World corners let elements under different
// parents be compared, which their local rects would not.
Rect ScreenRect(const Component& c) {
    glm::vec2 corners[4];
    c.sceneObject().GetComponent<RectTransform>()->GetWorldCorners(corners);
    return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

// The box the laid-out text takes in its label's rectangle: across, each glyph's advance; up and down,
// each line's ascent and descent. Worked out from the glyphs, so it does not take the layout's own word.
Rect TextBox(Text& label) {
    const auto& laid = label.layout();
    // The extremes start inverted so that the first glyph sets all four sides. lowest() is needed
    // because min() of a float is the smallest positive value, and coordinates here can be
    // negative.
    float left = std::numeric_limits<float>::max(), right = std::numeric_limits<float>::lowest();
    float bottom = left, top = right;
    for (const auto& g : laid.glyphs) {
        left = std::min(left, g.pen.x);
        right = std::max(right, g.pen.x + g.font->Advance(g.codepoint, g.size));
        bottom = std::min(bottom, g.pen.y + g.font->Descent(g.size));
        top = std::max(top, g.pen.y + g.font->Ascent(g.size));
    }
    // Without glyphs the extremes are still inverted and mean nothing, so the label's own
    // rectangle stands in, which counts as fitting.
    if (laid.glyphs.empty()) return label.rectTransform().rect();
    return {left, bottom, right - left, top - bottom};
}

// Each side may stick out by half a unit, which absorbs rounding. In a box from 0 to 100, text
// from -0.4 to 100.3 passes and text ending at 100.6 does not.
bool Inside(const Rect& inner, const Rect& outer) {
    constexpr float Slack = 0.5f;
    return inner.x >= outer.x - Slack && inner.y >= outer.y - Slack &&
           inner.x + inner.width <= outer.x + outer.width + Slack &&
           inner.y + inner.height <= outer.y + outer.height + Slack;
}

// The comparisons are strict, so rectangles that merely touch do not overlap: 0 to 10 beside 10 to
// 20 is clear.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Runs each test once per language. SetUp opens the perk screen, booster banner, countdown and
// settings dialog together on one canvas, so a single walk from the canvas reaches the labels of
// them all. A fatal failure in SetUp keeps the test body from running.
class ScreensFitTest : public Testing::HudFixture, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        StartHud();
        // Through the settings, as a player picks it: the level's language sync keeps it from then on.
        const auto language = Delvik::UI::Settings::Scripts::ParseLanguage(GetParam());
        ASSERT_TRUE(language);
        Delvik::Systems::Services::SettingsService::SetLanguage(*language);
        world.Step(2);
        // Without this, a language that failed to take hold would have its tests measure another
        // language's texts and pass under the wrong name.
        ASSERT_EQ(Localization::CurrentLanguage(), GetParam());
        perks->Show();
        auto& banner = Delvik::Scene::BuildBoosterBanner(*canvas, Delvik::Scene::BoosterBannerTop);
        banner.Show({"gold", "Boosters/Icons/gold", "key_booster_gold", "", 2.0f}, 60'000);
        countdown = &Delvik::Scene::BuildGameCountdown(*canvas);
        countdown->Begin(5, [] {});
        Delvik::Scene::BuildSettingsDialog(*canvas).Show();
        // The views opened above get a second and a half of world time before any label is
        // measured.
        world.StepSeconds(1.5);
    }

    // Every active label under `root` whose text leaves its box, across or up and down, wrapping or not,
    // named by screen, term and language.
    void ExpectAllFit(SceneObject& root, const std::string& screen) {
        const auto terms = TermsByText(GetParam());
        std::vector<Text*> labels;
        root.GetComponentsInChildren(labels);
        for (auto* label : labels) {
            // Empty and inactive labels are skipped, so a view must be shown before this call for
            // its labels to count.
            if (label->text().empty() || !label->sceneObject().activeInHierarchy()) continue;
            // The name for the message is found in three steps: the label's own term if it has a
            // LocalizedText, else the term whose translation equals the text, else the text
            // itself, as for a plain number.
            std::string term = label->text();
            if (auto* l = label->sceneObject().GetComponent<LocalizedText>())
                term = l->term();
            else if (auto it = terms.find(label->text()); it != terms.end())
                term = it->second;
            const Rect box = label->rectTransform().rect();
            const Rect text = TextBox(*label);
            // Both verdicts are required: the label's own and the one measured from its glyphs,
            // which are in the same local space as its rect. The check is non-fatal, so one run
            // lists each overflowing label. The size printed includes the layout's scale: font
            // size 40 at scale 0.75 shows as 30.
            EXPECT_TRUE(label->fits() && Inside(text, box))
                << "screen " << screen << ", term " << term << ", language " << GetParam() << ": \""
                << label->text() << "\" overflows " << PathOf(label->sceneObject()) << " at size "
                << label->fontSize() * label->layout().scale << " ("
                << (label->wrap() ? "wrapping" : "one line") << ", text " << text.width << " x "
                << text.height << " in " << box.width << " x " << box.height << ")";
        }
    }

    // Set by SetUp and not owned here. The overlap test reads its rectangle.
    Delvik::UI::Ads::Scripts::AdvCountdownTimerController* countdown = nullptr;
};

TEST_P(ScreensFitTest, EveryLabelFitsItsBox) {
    ExpectAllFit(*canvas, "game");
    // Every dialog the data can raise, each with its own texts and action icon.
    struct DialogCase {
        // The title is a term, translated when the dialog is built and also used as the screen
        // name in messages; body and action hold text that is already translated.
        std::string title, body, action;
        std::shared_ptr<Sprite> icon;
    };
    std::vector<DialogCase> dialogs;
    const auto& continueText = Localization::Get("key_action_continue");
    for (const auto& instrument : instruments().GetInstruments()) {
        for (const auto& step : instrument.levels) {
            // A level without a message term adds no dialog.
            if (!step.dialogMessageTerm.empty())
                dialogs.push_back({"key_dialog_new_instrument", Localization::Get(step.dialogMessageTerm),
                                   continueText, nullptr});
        }
    }
    for (const auto& type : Delvik::Systems::Data::Loaders::BlocksLoader::LoadBlocks()) {
        if (!type->isItem)
            dialogs.push_back(
                {"key_dialog_new_resource", Localization::Get(type->nameTerm), continueText, nullptr});
    }
    const auto advertisement = Sprite::Load("UI/Icons/Advertisement");
    // A null icon would turn the booster cases into dialogs without a picture, like the ones
    // above, and the case with an icon would go unmeasured.
    ASSERT_TRUE(advertisement);
    for (const auto& booster : level->BoostersService()->GetBoosters()) {
        dialogs.push_back({"key_booster_title",
                           fmt::format(fmt::runtime(Localization::Get("key_booster_body_placeholder")),
                                       booster.multiplier, Localization::Get(booster.label),
                                       Delvik::Systems::Interaction::BoostsInteractor::FormatDuration(180)),
                           Localization::Get("key_action_take_free"), advertisement});
    }
    const auto* t = Templates::Load(Delvik::Scene::DialogTemplate);
    ASSERT_TRUE(t);
    // The bodies collected above are in the language current at that moment and the titles are
    // translated below, so the language has to be the tested one still.
    ASSERT_EQ(Localization::CurrentLanguage(), GetParam());
    for (const auto& d : dialogs) {
        auto* dialog =
            Instantiate(*t, canvas)->GetComponent<Delvik::UI::Common::Dialogs::Scripts::DialogController>();
        dialog->SetTitle(Localization::Get(d.title))
            .SetBody(d.body)
            .SetAction(d.action, d.icon, [] {})
            .Show();
        // Each dialog is measured alone: it gets a second to open, is destroyed after the check,
        // and one more step passes before the next one is raised.
        world.StepSeconds(1.0);
        ExpectAllFit(dialog->sceneObject(), d.title);
        Destroy(dialog->sceneObject());
        world.Step();
    }
}

TEST_P(ScreensFitTest, CaptionsKeepClearOfTheirNeighbours) {
    auto* perksButton = hud.perksButton;
    ASSERT_TRUE(perksButton);
    auto& caption = *FindChild(perksButton->sceneObject(), "Caption")->GetComponent<Text>();
    auto& icon = *FindChild(perksButton->sceneObject(), "Icon")->GetComponent<Image>();
    const auto& laid = caption.layout();
    // front() is read below, so at least one glyph is required.
    ASSERT_FALSE(laid.glyphs.empty());
    // The caption's ink starts to the right of the icon.
    const Rect box = ScreenRect(caption);
    // Turns a glyph position from the caption's local space into world space by the ratio of the
    // two widths. With a local rect starting at -50 and 100 wide, shown at 200 and 200 wide, a pen
    // at -40 lands at 200 + 10 * 2 = 220.
    const float inkLeft = box.x + (laid.glyphs.front().pen.x - caption.rectTransform().rect().x) *
                                      (box.width / caption.rectTransform().rect().width);
    const Rect iconRect = ScreenRect(icon);
    EXPECT_GE(inkLeft, iconRect.x + iconRect.width - 1.0f)
        << "the Perks caption runs over its icon in " << GetParam();
    // The caption's ink ends before the button's rim.
    const float inkRight =
        box.x + (laid.glyphs.front().pen.x + laid.width - caption.rectTransform().rect().x) *
                    (box.width / caption.rectTransform().rect().width);
    const Rect buttonRect = ScreenRect(*perksButton);
    // The last twentieth of the button's width is kept free as its rim: a button at 180 that is
    // 180 wide lets the ink reach 351.
    EXPECT_LE(inkRight, buttonRect.x + buttonRect.width * 0.95f)
        << "the Perks caption runs to the button's edge in " << GetParam();
    // The perk screen's close button, which overhangs the panel's corner, stays on the screen's sides.
    auto* close = FindChild(perks->sceneObject(), "Close");
    ASSERT_TRUE(close);
    const Rect closeRect = ScreenRect(*close->GetComponent<RectTransform>());
    const Rect screen = ScreenRect(*canvas->GetComponent<RectTransform>());
    EXPECT_LE(closeRect.x + closeRect.width, screen.x + screen.width + 0.5f)
        << "the perk screen's close button is cut at the right edge";
    // The countdown stays clear of the level caption as the caption rides down the bar, level by level.
    auto* levelCaption = FindChild(hud.level->sceneObject(), "Caption");
    ASSERT_TRUE(levelCaption);
    auto* progress = hud.level->levelProgressController.Get();
    ASSERT_TRUE(progress);
    const int depth = level->MapService()->CurrentState()->depth;
    // Both ends are included, so a map 50 layers deep is checked at 51 positions, the finished
    // level among them.
    for (int layer = 0; layer <= depth; ++layer) {
        progress->SetProgress(layer);
        // The step comes between setting the progress and reading the rectangles, so that the
        // caption is measured at its new place.
        world.Step();
        EXPECT_FALSE(
            Overlap(ScreenRect(*countdown), ScreenRect(*levelCaption->GetComponent<RectTransform>())))
            << "the countdown covers the level caption at level " << layer << " in " << GetParam();
    }
}

// Each instrument card and perk row at every level of the packaged data, up to its largest price and value
// change and its "MAX", with the counters and the level caption at their largest numbers.
TEST_P(ScreensFitTest, EveryLevelOfTheDataFits) {
    // 2147483647, ten digits, the longest a counter of this type can show.
    constexpr auto Most = std::numeric_limits<std::int32_t>::max();
    player().SetGold(Most);
    player().SetDiamonds(Most);
    auto* progress = hud.level->levelProgressController.Get();
    ASSERT_TRUE(progress);
    progress->SetProgress(level->MapService()->CurrentState()->depth);
    world.Step();
    ExpectAllFit(*canvas, "game, largest numbers");

    std::vector<InstrumentItemController*> cards;
    canvas->GetComponentsInChildren(cards);
    std::vector<PerkController*> rows;
    canvas->GetComponentsInChildren(rows);
    auto cardOf = [&](const std::string& id) -> SceneObject& {
        // Cards with no instrument are passed over before their id is read.
        const auto it = std::find_if(cards.begin(), cards.end(),
                                     [&](auto* c) { return c->instrument() && c->instrument()->id == id; });
        EXPECT_NE(it, cards.end()) << id;
        return (*it)->sceneObject();
    };
    auto rowOf = [&](const std::string& id) -> SceneObject& {
        const auto it =
            std::find_if(rows.begin(), rows.end(), [&](auto* r) { return r->perk() && r->perk()->id == id; });
        EXPECT_NE(it, rows.end()) << id;
        return (*it)->sceneObject();
    };
    for (const auto& instrument : instruments().GetInstruments()) {
        for (std::size_t step = 0; step < instrument.levels.size(); ++step) {
            // Step 0 is the level the game starts with, so an instrument with three levels is
            // measured three times and upgraded twice. The perk loop below counts the same way,
            // and runs once its instrument has reached the last level.
            if (step > 0) Upgrade(instrument.id, 1);
            world.Step();
            ExpectAllFit(cardOf(instrument.id), instrument.id + " card at level " + std::to_string(step));
        }
        for (const auto& perk : instrument.perks) {
            for (std::size_t step = 0; step < perk.levels.size(); ++step) {
                if (step > 0) instruments().UpgradePerk(instrument, perk);
                world.Step();
                ExpectAllFit(rowOf(perk.id), perk.id + " row at level " + std::to_string(step));
            }
        }
    }
}

// The language becomes the last part of the test's name, where the framework accepts letters,
// digits and underscores and requires each name to be different.
INSTANTIATE_TEST_SUITE_P(Languages, ScreensFitTest, testing::ValuesIn(Localization::Languages()),
                         [](const auto& info) { return info.param; });

}  // namespace

/*
 * Drives the perks screen inside a simulated heads-up display and reads back what the player would
 * see: value texts, price texts, button states and group visibility. Tests change diamonds or
 * levels through the player and instruments services, whose update events make a shown screen
 * redraw its rows. The helpers look rows up by id and report levels from the service, so the drawn
 * state can be compared with the stored one. The order matters: StartHud comes first, and groups
 * and rows can be looked up after the first showing, which builds them.
 */
#include "Delvik/UI/HUD/HudFixture.h"

#include "Delvik/Systems/Data/Loaders/InstrumentsLoader.h"
#include "Delvik/Systems/Managers/GameManager.h"
#include "Delvik/Systems/Services/PrefsService.h"
#include "Delvik/Systems/Services/SettingsService.h"
#include "Delvik/UI/Perks/Scripts/ItemAnimator.h"
#include "Delvik/UI/Perks/Scripts/PerkController.h"

#include <gmock/gmock.h>

namespace {

using namespace Delvik::UI::Perks::Scripts;
using Delvik::Systems::Services::InstrumentsService;
using Delvik::Systems::Services::PrefsService;
using Delvik::Systems::Services::SettingsService;
using Delvik::UI::Settings::Scripts::Languages;
using testing::ElementsAre;

class PerksScreenTest : public Testing::HudFixture {
protected:
    // The screen shown and its pop-in over.
    void Open() {
        perks->Show();
        world.StepSeconds(1.5);
    }
    // Pairs groups with instruments by position: group i belongs to instrument i, so the screen
    // has to build its groups in the order of the data. Before the first showing the group list is
    // empty and at() throws.
    PerkGroupController& Group(const std::string& id) {
        const auto groups = perks->Groups();
        const auto& all = instruments().GetInstruments();
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].id == id) return *groups.at(i);
        }
        throw std::runtime_error("no group for " + id);
    }
    // Matches by perk id, so the order of the rows does not matter. It throws instead of returning
    // null, so a mistyped id ends the test with a readable message. Tests keep the returned
    // reference across redraws, which relies on rows being updated in place.
    PerkController& Row(const std::string& instrument, const std::string& perk) {
        for (auto* row : Group(instrument).Rows()) {
            if (row->perk()->id == perk) return *row;
        }
        throw std::runtime_error("no row for " + perk);
    }
    // Plain value texts, drawn again by a change of the balance.
    void PlainValues() {
        for (auto* group : perks->Groups()) {
            for (auto* row : group->Rows()) row->upgradePlaceholder = "{0} -> {1}";
        }
        // Writing back the same balance changes no amount but still raises the player's update,
        // which redraws the rows with the new placeholder. The screen must be shown at this point,
        // because a hidden one does not redraw.
        player().SetDiamonds(player().PlayerState().diamonds);
    }
    static std::string Value(PerkController& row) { return row.upgradeLabel->text(); }
    static std::string Price(PerkController& row) { return row.upgradeButton->title->text(); }
    static bool Live(PerkController& row) { return row.upgradeButton->IsInteractable(); }
    // Reads the service and not the label, so it tells what was really bought. The perk needs a
    // saved state, as the result is dereferenced; a perk id the instrument lacks gives -1.
    int PerkLevel(const std::string& instrument, const std::string& perk) {
        const auto& i = InstrumentById(instrument);
        for (const auto& p : i.perks) {
            if (p.id == perk) return instruments().FindPerkState(i, p)->level;
        }
        return -1;
    }
    // Goes straight to the service, past the button, so no diamonds are taken. Calls beyond the
    // top level have no effect, which lets tests pass 99 to mean "to the top". A perk id the
    // instrument lacks raises nothing.
    void RaisePerk(const std::string& instrument, const std::string& perk, int times) {
        const auto& i = InstrumentById(instrument);
        for (const auto& p : i.perks) {
            if (p.id != perk) continue;
            for (int k = 0; k < times; ++k) instruments().UpgradePerk(i, p);
        }
    }
};

TEST_F(PerksScreenTest, ItIsBuiltAtItsFirstShowingWithOneGroupPerInstrumentAndOneRowPerPerk) {
    StartHud();
    EXPECT_TRUE(perks->Groups().empty()) << "hidden: not built yet";
    Open();
    // The sizes must agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(perks->Groups().size(), instruments().GetInstruments().size());
    for (std::size_t i = 0; i < perks->Groups().size(); ++i) {
        EXPECT_EQ(perks->Groups()[i]->Rows().size(), instruments().GetInstruments()[i].perks.size());
    }
    EXPECT_EQ(Group("pickaxe").title->text(), "Pickaxe");
    EXPECT_EQ(Row("pickaxe", "pickaxe_crit_chance").title->text(), "Critical chance");
    EXPECT_TRUE(Row("pickaxe", "pickaxe_crit_chance").upgradeButton->icon->sceneObject().activeSelf());
    EXPECT_EQ(world.log().CountContaining("No LevelManager"), 0);
}

TEST_F(PerksScreenTest, ValuesShowAsWholePercentagesOrPlainNumbers) {
    StartHud();
    Open();
    PlainValues();
    // The text is the current value, then the next level's: at level 0 that is 0% and 5%, and one
    // raise moves it on to 5% and 10%.
    EXPECT_EQ(Value(Row("pickaxe", "pickaxe_crit_chance")), "0% -> 5%");
    RaisePerk("pickaxe", "pickaxe_crit_chance", 1);
    // No second PlainValues is needed: the upgrade raises the instruments' update and the row
    // redraws by itself.
    EXPECT_EQ(Value(Row("pickaxe", "pickaxe_crit_chance")), "5% -> 10%");
    EXPECT_EQ(Value(Row("pickaxe", "pickaxe_crit_damage")), "50% -> 75%");
    EXPECT_EQ(Value(Row("pickaxe", "pickaxe_gold_extra")), "1 -> 2");
    // After one raise the current value is that of level 1, 1.2, which shows that plain numbers
    // keep their decimal.
    RaisePerk("stickman", "stickman_speed", 1);
    EXPECT_EQ(Value(Row("stickman", "stickman_speed")), "1.2 -> 1.4");
}

TEST_F(PerksScreenTest, TheBuyButtonIsLiveExactlyWhenTheDiamondsCoverTheNextPrice) {
    StartHud();
    Open();
    auto& row = Row("pickaxe", "pickaxe_crit_chance");
    // The price listed at level 1 is what going from level 0 to level 1 costs.
    const int price = PerkPrice("pickaxe", "pickaxe_crit_chance", 1);
    EXPECT_EQ(Price(row), std::to_string(price));
    // The values sit on both sides of the price, since covering it exactly is enough. The last
    // one, -1, follows a live button, so it also checks that the button goes dead again.
    for (const auto& [diamonds, live] :
         {std::pair{0, false}, {price - 1, false}, {price, true}, {price + 1, true}, {-1, false}}) {
        SCOPED_TRACE(diamonds);
        player().SetDiamonds(diamonds);
        EXPECT_EQ(Live(row), live);
    }
}

// The perks of an instrument the player does not own show, but cannot be bought until it is owned,
// as the perks button's badge ignores them.
TEST_F(PerksScreenTest, PerksOfAnInstrumentNotYetOwnedCannotBeBought) {
    StartHud();
    // Plenty of diamonds, so a dead button can only come from the missing ownership.
    player().SetDiamonds(1000);
    Open();
    ASSERT_FALSE(instruments().FindState(InstrumentById("shovel"))->isAvailable);
    auto& row = Row("shovel", "shovel_spawn_speed");
    EXPECT_FALSE(Live(row));
    const int level = PerkLevel("shovel", "shovel_spawn_speed");
    Click(*row.upgradeButton);
    // Two frames give a delayed purchase the chance to show before level and balance are compared.
    world.Step(2);
    EXPECT_EQ(PerkLevel("shovel", "shovel_spawn_speed"), level);
    EXPECT_EQ(player().PlayerState().diamonds, 1000);

    Upgrade("shovel", 1);
    // The same row turns live without reopening the screen, because the unlock redraws it.
    EXPECT_TRUE(Live(row));
    EXPECT_TRUE(Live(Row("pickaxe", "pickaxe_crit_chance")));
}

TEST_F(PerksScreenTest, APerkAtItsTopLevelReadsMaxOnBothTextsWithADeadButtonAndItsIcon) {
    StartHud();
    Open();
    RaisePerk("pickaxe", "pickaxe_crit_chance", 99);
    // The balance is raised so that the dead button below is explained by the top level and not by
    // a lack of diamonds.
    player().SetDiamonds(100000);
    auto& row = Row("pickaxe", "pickaxe_crit_chance");
    EXPECT_EQ(Value(row), "MAX");
    EXPECT_EQ(Price(row), "MAX");
    EXPECT_FALSE(Live(row));
    EXPECT_TRUE(row.upgradeButton->icon->sceneObject().activeSelf());
    // Another perk of the same instrument stays live: reaching the top is a matter of one row, not
    // of its group.
    EXPECT_TRUE(Live(Row("pickaxe", "pickaxe_crit_damage")));
}

TEST_F(PerksScreenTest, BuyingRaisesThePerkThenTakesThePriceAndRedrawsAfterEach) {
    StartHud();
    Open();
    const int first = PerkPrice("pickaxe", "pickaxe_crit_chance", 1);
    const int second = PerkPrice("pickaxe", "pickaxe_crit_chance", 2);
    const int diamonds = first + second - 1;  // the first level, and one short of the second
    player().SetDiamonds(diamonds);
    auto& row = Row("pickaxe", "pickaxe_crit_chance");
    std::vector<std::tuple<int, int, bool>> seen;  // level, diamonds and the live button at each redraw
    // Records the level, the balance and the button together, so each entry is a snapshot of one
    // moment in the purchase.
    const auto note = [&] {
        seen.emplace_back(PerkLevel("pickaxe", "pickaxe_crit_chance"), player().PlayerState().diamonds,
                          Live(row));
    };
    // Subscribed after Open, so the screen's own handlers are already in place. The snapshots
    // count on the row having been redrawn before note runs: the second one expects the button to
    // be dead already.
    instruments().OnStateUpdate.Subscribe(note);
    player().OnStateUpdate.Subscribe(note);

    Click(*row.upgradeButton);
    // The first entry comes from the upgrade, with the balance still whole; the second from the
    // payment. What is left is first + second - 1 - first = second - 1, one short of the next
    // level, so the button goes dead.
    EXPECT_THAT(seen, ElementsAre(std::tuple{1, diamonds, true}, std::tuple{1, diamonds - first, false}));
    EXPECT_THAT(Played(), ElementsAre(SfxName(SfxKey::UiItemPurchase)));
    EXPECT_EQ(Price(row), std::to_string(second));
    // Written at once (without a flush): a perk upgrade is not left to the autosave.
    const auto saved = PrefsService::GetSerializable<Delvik::Systems::Data::Models::InstrumentsState>(
        InstrumentsService::PrefInstrumentsState, {});
    // Index 0 twice is the pickaxe and its critical chance. With nothing saved the list would be
    // the empty default and at() would throw.
    EXPECT_EQ(saved.instrumentStates.at(0).perkStates.at(0).level, 1);
}

TEST_F(PerksScreenTest, APerkThatCannotBeRaisedCostsNothing) {
    StartHud();
    Open();
    player().SetDiamonds(50);
    const auto& pickaxe = InstrumentById("pickaxe");
    const auto& crit = pickaxe.perks.at(0);
    RaisePerk("pickaxe", crit.id, 99);
    // The level list includes level 0, so the highest level is one less than its size: a list of
    // six entries ends at level 5.
    const int top = static_cast<int>(crit.levels.size()) - 1;
    perks->UpgradePerk(pickaxe, crit, top);  // already there
    perks->UpgradePerk(pickaxe, crit, top + 1);
    // A copy with valid levels but an id that has no saved state, so the refusal comes from the
    // missing state and not from the level asked for.
    auto ghost = crit;
    ghost.id = "ghost";
    perks->UpgradePerk(pickaxe, ghost, 1);
    EXPECT_EQ(player().PlayerState().diamonds, 50);
    EXPECT_TRUE(world.log().Contains("cant find state for perk $ghost"));
}

TEST_F(PerksScreenTest, UnavailableGroupsHideUntilTheirInstrumentUnlocksAndStillCountInTheStagger) {
    StartHud();
    perks->hideUnavailable = true;
    // Show is called directly because Open would run 1.5 s, past the pop-in timed below.
    perks->Show();
    world.Step(2);
    EXPECT_TRUE(Group("pickaxe").sceneObject().activeSelf());
    EXPECT_FALSE(Group("shovel").sceneObject().activeSelf());
    // The anvil is the third group: its pop-in starts 0.7 s after the showing and is over at 0.8 s.
    Upgrade("anvil", 1);
    auto* anvil = Group("anvil").sceneObject().GetComponent<ItemAnimator>();
    auto* alpha = anvil->container->sceneObject().GetComponent<Engine::CanvasGroup>();
    EXPECT_TRUE(Group("anvil").sceneObject().activeSelf());
    // With the two frames above, about 0.63 s have passed since the showing, still before the
    // start at 0.7 s. The next 0.3 s bring it to about 0.93 s, after the end at 0.8 s. Unlocking
    // the anvil does not restart its delay.
    world.StepSeconds(0.6);
    EXPECT_FLOAT_EQ(alpha->alpha(), 0.0f);
    world.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(alpha->alpha(), 1.0f);
    EXPECT_FALSE(Group("shovel").sceneObject().activeSelf());
}

TEST_F(PerksScreenTest, HidingSlidesTheScreenOutResumesTheGameAndStopsItsRedraws) {
    StartHud();
    Open();
    int hidden = 0;
    perks->OnHide.Subscribe([&] { ++hidden; });
    // Paused by hand, since opening the screen does not do it; otherwise the resume could not be
    // seen.
    game->PauseGame(true);
    Click(*perks->closeButton);
    // OnHide is raised by the click itself, before the slide has run; the object is switched off
    // once the slide is over.
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(game->IsPaused()) << "hiding resumes even though showing never paused";
    EXPECT_FLOAT_EQ(Engine::Time::timeScale(), 1.0f);
    world.StepSeconds(0.3);
    EXPECT_FALSE(perks->sceneObject().activeSelf());

    auto& row = Row("pickaxe", "pickaxe_crit_chance");
    // Ten diamonds cover the price, as the reopened screen shows, so the dead button is what was
    // drawn before hiding.
    player().SetDiamonds(10);
    EXPECT_FALSE(Live(row)) << "a hidden screen does not redraw";
    Open();
    EXPECT_TRUE(Live(row)) << "it redraws when shown again";
}

TEST_F(PerksScreenTest, ALanguageChangeWhileHiddenReTranslatesGroupsAndRowsAtOnce) {
    StartHud();
    Open();
    RaisePerk("pickaxe", "pickaxe_gold_extra", 99);
    perks->Hide();
    // The slide must be over, so that the language changes while the screen is really inactive.
    // Unlike a balance change, it has to reach the texts even then.
    world.StepSeconds(0.3);
    SettingsService::SetLanguage(Languages::Russian);
    EXPECT_EQ(Group("pickaxe").title->text(), Engine::Localization::Get("key_instrument_pickaxe"));
    // Without this, a language switch that did nothing would pass: label and lookup would both
    // still be English.
    EXPECT_NE(Group("pickaxe").title->text(), "Pickaxe");
    EXPECT_EQ(Row("pickaxe", "pickaxe_crit_chance").title->text(),
              Engine::Localization::Get("key_perk_pickaxe_crit_chance"));
    EXPECT_EQ(Value(Row("pickaxe", "pickaxe_gold_extra")), "МАКС");
}

TEST_F(PerksScreenTest, PerksWithoutASavedStateReadAsLevelZeroAndCannotBeBought) {
    // The altered state is stored before StartHud, so that the services load it when they start.
    auto stored = InstrumentsService::CreateInitialState(
        Delvik::Systems::Data::Loaders::InstrumentsLoader::LoadInstruments());
    // Renaming an id leaves a state that matches no perk, and a perk without a state. The next
    // line does the same to a whole instrument.
    stored.instrumentStates[0].perkStates[0].perkId = "retired_perk";
    stored.instrumentStates[1].instrumentId = "spade";
    PrefsService::SetSerializable(InstrumentsService::PrefInstrumentsState, stored);
    StartHud();
    player().SetDiamonds(100);
    Open();
    PlainValues();

    auto& orphan = Row("pickaxe", "pickaxe_crit_chance");
    EXPECT_EQ(Value(orphan), "0% -> 5%");
    EXPECT_FALSE(Live(orphan));
    // A neighbour with its state intact can still be bought, so the balance is not what stops the
    // orphan.
    EXPECT_TRUE(Live(Row("pickaxe", "pickaxe_crit_damage")));
    for (auto* row : Group("shovel").Rows()) EXPECT_FALSE(Live(*row));
    Click(*orphan.upgradeButton);
    EXPECT_EQ(player().PlayerState().diamonds, 100);
}

TEST_F(PerksScreenTest, WithoutALevelTheScreenFailsClearlyAndShowsNothing) {
    // StartHud is not called, so there is no level, and the screen is built straight onto the
    // canvas.
    perks = &Delvik::Scene::BuildPerksScreen(*canvas);
    perks->Show();
    world.Step(3);
    EXPECT_TRUE(world.log().Contains("No LevelManager found on scene"));
    EXPECT_TRUE(perks->Groups().empty());
}

}  // namespace

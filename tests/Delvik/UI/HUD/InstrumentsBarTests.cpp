/*
 * Tests the bar that sells instrument upgrades and the button beside it that opens the perk
 * screen. Each instrument has a row whose button follows the gold balance, and a purchase goes
 * from the button through the bar to the player and instruments services, whose change events
 * redraw the rows. The perks button slides the bar out of view and the closing screen brings it
 * back, both over time, so those tests step to moments around each change. Tests that need
 * something in place before the level starts build the display themselves or store the saved state
 * first.
 */
#include "Delvik/UI/HUD/HudFixture.h"

#include "Delvik/Systems/Data/Loaders/InstrumentsLoader.h"
#include "Delvik/Systems/Services/PrefsService.h"
#include "Delvik/Systems/Services/SettingsService.h"
#include "Delvik/UI/HUD/Scripts/InstrumentsAnimator.h"

#include <gmock/gmock.h>

#include <limits>

namespace {

using namespace Delvik::UI::HUD::Scripts;
using Delvik::Systems::Services::InstrumentsService;
using Delvik::Systems::Services::PrefsService;
using Delvik::Systems::Services::SettingsService;
using Delvik::UI::Settings::Scripts::Languages;
using testing::ElementsAre;

class InstrumentsBarTest : public Testing::HudFixture {
protected:
    InstrumentItemController& Row(const std::string& id) {
        for (auto* item : hud.instruments->Items()) {
            // A row may not hold an instrument, so that is checked before its id is read. A
            // missing row throws, which fails the test with the id in the message instead of
            // handing back a reference to nothing.
            if (item->instrument() && item->instrument()->id == id) return *item;
        }
        throw std::runtime_error("no row for " + id);
    }
    // Plain value texts, drawn again by a change of the balance.
    void PlainValues() {
        for (auto* item : hud.instruments->Items()) item->upgradePlaceholder = "{0} -> {1}";
        // Changing the placeholder alone does not redraw a row. Setting the gold to the amount it
        // already has still announces a change, and that redraws every row while leaving the
        // balance as it was.
        player().SetGold(player().PlayerState().gold);
    }
    static std::string Value(InstrumentItemController& row) { return row.upgradeLabel->text(); }
    static std::string Price(InstrumentItemController& row) { return row.upgradeButton->title->text(); }
    static bool Live(InstrumentItemController& row) { return row.upgradeButton->IsInteractable(); }
    // Needs a saved state for the id, because the result of FindState is used without a check.
    int LevelOf(const std::string& id) { return instruments().FindState(InstrumentById(id))->level; }
    Engine::RectTransform& BarRect() const {
        return *hud.instruments->sceneObject().GetComponent<Engine::RectTransform>();
    }
    bool BarShown() const { return hud.instruments->sceneObject().activeSelf(); }
};

TEST_F(InstrumentsBarTest, EveryInstrumentGetsARowInDataOrderWithTheButtonNameTheHintsLookFor) {
    perks = &Delvik::Scene::BuildPerksScreen(*canvas);
    hud = Delvik::Scene::BuildHud(*canvas, *perks);
    // Added before the level starts, because the bar clears out its placeholder children when it
    // builds the rows.
    Engine::CreateUIObject("Placeholder", hud.instruments->sceneObject());
    StartLevel();

    std::vector<std::string> ids, buttons;
    for (auto* item : hud.instruments->Items()) {
        ids.push_back(item->instrument()->id);
        buttons.push_back(item->upgradeButton->sceneObject().name());
    }
    EXPECT_THAT(ids, ElementsAre("pickaxe", "shovel", "anvil", "tnt", "stickman"));
    EXPECT_THAT(buttons, ElementsAre("UpgradeButton_pickaxe", "UpgradeButton_shovel", "UpgradeButton_anvil",
                                     "UpgradeButton_tnt", "UpgradeButton_stickman"));
    EXPECT_FALSE(hud.instruments->sceneObject().FindChild("Placeholder")) << "placeholders go";
    EXPECT_TRUE(world.scene().Find("UpgradeButton_shovel")) << "a locked instrument has its row too";
    EXPECT_EQ(Row("pickaxe").title->text(), "Pickaxe");
    EXPECT_TRUE(Row("pickaxe").upgradeButton->icon->sceneObject().activeSelf()) << "the gold icon";
}

TEST_F(InstrumentsBarTest, TheUpgradeButtonIsLiveExactlyWhenTheGoldCoversTheNextPrice) {
    StartHud();
    PlainValues();
    EXPECT_EQ(Value(Row("pickaxe")), "1 -> 2");
    EXPECT_EQ(Price(Row("pickaxe")), "15");
    EXPECT_EQ(Value(Row("shovel")), "0 -> 4");

    struct Case {
        int gold;
        bool pickaxe, shovel;
    };
    // The amounts sit on both sides of each price: 14 and 15 around the pickaxe's 15, 99 and 100
    // around the shovel's 100. Having exactly the price is enough, and a negative balance buys
    // nothing.
    const Case cases[] = {{0, false, false}, {14, false, false}, {15, true, false},
                          {99, true, false}, {100, true, true},  {-5, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gold);
        player().SetGold(c.gold);
        EXPECT_EQ(Live(Row("pickaxe")), c.pickaxe);
        EXPECT_EQ(Live(Row("shovel")), c.shovel);
    }
}

TEST_F(InstrumentsBarTest, AtTheTopLevelBothTextsReadMaxAndTheButtonStaysDead) {
    StartHud();
    // More upgrades than the instrument has levels, so it ends at the top however many the data
    // holds; the calls beyond that leave it there.
    Upgrade("stickman", 99);
    // The largest balance possible, so that lack of gold cannot be the reason the button is dead.
    player().SetGold(std::numeric_limits<std::int32_t>::max());
    auto& row = Row("stickman");
    EXPECT_EQ(Value(row), "MAX");
    EXPECT_EQ(Price(row), "MAX");
    EXPECT_FALSE(Live(row));
    EXPECT_TRUE(row.upgradeButton->icon->sceneObject().activeSelf()) << "it keeps the currency icon";

    SettingsService::SetLanguage(Languages::Russian);
    EXPECT_EQ(Value(row), "МАКС");
    EXPECT_EQ(Price(row), "МАКС");
    EXPECT_EQ(Row("pickaxe").title->text(), Engine::Localization::Get("key_instrument_pickaxe"));
    EXPECT_NE(Row("pickaxe").title->text(), "Pickaxe");
    EXPECT_EQ(Price(Row("pickaxe")), "15") << "prices are drawn again unchanged";
}

TEST_F(InstrumentsBarTest, APurchaseTakesTheGoldFirstThenRaisesTheLevelAndSounds) {
    StartHud();
    player().SetGold(20);
    // Both services write into the one list, so it records the order between their events as well
    // as the values seen at each.
    std::vector<std::pair<int, int>> seen;  // gold and level at each change
    instruments().OnStateUpdate.Subscribe(
        [&] { seen.emplace_back(player().PlayerState().gold, LevelOf("pickaxe")); });
    player().OnStateUpdate.Subscribe(
        [&] { seen.emplace_back(player().PlayerState().gold, LevelOf("pickaxe")); });

    Click(*Row("pickaxe").upgradeButton);
    // The price of 15 leaves 5 of the 20. The player's event comes first, with the level still at
    // 0, and the instruments' event follows with the level at 1, so a listener to the first sees
    // the gold gone before the level has risen.
    EXPECT_THAT(seen, ElementsAre(std::pair{5, 0}, std::pair{5, 1}));
    EXPECT_THAT(Played(), ElementsAre(SfxName(SfxKey::UiItemPurchase)));
    // The next price is 40 and only 5 gold is left, so the purchase itself turns the button dead.
    EXPECT_EQ(Price(Row("pickaxe")), "40");
    EXPECT_FALSE(Live(Row("pickaxe")));

    // A dead button buys nothing.
    Click(*Row("pickaxe").upgradeButton);
    EXPECT_EQ(LevelOf("pickaxe"), 1);
    EXPECT_EQ(player().PlayerState().gold, 5);
}

TEST_F(InstrumentsBarTest, BuyingTheFirstLevelOfALockedInstrumentUnlocksIt) {
    StartHud();
    const auto& shovel = InstrumentById("shovel");
    ASSERT_FALSE(instruments().FindState(shovel)->isAvailable);
    player().SetGold(100);
    Click(*Row("shovel").upgradeButton);
    EXPECT_TRUE(instruments().FindState(shovel)->isAvailable);
    // The whole 100 is taken: unlocking costs the price of the first level and nothing on top.
    EXPECT_EQ(player().PlayerState().gold, 0);
}

TEST_F(InstrumentsBarTest, PricesOfLevelsTheDataDoesNotHaveAreNeverPaid) {
    StartHud();
    player().SetGold(1000);
    const auto& pickaxe = InstrumentById("pickaxe");
    // The second argument is the index of the level to buy. The size of the list is one past its
    // last entry and -1 lies before its first, so both are refused with a message and no gold is
    // taken.
    hud.instruments->UpgradeInstrument(pickaxe, static_cast<int>(pickaxe.levels.size()));
    hud.instruments->UpgradeInstrument(pickaxe, -1);
    EXPECT_EQ(world.log().CountContaining("has no level"), 2);
    // Index 1 is the next level for a new pickaxe and costs 15, so 1000 becomes 985. Asking for it
    // again is refused because the pickaxe is already at that level, which keeps a late second
    // press from paying twice.
    hud.instruments->UpgradeInstrument(pickaxe, 1);
    EXPECT_EQ(player().PlayerState().gold, 985);
    hud.instruments->UpgradeInstrument(pickaxe, 1);  // a second press of a stale button
    EXPECT_EQ(player().PlayerState().gold, 985);
    EXPECT_EQ(LevelOf("pickaxe"), 1);
    // This raises the levels through the service directly, which takes no gold, so the balance is
    // still 985 for the last check.
    Upgrade("stickman", 99);
    const auto& stickman = InstrumentById("stickman");
    // The last index exists in the data but is the level the stickman already has, so this tests
    // the rule that only the next level can be bought, not the range check.
    hud.instruments->UpgradeInstrument(stickman, static_cast<int>(stickman.levels.size()) - 1);
    EXPECT_EQ(player().PlayerState().gold, 985);
}

TEST_F(InstrumentsBarTest, ARowWhoseInstrumentHasNoSavedStateIsNotDrawnAndSellsNothing) {
    // Saved progress that names an instrument the data no longer has.
    auto stored = InstrumentsService::CreateInitialState(
        Delvik::Systems::Data::Loaders::InstrumentsLoader::LoadInstruments());
    // Entry 1 belongs to the shovel, second in data order. Renaming it leaves the shovel without a
    // state while its row is still built from the data. It has to be stored before StartHud, since
    // the service loads its saved state as it starts.
    stored.instrumentStates[1].instrumentId = "spade";
    PrefsService::SetSerializable(InstrumentsService::PrefInstrumentsState, stored);
    StartHud();
    // Far more than the shovel's price of 100, so its button can only be dead for want of a state.
    player().SetGold(5000);

    auto& row = Row("shovel");
    EXPECT_FALSE(Live(row));
    Click(*row.upgradeButton);
    EXPECT_EQ(player().PlayerState().gold, 5000);
    EXPECT_TRUE(Live(Row("anvil"))) << "the other rows sell as ever";
    // Calls past the dead button, to show that the bar itself also refuses and takes no gold when
    // the state is missing.
    hud.instruments->UpgradeInstrument(InstrumentById("shovel"), 1);
    EXPECT_EQ(player().PlayerState().gold, 5000);
    EXPECT_TRUE(world.log().Contains("cant find state for instrument $shovel"));
}

TEST_F(InstrumentsBarTest, ThePerksButtonSlidesTheBarOutAndTheScreenHidingSlidesItBack) {
    StartHud();
    const float shown = BarRect().anchoredPosition().y;
    Click(*hud.perksButton);
    EXPECT_THAT(Played(), ElementsAre(SfxName(SfxKey::UiClick)));
    EXPECT_TRUE(perks->sceneObject().activeSelf());
    world.StepSeconds(0.15);
    EXPECT_TRUE(BarShown());
    world.StepSeconds(0.1);
    EXPECT_FALSE(BarShown()) << "out of view after 0.2 s";
    // The bar moves down by its own height plus its resting distance from the edge. One 100 high
    // resting at y = 10 would end at -110, fully out of view.
    const float hidden = -std::abs(BarRect().rect().height + shown);
    EXPECT_NEAR(BarRect().anchoredPosition().y, hidden, 0.5f);

    perks->Hide();
    world.StepSeconds(0.15);
    EXPECT_FALSE(BarShown()) << "the show waits 0.2 s";
    world.StepSeconds(0.1);
    EXPECT_TRUE(BarShown());
    // The show waits 0.2 s before the slide back begins, so at 0.55 s after hiding the bar has had
    // time to settle where it started.
    world.StepSeconds(0.3);
    EXPECT_NEAR(BarRect().anchoredPosition().y, shown, 0.01f);
}

TEST_F(InstrumentsBarTest, ReopeningThePerkScreenWhileItSlidesAwayKeepsItAndPutsTheBarAway) {
    StartHud();
    const float shown = BarRect().anchoredPosition().y;
    // The first two times fall within the 0.2 s the bar waits before it slides in, and the third
    // falls after that, when it is already moving. Each round ends with the bar back in place, so
    // the next one starts from the same state.
    for (double closedFor : {0.05, 0.15, 0.3}) {
        SCOPED_TRACE(closedFor);
        Click(*hud.perksButton);
        world.StepSeconds(1.0);
        const float hidden = BarRect().anchoredPosition().y;
        Click(*perks->closeButton);
        world.StepSeconds(closedFor);  // the screen slides out, the bar waits or slides in
        Click(*hud.perksButton);
        world.StepSeconds(1.0);
        // Put away as far as ever, wherever the cut-short slide had left it.
        EXPECT_NEAR(BarRect().anchoredPosition().y, hidden, 0.01f);
        // Closing had already started to slide the screen out. If the end of that slide were still
        // to run after the reopening, it would switch the screen off here.
        EXPECT_TRUE(perks->sceneObject().activeSelf());
        EXPECT_NEAR(perks->sceneObject().GetComponent<Engine::RectTransform>()->anchoredPosition().y, 0.0f,
                    0.01f);
        // The bar's delayed return must be dropped as well, or it would appear under the open perk
        // screen.
        EXPECT_FALSE(BarShown());
        Click(*perks->closeButton);
        world.StepSeconds(1.0);
        EXPECT_FALSE(perks->sceneObject().activeSelf());
        EXPECT_TRUE(BarShown());
        EXPECT_NEAR(BarRect().anchoredPosition().y, shown, 0.01f);
    }
}

TEST_F(InstrumentsBarTest, ThePerksButtonDoesNothingUntilTheLevelIsUp) {
    perks = &Delvik::Scene::BuildPerksScreen(*canvas);
    hud = Delvik::Scene::BuildHud(*canvas, *perks);
    world.Step(2);
    Click(*hud.perksButton);
    EXPECT_FALSE(perks->sceneObject().activeSelf());
    // The click is ignored completely: not even the click sound is played before the level is
    // ready.
    EXPECT_TRUE(Played().empty());
}

TEST_F(InstrumentsBarTest, TheBadgeShowsOnlyForAnAffordablePerkOfAnAvailableInstrument) {
    StartHud();
    auto& badge = *hud.perksButton->badge;
    EXPECT_FALSE(badge.activeSelf());
    const int price = PerkPrice("pickaxe", "pickaxe_crit_chance", 1);  // as cheap as any first perk level
    player().SetDiamonds(price);
    EXPECT_TRUE(badge.activeSelf());
    // One diamond short of the price hides the badge again, so it follows the balance both ways
    // and having exactly the price counts as affordable.
    player().SetDiamonds(price - 1);
    EXPECT_FALSE(badge.activeSelf());

    // Every pickaxe perk at its top: the locked instruments' perks do not count.
    const auto& pickaxe = InstrumentById("pickaxe");
    for (const auto& perk : pickaxe.perks) {
        // As many upgrades as the perk has levels, which brings it to the top. They go through the
        // service and cost no diamonds.
        for (std::size_t i = 0; i < perk.levels.size(); ++i) instruments().UpgradePerk(pickaxe, perk);
    }
    player().SetDiamonds(1000);
    EXPECT_FALSE(badge.activeSelf());
    // The diamonds do not change here, so the badge must also follow changes of the instruments
    // and not just of the balance.
    Upgrade("shovel", 1);
    EXPECT_TRUE(badge.activeSelf()) << "the shovel is available now";
}

}  // namespace

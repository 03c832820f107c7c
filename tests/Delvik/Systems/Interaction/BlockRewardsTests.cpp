/*
 * Runs block rewards and chest boosters inside a started level and checks what reaches the player:
 * balances, sounds, dialogs, the banner and analytics events. Both fixtures start the level first,
 * add one interactor to the scene and step the world twice before a test acts. Blocks are hit
 * through the level's interaction service, while chests are opened by a click raised on the
 * renderer. Dialogs are read only after a world step. The looping tests that use a level build a
 * fresh one per case and end it with NextCase.
 */
#include "Delvik/Systems/Instruments/InstrumentsFixture.h"
#include "Delvik/Systems/Interaction/BlockDestroyInteractor.h"
#include "Delvik/Systems/Interaction/BoostsInteractor.h"
#include "engine/UI/Button.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Testing {
namespace {

using Delvik::Systems::Interaction::BlockDestroyInteractor;
using Delvik::Systems::Interaction::BoostsInteractor;
using Delvik::UI::HUD::Scripts::BoosterTimerController;

class BlockRewardsTest : public InstrumentsFixture {
protected:
    void StartRewards() {
        StartLevel();
        Add<BlockDestroyInteractor>("Rewards");
        world.Step(2);
    }
    // Goes straight to the service, so the kill does not depend on an instrument's power. 100
    // damage in one call is far above the health of the blocks used here.
    void Destroy(int depth, int x, int y) { level->interactionService->ApplyDamage(100.0f, depth, x, y); }
};

// Each case kills one block. With the booster, dirt's 3 gold becomes 3 * 1.5 = 4.5, and 4 is paid.
TEST_F(BlockRewardsTest, GoldAndDiamondsOfADestroyedBlockWithTheirSound) {
    struct Case {
        const char* name;
        std::string type;
        const char* goldBooster;  // multiplier of an active "gold" booster, or none
        int gold, diamonds;
        // Diamonds decide the sound even when gold is paid too. The gold sound covers the rest,
        // including a block that pays nothing.
        SfxKey sound;
    };
    for (const auto& c : std::vector<Case>{
             {"gold only", "dirt", nullptr, 3, 0, SfxKey::UiCollectGold},
             {"gold booster 1.5", "dirt", "1.5", 4, 0, SfxKey::UiCollectGold},
             {"gold and diamonds", "ruby", nullptr, 2, 1, SfxKey::UiCollectDiamonds},
             {"diamonds only", "ore", nullptr, 0, 2, SfxKey::UiCollectDiamonds},
             {"neither", "clink", nullptr, 0, 0, SfxKey::UiCollectGold},
         }) {
        SCOPED_TRACE(c.name);
        // The booster table is filled before the level starts, and Activate follows once it runs.
        // The multiplier is spliced in without quotes, so 1.5 lands in the JSON as a number.
        if (c.goldBooster) {
            boosters =
                std::string(R"([{"id": "gold", "label": "l", "instrumentId": "pickaxe", "multiplier": )") +
                c.goldBooster + "}]";
        }
        StartRewards();
        if (c.goldBooster) Activate("gold");
        SetType(0, 1, 1, c.type);
        // Drops the sounds of the setup, so that what is found below comes from the destruction.
        ClearPlayed();
        Destroy(0, 1, 1);
        EXPECT_EQ(Gold(), c.gold);
        EXPECT_EQ(Diamonds(), c.diamonds);
        const auto played = Played();
        // Searches the whole list, so other sounds of the same blow do not matter. The second
        // value of the pair must be exactly 1.
        EXPECT_NE(std::find(played.begin(), played.end(), std::make_pair(SfxName(c.sound), 1.0f)),
                  played.end());
        // The expected amounts are totals and not differences, so each case has to begin with an
        // empty balance.
        NextCase();
    }
}

TEST_F(BlockRewardsTest, RewardsArePaidOncePerDeath) {
    StartRewards();
    Destroy(0, 1, 1);
    // A late blow on the dead cell (a second swing, a blast over dug cells) pays nothing more.
    Destroy(0, 1, 1);
    level->interactionService->ApplyDamage(1.0f, 0, 1, 1);
    // One dirt block pays 3 gold, so a second payment would show up here as 6.
    EXPECT_EQ(Gold(), 3);
}

TEST_F(BlockRewardsTest, TheFirstDestructionOfEachNonItemTypeOpensTheNewResourceDialogOnce) {
    StartRewards();
    Destroy(0, 0, 0);
    Destroy(0, 0, 1);
    SetType(0, 0, 2, "chest");
    Destroy(0, 0, 2);
    world.Step();
    auto dialogs = Dialogs();
    // Three blocks died but one dialog is open: the first dirt opened it, the second found dirt
    // already visited, and the chest is an item, which is not marked as visited either.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->title->text(), Engine::Localization::Get("key_dialog_new_resource"));
    EXPECT_EQ(dialogs[0]->body->text(), Engine::Localization::Get("key_block_dirt"));
    EXPECT_TRUE(level->playerService->HasBlockVisited("dirt"));
    EXPECT_FALSE(level->playerService->HasBlockVisited("chest"));
    // Its one action closes it.
    dialogs[0]->action->OnClick.Raise();
    world.Step();
    EXPECT_TRUE(Dialogs().empty());
}

class ChestTest : public InstrumentsFixture {
protected:
    // The callback plays the part of the rewarded ad: it receives the booster's type and its task
    // yields whether the reward is granted. Tests that never take an offer can leave it out.
    BoostsInteractor& StartChests(std::function<Engine::Task<bool>(std::string)> rewarded = nullptr) {
        StartLevel();
        Engine::Localization::Get("key_booster_title");
        // A short known template lets a test compare the whole body text. The arguments are
        // multiplier, booster name and duration, as in "x2 ... for 03:00".
        Engine::Localization::SetTerm("key_booster_body_placeholder", "English", "x{0} {1} for {2}");
        auto& hud = Delvik::Scene::BuildCanvas(world.scene(), "Hud");
        banner = &Delvik::Scene::BuildBoosterBanner(hud.sceneObject(), 100.0f);
        auto& chests = Add<BoostsInteractor>("Chests");
        // Both fields are filled before the world steps, so the interactor's first frame already
        // has its banner.
        chests.boosterTimer = banner;
        chests.showRewarded = std::move(rewarded);
        world.Step(2);
        return chests;
    }
    void Click(int depth, int x, int y) { renderer->OnBlockClicked.Raise(depth, x, y); }
    // Turns the cell into a chest whatever stood there, so a test can open more chests than the
    // map has cells on a layer. The step lets the dialog appear before the caller looks for it.
    void OpenChest(int x, int y) {
        SetType(0, x, y, "chest");
        Click(0, x, y);
        world.Step();
    }
    // The "type" of every "Chest_Open" so far.
    std::vector<std::string> ChestOpens() const {
        std::vector<std::string> types;
        for (const auto& e : analytics->sent) {
            // Relies on the type being the first argument and a string; std::get throws if the
            // event carries another kind of value there.
            if (e.name == "Chest_Open") types.push_back(std::get<std::string>(e.args.at(0).second));
        }
        return types;
    }
    // Uses the close button and not the action, which is the path that can park an offer in the
    // banner.
    void Dismiss(Delvik::UI::Common::Dialogs::Scripts::DialogController& dialog) {
        dialog.close->onClick.Raise();
        world.Step();
    }

    BoosterTimerController* banner = nullptr;
};

TEST_F(ChestTest, AChestClickOffersABoosterAndRemovesTheChest) {
    auto& chests = StartChests();
    OpenChest(1, 1);
    EXPECT_FALSE(cell(0, 1, 1).isAlive);
    EXPECT_EQ(cell(0, 1, 1).health, 0.0f);
    // An opened chest is removed without paying the gold of a destroyed block.
    EXPECT_EQ(Gold(), 0);
    ASSERT_EQ(Dialogs().size(), 1u);
    ASSERT_EQ(ChestOpens().size(), 1u);
    // While this is true, closing the dialog parks the offer in the banner.
    EXPECT_TRUE(chests.StartTimerOnClose());
    // 180 seconds of booster by default.
    const auto booster = ChestOpens()[0];
    // The name is looked up with the type sent to analytics, so the dialog and the event have to
    // agree on the booster. 180 seconds are 3 minutes and 0 seconds, hence 03:00.
    EXPECT_EQ(Dialogs()[0]->body->text(),
              fmt::format("x2 {} for 03:00", Engine::Localization::Get("key_booster_" + booster)));
}

TEST_F(ChestTest, OnlyBoostersOfOwnedInstrumentsAreOffered) {
    StartChests();
    // Twelve opens walk the 3 x 3 cells once and then the first row again. Comparing sets demands
    // that both boosters turn up and that no other one does.
    for (int i = 0; i < 12; ++i) OpenChest(i % 3, (i / 3) % 3);
    const auto early = ChestOpens();
    EXPECT_EQ(std::set<std::string>(early.begin(), early.end()),
              (std::set<std::string>{"gold", "click_power"}));
    Upgrade("shovel");
    for (int i = 0; i < 9; ++i) OpenChest(i % 3, i / 3 + 0);
    const auto all = ChestOpens();
    // Skips the events sent before the upgrade, so only offers made with the shovel owned are
    // judged.
    const std::set<std::string> late(all.begin() + static_cast<long>(early.size()), all.end());
    EXPECT_TRUE(late.contains("shovel_spawn_speed"));
    EXPECT_FALSE(late.contains("tnt_spawn_speed"));
}

TEST_F(ChestTest, AChestWithNoBoosterToOfferStaysForLater) {
    // Written before the level starts. At zero the pickaxe no longer counts as owned, which leaves
    // no instrument whose booster could be offered.
    Data("pickaxe").value = 0.0f;
    StartChests();
    OpenChest(1, 1);
    EXPECT_TRUE(cell(0, 1, 1).isAlive);
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_TRUE(ChestOpens().empty());
    EXPECT_TRUE(world.log().Contains("no booster to offer")) << LogText();
}

TEST_F(ChestTest, ADismissedOfferWaitsInTheBannerForOneMoreDialog) {
    auto& chests = StartChests();
    OpenChest(1, 1);
    Dismiss(*Dialogs().at(0));
    EXPECT_TRUE(banner->IsCounting());
    // The flag is down once the offer is parked, so the next dismissal ends the offer and does not
    // restart the banner.
    EXPECT_FALSE(chests.StartTimerOnClose());
    // A tap on the banner opens the dialog once more and sends "Chest_Open" again.
    banner->sceneObject().GetComponent<Engine::Button>()->onClick.Raise();
    world.Step();
    ASSERT_EQ(Dialogs().size(), 1u);
    ASSERT_EQ(ChestOpens().size(), 2u);
    // The tap brings back the parked booster and does not draw a new one.
    EXPECT_EQ(ChestOpens()[0], ChestOpens()[1]);
    Dismiss(*Dialogs().at(0));
    EXPECT_FALSE(banner->IsCounting());
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(ChestTest, AnOfferReachesAtMostTwoDialogsWhateverLaterChestsDo) {
    Engine::CompletionSource<bool> ad;
    // The ad is never answered in this test, so the offer taken below stays pending to the end.
    StartChests([&](std::string) { return ad.GetTask(); });
    auto tapBanner = [&] {
        banner->sceneObject().GetComponent<Engine::Button>()->onClick.Raise();
        world.Step();
    };
    OpenChest(1, 1);
    Dismiss(*Dialogs().at(0));  // parked in the banner
    OpenChest(2, 2);
    Dialogs().at(0)->action->OnClick.Raise();  // a later offer taken: its flag stays set
    world.Step();
    ASSERT_TRUE(Dialogs().empty());
    tapBanner();
    ASSERT_EQ(Dialogs().size(), 1u) << "the parked offer's second dialog";
    Dismiss(*Dialogs().at(0));
    EXPECT_FALSE(banner->IsCounting()) << "dismissing the second dialog drops the offer";
    // One event for each of the two chests and one for the tap on the banner.
    EXPECT_EQ(ChestOpens().size(), 3u);
}

TEST_F(ChestTest, TakingTheOfferActivatesTheBoosterOnlyWhenTheRewardIsGranted) {
    for (bool granted : {true, false}) {
        SCOPED_TRACE(granted);
        Engine::CompletionSource<bool> ad;
        // Both locals are captured by reference and are new in each pass, so NextCase has to end
        // the level while they still exist.
        std::vector<std::string> asked;
        StartChests([&](std::string type) {
            asked.push_back(type);
            return ad.GetTask();
        });
        OpenChest(1, 1);
        Dialogs().at(0)->action->OnClick.Raise();
        world.Step();
        EXPECT_TRUE(Dialogs().empty());
        // Exactly one ad is requested, and for the booster the dialog offered.
        ASSERT_EQ(asked, std::vector<std::string>{ChestOpens().back()});
        // Asking for the ad is not enough: nothing is active until the task yields its answer.
        EXPECT_TRUE(level->boostersService->GetActiveBoosters().empty());
        ad.SetResult(granted);
        world.Step();
        const auto active = level->boostersService->GetActiveBoosters();
        ASSERT_EQ(active.size(), granted ? 1u : 0u);
        if (granted) {
            EXPECT_EQ(active[0]->id, asked[0]);
            // 180 seconds from the answer, less the frame since.
            EXPECT_GE(level->boostersService->GetRemainingTime(*active[0]), 180'000 - 20);
            // The remaining time is in milliseconds, so the accepted window runs from 179'980 to
            // 180'000.
            EXPECT_LE(level->boostersService->GetRemainingTime(*active[0]), 180'000);
        }
        // Taking closes the dialog without parking the offer.
        EXPECT_FALSE(banner->IsCounting());
        NextCase();
    }
}

// Minutes do not roll over into hours and may outgrow two digits: 3600 seconds give 60:00, and
// 6005 = 100 * 60 + 5 gives 100:05.
TEST(BoosterDurationTextTest, WholeMinutesAndRemainingSeconds) {
    for (const auto& [seconds, text] : std::vector<std::pair<int, std::string>>{
             {180, "03:00"}, {90, "01:30"}, {59, "00:59"}, {3600, "60:00"}, {6005, "100:05"}}) {
        EXPECT_EQ(BoostsInteractor::FormatDuration(seconds), text);
    }
}

}  // namespace
}  // namespace Testing

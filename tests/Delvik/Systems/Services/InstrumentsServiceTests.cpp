// Instrument and perk progress over a small data set: the fresh record, the count rule, stored levels
// past the data, the two upgrades with their dialog, analytics and event order, and the reset.
#include "Delvik/Systems/Data/Loaders/InstrumentsLoader.h"
#include "Delvik/Systems/Services/AutoSaveService.h"
#include "Delvik/Systems/Services/InstrumentsService.h"
#include "Delvik/Systems/Services/LevelServicesFixture.h"
#include "Delvik/Systems/Services/PlayerService.h"
#include "Delvik/Systems/Services/PrefsService.h"
#include "engine/Core/Prefs.h"
#include "engine/Localization/Localization.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
using namespace Delvik::Systems;
using Data::Models::InstrumentsState;
using Services::InstrumentsService;
using Services::PrefsService;
using testing::ElementsAre;
using testing::IsEmpty;

// The pickaxe starts available with two upgrades; the shovel starts locked and its first level opens
// a dialog; the tnt has a single level and no perks.
constexpr const char* InstrumentsJson = R"({"instruments": [
  {"id": "pickaxe", "icon": "pickaxe", "levels": [
      {"upgradedValue": 1, "upgradeCost": 0}, {"upgradedValue": 2, "upgradeCost": 10},
      {"upgradedValue": 3, "upgradeCost": 20}],
   "perks": [
      {"id": "pickaxe_crit_chance", "levels": [{"upgradedValue": 0}, {"upgradedValue": 0.1, "upgradeCost": 5}]},
      {"id": "pickaxe_gold_extra", "levels": [{"upgradedValue": 0}, {"upgradedValue": 1, "upgradeCost": 3},
                                              {"upgradedValue": 2, "upgradeCost": 6}]}]},
  {"id": "shovel", "levels": [
      {"upgradedValue": 0},
      {"upgradedValue": 5, "upgradeCost": 100, "dialogMessageTerm": "key_instrument_unlocked_shovel",
       "dialogIcon": "shovel_unlocked"},
      {"upgradedValue": 6, "upgradeCost": 200}],
   "perks": [{"id": "shovel_spawn_speed", "levels": [{"upgradedValue": 10}, {"upgradedValue": 8}]}]},
  {"id": "tnt", "levels": [{"upgradedValue": 0}], "perks": []}
]})";

// The exact text a fresh record is written as. It is compared as a string, so field order and the
// lack of spaces matter as much as the values; a new field in the record changes this text too.
constexpr const char* FreshJson =
    R"({"instrumentStates":[)"
    R"({"instrumentId":"pickaxe","isAvailable":true,"level":0,"perkStates":[{"perkId":"pickaxe_crit_chance","level":0},{"perkId":"pickaxe_gold_extra","level":0}]},)"
    R"({"instrumentId":"shovel","isAvailable":false,"level":0,"perkStates":[{"perkId":"shovel_spawn_speed","level":0}]},)"
    R"({"instrumentId":"tnt","isAvailable":false,"level":0,"perkStates":[]}]})";

// Runs an instruments service on the data above with fake dialogs, recorded analytics and recorded
// icon lookups. The service is built but not loaded, so each test can store a record first and
// then call Initialize itself; the lookups State, PerkLevel and Perk need that load to have
// happened.
class InstrumentsServiceTest : public Testing::LevelServicesFixture {
protected:
    InstrumentsServiceTest() {
        Write(Data::Loaders::InstrumentsLoader::InstrumentsFile, InstrumentsJson);
        Write("Localization/Test", R"({
            "key_dialog_new_instrument": {"English": "New instrument"},
            "key_action_continue": {"English": "Continue"},
            "key_instrument_unlocked_shovel": {"English": "The shovel digs by itself"}})");
        // Has to follow the write above, since the texts are read from that file; the language
        // then picks the English column the dialog tests expect.
        Engine::Localization::Reload();
        Engine::Localization::SetLanguage("English");
        service = std::make_shared<InstrumentsService>(dialogs, [this](std::string_view name) {
            iconsAsked.emplace_back(name);
            return icon;
        });
        // Subscribed before any Initialize, so the two events of the load are counted as well;
        // tests that look only at later events clear the list first.
        service->OnStateUpdate.Subscribe([this] { events.push_back("update"); });
    }

    // The id must be one of the data's, because the found instrument is dereferenced unchecked; an
    // instrument that has no state gives an empty pointer.
    std::shared_ptr<const Data::Models::InstrumentState> State(std::string_view id) const {
        return service->FindState(*service->FindInstrument(id));
    }
    int PerkLevel(std::string_view id, std::string_view perkId) const {
        const auto instrument = service->FindInstrument(id);
        for (const auto& perk : instrument->perks) {
            if (perk.id == perkId) return service->FindPerkState(*instrument, perk)->level;
        }
        ADD_FAILURE() << "no perk " << perkId;
        return -1;
    }
    // Gives a reference into the service's own list, so the caller passes on the same object the
    // service knows. With nothing to refer to for an unknown perk it throws, where PerkLevel can
    // return -1.
    const Data::Models::Perk& Perk(std::string_view id, std::string_view perkId) const {
        const auto& instruments = service->GetInstruments();
        for (const auto& instrument : instruments) {
            for (const auto& perk : instrument.perks) {
                if (instrument.id == id && perk.id == perkId) return perk;
            }
        }
        throw std::logic_error("no such perk in the test data");
    }
    std::string Stored() const {
        return PrefsService::GetString(InstrumentsService::PrefInstrumentsState, "");
    }

    std::shared_ptr<Testing::FakeDialogs> dialogs = std::make_shared<Testing::FakeDialogs>();
    std::shared_ptr<Engine::Sprite> icon;  // an empty icon stands for the looked-up one
    std::vector<std::string> iconsAsked;
    std::shared_ptr<InstrumentsService> service;
    std::vector<std::string> events;
};

TEST_F(InstrumentsServiceTest, AFirstStartHasOneFreshStatePerInstrumentAndWritesNothing) {
    service->Initialize();
    EXPECT_EQ(events.size(), 2u) << "once for the definitions, once for the progress";
    const auto& instruments = service->GetInstruments();
    ASSERT_EQ(instruments.size(), 3u);
    EXPECT_EQ(&instruments, &service->GetInstruments());
    EXPECT_EQ(Engine::ToJsonText(InstrumentsService::CreateInitialState({instruments})), FreshJson);
    EXPECT_TRUE(State("pickaxe")->isAvailable);
    EXPECT_FALSE(State("shovel")->isAvailable);
    EXPECT_EQ(PerkLevel("pickaxe", "pickaxe_gold_extra"), 0);
    // Without a default the lookup answers whether the key exists at all, so this shows that
    // loading alone stored nothing.
    EXPECT_FALSE(PrefsService::GetString(InstrumentsService::PrefInstrumentsState));
    service->Save();
    EXPECT_EQ(Stored(), FreshJson);
}

TEST_F(InstrumentsServiceTest, LookupsAreExactAndAnswerNoneForUnknownIds) {
    service->Initialize();
    EXPECT_EQ(service->FindInstrument("pickaxe").get(), &service->GetInstruments()[0]);
    // Ids are matched with their case, so a capital letter is enough to miss.
    EXPECT_FALSE(service->FindInstrument("Pickaxe"));
    EXPECT_FALSE(service->FindInstrument("drill"));
    Data::Models::Instrument drill;
    drill.id = "drill";
    Data::Models::Perk stray;
    stray.id = "drill_speed";
    EXPECT_FALSE(service->FindState(drill));
    // A perk counts only together with its instrument: a known perk under an unknown instrument, a
    // stray perk under a known one and another instrument's perk all find nothing.
    EXPECT_FALSE(service->FindPerkState(drill, Perk("pickaxe", "pickaxe_crit_chance")));
    EXPECT_FALSE(service->FindPerkState(*service->FindInstrument("pickaxe"), stray));
    EXPECT_FALSE(
        service->FindPerkState(*service->FindInstrument("pickaxe"), Perk("shovel", "shovel_spawn_speed")));
}

TEST_F(InstrumentsServiceTest, AStoredRecordWithAnotherCountIsDiscardedAndTheFreshOneWrittenAtOnce) {
    // Two entries, then none, against three instruments in the data. The number alone decides, so
    // the pickaxe's level 2 is lost although its id matches.
    for (
        const char* stored : {
            R"({"instrumentStates":[{"instrumentId":"pickaxe","isAvailable":true,"level":2,"perkStates":[]},)"
            R"({"instrumentId":"shovel","isAvailable":true,"level":1,"perkStates":[]}]})",
            R"({"instrumentStates":[]})",
        }) {
        SCOPED_TRACE(stored);
        PrefsService::SetString(InstrumentsService::PrefInstrumentsState, stored);
        events.clear();
        service->Initialize();
        // No Save was called: Initialize itself writes the fresh record.
        EXPECT_EQ(Stored(), FreshJson);
        EXPECT_EQ(State("pickaxe")->level, 0);
        EXPECT_FALSE(State("shovel")->isAvailable);
        EXPECT_EQ(events.size(), 2u);
    }
}

TEST_F(InstrumentsServiceTest, AStoredRecordWithTheSameCountStaysWhateverItsIds) {
    const std::string stored =
        R"({"instrumentStates":[{"instrumentId":"pickaxe","isAvailable":true,"level":2,"perkStates":[{"perkId":"pickaxe_gold_extra","level":1}]},)"
        R"({"instrumentId":"spade","isAvailable":true,"level":1,"perkStates":[]},)"
        R"({"instrumentId":"tnt","isAvailable":true,"level":0,"perkStates":[]}]})";
    // Three entries match the three instruments, so the record is kept as it stands: spade stays
    // in it, the shovel gets no state, and the missing pickaxe_crit_chance is not filled in.
    PrefsService::SetString(InstrumentsService::PrefInstrumentsState, stored);
    service->Initialize();
    EXPECT_EQ(State("pickaxe")->level, 2);
    EXPECT_EQ(PerkLevel("pickaxe", "pickaxe_gold_extra"), 1);
    EXPECT_FALSE(
        service->FindPerkState(*service->FindInstrument("pickaxe"), Perk("pickaxe", "pickaxe_crit_chance")));
    EXPECT_FALSE(State("shovel"));
    EXPECT_TRUE(State("tnt")->isAvailable);
    EXPECT_EQ(Stored(), stored) << "nothing is written for a record that stays";
    // With no state to raise, the upgrade has to throw instead of creating one.
    EXPECT_THROW(service->UpgradeInstrument(*service->FindInstrument("shovel")), std::runtime_error);
}

// One stored record and what must be left of it after loading: the four stored levels, the four
// expected ones in the same order, and how many clamp warnings appear.
struct StoredLevelCase {
    int pickaxe, critChance, goldExtra, shovel;  // stored
    int wantPickaxe, wantCritChance, wantGoldExtra, wantShovel;
    int warnings;
    bool keptAside;  // the stored text, before the next save rewrites it
};

TEST_F(InstrumentsServiceTest, StoredLevelsPastTheDataAreClampedToItsRange) {
    // In the second row the pickaxe goes from 3 to 2, its perks from 2 to 1 and from 9 to 2, which
    // makes three warnings; the shovel's 1 is within its levels 0 to 2 and gives none.
    const StoredLevelCase cases[] = {
        {2, 1, 2, 2, 2, 1, 2, 2, 0, false},             // every top level: kept
        {3, 2, 9, 1, 2, 1, 2, 1, 3, true},              // beyond the top
        {-1, -4, 0, -2147483647, 0, 0, 0, 0, 0, true},  // below 0: refused by the reader, not clamped here
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pickaxe " << c.pickaxe << ", shovel " << c.shovel);
        const std::string stored =
            R"({"instrumentStates":[{"instrumentId":"pickaxe","isAvailable":true,"level":)" +
            std::to_string(c.pickaxe) + R"(,"perkStates":[{"perkId":"pickaxe_crit_chance","level":)" +
            std::to_string(c.critChance) + R"(},{"perkId":"pickaxe_gold_extra","level":)" +
            std::to_string(c.goldExtra) + R"(}]},{"instrumentId":"shovel","isAvailable":true,"level":)" +
            std::to_string(c.shovel) +
            R"(,"perkStates":[]},{"instrumentId":"tnt","isAvailable":false,"level":0,"perkStates":[]}]})";
        PrefsService::SetString(InstrumentsService::PrefInstrumentsState, stored);
        // A text kept by the previous row would otherwise still be there and could be taken for
        // this row's.
        Engine::Prefs::DeleteKey("instruments_state.damaged");
        world.log().Clear();
        service->Initialize();
        // Save rewrites the main record with the corrected levels, so the check below can only be
        // met by a copy under the other key.
        service->Save();
        EXPECT_EQ(PrefsService::GetString("instruments_state.damaged", ""), c.keptAside ? stored : "");
        EXPECT_EQ(State("pickaxe")->level, c.wantPickaxe);
        EXPECT_EQ(PerkLevel("pickaxe", "pickaxe_crit_chance"), c.wantCritChance);
        EXPECT_EQ(PerkLevel("pickaxe", "pickaxe_gold_extra"), c.wantGoldExtra);
        EXPECT_EQ(State("shovel")->level, c.wantShovel);
        EXPECT_EQ(world.log().CountContaining(Engine::LogLevel::Warning, "outside its levels"), c.warnings);
        // An upgrade from a clamped top level stays within the data.
        service->UpgradeInstrument(*service->FindInstrument("pickaxe"));
        // From 2 the upgrade is refused; in the last row it goes from 0 to 1, hence a bound rather
        // than a fixed level.
        EXPECT_LE(State("pickaxe")->level, 2);
    }
}

TEST_F(InstrumentsServiceTest, StoredTextsThatCannotBeReadLeaveAFreshRecordAndALogLine) {
    // A text cut off in the middle, then two that are valid JSON but hold no object at the top;
    // all three must end the same way.
    for (const char* stored : {"{\"instrumentStates\": [", "true", "[]"}) {
        SCOPED_TRACE(stored);
        PrefsService::SetString(InstrumentsService::PrefInstrumentsState, stored);
        Engine::Prefs::DeleteKey("instruments_state.damaged");
        world.log().Clear();
        events.clear();
        ASSERT_NO_THROW(service->Initialize());
        EXPECT_EQ(Engine::ToJsonText(InstrumentsService::CreateInitialState({service->GetInstruments()})),
                  FreshJson);
        EXPECT_EQ(State("pickaxe")->level, 0);
        EXPECT_TRUE(State("pickaxe")->isAvailable);
        EXPECT_EQ(world.log().CountContaining(Engine::LogLevel::Error, "instruments state"), 1);
        EXPECT_EQ(PrefsService::GetString("instruments_state.damaged", ""), stored) << "kept aside";
        EXPECT_EQ(events.size(), 2u);
    }
}

// Damaged fields of "instruments_state": the damaged field takes its fresh value with one warning, the
// pickaxe's progress in the other fields and the other instruments stays, and the text is kept aside.
struct DamagedField {
    const char* name;
    const char* shovel;  // the shovel's entry
    const char* logged;
    // The shovel's level and availability after the load. 1.5 comes out as 1 and 1e12 ends at the
    // shovel's top level 2, while a text or a negative number gives the fresh 0.
    int shovelLevel;
    bool shovelAvailable;
};

TEST_F(InstrumentsServiceTest, DamagedFieldsKeepEveryOtherFieldAndAreKeptAside) {
    // Where the entry's id is missing the state is still found as the shovel, so the id is filled
    // in; an entry that is no object is replaced whole, giving level 0 and not available.
    const DamagedField rows[] = {
        {"a text for a level",
         R"({"instrumentId":"shovel","isAvailable":true,"level":"max","perkStates":[]})",
         "instrumentStates[1].level: \"max\" is not a number", 0, true},
        {"a negative level", R"({"instrumentId":"shovel","isAvailable":true,"level":-3,"perkStates":[]})",
         "instrumentStates[1].level: -3 is negative", 0, true},
        {"a fraction", R"({"instrumentId":"shovel","isAvailable":true,"level":1.5,"perkStates":[]})",
         "instrumentStates[1].level: 1.5 is not a whole number", 1, true},
        {"a level beyond 32 bits",
         R"({"instrumentId":"shovel","isAvailable":true,"level":1e12,"perkStates":[]})",
         "instrumentStates[1].level: 1000000000000.0 is beyond 32 bits", 2, true},
        {"a number for a flag", R"({"instrumentId":"shovel","isAvailable":1,"level":1,"perkStates":[]})",
         "instrumentStates[1].isAvailable: 1 is not true or false", 1, false},
        {"a missing id", R"({"isAvailable":true,"level":1,"perkStates":[]})",
         "instrumentStates[1].instrumentId: missing", 1, true},
        {"perks not a list", R"({"instrumentId":"shovel","isAvailable":true,"level":1,"perkStates":7})",
         "instrumentStates[1].perkStates: missing or not a list", 1, true},
        {"a perk not an object", R"({"instrumentId":"shovel","isAvailable":true,"level":1,"perkStates":[5]})",
         "instrumentStates[1].perkStates[0]: 5 is not an object", 1, true},
        {"an entry not an object", R"("shovel")", "instrumentStates[1]: \"shovel\" is not an object", 0,
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string stored =
            R"({"instrumentStates":[{"instrumentId":"pickaxe","isAvailable":true,"level":2,"perkStates":[{"perkId":"pickaxe_crit_chance","level":1},{"perkId":"pickaxe_gold_extra","level":2}]},)" +
            std::string(row.shovel) +
            R"(,{"instrumentId":"tnt","isAvailable":true,"level":0,"perkStates":[]}]})";
        PrefsService::SetString(InstrumentsService::PrefInstrumentsState, stored);
        // A neighbouring record that the repair must not touch.
        PrefsService::SetString("player_state", "other record");
        Engine::Prefs::DeleteKey("instruments_state.damaged");
        world.log().Clear();
        service->Initialize();
        // The expected line carries the full path with its index counted from 0, so the shovel's
        // entry, the second, reads as instrumentStates[1].
        EXPECT_EQ(world.log().CountContaining(Engine::LogLevel::Warning, row.logged), 1);
        EXPECT_EQ(State("pickaxe")->level, 2);
        EXPECT_EQ(PerkLevel("pickaxe", "pickaxe_gold_extra"), 2);
        EXPECT_TRUE(State("tnt")->isAvailable);
        EXPECT_EQ(State("shovel")->level, row.shovelLevel);
        EXPECT_EQ(State("shovel")->isAvailable, row.shovelAvailable);
        EXPECT_EQ(PrefsService::GetString("player_state", ""), "other record");
        EXPECT_EQ(PrefsService::GetString("instruments_state.damaged", ""), stored);
        EXPECT_TRUE(world.log().Contains("kept as instruments_state.damaged"));
        // This save replaces the damaged record with the repaired one; the kept text must outlive
        // it, as it is then the only trace of what was stored.
        service->Save();
        EXPECT_EQ(PrefsService::GetString("instruments_state.damaged", ""), stored) << "never overwritten";
    }
}

TEST_F(InstrumentsServiceTest, MissingDefinitionsStopTheLoadWithTheLoadersError) {
    // Without the definitions there is nothing to build states from, so the load throws before
    // raising either of its two events.
    Remove(Data::Loaders::InstrumentsLoader::InstrumentsFile);
    EXPECT_THROW(service->Initialize(), std::runtime_error);
    EXPECT_THAT(events, IsEmpty());
}

TEST_F(InstrumentsServiceTest, UpgradingALockedInstrumentUnlocksItAndOpensItsDialogBeforeTheEvent) {
    service->Initialize();
    const auto shovel = service->FindInstrument("shovel");
    const auto state = State("shovel");
    events.clear();
    // Added after the fixture's subscriber, so it runs second; it notes how far the upgrade had
    // got when the event was raised, and 1 and 1 mean that dialog and analytics both came first.
    service->OnStateUpdate.Subscribe([this] {
        events.push_back("dialogs=" + std::to_string(dialogs->made.size()) +
                         " sent=" + std::to_string(analytics->sent.size()));
    });
    service->UpgradeInstrument(*shovel);

    EXPECT_EQ(state->level, 1) << "the live state changes in place";
    EXPECT_TRUE(state->isAvailable);
    EXPECT_THAT(events, ElementsAre("update", "dialogs=1 sent=1"));
    ASSERT_EQ(analytics->sent.size(), 1u);
    EXPECT_EQ(analytics->sent[0].name, "Tool_Upgrade");
    EXPECT_EQ(analytics->sent[0].args,
              (Porthex::Modules::Analytics::AnalyticsArgs{{"name", std::string("shovel")}}));
    EXPECT_EQ(analytics->sent[0].storedInstruments, "")
        << "the instrument upgrade leaves saving to the autosave";

    ASSERT_EQ(dialogs->made.size(), 1u);
    auto& dialog = *dialogs->made[0];
    // Show has to come last, so the dialog appears with its texts and icon already set.
    EXPECT_THAT(dialog.calls, ElementsAre("SetTitle", "SetBody", "SetIcon", "SetAction", "Show"));
    EXPECT_EQ(dialog.title, "New instrument");
    EXPECT_EQ(dialog.body, "The shovel digs by itself");
    EXPECT_EQ(dialog.actionTitle, "Continue");
    EXPECT_THAT(iconsAsked, ElementsAre("shovel_unlocked"));
    EXPECT_FALSE(dialog.actionIcon);
    dialog.PressAction();
    EXPECT_TRUE(dialog.closed);
}

TEST_F(InstrumentsServiceTest, ALevelWithoutAMessageUpgradesWithoutADialog) {
    service->Initialize();
    const auto shovel = service->FindInstrument("shovel");
    service->UpgradeInstrument(*shovel);
    // From 1 to 2, a level without dialogMessageTerm in the data, so the dialog made on the way to
    // 1 remains the only one.
    service->UpgradeInstrument(*shovel);
    EXPECT_EQ(State("shovel")->level, 2);
    EXPECT_EQ(dialogs->made.size(), 1u) << "only level 1 has a message";
    EXPECT_EQ(analytics->sent.size(), 2u);
    // Two from the load and one for each upgrade.
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(InstrumentsServiceTest, WithoutDialogsTheUpgradeStillHappensAndIsLogged) {
    InstrumentsService bare;
    bare.Initialize();
    // Built without dialogs, while level 1 of the shovel asks for one: the missing dialog costs a
    // warning, not the upgrade or its analytics.
    bare.UpgradeInstrument(*bare.FindInstrument("shovel"));
    EXPECT_EQ(bare.FindState(*bare.FindInstrument("shovel"))->level, 1);
    EXPECT_EQ(world.log().CountContaining(Engine::LogLevel::Warning, "No dialog"), 1);
    EXPECT_EQ(analytics->sent.size(), 1u);
}

TEST_F(InstrumentsServiceTest, UpgradesAtTheTopLevelChangeNothingAndRaiseNothing) {
    service->Initialize();
    const auto pickaxe = service->FindInstrument("pickaxe");
    const auto tnt = service->FindInstrument("tnt");
    // Two upgrades take the pickaxe from 0 to 2 and one takes the perk from 0 to 1, their last
    // levels. The tnt has a single level, so it is at its top from the start.
    service->UpgradeInstrument(*pickaxe);
    service->UpgradeInstrument(*pickaxe);
    service->UpgradePerk(*pickaxe, Perk("pickaxe", "pickaxe_crit_chance"));
    // Taken after the perk upgrade, which wrote the record, so a refused upgrade that still
    // changed the stored text would show.
    const std::string stored = Stored();
    events.clear();
    analytics->sent.clear();

    service->UpgradeInstrument(*pickaxe);
    service->UpgradeInstrument(*tnt);
    service->UpgradePerk(*pickaxe, Perk("pickaxe", "pickaxe_crit_chance"));

    EXPECT_EQ(State("pickaxe")->level, 2);
    EXPECT_EQ(State("tnt")->level, 0);
    EXPECT_FALSE(State("tnt")->isAvailable) << "a refused upgrade does not unlock";
    EXPECT_EQ(PerkLevel("pickaxe", "pickaxe_crit_chance"), 1);
    EXPECT_THAT(events, IsEmpty());
    EXPECT_THAT(analytics->sent, IsEmpty());
    // Not cleared in this test, so it also covers the two accepted pickaxe upgrades, whose levels
    // carry no message.
    EXPECT_THAT(dialogs->made, IsEmpty());
    EXPECT_EQ(Stored(), stored);
}

TEST_F(InstrumentsServiceTest, APerkUpgradeIsWrittenBeforeItsAnalyticsAndItsEvent) {
    service->Initialize();
    const auto pickaxe = service->FindInstrument("pickaxe");
    std::string storedAtEvent;
    // Copies what is stored at the moment of the event. That it equals the copy taken with the
    // analytics call shows that the record was complete before both and did not change between
    // them.
    service->OnStateUpdate.Subscribe([&] { storedAtEvent = Stored(); });
    service->UpgradePerk(*pickaxe, Perk("pickaxe", "pickaxe_gold_extra"));

    EXPECT_EQ(PerkLevel("pickaxe", "pickaxe_gold_extra"), 1);
    EXPECT_EQ(State("pickaxe")->level, 0) << "the instrument's own level is untouched";
    ASSERT_EQ(analytics->sent.size(), 1u);
    EXPECT_EQ(analytics->sent[0].name, "Perk_Upgrade");
    EXPECT_EQ(analytics->sent[0].args,
              (Porthex::Modules::Analytics::AnalyticsArgs{{"id", std::string("pickaxe_gold_extra")}}));
    EXPECT_THAT(analytics->sent[0].storedInstruments,
                testing::HasSubstr(R"({"perkId":"pickaxe_gold_extra","level":1})"));
    EXPECT_EQ(storedAtEvent, analytics->sent[0].storedInstruments);
    EXPECT_THAT(dialogs->made, IsEmpty());
}

TEST_F(InstrumentsServiceTest, UpgradesWithoutAStateThrowBeforeChangingAnything) {
    service->Initialize();
    Data::Models::Instrument drill;
    drill.id = "drill";
    // Two empty levels leave room for an upgrade from 0 to 1, so the call cannot be turned away as
    // already at the top and has to run into the missing state.
    drill.levels.resize(2);
    Data::Models::Perk stray;
    stray.id = "drill_speed";
    stray.levels.resize(2);
    const auto pickaxe = service->FindInstrument("pickaxe");
    try {
        service->UpgradeInstrument(drill);
        ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& e) {
        // The dollar sign is part of the message, not a placeholder.
        EXPECT_STREQ(e.what(), "cant find state for instrument $drill");
    }
    // The perk lookup fails both when the instrument is unknown and when only the perk is, and
    // both errors name the perk. The cast gives the two list entries one common pointer type.
    for (const Data::Models::Instrument* instrument :
         {static_cast<const Data::Models::Instrument*>(&drill), pickaxe.get()}) {
        try {
            service->UpgradePerk(*instrument, stray);
            ADD_FAILURE() << "no throw";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "cant find state for perk $drill_speed");
        }
    }
    EXPECT_EQ(events.size(), 2u);
    EXPECT_THAT(analytics->sent, IsEmpty());
    EXPECT_FALSE(PrefsService::GetString(InstrumentsService::PrefInstrumentsState));
}

TEST_F(InstrumentsServiceTest, ResetStartsEveryInstrumentAnewAndLeavesTheBalancesAlone) {
    auto player = std::make_shared<Services::PlayerService>();
    player->Initialize();
    player->AddGold(500);
    player->AddDiamonds(30);
    // Stored now so that the check at the end can see whether the reset touches the player's
    // record, not only the balances in memory.
    player->Save();
    service->Initialize();
    const auto pickaxe = service->FindInstrument("pickaxe");
    service->UpgradeInstrument(*pickaxe);
    service->UpgradeInstrument(*service->FindInstrument("shovel"));
    service->UpgradePerk(*pickaxe, Perk("pickaxe", "pickaxe_gold_extra"));
    // Points at the state before the reset. An upgrade changes a state in place, but the reset
    // puts new objects in, so this one stays at level 1 and is no longer the one found.
    const auto heldState = State("pickaxe");
    events.clear();

    service->ResetState();

    EXPECT_THAT(events, ElementsAre("update"));
    // Unlike an instrument upgrade, the reset stores its record at once, without waiting for a
    // save.
    EXPECT_EQ(Stored(), FreshJson);
    EXPECT_EQ(State("pickaxe")->level, 0);
    EXPECT_FALSE(State("shovel")->isAvailable);
    EXPECT_EQ(heldState->level, 1) << "a state held across the reset stays readable";
    EXPECT_NE(heldState, State("pickaxe"));
    EXPECT_EQ(player->PlayerState().gold, 500);
    EXPECT_EQ(player->PlayerState().diamonds, 30);
    EXPECT_EQ(PrefsService::GetString(Services::PlayerService::PrefPlayerState, ""),
              R"({"gold":500,"diamonds":30,"visitedBlocks":[],"completedTutorials":[]})");
}

TEST_F(InstrumentsServiceTest, ProgressSavedAtTeardownComesBackAtTheNextStart) {
    service->Initialize();
    const auto pickaxe = service->FindInstrument("pickaxe");
    service->UpgradeInstrument(*pickaxe);
    service->UpgradeInstrument(*service->FindInstrument("shovel"));
    // With this second perk upgrade the restored text must carry pickaxe_gold_extra at 2 beside
    // the instrument's own level 1.
    service->UpgradePerk(*pickaxe, Perk("pickaxe", "pickaxe_gold_extra"));
    service->UpgradePerk(*pickaxe, Perk("pickaxe", "pickaxe_gold_extra"));
    const std::string saved = Engine::ToJsonText(*service->FindState(*pickaxe));
    {
        // Only the teardown is used; the loop is never started, so the one autosave pass comes
        // from Destroy.
        Services::AutoSaveService autoSave;
        autoSave.RegisterService(service);
        autoSave.Destroy();
    }
    // Drops whatever was not flushed, so the second service can only see what reached the file.
    world.ReloadPrefs();
    InstrumentsService restored;
    restored.Initialize();
    EXPECT_EQ(Engine::ToJsonText(*restored.FindState(*restored.FindInstrument("pickaxe"))), saved);
    const auto shovel = restored.FindState(*restored.FindInstrument("shovel"));
    EXPECT_EQ(shovel->level, 1);
    EXPECT_TRUE(shovel->isAvailable);
    EXPECT_EQ(world.log().Count(Engine::LogLevel::Error), 0);
}

}  // namespace

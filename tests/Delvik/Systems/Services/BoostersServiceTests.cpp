// Booster activations on the wall clock: the expiry instant, a second activation, a paused game, odd
// spans, and the identity of the boosters.
#include "Delvik/Systems/Data/Loaders/BoostersLoader.h"
#include "Delvik/Systems/Services/BoostersService.h"
#include "Delvik/Systems/Services/ServicesFixture.h"
#include "engine/Core/Time.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {
using namespace Delvik::Systems;
using Services::BoostersService;
using testing::ElementsAre;
using testing::IsEmpty;

// Two boosters share the id "gold": only their place in the data tells them apart.
constexpr const char* BoostersJson = R"({"boosters": [
  {"id": "gold", "instrumentId": "pickaxe", "multiplier": 2},
  {"id": "click_power", "instrumentId": "pickaxe", "multiplier": 3},
  {"id": "gold", "instrumentId": "shovel", "multiplier": 5}
]})";

class BoostersServiceTest : public Testing::ServicesFixture {
protected:
    // Loads the data before each test, so At and Active may index the three boosters right away;
    // the file must be written before Initialize reads it.
    BoostersServiceTest() {
        Write(Data::Loaders::BoostersLoader::BoostersFile, BoostersJson);
        service.Initialize();
    }

    const Data::Models::Booster& At(std::size_t i) const { return service.GetBoosters()[i]; }
    // The active boosters by place in the data.
    std::vector<std::size_t> Active() {
        std::vector<std::size_t> places;
        for (const auto& booster : service.GetActiveBoosters()) {
            // The service hands out pointers to elements of its own list, so subtracting the start
            // of that list gives the place: the shovel's gold gives 2. A pointer to a copy would
            // make the result meaningless.
            places.push_back(static_cast<std::size_t>(booster.get() - service.GetBoosters().data()));
        }
        return places;
    }

    BoostersService service;
};

TEST_F(BoostersServiceTest, NothingIsActiveBeforeAnActivation) {
    EXPECT_EQ(service.GetBoosters().size(), 3u);
    // The same list must come back on each call, because boosters are told apart by address.
    EXPECT_EQ(&service.GetBoosters(), &service.GetBoosters());
    EXPECT_THAT(service.GetActiveBoosters(), IsEmpty());
    EXPECT_FALSE(service.HasBoosterActive(At(0)));
    EXPECT_EQ(service.GetRemainingTime(At(0)), 0);
}

TEST_F(BoostersServiceTest, AnActivationEndsAtItsLastMillisecond) {
    struct Case {
        std::int64_t elapsed;
        bool active;
        std::int64_t remaining;
    };
    // With a span of 1000 the booster is still active at 999 with 1 left and is over at exactly
    // 1000, so the end instant itself no longer counts.
    for (const auto& c : {Case{0, true, 1000}, Case{1, true, 999}, Case{999, true, 1}, Case{1000, false, 0},
                          Case{60'000, false, 0}}) {
        SCOPED_TRACE(c.elapsed);
        // A service of its own per row, so no entry from the previous row is left over.
        BoostersService boosters;
        boosters.Initialize();
        const auto& booster = boosters.GetBoosters()[1];
        const auto start = world.now();
        boosters.ActivateBooster(booster, 1000);
        world.SetNow(start + c.elapsed);
        // Both read the same instant before the list drops anything.
        EXPECT_EQ(boosters.HasBoosterActive(booster), c.active);
        EXPECT_EQ(boosters.GetRemainingTime(booster), c.remaining);
        EXPECT_EQ(boosters.GetActiveBoosters().size(), c.active ? 1u : 0u);
        // Asked again after the list has dropped ended entries: the answer must not depend on
        // whether the entry still exists.
        EXPECT_EQ(boosters.HasBoosterActive(booster), c.active);
    }
}

TEST_F(BoostersServiceTest, ASecondActivationReplacesTheSpanFromItsOwnNow) {
    service.ActivateBooster(At(1), 5000);
    world.AdvanceClock(1000);
    service.ActivateBooster(At(1), 2000);
    EXPECT_EQ(service.GetRemainingTime(At(1)), 2000) << "replaced, not added to";
    EXPECT_THAT(Active(), ElementsAre(1u));
    // Only the second span counts: it began at 1000 and lasts 2000, so it is over at 3000,
    // although the first would have run until 5000.
    world.AdvanceClock(2000);
    EXPECT_THAT(Active(), IsEmpty());
}

TEST_F(BoostersServiceTest, APausedGameDoesNotHoldTheClockBack) {
    service.ActivateBooster(At(0), 180'000);
    Engine::Time::SetTimeScale(0.0f);
    const double scaledBefore = Engine::Time::timeAsDouble();
    // Frames of a quarter second: the test clock then moves by exactly as much as the frames.
    world.StepSeconds(179.0, 0.25f);
    EXPECT_THAT(Active(), ElementsAre(0u));
    world.StepSeconds(1.5, 0.25f);
    EXPECT_EQ(Engine::Time::timeAsDouble(), scaledBefore) << "the game stood still";
    EXPECT_THAT(Active(), IsEmpty());
    Engine::Time::SetTimeScale(1.0f);
    EXPECT_THAT(Active(), IsEmpty()) << "resuming brings nothing back";
}

TEST_F(BoostersServiceTest, ExpiredEntriesLeaveOnlyThroughTheActiveList) {
    service.ActivateBooster(At(0), 1000);
    service.ActivateBooster(At(2), 3000);
    // At 1500 the first span of 1000 has ended and the second has 1500 left.
    world.AdvanceClock(1500);
    // Until the list is asked for, an ended booster still has its entry, but reads as ended.
    EXPECT_FALSE(service.HasBoosterActive(At(0)));
    EXPECT_EQ(service.GetRemainingTime(At(0)), 0);
    EXPECT_THAT(Active(), ElementsAre(2u));
}

TEST_F(BoostersServiceTest, ActiveBoostersComeInDataOrderAndAreTheDataOwnObjects) {
    // Activated in the reverse of the data order, so a list kept in order of activation would fail
    // here.
    service.ActivateBooster(At(2), 1000);
    service.ActivateBooster(At(1), 1000);
    service.ActivateBooster(At(0), 1000);
    EXPECT_THAT(Active(), ElementsAre(0u, 1u, 2u));
    const auto active = service.GetActiveBoosters();
    EXPECT_EQ(active[0]->multiplier, 2.0f) << "the first gold of the data is found first";
    EXPECT_EQ(active[2]->multiplier, 5.0f);
}

TEST_F(BoostersServiceTest, ActivationsRaiseTheirEventWithTheBooster) {
    std::vector<const Data::Models::Booster*> raised;
    service.OnBoosterActivated.Subscribe([&](const Data::Models::Booster& b) {
        EXPECT_TRUE(service.HasBoosterActive(b) || service.GetRemainingTime(b) == 0);
        raised.push_back(&b);
    });
    service.ActivateBooster(At(2), 1000);
    // A span of 0 still raises the event, though it leaves the booster inactive. The pointers
    // compared are the data's own objects, so the other gold would not match.
    service.ActivateBooster(At(2), 0);
    EXPECT_THAT(raised, ElementsAre(&At(2), &At(2)));
}

TEST_F(BoostersServiceTest, ZeroNegativeAndHugeSpans) {
    struct Case {
        const char* name;
        std::int64_t span;
        bool active;
    };
    // The greatest span cannot be added to a positive clock value without leaving 64 bits, so its
    // row asks that the booster still counts as active. Zero and negative spans are over at once,
    // yet each still raises its event.
    for (const auto& c : {Case{"zero", 0, false}, Case{"negative", -5000, false},
                          Case{"least", std::numeric_limits<std::int64_t>::min(), false},
                          Case{"greatest", std::numeric_limits<std::int64_t>::max(), true}}) {
        SCOPED_TRACE(c.name);
        BoostersService boosters;
        boosters.Initialize();
        int raised = 0;
        boosters.OnBoosterActivated.Subscribe([&](const Data::Models::Booster&) { ++raised; });
        boosters.ActivateBooster(boosters.GetBoosters()[0], c.span);
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(boosters.GetActiveBoosters().size(), c.active ? 1u : 0u);
        EXPECT_EQ(boosters.GetRemainingTime(boosters.GetBoosters()[0]) > 0, c.active);
    }
}

TEST_F(BoostersServiceTest, ABoosterOutsideTheDataIsRefusedWithALogLine) {
    // Equal in every field to the first gold but at another address, which is what the service
    // goes by.
    const Data::Models::Booster copy = At(0);
    int raised = 0;
    service.OnBoosterActivated.Subscribe([&](const Data::Models::Booster&) { ++raised; });
    service.ActivateBooster(copy, 1000);
    EXPECT_EQ(raised, 0);
    EXPECT_THAT(service.GetActiveBoosters(), IsEmpty());
    EXPECT_FALSE(service.HasBoosterActive(copy));
    EXPECT_EQ(world.log().CountContaining(Engine::LogLevel::Error, "not one of the loaded boosters"), 1);
}

TEST_F(BoostersServiceTest, LoadingAgainForgetsEveryActivation) {
    service.ActivateBooster(At(0), 10'000);
    const auto held = service.GetActiveBoosters();
    service.Initialize();
    EXPECT_THAT(service.GetActiveBoosters(), IsEmpty());
    // The shared pointer keeps the earlier list's object alive after the reload, but it is no
    // longer one of the loaded boosters, so it counts as inactive even though its span had not
    // ended.
    EXPECT_EQ(held[0]->id, "gold") << "a booster held from before stays readable";
    EXPECT_FALSE(service.HasBoosterActive(*held[0]));
}

}  // namespace

/*
 * Checks when the autosave service saves its participants, in what order, and how much of it
 * reaches the file. The fixture registers three recording participants; each test then steps the
 * engine clock, destroys the service, or both, and compares the shared call list with the expected
 * pass. Values are read back through a reload, so a save that was made but not flushed shows up as
 * missing. Tests that want the timed loop must call Initialize first, since registering alone
 * starts nothing.
 */
#include "Delvik/Systems/Services/AutoSaveService.h"

#include "Delvik/Systems/Services/ServicesFixture.h"
#include "Delvik/Systems/Services/StorageService.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
using Delvik::Systems::Services::AutoSaveService;
using Delvik::Systems::Services::StorageService;

// Writes "<name>" = its save count, and notes the order of the calls.
class Participant : public AutoSaveService::IAutoSave {
public:
    Participant(std::string name, std::vector<std::string>& calls) : _name(std::move(name)), _calls(calls) {}
    void Save() override {
        // Noted before the possible throw, so a failed attempt still shows in the call list, while
        // the count below rises only for a save that went through.
        _calls.push_back(_name);
        if (failOnSave) throw std::runtime_error(_name + " could not save");
        StorageService::SetString(_name, std::to_string(++saves));
    }
    int saves = 0;
    bool failOnSave = false;

private:
    std::string _name;
    std::vector<std::string>& _calls;
};

class AutoSaveServiceTest : public Testing::ServicesFixture {
protected:
    AutoSaveServiceTest() {
        for (const char* name : {"map", "instruments", "player"}) {
            participants.push_back(std::make_shared<Participant>(name, calls));
            service.RegisterService(participants.back());
        }
    }

    // What a fresh process reads: the store is reloaded from its file, dropping anything not flushed.
    std::string OnDisk(const std::string& key) {
        world.ReloadPrefs();
        return StorageService::GetString(key, "");
    }

    // Declared ahead of the participants, which keep a reference to it, so it is destroyed after
    // them.
    std::vector<std::string> calls;
    std::vector<std::shared_ptr<Participant>> participants;
    AutoSaveService service;
};

using Saves = std::vector<std::string>;
const Saves OnePass = {"map", "instruments", "player"};

TEST_F(AutoSaveServiceTest, PassesComeEveryTwentySecondsInRegistrationOrderAndReachTheDisk) {
    service.Initialize();
    world.StepSeconds(19.9);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(OnDisk("player"), "");

    // 19.9 + 0.2 = 20.1 seconds, just past the first pass at 20. The next 19.7 end at 39.8, short
    // of the second pass, and the last 0.2 reach it.
    world.StepSeconds(0.2);
    EXPECT_EQ(calls, OnePass);
    for (const char* name : {"map", "instruments", "player"}) EXPECT_EQ(OnDisk(name), "1") << name;

    world.StepSeconds(19.7);
    EXPECT_EQ(calls.size(), 3u);
    world.StepSeconds(0.2);
    EXPECT_EQ(calls.size(), 6u);
    EXPECT_EQ(OnDisk("player"), "2");
}

TEST_F(AutoSaveServiceTest, APauseHoldsTheWait) {
    service.Initialize();
    world.StepSeconds(10.0);
    Engine::Time::SetTimeScale(0.0f);
    world.StepSeconds(60.0);
    EXPECT_TRUE(calls.empty());
    Engine::Time::SetTimeScale(1.0f);
    // Only running time counts: 10 before the pause plus 9.9 after it make 19.9, and the 60 paused
    // seconds add nothing.
    world.StepSeconds(9.9);
    EXPECT_TRUE(calls.empty());
    world.StepSeconds(0.2);
    EXPECT_EQ(calls, OnePass);
}

TEST_F(AutoSaveServiceTest, TeardownSavesEveryoneOnceMoreAndTheSaveReachesTheDisk) {
    service.Initialize();
    world.StepSeconds(10.0);
    service.Destroy();
    EXPECT_EQ(calls, OnePass);

    world.StepSeconds(30.0);
    EXPECT_EQ(calls, OnePass);  // the loop is gone
    for (const char* name : {"map", "instruments", "player"}) EXPECT_EQ(OnDisk(name), "1") << name;
}

TEST_F(AutoSaveServiceTest, TeardownBeforeTheLoopStartedStillSaves) {
    service.Destroy();
    EXPECT_EQ(calls, OnePass);
    EXPECT_EQ(OnDisk("map"), "1");
}

TEST_F(AutoSaveServiceTest, AFailingParticipantEndsTheLoopButNotTheLastSave) {
    participants[1]->failOnSave = true;
    service.Initialize();
    world.StepSeconds(20.1);
    EXPECT_EQ(calls, (Saves{"map", "instruments"}));
    EXPECT_EQ(world.log().Count(Engine::LogLevel::Unhandled), 1);
    EXPECT_TRUE(world.log().Contains("instruments could not save"));

    // Room for two more passes, yet the list stays at two calls because the exception ended the
    // loop for good.
    world.StepSeconds(40.0);
    EXPECT_EQ(calls.size(), 2u);

    participants[1]->failOnSave = false;
    calls.clear();
    service.Destroy();
    EXPECT_EQ(calls, OnePass);
}

TEST_F(AutoSaveServiceTest, ATeardownFailureStillFlushesWhatWasSavedBeforeIt) {
    participants[1]->failOnSave = true;
    EXPECT_THROW(service.Destroy(), std::runtime_error);
    EXPECT_EQ(calls, (Saves{"map", "instruments"}));
    EXPECT_EQ(OnDisk("map"), "1");
}

TEST_F(AutoSaveServiceTest, AParticipantThatIsGoneIsSkipped) {
    // The test drops the only owner, so the service must hold its participants without keeping
    // them alive.
    participants[0].reset();
    service.Initialize();
    world.StepSeconds(20.1);
    EXPECT_EQ(calls, (Saves{"instruments", "player"}));
}

TEST_F(AutoSaveServiceTest, TheServiceMayGoAwayWhileItsLoopWaits) {
    {
        AutoSaveService shortLived;
        shortLived.RegisterService(participants[0]);
        shortLived.Initialize();
        world.StepSeconds(5.0);
    }
    // The wait had 15 seconds left, so these 30 run past the moment it would have saved. Leaving
    // the scope without Destroy saves nothing either.
    world.StepSeconds(30.0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(world.log().Count(Engine::LogLevel::Unhandled), 0);
}

}  // namespace

/*
 * Follows pause and resume from the engine runtime through AppStateMonitor to the subscribers of
 * XGame. Only notifications from the system move the paused state; the game's own commands leave
 * it alone. The tests log what two subscribers hear, so that one list shows both the order and the
 * number of calls.
 */
#include "Porthex/Services/ServicesTest.h"

#include "Porthex/Dependencies/MobilePlatform/Mobile/Runtime/AppStateMonitor.h"
#include "Porthex/Modules/Game/XGame.h"

#include "engine/Core/Scene.h"
#include "engine/Core/SceneObject.h"

#include <string>
#include <vector>

using Porthex::Dependencies::MobilePlatform::Mobile::Runtime::AppStateMonitor;
using Porthex::Modules::Game::XGame;

namespace {

class GameTest : public Testing::ServicesTest {
protected:
    // Two subscribers to each event, so the log shows them called in the order they subscribed,
    // and shows an event raised twice as doubled entries.
    void Listen() {
        for (const char* who : {"a", "b"}) {
            XGame::OnPause.Subscribe([this, who] { heard.push_back(std::string(who) + " pause"); });
            XGame::OnResume.Subscribe([this, who] { heard.push_back(std::string(who) + " resume"); });
        }
    }
    std::vector<std::string> heard;
};

TEST_F(GameTest, TheSystemsPauseAndResumeReachSubscribersInOrder) {
    RunStartupHooks();
    Listen();
    EXPECT_FALSE(XGame::IsPaused());
    world.runtime().SetApplicationPaused(true);
    EXPECT_TRUE(XGame::IsPaused());
    // Checked before any frame is stepped: the subscribers run inside the SetApplicationPaused
    // call.
    EXPECT_EQ(heard, (std::vector<std::string>{"a pause", "b pause"}));
    world.Step();
    world.runtime().SetApplicationPaused(false);
    EXPECT_FALSE(XGame::IsPaused());
    EXPECT_EQ(heard, (std::vector<std::string>{"a pause", "b pause", "a resume", "b resume"}));
}

TEST_F(GameTest, EveryNotificationIsPassedOnEvenWithoutAChangeOfState) {
    RunStartupHooks();
    Listen();
    auto* monitor = AppStateMonitor::Instance();
    ASSERT_TRUE(monitor);
    // Called on the monitor itself, so the repeats do not depend on what the runtime would send.
    // Three calls to two subscribers give six entries.
    monitor->OnApplicationPause(false);  // a resume with no pause before it
    monitor->OnApplicationPause(true);
    monitor->OnApplicationPause(true);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"a resume", "b resume", "a pause", "b pause", "a pause", "b pause"}));
    EXPECT_TRUE(XGame::IsPaused());
}

TEST_F(GameTest, TheGamesOwnPauseCommandsChangeNothingOnAPhone) {
    RunStartupHooks();
    Listen();
    XGame::Pause();
    EXPECT_FALSE(XGame::IsPaused());
    XGame::Resume();
    XGame::GameReady();
    EXPECT_TRUE(heard.empty());
}

TEST_F(GameTest, WithoutAProviderNothingIsPausedAndCommandsDoNothing) {
    // The start-up hooks have not run here, so the facade has nothing behind it.
    EXPECT_FALSE(XGame::IsPaused());
    EXPECT_NO_THROW(XGame::Pause());
    EXPECT_NO_THROW(XGame::GameReady());
}

TEST_F(GameTest, AMonitorPlacedInTheSceneRemovesItselfAndTheFirstKeepsWorking) {
    RunStartupHooks();
    Listen();
    auto* original = AppStateMonitor::Instance();
    ASSERT_TRUE(original);
    EXPECT_EQ(original->name(), "AppStateMonitor");

    // The level's scene brings its own monitor.
    auto& extra = world.scene().CreateObject("Level");
    extra.AddComponent<AppStateMonitor>();
    // The handle reads false once its object is destroyed, which a plain reference could not tell.
    // The whole "Level" object goes, not just the added component.
    Engine::Handle<Engine::SceneObject> extraObject(&extra);
    world.Step();
    EXPECT_FALSE(extraObject);
    EXPECT_EQ(world.scene().FindObjectsOfType<AppStateMonitor>().size(), 1u);
    EXPECT_EQ(AppStateMonitor::Instance(), original);

    world.runtime().SetApplicationPaused(true);
    // One entry for each subscriber; a second monitor still passing notifications on would double
    // them.
    EXPECT_EQ(heard, (std::vector<std::string>{"a pause", "b pause"}));
}

}  // namespace

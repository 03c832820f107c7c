// The game's own map, played for a while, saved at teardown and read back by the next start.
#include "Delvik/Systems/Services/AutoSaveService.h"
#include "Delvik/Systems/Services/MapService.h"
#include "Delvik/Systems/Services/PlaySession.h"
#include "Delvik/Systems/Services/ServicesFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
using namespace Delvik::Systems;
using Data::Models::BlockState;
using Services::MapService;

class PackagedMapTest : public Testing::ServicesFixture {
protected:
    PackagedMapTest() : ServicesFixture(true) {}
};

TEST_F(PackagedMapTest, APlayedMapSavedAtTeardownComesBackAtTheNextStart) {
    auto played = std::make_shared<MapService>(renderer);
    played->Initialize();
    // A copy, because the session goes on to change the service's own map; layers below the saved
    // window are compared with it later.
    const auto initial = *played->CurrentState();
    ASSERT_GT(initial.depth, MapService::SaveLayerCount);
    Testing::PlaySession(*played, 600, 7);
    // Items count here, so a layer where only an item still lives is the start of the saved
    // window.
    const int start = played->GetFirstAliveLayer(true);
    ASSERT_GT(start, 2) << "the session should have cleared a few layers";

    {
        Services::AutoSaveService autoSave;
        autoSave.RegisterService(played);
        autoSave.Initialize();
        world.StepSeconds(3.0);
        // The test calls no Save() itself: the registered map has to be written by the autosave
        // service, at the latest here.
        autoSave.Destroy();
    }
    world.ReloadPrefs();
    MapService restored{renderer};
    restored.Initialize();

    const auto& a = *played->CurrentState();
    const auto& b = *restored.CurrentState();
    // With a start of 4 and five saved layers, layers 0 to 3 must come back dead, 4 to 8 as
    // played, and 9 onwards as in the initial map. The last part holds because PlaySession only
    // touches the first living layer, so nothing below the window has changed.
    for (int z = 0; z < a.depth; ++z) {
        for (int x = 0; x < a.width; ++x) {
            for (int y = 0; y < a.height; ++y) {
                const Data::Models::Cell cell{z, x, y};
                SCOPED_TRACE(testing::Message() << "cell " << z << ',' << x << ',' << y);
                if (z < start) {
                    EXPECT_FALSE(b.At(cell).isAlive);
                    EXPECT_EQ(b.At(cell).health, 0.0f);
                } else if (z < start + MapService::SaveLayerCount) {
                    EXPECT_EQ(b.At(cell), a.At(cell));
                } else {
                    EXPECT_EQ(b.At(cell), initial.At(cell));
                }
            }
        }
    }
    EXPECT_EQ(restored.GetFirstAliveLayer(false), played->GetFirstAliveLayer(false));
    EXPECT_EQ(world.log().Count(Engine::LogLevel::Error), 0);
}

}  // namespace

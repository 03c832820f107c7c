/*
 * Checks the storage service's contract for records, texts and flags: what is written is read
 * back, and absence is told apart from an empty text. Tests share no state, since the fixture
 * resets the package and readies storage around each one. Writes are visible at once but are lost
 * on a reload unless saved before it.
 */
#include "Delvik/Systems/Services/StorageService.h"

#include "Delvik/Systems/Data/Models/PlayerState.h"
#include "Delvik/Systems/Services/ServicesFixture.h"

#include <gtest/gtest.h>

namespace {
using Delvik::Systems::Data::Models::PlayerState;
using Delvik::Systems::Services::StorageService;

using StorageServiceTest = Testing::ServicesFixture;

TEST_F(StorageServiceTest, RecordsRoundTripAndAnAbsentOrEmptyTextGivesTheDefault) {
    const PlayerState fallback{7, 1, {"grass"}, {}};
    EXPECT_EQ(StorageService::GetSerializable("player_state", fallback).gold, 7);
    StorageService::SetString("player_state", "");
    // For a record, empty text means the same as no text. The plain text getter does tell them
    // apart, as the next test shows.
    EXPECT_EQ(StorageService::GetSerializable("player_state", fallback).gold, 7);

    const PlayerState written{1200, 34, {"dirt", "chest"}, {"attack"}};
    StorageService::SetSerializable("player_state", written);
    // The default passed here is a blank record, so the values compared below can only come from
    // the store.
    const auto read = StorageService::GetSerializable("player_state", PlayerState{});
    EXPECT_EQ(read.gold, written.gold);
    EXPECT_EQ(read.diamonds, written.diamonds);
    EXPECT_EQ(read.visitedBlocks, written.visitedBlocks);
    EXPECT_EQ(read.completedTutorials, written.completedTutorials);

    StorageService::SetString("player_state", "{\"gold\": ");
    EXPECT_THROW(StorageService::GetSerializable("player_state", PlayerState{}), nlohmann::json::exception);
}

TEST_F(StorageServiceTest, AnEmptyTextIsAValueAndAbsenceIsNot) {
    EXPECT_FALSE(StorageService::GetString("map_state"));
    StorageService::SetString("map_state", "");
    ASSERT_TRUE(StorageService::GetString("map_state"));
    EXPECT_EQ(*StorageService::GetString("map_state"), "");
}

TEST_F(StorageServiceTest, ValuesReachTheDiskOnlyWithSaveAndClearEmptiesTheStore) {
    StorageService::SetBool("is_first_launch", false);
    world.ReloadPrefs();
    // The default is the opposite of the value written, so true shows that the unsaved false is
    // gone.
    EXPECT_TRUE(StorageService::GetBool("is_first_launch", true));

    StorageService::SetBool("is_first_launch", false);
    StorageService::Save();
    world.ReloadPrefs();
    EXPECT_FALSE(StorageService::GetBool("is_first_launch", true));

    StorageService::Clear();
    EXPECT_TRUE(StorageService::GetBool("is_first_launch", true));
}

}  // namespace

/*
 * Checks that preference values come back from the store as they were written, and how absent,
 * empty and broken text differ. Each test gets a fixture that resets the package state and readies
 * storage, then writes and reads by key through the static service. A value survives a reload of
 * the preferences only if a save came first.
 */
#include "Delvik/Systems/Services/PrefsService.h"

#include "Delvik/Systems/Data/Models/PlayerState.h"
#include "Delvik/Systems/Services/ServicesFixture.h"

#include <gtest/gtest.h>

namespace {
using Delvik::Systems::Data::Models::PlayerState;
using Delvik::Systems::Services::PrefsService;

using PrefsServiceTest = Testing::ServicesFixture;

TEST_F(PrefsServiceTest, RecordsRoundTripAndAnAbsentOrEmptyTextGivesTheDefault) {
    const PlayerState fallback{7, 1, {"grass"}, {}};
    EXPECT_EQ(PrefsService::GetSerializable("player_state", fallback).gold, 7);
    PrefsService::SetString("player_state", "");
    // A stored empty text counts as no record here, so the caller's default comes back and nothing
    // is parsed.
    EXPECT_EQ(PrefsService::GetSerializable("player_state", fallback).gold, 7);

    const PlayerState written{1200, 34, {"dirt", "chest"}, {"attack"}};
    PrefsService::SetSerializable("player_state", written);
    const auto read = PrefsService::GetSerializable("player_state", PlayerState{});
    EXPECT_EQ(read.gold, written.gold);
    EXPECT_EQ(read.diamonds, written.diamonds);
    EXPECT_EQ(read.visitedBlocks, written.visitedBlocks);
    EXPECT_EQ(read.completedTutorials, written.completedTutorials);

    // Cut-off JSON throws instead of giving the default.
    PrefsService::SetString("player_state", "{\"gold\": ");
    EXPECT_THROW(PrefsService::GetSerializable("player_state", PlayerState{}), nlohmann::json::exception);
}

TEST_F(PrefsServiceTest, AnEmptyTextIsAValueAndAbsenceIsNot) {
    EXPECT_FALSE(PrefsService::GetString("map_state"));
    PrefsService::SetString("map_state", "");
    // ASSERT stops the test here, so the next line never dereferences an empty result.
    ASSERT_TRUE(PrefsService::GetString("map_state"));
    EXPECT_EQ(*PrefsService::GetString("map_state"), "");
}

TEST_F(PrefsServiceTest, ValuesReachTheDiskOnlyWithSaveAndClearEmptiesTheStore) {
    PrefsService::SetBool("is_first_launch", false);
    world.ReloadPrefs();
    EXPECT_TRUE(PrefsService::GetBool("is_first_launch", true));

    // The reload dropped the first write, so it is made again before saving.
    PrefsService::SetBool("is_first_launch", false);
    PrefsService::Save();
    world.ReloadPrefs();
    EXPECT_FALSE(PrefsService::GetBool("is_first_launch", true));

    PrefsService::Clear();
    EXPECT_TRUE(PrefsService::GetBool("is_first_launch", true));
}

}  // namespace

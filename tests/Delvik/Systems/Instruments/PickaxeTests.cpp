/*
 * Drives the pickaxe through the clicks a renderer would raise and checks what each swing leaves
 * behind: block health, labels, sounds, vibration and extra gold. Perks are set first, since
 * starting the pickaxe writes the data and builds the level. A click then begins a swing whose
 * damage lands some steps later, so tests let a whole swing pass before they read health. Pooled
 * swing objects and the pending double-click cell are checked as well.
 */
#include "Delvik/Systems/Instruments/InstrumentsFixture.h"
#include "Delvik/Systems/Instruments/Pickaxe.h"
#include "Porthex/Modules/Platform/XPlatform.h"
#include "sdk/Android/DesktopDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace Testing {
namespace {

using Delvik::Systems::Instruments::Pickaxe;

class PickaxeTest : public InstrumentsFixture {
protected:
    // The level has to be ready before the pickaxe is added. The two steps let the component start
    // up, so that it is there to answer the first click.
    Pickaxe& StartPickaxe() {
        StartLevel();
        auto& pickaxe = Add<Pickaxe>("Pickaxe");
        world.Step(2);
        return pickaxe;
    }
    // Finds the instrument by the perk it owns. It edits the data alone, so it must be called
    // before StartPickaxe; a perk no instrument has is ignored.
    void SetPerk(const std::string& perk, float value) {
        for (auto& i : instruments) {
            if (i.perks.contains(perk)) i.perks[perk] = value;
        }
    }
    // Enters where a player's click would, at the renderer's event, so the reachability check is
    // passed through as well.
    void Click(int depth, int x, int y) { renderer->OnBlockClicked.Raise(depth, x, y); }
    // Long enough for a whole swing.
    void Swing() { world.Step(25); }
};

// Damage is the instrument's 1, times 1 plus critDamage on a critical hit, times 2 with the
// booster. For the last case that is 1 * 1.5 * 2 = 3, leaving 1 of the 4 health. Chances of 0 and
// 1 take the luck out of the roll.
TEST_F(PickaxeTest, DamageOfOneHit) {
    struct Case {
        const char* name;
        float critChance, critDamage;
        bool clickPower;
        float dealt;
    };
    for (const auto& c : std::vector<Case>{
             {"plain", 0.0f, 0.5f, false, 1.0f},
             {"critical", 1.0f, 0.5f, false, 1.5f},
             {"booster", 0.0f, 0.5f, true, 2.0f},
             {"critical with booster", 1.0f, 0.5f, true, 3.0f},
         }) {
        SCOPED_TRACE(c.name);
        SetPerk("pickaxe_crit_chance", c.critChance);
        SetPerk("pickaxe_crit_damage", c.critDamage);
        auto& pickaxe = StartPickaxe();
        if (c.clickPower) Activate("click_power");
        // Counted after the booster is active, so the difference covers the click alone: one label
        // for a critical hit and none for an ordinary one.
        const auto labels = LabelCount();
        Click(0, 1, 1);
        Swing();
        EXPECT_FLOAT_EQ(cell(0, 1, 1).health, BlockHealth - c.dealt);
        EXPECT_EQ(LabelCount() - labels, c.critChance > 0 ? 1u : 0u);
        EXPECT_FALSE(pickaxe.IsInstrumentActive());
        NextCase();
    }
}

// The clicked block lies under layer 0. The highlight goes to the block in the way, 0,1,1, and not
// to the one clicked, and no swing object is created.
TEST_F(PickaxeTest, AnUnreachableBlockIsRefusedAndHighlighted) {
    auto& pickaxe = StartPickaxe();
    Click(1, 1, 1);
    EXPECT_TRUE(pickaxe.InstrumentObjects().empty());
    EXPECT_NE(std::find(renderer->calls.begin(), renderer->calls.end(), "highlight 0,1,1"),
              renderer->calls.end());
    Swing();
    EXPECT_FLOAT_EQ(cell(1, 1, 1).health, BlockHealth);
}

// An accepted click vibrates for 20 ms and shows the swing half a unit toward -x and half a unit up
// from the block's centre; a refused one does neither.
TEST_F(PickaxeTest, AnAcceptedClickVibratesAndSwingsBesideTheBlock) {
    // The platform must be up before the click, because the vibrations are read from its desktop
    // device.
    StartPlatform("English");
    world.Step();
    ASSERT_TRUE(Porthex::Modules::Platform::XPlatform::IsInitialized());
    auto& pickaxe = StartPickaxe();
    Click(1, 1, 1);  // covered by layer 0: refused
    EXPECT_TRUE(Sdk::Android::DesktopDevice::Vibrations().empty());

    Click(0, 2, 1);
    const auto vibrations = Sdk::Android::DesktopDevice::Vibrations();
    ASSERT_EQ(vibrations.size(), 1u);
    EXPECT_EQ(vibrations[0].milliseconds, Pickaxe::VibrationDuration);
    EXPECT_EQ(Pickaxe::VibrationDuration, 20);
    ASSERT_EQ(pickaxe.ActiveInstruments().size(), 1u);
    // The block at depth 0, x 2, y 1 has its centre at (2, 0, 1); half a unit toward -x and half a
    // unit up gives (1.5, 0.5, 1).
    EXPECT_EQ(pickaxe.ActiveInstruments().front()->transform().position(), glm::vec3(1.5f, 0.5f, 1.0f));
}

TEST_F(PickaxeTest, QuickClicksSwingAtOnceAndEachHitsItsOwnBlockOnce) {
    auto& pickaxe = StartPickaxe();
    Click(0, 0, 0);
    // Far fewer steps than a swing takes, so the first object is still in use and the second click
    // needs another.
    world.Step(3);
    Click(0, 2, 2);
    EXPECT_EQ(pickaxe.ActiveInstruments().size(), 2u);
    Swing();
    EXPECT_FLOAT_EQ(cell(0, 0, 0).health, BlockHealth - 1);
    EXPECT_FLOAT_EQ(cell(0, 2, 2).health, BlockHealth - 1);
    EXPECT_EQ(pickaxe.InstrumentObjects().size(), 2u);
    // Both back in the pool: the next swing reuses one.
    Click(0, 1, 1);
    EXPECT_EQ(pickaxe.InstrumentObjects().size(), 2u);
}

TEST_F(PickaxeTest, DoubleClickSwingsAgainAtTheLaterPendingCell) {
    // With a chance of 1 each click succeeds, so the second overwrites the cell left pending by
    // the first.
    SetPerk("pickaxe_double_click_chance", 1.0f);
    auto& pickaxe = StartPickaxe();
    Click(0, 0, 0);
    Click(0, 1, 0);
    // Two successes before a swing has ended: only the later cell is pending.
    ASSERT_TRUE(pickaxe.DoubleClickTarget());
    EXPECT_EQ(*pickaxe.DoubleClickTarget(), (Pickaxe::Target{0, 1, 0}));
    // The first wait covers the two clicked swings, the second the repeat they set off. Block
    // 0,0,0 takes its one hit; block 0,1,0 takes its click and the repeat, 2 in all. Nothing is
    // pending afterwards, so a repeat does not earn another one.
    Swing();
    Swing();
    EXPECT_FLOAT_EQ(cell(0, 0, 0).health, BlockHealth - 1);
    EXPECT_FLOAT_EQ(cell(0, 1, 0).health, BlockHealth - 2);
    EXPECT_FALSE(pickaxe.DoubleClickTarget());
}

TEST_F(PickaxeTest, AChestClickGoesOnDownTheChainButItsDoubleClickRollStands) {
    SetPerk("pickaxe_double_click_chance", 1.0f);
    auto& pickaxe = StartPickaxe();
    SetType(0, 2, 2, "chest");
    const auto labels = LabelCount();
    // Called directly rather than through Click because the return value matters: false tells the
    // chain that the click is still unhandled. The label counted next comes from the double-click
    // roll.
    EXPECT_FALSE(pickaxe.OnBlockClicked(level->mapService->GetBlockType("chest"), cell(0, 2, 2), 0, 2, 2));
    EXPECT_EQ(LabelCount() - labels, 1u);
    EXPECT_TRUE(pickaxe.InstrumentObjects().empty());
    // The next swing's end sends the pending swing to the chest, where it is refused.
    Click(0, 0, 0);
    Swing();
    Swing();
    EXPECT_FALSE(pickaxe.DoubleClickTarget());
    EXPECT_FLOAT_EQ(cell(0, 2, 2).health, BlockHealth);
    EXPECT_TRUE(cell(0, 2, 2).isAlive);
}

TEST_F(PickaxeTest, ABlockTypeWithItsOwnSoundPlaysItOnEveryHit) {
    // A 16-bit mono WAV of a few samples.
    {
        // The file name matches the customSfx of the clink block type. The enclosing scope closes
        // the stream, so the bytes are on disk before the level starts.
        const auto file = root() / "Resources/Blocks/Audio/clink.wav";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        // RIFF size is the 36 header bytes after that field plus 8 bytes of data. The format is
        // PCM, 1 channel, 8000 samples a second, hence 16000 bytes a second at 2 bytes each.
        // Numbers are written in the machine's byte order, which must be little-endian for a valid
        // WAV.
        out.write("RIFF", 4), u32(36 + 8), out.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(8000),
            u32(16000);
        u16(2), u16(16), out.write("data", 4), u32(8);
        for (int i = 0; i < 4; ++i) u16(0);
    }
    StartPickaxe();
    SetType(0, 0, 0, "clink");
    // Drops whatever was played during start-up, so the two hits are the first entries.
    ClearPlayed();
    Click(0, 0, 0);
    Swing();
    Click(0, 1, 1);
    Swing();
    const auto played = Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_NE(played[0].first, SfxName(SfxKey::Click));
    EXPECT_EQ(played[1], std::make_pair(SfxName(SfxKey::Click), 1.0f));
}

// The extra is cut down to a whole number: 2.7 pays 2 and shows a label, 0.9 pays 0 and shows
// none. The dirt block's own goldReward of 3 is not in the total, so the sum read here is the
// perk's alone.
TEST_F(PickaxeTest, ExtraGoldForEveryDestroyedBlockWhateverDestroyedIt) {
    struct Case {
        float extra;
        int gold;
        std::size_t labels;
    };
    for (const auto& c : std::vector<Case>{{2.7f, 2, 1}, {0.9f, 0, 0}}) {
        SCOPED_TRACE(c.extra);
        SetPerk("pickaxe_gold_chance", 1.0f);
        SetPerk("pickaxe_gold_extra", c.extra);
        StartPickaxe();
        const auto labels = LabelCount();
        // As a shovel, a TNT or a stickman would: straight through the interaction service.
        level->interactionService->ApplyDamage(100.0f, 0, 1, 1);
        EXPECT_EQ(Gold(), c.gold);
        EXPECT_EQ(LabelCount() - labels, c.labels);
        NextCase();
    }
}

}  // namespace
}  // namespace Testing

// The readers of "player_state" and "instruments_state" on arbitrary text: they never crash, a read
// record holds only sound values, and writing it and reading it again finds nothing damaged and changes
// nothing.
#include "Delvik/Systems/Services/StoredRecordText.h"
#include "engine/Core/Json.h"
#include "engine/Core/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {
using namespace Delvik::Systems::Data::Models;
using Delvik::Systems::Services::StoredRecordText;

// The abort is what makes the fuzzer report the input as a failure; a plain return would count as
// a pass.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "record fuzz: %s\n", what);
    std::abort();
}

// The starting record handed to the instruments reader along with the text: two instruments, one
// with two perks and one with a single perk, all their numbers zero.
InstrumentsState Fresh() {
    InstrumentsState fresh;
    fresh.instrumentStates.push_back(
        {"pickaxe", true, 0, {{"pickaxe_gold_extra", 0}, {"pickaxe_crit_chance", 0}}});
    fresh.instrumentStates.push_back({"shovel", false, 0, {{"shovel_spawn_speed", 0}}});
    return fresh;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The comma expression runs SetSink once, when the static is initialised on the first input.
    static const bool quiet = (Engine::Log::SetSink(nullptr), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto player = StoredRecordText::ReadPlayerState(text, "player_state");
    // The balances are checked before the refusal is looked at, so the value that comes with a
    // refused text must be sound as well. Zero is allowed.
    if (player.value.gold < 0 || player.value.diamonds < 0) Fail("a negative balance was taken");
    // Only an accepted record goes through the second read. The first read may have found damaged
    // fields; the text written from its result must have none.
    if (player.refusal.empty()) {
        const auto again =
            StoredRecordText::ReadPlayerState(Engine::ToJsonText(player.value), "player_state");
        if (again.damagedFields != 0 || !again.refusal.empty())
            Fail("a written player record reads as damaged");
        // Comparing the two JSON texts covers each field that is written, without an equality
        // operator on the record.
        if (Engine::ToJsonText(again.value) != Engine::ToJsonText(player.value))
            Fail("a written player record did not read back unchanged");
    }

    // Both reads below get this same record, so a difference between them can only come from the
    // text.
    static const InstrumentsState fresh = Fresh();
    const auto instruments = StoredRecordText::ReadInstrumentsState(text, "instruments_state", fresh);
    for (const auto& state : instruments.value.instrumentStates) {
        if (state.level < 0) Fail("a negative level was taken");
        for (const auto& perk : state.perkStates) {
            if (perk.level < 0) Fail("a negative perk level was taken");
        }
    }
    // As for the player record: what was accepted is written once, and the second reading must
    // give exactly that text again.
    if (instruments.refusal.empty()) {
        const auto written = Engine::ToJsonText(instruments.value);
        const auto again = StoredRecordText::ReadInstrumentsState(written, "instruments_state", fresh);
        if (again.damagedFields != 0 || !again.refusal.empty())
            Fail("a written instruments record reads as damaged");
        if (Engine::ToJsonText(again.value) != written)
            Fail("a written instruments record did not read back");
    }
    return 0;
}

/*
 * Turns stored JSON text into player and instrument records that stay usable when parts of the
 * text are damaged. Parse first decides whether the text is an object at all; if not, the reader
 * returns at once with a refusal and the default record. Otherwise a FieldReader takes the fields
 * one by one, overwriting values that already hold their fallback, and counts what it had to
 * repair. That count becomes damagedFields, which stays 0 on a refusal, so the caller handles the
 * two cases separately.
 */
#include "Delvik/Systems/Services/StoredRecordText.h"

#include "engine/Core/Json.h"
#include "engine/Core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace Delvik::Systems::Services {

using Data::Models::InstrumentsState;
using Data::Models::InstrumentState;
using Data::Models::PerkState;
using Data::Models::PlayerState;
using Engine::OrderedJson;

namespace {

constexpr auto Max = std::numeric_limits<std::int32_t>::max();

// The problems met while reading one record, each one warning.
class FieldReader {
public:
    explicit FieldReader(std::string_view record) : _record(record) {}

    // Counts problems rather than fields: a list with two bad ids adds 2.
    void Problem(const std::string& field, const std::string& what) {
        Engine::Log::Warning("Stored {0} field {1}: {2}", _record, field, what);
        ++_count;
    }
    int Count() const { return _count; }

    // A whole number not below 0: fractions are cut, values beyond 32 bits clamped, negative numbers,
    // booleans and other types refused.
    void Whole(const OrderedJson& object, const std::string& field, const char* key, std::int32_t& out) {
        const auto it = object.find(key);
        // The caller fills out with the fallback beforehand, so leaving it untouched is what
        // applies the default.
        if (it == object.end()) return Problem(field, fmt::format("missing; it reads as {0}", out));
        const auto& v = *it;
        if (!v.is_number())
            return Problem(field, fmt::format("{0} is not a number; it reads as {1}", v.dump(), out));
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            // Compared in 64 bits before narrowing: 3000000000 becomes 2147483647 with a warning,
            // where a direct cast would turn it negative.
            if (u > static_cast<std::uint64_t>(Max)) {
                out = Max;
                return Problem(field, fmt::format("{0} is beyond 32 bits; it reads as {1}", v.dump(), out));
            }
            out = static_cast<std::int32_t>(u);
            return;
        }
        // The parser keeps non-negative integers as unsigned, so a signed one here is at most 0
        // and rounding to double cannot change the outcome.
        const double d = v.is_number_float() ? v.get<double>() : static_cast<double>(v.get<std::int64_t>());
        // The negated comparison also refuses NaN. A value of -0.5 is refused too, not cut to 0.
        if (!(d >= 0.0))
            return Problem(field, fmt::format("{0} is negative; it reads as {1}", v.dump(), out));
        // Must come before the cast below, since converting a double outside the 32-bit range is
        // undefined behaviour.
        if (d > static_cast<double>(Max)) {
            out = Max;
            return Problem(field, fmt::format("{0} is beyond 32 bits; it reads as {1}", v.dump(), out));
        }
        out = static_cast<std::int32_t>(std::trunc(d));
        // The value is already stored and this only reports the cut: 12.7 reads as 12 with a
        // warning, 12.0 as 12 without one.
        if (v.is_number_float() && d != std::trunc(d))
            Problem(field, fmt::format("{0} is not a whole number; it reads as {1}", v.dump(), out));
    }

    void Text(const OrderedJson& object, const std::string& field, const char* key, std::string& out) {
        const auto it = object.find(key);
        if (it == object.end()) return Problem(field, fmt::format("missing; it reads as \"{0}\"", out));
        if (!it->is_string())
            return Problem(field, fmt::format("{0} is not a text; it reads as \"{1}\"", it->dump(), out));
        out = it->get<std::string>();
    }

    void Flag(const OrderedJson& object, const std::string& field, const char* key, bool& out) {
        const auto it = object.find(key);
        if (it == object.end()) return Problem(field, fmt::format("missing; it reads as {0}", out));
        // Numbers and texts are not converted, so a stored 1 or "true" leaves the fallback in
        // place.
        if (!it->is_boolean())
            return Problem(field, fmt::format("{0} is not true or false; it reads as {1}", it->dump(), out));
        out = it->get<bool>();
    }

    // Ids, each once: entries that are not texts are dropped.
    void Ids(const OrderedJson& object, const std::string& field, const char* key,
             std::vector<std::string>& out) {
        const auto it = object.find(key);
        if (it == object.end()) return Problem(field, "missing; it reads as an empty list");
        if (!it->is_array())
            return Problem(field, fmt::format("{0} is not a list; it reads as empty", it->dump()));
        // Cleared only once a list is certain; until then the fallback must survive.
        out.clear();
        for (const auto& id : *it) {
            if (!id.is_string()) {
                Problem(field, fmt::format("entry {0} is not a text; it is dropped", id.dump()));
                continue;
            }
            auto text = id.get<std::string>();
            // A repeated id is skipped without a warning: the entries "a", 5, "a" give one id and
            // one problem.
            if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(std::move(text));
        }
    }

private:
    std::string _record;
    int _count = 0;
};

// The text's object, or why it is refused.
std::optional<OrderedJson> Parse(std::string_view text, std::string& refusal) {
    // With exceptions off, broken text yields a discarded value instead of a throw, so that is
    // tested before the type.
    auto json = OrderedJson::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
        refusal = "it is not JSON";
        return std::nullopt;
    }
    if (!json.is_object()) {
        refusal = fmt::format("it is {0}, not an object", json.type_name());
        return std::nullopt;
    }
    return json;
}

}  // namespace

StoredRecordText::Result<PlayerState> StoredRecordText::ReadPlayerState(std::string_view text,
                                                                        std::string_view record) {
    Result<PlayerState> result;
    const auto json = Parse(text, result.refusal);
    if (!json) return result;
    auto& state = result.value;
    FieldReader read(record);
    read.Whole(*json, "gold", "gold", state.gold);
    read.Whole(*json, "diamonds", "diamonds", state.diamonds);
    read.Ids(*json, "visitedBlocks", "visitedBlocks", state.visitedBlocks);
    read.Ids(*json, "completedTutorials", "completedTutorials", state.completedTutorials);
    result.damagedFields = read.Count();
    return result;
}

StoredRecordText::Result<InstrumentsState> StoredRecordText::ReadInstrumentsState(
    std::string_view text, std::string_view record, const InstrumentsState& fresh) {
    // Starts as a copy of the fresh record, which is what both early returns hand back.
    Result<InstrumentsState> result{fresh, {}, 0};
    const auto json = Parse(text, result.refusal);
    if (!json) return result;
    FieldReader read(record);
    const auto list = json->find("instrumentStates");
    if (list == json->end() || !list->is_array()) {
        read.Problem("instrumentStates", "missing or not a list; every instrument starts fresh");
        result.damagedFields = read.Count();
        return result;
    }
    // Built apart from result.value and as long as the stored list: two stored entries against
    // three fresh ones give two instruments.
    InstrumentsState state;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto& entry = (*list)[i];
        // Stored and fresh entries are paired by position, not by id; an entry past the end of the
        // fresh list falls back to a default InstrumentState.
        InstrumentState item =
            i < fresh.instrumentStates.size() ? fresh.instrumentStates[i] : InstrumentState{};
        const auto field = fmt::format("instrumentStates[{0}]", i);
        if (!entry.is_object()) {
            read.Problem(field, fmt::format("{0} is not an object; it starts fresh", entry.dump()));
            state.instrumentStates.push_back(std::move(item));
            continue;
        }
        read.Text(entry, field + ".instrumentId", "instrumentId", item.instrumentId);
        read.Flag(entry, field + ".isAvailable", "isAvailable", item.isAvailable);
        read.Whole(entry, field + ".level", "level", item.level);
        const auto perks = entry.find("perkStates");
        if (perks == entry.end() || !perks->is_array()) {
            // The item keeps the perks it copied from its fresh counterpart.
            read.Problem(field + ".perkStates", "missing or not a list; its perks start fresh");
        } else {
            std::vector<PerkState> read_perks;
            for (std::size_t j = 0; j < perks->size(); ++j) {
                const auto& p = (*perks)[j];
                PerkState perk = j < item.perkStates.size() ? item.perkStates[j] : PerkState{};
                // Only the id falls back to the fresh perk; a level that cannot be read becomes 0.
                perk.level = 0;
                const auto perkField = fmt::format("{0}.perkStates[{1}]", field, j);
                if (!p.is_object()) {
                    read.Problem(perkField, fmt::format("{0} is not an object; it starts fresh", p.dump()));
                } else {
                    read.Text(p, perkField + ".perkId", "perkId", perk.perkId);
                    read.Whole(p, perkField + ".level", "level", perk.level);
                }
                // A perk without an id is left out, for example a damaged entry beyond the fresh
                // perks. Later entries still look up their fallback by stored position j, so the
                // gap does not shift them.
                if (!perk.perkId.empty()) read_perks.push_back(std::move(perk));
            }
            item.perkStates = std::move(read_perks);
        }
        state.instrumentStates.push_back(std::move(item));
    }
    result.value = std::move(state);
    result.damagedFields = read.Count();
    return result;
}

}  // namespace Delvik::Systems::Services

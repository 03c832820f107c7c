#include "Delvik/Systems/Services/StoredRecords.h"

#include "Porthex/Modules/Storage/XStorage.h"
#include "engine/Core/Json.h"
#include "engine/Core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Delvik::Systems::Services {

using Data::Models::InstrumentsState;
using Data::Models::InstrumentState;
using Data::Models::PerkState;
using Data::Models::PlayerState;
using Engine::OrderedJson;
using Porthex::Modules::Storage::XStorage;

namespace {

constexpr auto Max = std::numeric_limits<std::int32_t>::max();
// What no stored text is: a read that answers it found no text in the slot.
constexpr const char* NotText = "\x01\x02not-a-text\x03";

// The problems met while reading one record, each one warning.
class FieldReader {
public:
    explicit FieldReader(std::string_view record) : _record(record) {}

    void Problem(const std::string& field, const std::string& what) {
        Engine::Log::Warning("Stored {0} field {1}: {2}", _record, field, what);
        ++_count;
    }
    int Count() const { return _count; }

    // A whole number not below 0: fractions are cut, values beyond 32 bits clamped, negative numbers,
    // booleans and other types refused.
    void Whole(const OrderedJson& object, const std::string& field, const char* key, std::int32_t& out) {
        const auto it = object.find(key);
        if (it == object.end()) return Problem(field, fmt::format("missing; it reads as {0}", out));
        const auto& v = *it;
        if (!v.is_number())
            return Problem(field, fmt::format("{0} is not a number; it reads as {1}", v.dump(), out));
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(Max)) {
                out = Max;
                return Problem(field, fmt::format("{0} is beyond 32 bits; it reads as {1}", v.dump(), out));
            }
            out = static_cast<std::int32_t>(u);
            return;
        }
        const double d = v.is_number_float() ? v.get<double>() : static_cast<double>(v.get<std::int64_t>());
        if (!(d >= 0.0))
            return Problem(field, fmt::format("{0} is negative; it reads as {1}", v.dump(), out));
        if (d > static_cast<double>(Max)) {
            out = Max;
            return Problem(field, fmt::format("{0} is beyond 32 bits; it reads as {1}", v.dump(), out));
        }
        out = static_cast<std::int32_t>(std::trunc(d));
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
        out.clear();
        for (const auto& id : *it) {
            if (!id.is_string()) {
                Problem(field, fmt::format("entry {0} is not a text; it is dropped", id.dump()));
                continue;
            }
            auto text = id.get<std::string>();
            if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(std::move(text));
        }
    }

private:
    std::string _record;
    int _count = 0;
};

// The parsed object of the record under `key`; nothing for a fresh start (nothing stored, an empty text,
// or a record that cannot be read at all, which is then kept aside and logged).
std::optional<OrderedJson> LoadObject(std::string_view key, std::string_view what, std::string_view fresh) {
    if (!XStorage::Has(key)) return std::nullopt;
    const auto text = XStorage::Get<std::string>(key, NotText);
    std::string why;
    OrderedJson json;
    if (text == NotText) {
        why = "it is stored as another type than text";
    } else if (text.empty()) {
        return std::nullopt;
    } else {
        json = OrderedJson::parse(text, nullptr, /*allow_exceptions=*/false);
        if (json.is_discarded())
            why = "it is not JSON";
        else if (!json.is_object())
            why = fmt::format("it is {0}, not an object", json.type_name());
        else
            return json;
    }
    const auto aside = StoredRecords::KeepAside(key);
    Engine::Log::Error("load {0} err: {1}; kept aside as {2}; {3}", what, why, aside.value_or("(nothing)"),
                       fresh);
    return std::nullopt;
}

void KeepDamagedAside(std::string_view key, int problems) {
    if (problems == 0) return;
    const auto aside = StoredRecords::KeepAside(key);
    Engine::Log::Warning("Stored {0} had {1} damaged fields; its text is kept as {2}", key, problems,
                         aside.value_or("(nothing)"));
}

}  // namespace

std::optional<std::string> StoredRecords::KeepAside(std::string_view key) {
    if (!XStorage::Has(key)) return std::nullopt;
    const std::string stem = std::string(key) + AsideSuffix;
    // Which slot holds the value: a read answers the default only when the slot does not hold its type.
    const auto text = XStorage::Get<std::string>(key, NotText);
    const bool isText = text != NotText;
    const bool isInt = !isText && XStorage::Get<std::int32_t>(key, 1) == XStorage::Get<std::int32_t>(key, 2);
    for (int n = 1; n < 100; ++n) {
        const auto name = n == 1 ? stem : fmt::format("{0}.{1}", stem, n);
        if (XStorage::Has(name)) {
            // Already kept by an earlier start that did not get to save: not twice.
            if (isText && XStorage::Get<std::string>(name, NotText) == text) return name;
            continue;
        }
        if (isText)
            XStorage::Set(name, text);
        else if (isInt)
            XStorage::Set(name, XStorage::Get<std::int32_t>(key, 0));
        else
            XStorage::Set(name, XStorage::Get<float>(key, 0.0f));
        return name;
    }
    return std::nullopt;
}

PlayerState StoredRecords::ReadPlayerState(std::string_view key) {
    PlayerState state;
    const auto json = LoadObject(key, "player state", "the player starts from a fresh record");
    if (!json) return state;
    FieldReader read(key);
    read.Whole(*json, "gold", "gold", state.gold);
    read.Whole(*json, "diamonds", "diamonds", state.diamonds);
    read.Ids(*json, "visitedBlocks", "visitedBlocks", state.visitedBlocks);
    read.Ids(*json, "completedTutorials", "completedTutorials", state.completedTutorials);
    KeepDamagedAside(key, read.Count());
    return state;
}

InstrumentsState StoredRecords::ReadInstrumentsState(std::string_view key, const InstrumentsState& fresh) {
    const auto json = LoadObject(key, "instruments state", "the instruments start from a fresh record");
    if (!json) return fresh;
    FieldReader read(key);
    const auto list = json->find("instrumentStates");
    if (list == json->end() || !list->is_array()) {
        read.Problem("instrumentStates", "missing or not a list; every instrument starts fresh");
        KeepDamagedAside(key, read.Count());
        return fresh;
    }
    InstrumentsState state;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto& entry = (*list)[i];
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
            read.Problem(field + ".perkStates", "missing or not a list; its perks start fresh");
        } else {
            std::vector<PerkState> read_perks;
            for (std::size_t j = 0; j < perks->size(); ++j) {
                const auto& p = (*perks)[j];
                PerkState perk = j < item.perkStates.size() ? item.perkStates[j] : PerkState{};
                perk.level = 0;
                const auto perkField = fmt::format("{0}.perkStates[{1}]", field, j);
                if (!p.is_object()) {
                    read.Problem(perkField, fmt::format("{0} is not an object; it starts fresh", p.dump()));
                } else {
                    read.Text(p, perkField + ".perkId", "perkId", perk.perkId);
                    read.Whole(p, perkField + ".level", "level", perk.level);
                }
                if (!perk.perkId.empty()) read_perks.push_back(std::move(perk));
            }
            item.perkStates = std::move(read_perks);
        }
        state.instrumentStates.push_back(std::move(item));
    }
    KeepDamagedAside(key, read.Count());
    return state;
}

}  // namespace Delvik::Systems::Services

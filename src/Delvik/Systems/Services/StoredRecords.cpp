#include "Delvik/Systems/Services/StoredRecords.h"

#include "Delvik/Systems/Services/StoredRecordText.h"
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

// What no stored text is: a read that answers it found no text in the slot.
constexpr const char* NotText = "\x01\x02not-a-text\x03";

void Refuse(std::string_view key, std::string_view what, std::string_view why, std::string_view fresh) {
    const auto aside = StoredRecords::KeepAside(key);
    Engine::Log::Error("load {0} err: {1}; kept aside as {2}; {3}", what, why, aside.value_or("(nothing)"),
                       fresh);
}

// The text of the record under `key`; nothing for a fresh start (nothing stored, an empty text, or a
// value in a slot of another type, which is then kept aside and logged).
std::optional<std::string> LoadText(std::string_view key, std::string_view what, std::string_view fresh) {
    if (!XStorage::Has(key)) return std::nullopt;
    auto text = XStorage::Get<std::string>(key, NotText);
    if (text.empty()) return std::nullopt;
    if (text != NotText) return text;
    Refuse(key, what, "it is stored as another type than text", fresh);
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
    constexpr const char* What = "player state";
    constexpr const char* Fresh = "the player starts from a fresh record";
    const auto text = LoadText(key, What, Fresh);
    if (!text) return {};
    auto read = StoredRecordText::ReadPlayerState(*text, key);
    if (!read.refusal.empty()) Refuse(key, What, read.refusal, Fresh);
    KeepDamagedAside(key, read.damagedFields);
    return std::move(read.value);
}

InstrumentsState StoredRecords::ReadInstrumentsState(std::string_view key, const InstrumentsState& fresh) {
    constexpr const char* What = "instruments state";
    constexpr const char* Fresh = "the instruments start from a fresh record";
    const auto text = LoadText(key, What, Fresh);
    if (!text) return fresh;
    auto read = StoredRecordText::ReadInstrumentsState(*text, key, fresh);
    if (!read.refusal.empty()) Refuse(key, What, read.refusal, Fresh);
    KeepDamagedAside(key, read.damagedFields);
    return std::move(read.value);
}

}  // namespace Delvik::Systems::Services

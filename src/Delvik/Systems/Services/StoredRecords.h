#pragma once
// The game's JSON records read back from storage, field by field: a damaged field (a wrong type, a
// number that does not fit, a missing key) takes its default with one warning naming the record and
// the field, and every other field is kept. A record that cannot be read at all (not JSON, not an
// object, a slot of another type) starts fresh with an error. Either way the stored value is first
// copied aside under "<key>.damaged" (numbered when that key holds another text), so the next save
// cannot destroy it.
#include "Delvik/Systems/Data/Models/InstrumentsState.h"
#include "Delvik/Systems/Data/Models/PlayerState.h"

#include <optional>
#include <string>
#include <string_view>

namespace Delvik::Systems::Services {

struct StoredRecords {
    static constexpr const char* AsideSuffix = ".damaged";

    // A fresh record when nothing or an empty text is stored, silently.
    static Data::Models::PlayerState ReadPlayerState(std::string_view key);
    // `fresh` when nothing or an empty text is stored; a damaged field takes the value of the same
    // place in `fresh`.
    static Data::Models::InstrumentsState ReadInstrumentsState(std::string_view key,
                                                               const Data::Models::InstrumentsState& fresh);
    // Copies the value stored under `key` aside; answers the key it is kept under, or nothing when
    // there was nothing to keep.
    static std::optional<std::string> KeepAside(std::string_view key);
};

}  // namespace Delvik::Systems::Services

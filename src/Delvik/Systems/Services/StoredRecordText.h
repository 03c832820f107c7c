#pragma once
// The text of a stored record read field by field, apart from storage (the fuzz target reads it too).
// A damaged field takes its default with one warning naming the record and the field; a text that is
// not a JSON object is refused as a whole.
#include "Delvik/Systems/Data/Models/InstrumentsState.h"
#include "Delvik/Systems/Data/Models/PlayerState.h"

#include <string>
#include <string_view>

namespace Delvik::Systems::Services {

struct StoredRecordText {
    template <typename T>
    struct Result {
        T value;
        // Why the whole text was refused; empty when it was read.
        std::string refusal;
        int damagedFields = 0;
    };

    static Result<Data::Models::PlayerState> ReadPlayerState(std::string_view text, std::string_view record);
    // A damaged field takes the value of the same place in `fresh`.
    static Result<Data::Models::InstrumentsState> ReadInstrumentsState(
        std::string_view text, std::string_view record, const Data::Models::InstrumentsState& fresh);
};

}  // namespace Delvik::Systems::Services

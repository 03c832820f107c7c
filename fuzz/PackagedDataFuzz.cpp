// The packaged-data records on arbitrary text, as the loaders read them: a text that does not fit is
// refused with the parser's error, never a crash nor a number converted out of its range.
#include "Delvik/Systems/Data/Models/BlockDurability.h"
#include "Delvik/Systems/Data/Models/BlockMapData.h"
#include "Delvik/Systems/Data/Models/BlockPrefab.h"
#include "Delvik/Systems/Data/Models/BlockType.h"
#include "Delvik/Systems/Data/Models/Booster.h"
#include "Delvik/Systems/Data/Models/Instrument.h"
#include "engine/Core/Json.h"

#include <cstdint>
#include <string_view>

namespace {
using namespace Delvik::Systems::Data::Models;

template <typename T>
void Read(std::string_view text) {
    try {
        const auto record = Engine::FromJsonText<T>(text);
        // What was read writes and reads again.
        (void)Engine::FromJsonText<T>(Engine::ToJsonText(record));
    } catch (const nlohmann::json::exception&) {
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Read<BlockTypesData>(text);
    Read<BlockDurabilityData>(text);
    Read<AdditionalPrefabs>(text);
    Read<BlockMapData>(text);
    Read<InstrumentsData>(text);
    Read<BoostersData>(text);
    return 0;
}

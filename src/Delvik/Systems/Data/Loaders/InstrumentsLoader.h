#pragma once
#include "Delvik/Systems/Data/Models/Instrument.h"

namespace Delvik::Systems::Data::Loaders {

class InstrumentsLoader {
public:
    static constexpr const char* InstrumentsFile = "Instruments/Data/Instruments";
    static constexpr const char* TexturesPath = "Instruments/Textures/";
    static constexpr const char* IconsPath = "Instruments/Icons/";
    static constexpr const char* PrefabsPath = "Instruments/Prefabs/";

    // Read anew on every call.
    static Models::InstrumentsData LoadInstruments();

    static void ResetCaches();
};

}  // namespace Delvik::Systems::Data::Loaders

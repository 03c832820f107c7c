#pragma once
#include "Delvik/Systems/Data/Models/Instrument.h"

#include <memory>
#include <string_view>

namespace Engine {
class Sprite;
class Template;
class Texture;
}  // namespace Engine

namespace Delvik::Systems::Data::Loaders {

class InstrumentsLoader {
public:
    static constexpr const char* InstrumentsFile = "Instruments/Data/Instruments";
    static constexpr const char* TexturesPath = "Instruments/Textures/";
    static constexpr const char* IconsPath = "Instruments/Icons/";
    static constexpr const char* PrefabsPath = "Instruments/Prefabs/";

    // Read anew on every call.
    static Models::InstrumentsData LoadInstruments();

    // Assets by name, cached for the process; none when the package has no such asset.
    static std::shared_ptr<Engine::Texture> GetTexture(std::string_view name);
    // The instrument and perk screens' and the new-level dialog's icons; none for an empty name.
    static std::shared_ptr<Engine::Sprite> GetIcon(std::string_view name);
    static const Engine::Template* GetPrefab(std::string_view name);

    static void ResetCaches();
};

}  // namespace Delvik::Systems::Data::Loaders

/*
 * Numbers the settings and turns each into its text name; since that text is the storage key,
 * changing a returned string loses sight of values stored under the old one.
 */
#pragma once
// The player's settings; each name is also its storage key.
#include <cstdint>
#include <string_view>

namespace Delvik::Systems::Constants {

enum class SettingsKeys : std::int32_t {
    SoundEnabled = 0,
    MusicEnabled = 1,
    VibrationEnabled = 2,
    Language = 3,
};

constexpr std::string_view ToString(SettingsKeys key) {
    switch (key) {
        case SettingsKeys::SoundEnabled:
            return "SoundEnabled";
        case SettingsKeys::MusicEnabled:
            return "MusicEnabled";
        case SettingsKeys::VibrationEnabled:
            return "VibrationEnabled";
        case SettingsKeys::Language:
            return "Language";
    }
    // Reached only with a number outside the four enumerators, such as a cast 7; the answer is
    // then an empty view.
    return {};
}

}  // namespace Delvik::Systems::Constants

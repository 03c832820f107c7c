#pragma once
// Choices the command line makes for the game scene before it is built.

namespace Delvik::Scene {

struct GameSceneOptions {
    // The developer's debug panel over the game; off unless asked for.
    static inline bool debugPanel = false;
};

}  // namespace Delvik::Scene

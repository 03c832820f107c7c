#pragma once
#include "engine/Core/Task.h"

#include <cstdint>
#include <string>

namespace Porthex::Modules::Platform {

class IPlatformProvider {
public:
    virtual ~IPlatformProvider() = default;
    virtual Engine::Task<> Init() = 0;
    // The system language's name as the engine lists it ("English", ... "Unknown").
    virtual std::string GetLanguage() = 0;
    virtual bool IsMobile() = 0;
    virtual bool IsVibrationSupport() = 0;
    virtual void Vibrate(std::int64_t durationMs) = 0;
    virtual void RequestFullscreen() = 0;
};

}  // namespace Porthex::Modules::Platform

#pragma once
// Packaged JSON data by resource path (no extension), parsed into a record.
#include "engine/Core/Json.h"
#include "engine/Core/Resources.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace Delvik::Systems::Data::Loaders {

// The operation cannot go on with the data at hand (a missing file, a table that leaves a layer out).
class InvalidOperationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonResourceLoader {
public:
    // Throws InvalidOperationError "File not found at: <path>" for a missing resource, and the parser's
    // nlohmann::json::exception for text that does not parse or fit the record.
    template <typename T>
    static T LoadFromJsonResources(std::string_view relativePath) {
        auto text = Engine::Resources::LoadText(relativePath);
        if (!text) throw InvalidOperationError("File not found at: " + std::string(relativePath));
        return Engine::FromJsonText<T>(*text);
    }
};

}  // namespace Delvik::Systems::Data::Loaders

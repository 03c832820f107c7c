/*
 * Swaps the engine's resource root for a temporary folder while one test runs, and restores the
 * old root afterwards. A test writes its files first and then calls a loader, because some loaders
 * keep their first answer until the caches are reset.
 */
#pragma once
// A throw-away Resources root holding only the data files a test writes; the loaders' caches are
// emptied around each test so no table leaks between them.
#include "Delvik/Systems/Data/Loaders/BlocksLoader.h"
#include "Delvik/Systems/Data/Loaders/BoostersLoader.h"
#include "Delvik/Systems/Data/Loaders/InstrumentsLoader.h"
#include "engine/Core/Log.h"
#include "engine/Core/Resources.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string_view>

namespace Testing {

class DataFixture : public ::testing::Test {
protected:
    // The old root is read before SetRoot replaces it.
    DataFixture() : _previousRoot(Engine::Resources::Root()) {
        Engine::Resources::SetRoot(_root.path());
        ResetCaches();
    }
    // This body runs before the members are destroyed, so the root no longer points at the
    // temporary folder when that is removed.
    ~DataFixture() override {
        ResetCaches();
        Engine::Resources::SetRoot(_previousRoot);
    }

    // Writes Resources/<path>.json.
    void Write(std::string_view path, std::string_view json) {
        auto file = _root.path() / "Resources" / std::filesystem::path(path);
        // Appends to the name; replace_extension would cut a name that already holds a dot.
        file += ".json";
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a loader opens it.
        std::ofstream(file) << json;
    }
    void Remove(std::string_view path) {
        auto file = _root.path() / "Resources" / std::filesystem::path(path);
        file += ".json";
        std::filesystem::remove(file);
    }
    const std::filesystem::path& root() const { return _root.path(); }

    Engine::LogCapture log;

private:
    static void ResetCaches() {
        Delvik::Systems::Data::Loaders::BlocksLoader::ResetCaches();
        Delvik::Systems::Data::Loaders::InstrumentsLoader::ResetCaches();
        Delvik::Systems::Data::Loaders::BoostersLoader::ResetCaches();
    }

    TempFolder _root;
    std::filesystem::path _previousRoot;
};

}  // namespace Testing

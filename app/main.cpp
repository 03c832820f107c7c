// Delvik: options, start-up hooks, then the frame loop.
#include "Delvik/Scene/GameScene.h"
#include "Delvik/Systems/Managers/LevelManager.h"
#include "FrameStats.h"
#include "engine/Audio/Audio.h"
#include "engine/Core/Log.h"
#include "engine/Core/MainThread.h"
#include "engine/Core/Prefs.h"
#include "engine/Core/Resources.h"
#include "engine/Core/Runtime.h"
#include "engine/Core/SceneCatalog.h"
#include "engine/Core/StartupHooks.h"
#include "engine/Platform/Platform.h"
#include "engine/Platform/Window.h"
#include "engine/Render/GlBackend.h"
#include "engine/Render/Graphics.h"
#include "engine/UI/ModalOverlay.h"
#include "sdk/Device/Profile.h"
#include "sdk/Device/Worker.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

struct Options {
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> device;
    std::optional<long> frames;
    std::optional<std::filesystem::path> screenshot;
    std::optional<std::filesystem::path> stats;
    bool headless = false;
    bool debugPanel = false;
    std::string scene = "game";
};

void PrintHelp() {
    std::puts(
        "Usage: delvik [options]\n"
        "  --help            show this help\n"
        "  --data-dir DIR    keep preferences and local logs in DIR\n"
        "  --device FILE     device profile for the SDK stand-ins (default: the packaged one)\n"
        "  --frames N        run N frames, then exit\n"
        "  --screenshot FILE with --frames: write the last frame as PNG to FILE\n"
        "  --headless        run with no window\n"
        "  --stats FILE      at exit: time to the first interactive frame, CPU per frame, peak memory"
        "\n"
        "  --scene NAME      start a test scene instead of the game\n"
        "  --debug-panel     put the developer's debug panel over the game");
}

std::optional<Options> Parse(int argc, char** argv, int& exitCode) {
    Options o;
    auto fail = [&](const std::string& message) -> std::optional<Options> {
        std::fprintf(stderr, "%s (see --help)\n", message.c_str());
        exitCode = 2;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // An option's value may not be missing, empty or another option: `--data-dir --headless` would
        // otherwise keep progress in a folder named "--headless".
        auto value = [&]() -> const char* {
            if (i + 1 >= argc || argv[i + 1][0] == '\0' || std::string_view(argv[i + 1]).starts_with("--")) {
                return nullptr;
            }
            return argv[++i];
        };
        auto needs = [&](const char* what) { return fail(std::string(a) + " needs " + what); };
        if (a == "--help" || a == "-h") {
            PrintHelp();
            exitCode = 0;
            return std::nullopt;
        } else if (a == "--data-dir") {
            const char* v = value();
            if (!v) return needs("a folder");
            o.dataDir = v;
        } else if (a == "--device") {
            const char* v = value();
            if (!v) return needs("a file");
            o.device = v;
        } else if (a == "--frames") {
            const char* v = value();
            char* end = nullptr;
            errno = 0;
            const long n = v ? std::strtol(v, &end, 10) : -1;
            if (!v || end == v || *end != '\0' || n < 0 || errno == ERANGE) return needs("a whole number");
            o.frames = n;
        } else if (a == "--screenshot") {
            const char* v = value();
            if (!v) return needs("a file");
            o.screenshot = v;
        } else if (a == "--stats") {
            const char* v = value();
            if (!v) return needs("a file");
            o.stats = v;
        } else if (a == "--debug-panel") {
            o.debugPanel = true;
        } else if (a == "--scene") {
            const char* v = value();
            if (!v) return needs("a scene name");
            o.scene = v;
        } else if (a == "--headless") {
            o.headless = true;
        } else {
            return fail("Unknown option " + std::string(a));
        }
    }
    if (o.screenshot && !o.frames) return fail("--screenshot needs --frames N");
    if (o.screenshot && o.headless) return fail("--screenshot needs a window (drop --headless)");
    return o;
}

// Ctrl+C or a polite kill ends the loop like closing the window, so the last save still happens.
volatile std::sig_atomic_t stopSignal = 0;
void OnStopSignal(int signal) {
    stopSignal = signal;
}

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "Delvik";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/Delvik";
    return std::filesystem::current_path() / "delvik-data";
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 2;
    const auto options = Parse(argc, argv, exitCode);
    if (!options) return exitCode;

    const auto exeDir = std::filesystem::absolute(argv[0]).parent_path();
    Engine::Resources::SetRoot(Engine::Resources::FindDefaultRoot(exeDir));
    // A game that cannot save must not look fine: stop before any play.
    const auto dataDir = options->dataDir.value_or(DefaultDataDir());
    if (const auto problem = Engine::Prefs::CheckFolder(dataDir); !problem.empty()) {
        std::fprintf(stderr, "Cannot keep progress: %s\n", problem.c_str());
        return 1;
    }
    Engine::Prefs::Open(dataDir);
    if (options->device)
        Sdk::Device::Profile::LoadFile(*options->device);
    else
        Sdk::Device::Profile::LoadDefault(exeDir);

    // Before SDL starts: it then leaves these signals to us.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    // An unknown scene is refused before anything starts.
    const auto build = Engine::SceneCatalog::Find(options->scene);
    if (!build && options->scene != "game") {
        std::string known;
        for (const auto& n : Engine::SceneCatalog::Names()) known += " " + n;
        std::fprintf(stderr, "Unknown scene '%s'; known:%s\n", options->scene.c_str(), known.c_str());
        return 2;
    }

    const bool headless = options->headless;
    std::unique_ptr<Engine::Platform> platform;
    // Every way out, early ones too, ends the same way: the SDK stand-ins' worker stopped before static
    // teardown, then audio, then the GL objects while the context lives, and only then the window.
    struct Teardown {
        ~Teardown() {
            Sdk::Device::Worker::Shutdown();
            Engine::Audio::Shutdown();
            Engine::Graphics::SetBackend(nullptr);
        }
    } teardown;

    int status = 0;
    {
        Engine::Runtime runtime;
        Engine::Graphics::EnsureHooked();
        // The start-up flows begin before the window opens: the outside services' first answers then
        // arrive while it opens instead of after.
        Engine::StartupHooks::RunAll();
        if (headless) {
            platform = std::make_unique<Engine::NullPlatform>();
        } else {
            platform = Engine::Window::Open({});
            if (!platform) {
                Engine::Log::Error("No window could be opened; run with --headless to play without one");
                return 1;
            }
            auto gl = std::make_unique<Engine::GlBackend>();
            if (!gl->ok()) return 1;
            Engine::Graphics::SetBackend(std::move(gl));
            Engine::Audio::UseMixer();
            // The SDK stand-ins' full-screen advertisements have somewhere to be seen.
            Engine::ModalOverlay::SetEnabled(true);
        }

        using Clock = std::chrono::steady_clock;
        constexpr auto frameBudget = std::chrono::microseconds(16'667);  // the 60 fps cap
        const bool paced = !headless || !options->frames;
        // What completes while a frame waits for its pace resumes at once rather than a frame later, so
        // a chain of quick start-up calls takes their time, not a frame each.
        auto waitForPace = [&](Clock::time_point frameStart) {
            if (!paced) return;
            while (Engine::MainThread::WaitForPost(frameStart + frameBudget)) Engine::MainThread::Drain();
        };

        // One frame of the cleared window before the scene is built. The start-up flows take their next
        // steps in it, so the remote configuration's fetch is on its way while the scene builds. No time
        // passes in it: the scene's first frame is the same as without it.
        const auto opened = Clock::now();
        runtime.Frame(0.0f);
        platform->Present();
        waitForPace(opened);

        Delvik::Scene::GameSceneOptions::debugPanel = options->debugPanel;
        if (build) build(runtime.scene());
        if (headless) {
            Engine::Log::Info("Delvik running headless; {}", options->frames
                                                                 ? "stopping after the requested frames"
                                                                 : "press Ctrl+C to stop");
        }

        std::optional<FrameStats> stats;
        if (options->stats) stats.emplace();
        // The game is interactive once its level is up; a test scene from its first frame.
        auto interactive = [&] {
            if (options->scene != "game") return true;
            auto* level = runtime.scene().FindObjectOfType<Delvik::Systems::Managers::LevelManager>();
            return level && level->IsInitialized();
        };
        bool wasInteractive = false;
        auto last = Clock::now();
        for (long frame = 0; !options->frames || frame < *options->frames; ++frame) {
            const auto start = Clock::now();
            if (stats) stats->BeginFrame();
            platform->PollEvents(runtime);
            if (stopSignal) {
                Engine::Log::Info("Stopping on signal {}", static_cast<int>(stopSignal));
                break;
            }
            if (runtime.quitRequested()) break;
            if (platform->WaitWhileMinimized(250)) {
                last = Clock::now();  // no catching up on the time spent minimised
                continue;
            }
            const float delta =
                options->frames ? 1.0f / 60.0f : std::chrono::duration<float>(start - last).count();
            last = start;
            runtime.Frame(delta);
            if (options->screenshot && frame + 1 == *options->frames) {
                if (!Engine::Graphics::Screenshot(*options->screenshot)) status = 1;
            }
            platform->Present();
            if (stats) {
                // Level up at the start of the frame: this frame drew it.
                stats->EndFrame(wasInteractive);
                if (!wasInteractive) wasInteractive = interactive();
            }
            waitForPace(start);
        }
        if (stats && !stats->Write(*options->stats)) {
            Engine::Log::Error("Could not write the frame statistics to {}", options->stats->string());
            status = 1;
        }
        runtime.Shutdown();
        // Progress that did not reach the disk is a failed run, not a clean exit.
        if (!Engine::Prefs::Save()) status = 1;
    }
    return status;
}

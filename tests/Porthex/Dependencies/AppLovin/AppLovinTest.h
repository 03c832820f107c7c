#pragma once
// Advertising provider tests: the facade over the real provider, the mediation SDK and banner plug-in
// stand-ins scripted by the device profile, and a record of every facade event as it is raised.
#include "Porthex/Services/ServicesTest.h"

#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/AppLovinAdsProvider.h"
#include "Porthex/Modules/Ads/XAds.h"

#include "engine/Core/MainThread.h"
#include "sdk/AppLovinMax/MaxSdk.h"
#include "sdk/Device/Worker.h"

#include <fmt/format.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace Testing {

// Every event of the facade, as "Kind.Event(args)", and whether any came off the main thread.
class AdsEventRecord {
public:
    AdsEventRecord() {
        using Porthex::Modules::Ads::XAds;
        Kind<XAds::Interstitial>("Interstitial");
        Kind<XAds::Rewarded>("Rewarded");
        Kind<XAds::Banner>("Banner");
        XAds::Rewarded::OnReceivedReward.Subscribe(Note("Rewarded.OnReceivedReward"));
        XAds::Banner::OnExpanded.Subscribe([this](int px) { Add(fmt::format("Banner.OnExpanded({})", px)); });
        XAds::Banner::OnCollapsed.Subscribe(Note("Banner.OnCollapsed"));
    }

    std::vector<std::string> lines;
    bool offMainThread = false;

private:
    void Add(std::string line) {
        if (!Engine::MainThread::IsMainThread()) offMainThread = true;
        lines.push_back(std::move(line));
    }
    std::function<void()> Note(std::string line) {
        return [this, line] { Add(line); };
    }
    template <typename K>
    void Kind(const std::string& kind) {
        K::OnAdRevenue.Subscribe([this, kind](const Porthex::Modules::Ads::AdRevenue& r) {
            Add(fmt::format("{}.OnAdRevenue({},{},{},{},{})", kind, r.Revenue, r.Network, r.UnitId, r.Format,
                            r.Currency));
        });
        K::OnLoaded.Subscribe(Note(kind + ".OnLoaded"));
        K::OnLoadFailed.Subscribe([this, kind](const std::string& description, int code) {
            Add(fmt::format("{}.OnLoadFailed({},{})", kind, description, code));
        });
        K::OnClicked.Subscribe(Note(kind + ".OnClicked"));
        if constexpr (requires { K::OnShow; }) {
            K::OnShow.Subscribe(Note(kind + ".OnShow"));
            K::OnShowError.Subscribe(Note(kind + ".OnShowError"));
            K::OnClose.Subscribe(Note(kind + ".OnClose"));
        }
    }
};

class AppLovinTest : public ServicesTest {
protected:
    // The facade started over the mediation provider, ready, with its first loads answered.
    void StartProvider() {
        Porthex::Modules::Ads::XAds::InitWith(
            std::make_shared<Porthex::Dependencies::AppLovin::Mobile::Runtime::AppLovinAdsProvider>())
            .Forget();
        ASSERT_TRUE(PumpUntil([] { return Porthex::Modules::Ads::XAds::IsInitialized(); }));
        Pump(3);
    }

    // Runs `job` on the SDK's thread, as the SDK raises its events, and waits until it has run.
    static void OnSdkThread(std::function<void()> job) {
        Sdk::Device::Worker::Post(std::move(job));
        Sdk::Device::Worker::WaitIdle();
    }

    // The unit ids of the SDK requests named `call`, in order, from the SDK's call log.
    // The logged lines of one SDK call, in order.
    static std::vector<Engine::Json> SdkLines(const std::string& call) {
        std::vector<Engine::Json> lines;
        std::ifstream file(Sdk::AppLovinMax::MaxSdk::LogFile());
        for (std::string text; std::getline(file, text);) {
            auto line = Engine::Json::parse(text, nullptr, false);
            if (line.is_object() && line.value("call", "") == call) lines.push_back(std::move(line));
        }
        return lines;
    }
    // The ad unit of each logged call of one kind; a line without one fails the test.
    static std::vector<std::string> SdkCalls(const std::string& call) {
        std::vector<std::string> units;
        for (const auto& line : SdkLines(call)) {
            EXPECT_TRUE(line.contains("adUnitId")) << line.dump();
            units.push_back(line.value("adUnitId", ""));
        }
        return units;
    }
};

}  // namespace Testing

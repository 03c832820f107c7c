/*
 * Stands in for an advertising provider with one banner, one interstitial and one rewarded
 * advertisement, all of which write to the journal that the provider hands them. Commands are only
 * recorded and never answered: a test sets public fields to choose what the state queries return,
 * and calls the stored callbacks to report results. The three objects exist from construction, so
 * a test can prepare them early, but the getters return null until initialization is done.
 */
#pragma once
// A scriptable advertising provider. Every provider operation is written to a shared journal, so a
// test can check the order of provider calls against the facade's events. Tests drive the provider's
// callbacks themselves (callbacks()->OnClose() ...), as the mediation SDK would on the main thread.
#include "Porthex/Modules/Ads/IAdsProvider.h"

#include "engine/Core/Task.h"
#include "engine/Core/Time.h"

#include <memory>
#include <string>
#include <vector>

namespace Testing {

using Journal = std::vector<std::string>;

// The state and the callbacks are independent. Raising OnExpanded through `callbacks` does not
// change `expanded` or `size`, so a test that needs both sets both.
class FakeBanner : public Porthex::Modules::Ads::IBanner {
public:
    explicit FakeBanner(std::shared_ptr<Journal> journal) : _journal(std::move(journal)) {}
    void SetCallbacks(std::shared_ptr<IBannerCallbacks> c) override {
        callbacks = std::move(c);
        _journal->push_back("banner.SetCallbacks");
    }
    void Load() override { _journal->push_back("banner.Load"); }
    void Show() override { _journal->push_back("banner.Show"); }
    void Hide() override { _journal->push_back("banner.Hide"); }
    bool IsExpanded() override { return expanded; }
    int GetSize() override { return size; }
    void StartAutoRefresh() override { _journal->push_back("banner.StartAutoRefresh"); }
    void StopAutoRefresh() override { _journal->push_back("banner.StopAutoRefresh"); }

    // Null until SetCallbacks() is called, so a test must start the facade before it reports
    // anything through it.
    std::shared_ptr<IBannerCallbacks> callbacks;
    bool expanded = false;
    int size = 0;

private:
    std::shared_ptr<Journal> _journal;
};

// The two full-screen kinds share their shape; `Callbacks` is the kind's callbacks interface.
template <typename Base, typename Callbacks>
class FakeFullScreen : public Base {
public:
    // The name becomes the journal prefix: "rewarded" gives "rewarded.Show".
    FakeFullScreen(std::string name, std::shared_ptr<Journal> journal)
        : _name(std::move(name)), _journal(std::move(journal)) {}
    void SetCallbacks(std::shared_ptr<Callbacks> c) override {
        callbacks = std::move(c);
        _journal->push_back(_name + ".SetCallbacks");
    }
    // Showing neither closes the advertisement nor clears `ready`, so a second show is accepted
    // too unless the test changes the field.
    void Show() override { _journal->push_back(_name + ".Show"); }
    void Load() override {
        // Unscaled time goes on while the game's time scale is 0, so waits between loads can be
        // measured in a paused game.
        loadTimes.push_back(Engine::Time::unscaledTimeAsDouble());
        _journal->push_back(_name + ".Load");
    }
    bool IsReady() override { return ready; }

    std::shared_ptr<Callbacks> callbacks;
    // True from the start, so a show is accepted without a reported load.
    bool ready = true;
    std::vector<double> loadTimes;  // unscaled seconds of each Load

private:
    std::string _name;
    std::shared_ptr<Journal> _journal;
};

using FakeInterstitial = FakeFullScreen<Porthex::Modules::Ads::IInterstitial,
                                        Porthex::Modules::Ads::IInterstitial::IInterstitialCallbacks>;
using FakeRewarded =
    FakeFullScreen<Porthex::Modules::Ads::IRewarded, Porthex::Modules::Ads::IRewarded::IRewardedCallbacks>;

class FakeAdsProvider : public Porthex::Modules::Ads::IAdsProvider {
public:
    // Members are initialized in the order of their declaration, so `journal` must stay declared
    // above the three advertisements that copy it. They read the member and not `j`, which has
    // been moved from.
    explicit FakeAdsProvider(std::shared_ptr<Journal> j = std::make_shared<Journal>())
        : journal(std::move(j)),
          banner(std::make_shared<FakeBanner>(journal)),
          interstitial(std::make_shared<FakeInterstitial>("interstitial", journal)),
          rewarded(std::make_shared<FakeRewarded>("rewarded", journal)) {}

    // Completes when Finish() is called, unless `instant`.
    Engine::Task<> Init() override {
        // Read when Init() runs, so `instant` must be changed before the provider is given to the
        // facade.
        if (instant)
            _built = true;
        else
            co_await _initDone.GetTask();
    }
    void Finish() {
        // Set before the result, because the waiting code may resume inside SetResult() and ask
        // for the advertisements at once.
        _built = true;
        _initDone.SetResult();
    }

    // Null before initialization, like the other two getters. The public fields below give tests
    // the same objects at any time.
    std::shared_ptr<Porthex::Modules::Ads::IBanner> GetBanner() override { return _built ? banner : nullptr; }
    std::shared_ptr<Porthex::Modules::Ads::IInterstitial> GetInterstitial() override {
        return _built ? interstitial : nullptr;
    }
    std::shared_ptr<Porthex::Modules::Ads::IRewarded> GetRewarded() override {
        return _built ? rewarded : nullptr;
    }

    bool instant = true;
    std::shared_ptr<Journal> journal;
    std::shared_ptr<FakeBanner> banner;
    std::shared_ptr<FakeInterstitial> interstitial;
    std::shared_ptr<FakeRewarded> rewarded;

private:
    bool _built = false;
    Engine::CompletionSource<> _initDone;
};

}  // namespace Testing

#include "Porthex/Modules/Ads/XAds.h"

#include "Porthex/Core/Runtime/StaticState.h"

#include <algorithm>
#include <cmath>

namespace Porthex::Modules::Ads {
namespace {

using Engine::SubscriptionToken;
using FailedEvent = Engine::Event<const std::string&, int>;

// Bumped by ResetForTests so that a retry left waiting by an earlier run does nothing.
int& Generation() {
    static int generation = 0;
    return generation;
}

// The retry must not die with whatever routine happened to be running when the failure came in.
Engine::CancellationToken OwnToken() {
    static const Engine::CancellationSource source;
    return source.Token();
}

Engine::Task<> ReloadLater(double seconds, std::function<void()> reload) {
    const int generation = Generation();
    co_await Engine::DelayUnscaled(seconds, OwnToken());
    if (generation == Generation()) reload();
}

// One-shot pair for a load request: whichever result comes first removes both handlers.
void SubscribeLoadPair(Engine::Event<>& loaded, FailedEvent& failed, XAds::LoadCallback onLoad,
                       XAds::LoadFailedCallback onLoadFailed) {
    struct Pair {
        SubscriptionToken loaded = 0;
        SubscriptionToken failed = 0;
    };
    auto pair = std::make_shared<Pair>();
    pair->loaded = loaded.Subscribe([pair, &loaded, &failed, onLoad] {
        failed.Unsubscribe(pair->failed);
        loaded.Unsubscribe(pair->loaded);
        if (onLoad) onLoad();
    });
    pair->failed = failed.Subscribe([pair, &loaded, &failed, onLoadFailed](const std::string& description, int code) {
        loaded.Unsubscribe(pair->loaded);
        failed.Unsubscribe(pair->failed);
        if (onLoadFailed) onLoadFailed(description, code);
    });
}

// Raises an event on behalf of a refused request; `refusing` keeps pending requests from hearing it.
void RaiseForRefusal(Engine::Event<>& event, int& refusing) {
    ++refusing;
    event.Raise();  // Event::Raise logs a throwing handler and never throws itself
    --refusing;
}

}  // namespace

double XAds::RetryDelaySeconds(int attempt) { return std::ldexp(1.0, std::clamp(attempt, 1, 6)); }

bool XAds::IsPlaceAccepted(const std::optional<AdPlace>& place) {
    if (!place) return true;
    if (!AdPlaces) return false;
    return std::any_of(AdPlaces->begin(), AdPlaces->end(), [&](const AdPlace& p) { return p.Name == place->Name; });
}

Engine::Task<> XAds::InitWith(std::shared_ptr<IAdsProvider> provider) {
    _adsProvider = std::move(provider);
    if (_adsProvider) co_await _adsProvider->Init();
    Banner::Init();
    Interstitial::Init();
    Rewarded::Init();
    _isInitialized = true;
}

void XAds::ResetForTests() {
    ++Generation();
    _adsProvider.reset();
    _isInitialized = false;
    AdPlaces.reset();
    AdsEnabled = true;
    Interstitial::_refusing = 0;
    Rewarded::_refusing = 0;
    for (auto* e : {&Banner::OnLoaded, &Banner::OnClicked, &Banner::OnCollapsed, &Interstitial::OnLoaded,
                    &Interstitial::OnClicked, &Interstitial::OnShow, &Interstitial::OnShowError,
                    &Interstitial::OnClose, &Rewarded::OnLoaded, &Rewarded::OnClicked, &Rewarded::OnShow,
                    &Rewarded::OnShowError, &Rewarded::OnClose, &Rewarded::OnReceivedReward})
        e->Clear();
    for (auto* e : {&Banner::OnAdRevenue, &Interstitial::OnAdRevenue, &Rewarded::OnAdRevenue}) e->Clear();
    for (auto* e : {&Banner::OnLoadFailed, &Interstitial::OnLoadFailed, &Rewarded::OnLoadFailed}) e->Clear();
    Banner::OnExpanded.Clear();
}

// ---- Banner ---------------------------------------------------------------------------------------

class XAds::Banner::BannerCallbacks final : public IBanner::IBannerCallbacks {
public:
    void OnAdRevenue(const AdRevenue& revenue) override { Banner::OnAdRevenue.Raise(revenue); }
    void OnLoaded() override { Banner::OnLoaded.Raise(); }
    // The banner refreshes itself; the facade only reports its failures.
    void OnLoadFailed(const std::string& description, int code) override {
        Banner::OnLoadFailed.Raise(description, code);
    }
    void OnClicked() override { Banner::OnClicked.Raise(); }
    void OnExpanded(int px) override { Banner::OnExpanded.Raise(px); }
    void OnCollapsed() override { Banner::OnCollapsed.Raise(); }
};

namespace {
std::shared_ptr<IBanner> BannerObject(const std::shared_ptr<IAdsProvider>& provider) {
    return provider ? provider->GetBanner() : nullptr;
}
std::shared_ptr<IInterstitial> InterstitialObject(const std::shared_ptr<IAdsProvider>& provider) {
    return provider ? provider->GetInterstitial() : nullptr;
}
std::shared_ptr<IRewarded> RewardedObject(const std::shared_ptr<IAdsProvider>& provider) {
    return provider ? provider->GetRewarded() : nullptr;
}
}  // namespace

void XAds::Banner::Init() {
    auto banner = BannerObject(_adsProvider);
    if (!banner) return;
    banner->SetCallbacks(std::make_shared<BannerCallbacks>());
    Load();
}

void XAds::Banner::Load(LoadCallback onLoad, LoadFailedCallback onLoadFailed) {
    auto banner = BannerObject(_adsProvider);
    if (!banner) return;
    SubscribeLoadPair(OnLoaded, OnLoadFailed, std::move(onLoad), std::move(onLoadFailed));
    banner->Load();
}

void XAds::Banner::Show(const std::optional<AdPlace>& place) {
    auto banner = BannerObject(_adsProvider);
    if (!banner || !AdsEnabled || !IsPlaceAccepted(place)) return;
    banner->Show();
    StartAutoRefresh();
}

void XAds::Banner::Hide() {
    auto banner = BannerObject(_adsProvider);
    if (!banner) return;
    banner->Hide();
    StopAutoRefresh();
}

bool XAds::Banner::IsExpanded() {
    auto banner = BannerObject(_adsProvider);
    return banner && banner->IsExpanded();
}

int XAds::Banner::GetSize() {
    auto banner = BannerObject(_adsProvider);
    return banner ? banner->GetSize() : 0;
}

void XAds::Banner::StartAutoRefresh() {
    auto banner = BannerObject(_adsProvider);
    if (banner && AdsEnabled) banner->StartAutoRefresh();
}

void XAds::Banner::StopAutoRefresh() {
    auto banner = BannerObject(_adsProvider);
    if (banner && AdsEnabled) banner->StopAutoRefresh();
}

// ---- Interstitial ---------------------------------------------------------------------------------

class XAds::Interstitial::InterstitialCallbacks final : public IInterstitial::IInterstitialCallbacks {
public:
    void OnAdRevenue(const AdRevenue& revenue) override { Interstitial::OnAdRevenue.Raise(revenue); }
    void OnLoaded() override {
        _retryAttempt = 0;
        Interstitial::OnLoaded.Raise();
    }
    void OnLoadFailed(const std::string& description, int code) override {
        Interstitial::OnLoadFailed.Raise(description, code);
        ++_retryAttempt;
        ReloadLater(RetryDelaySeconds(_retryAttempt), [] { Interstitial::Load(); }).Forget();
    }
    void OnShowError() override { Interstitial::OnShowError.Raise(); }
    void OnClicked() override { Interstitial::OnClicked.Raise(); }
    void OnShow() override { Interstitial::OnShow.Raise(); }
    // The next advertisement starts loading before anyone hears of the close.
    void OnClose() override {
        Interstitial::Load();
        Interstitial::OnClose.Raise();
    }

private:
    int _retryAttempt = 0;
};

void XAds::Interstitial::Init() {
    auto interstitial = InterstitialObject(_adsProvider);
    if (!interstitial) return;
    interstitial->SetCallbacks(std::make_shared<InterstitialCallbacks>());
    Load();
}

void XAds::Interstitial::Load(LoadCallback onLoad, LoadFailedCallback onLoadFailed) {
    auto interstitial = InterstitialObject(_adsProvider);
    if (!interstitial || !AdsEnabled) return;
    SubscribeLoadPair(OnLoaded, OnLoadFailed, std::move(onLoad), std::move(onLoadFailed));
    interstitial->Load();
}

bool XAds::Interstitial::IsReady() {
    auto interstitial = InterstitialObject(_adsProvider);
    return interstitial && interstitial->IsReady();
}

void XAds::Interstitial::Show(const std::optional<AdPlace>& place, ShowCallback onClose, ShowCallback onShowError) {
    auto refuseWithError = [&] {
        RaiseForRefusal(OnShowError, _refusing);
        if (onShowError) onShowError();
    };
    auto interstitial = InterstitialObject(_adsProvider);
    if (!interstitial) return refuseWithError();
    if (!AdsEnabled) {
        RaiseForRefusal(OnClose, _refusing);
        if (onClose) onClose();
        return;
    }
    if (!IsPlaceAccepted(place) || !interstitial->IsReady()) return refuseWithError();

    struct Request {
        SubscriptionToken close = 0;
        SubscriptionToken showError = 0;
    };
    auto request = std::make_shared<Request>();
    auto finish = [request] {
        OnShowError.Unsubscribe(request->showError);
        OnClose.Unsubscribe(request->close);
    };
    request->close = OnClose.Subscribe([finish, onClose = std::move(onClose)] {
        if (_refusing > 0) return;
        finish();
        if (onClose) onClose();
    });
    request->showError = OnShowError.Subscribe([finish, onShowError = std::move(onShowError)] {
        if (_refusing > 0) return;
        finish();
        if (onShowError) onShowError();
    });
    interstitial->Show();
}

// ---- Rewarded -------------------------------------------------------------------------------------

class XAds::Rewarded::RewardedCallbacks final : public IRewarded::IRewardedCallbacks {
public:
    void OnAdRevenue(const AdRevenue& revenue) override { Rewarded::OnAdRevenue.Raise(revenue); }
    void OnLoaded() override {
        _retryAttempt = 0;
        Rewarded::OnLoaded.Raise();
    }
    void OnLoadFailed(const std::string& description, int code) override {
        Rewarded::OnLoadFailed.Raise(description, code);
        ++_retryAttempt;
        ReloadLater(RetryDelaySeconds(_retryAttempt), [] { Rewarded::Load(); }).Forget();
    }
    void OnClicked() override { Rewarded::OnClicked.Raise(); }
    void OnShow() override { Rewarded::OnShow.Raise(); }
    void OnShowError() override { Rewarded::OnShowError.Raise(); }
    void OnClose() override {
        Rewarded::Load();
        Rewarded::OnClose.Raise();
    }
    void OnReceivedReward() override { Rewarded::OnReceivedReward.Raise(); }

private:
    int _retryAttempt = 0;
};

void XAds::Rewarded::Init() {
    auto rewarded = RewardedObject(_adsProvider);
    if (!rewarded) return;
    rewarded->SetCallbacks(std::make_shared<RewardedCallbacks>());
    Load();
}

void XAds::Rewarded::Load(LoadCallback onLoad, LoadFailedCallback onLoadFailed) {
    auto rewarded = RewardedObject(_adsProvider);
    if (!rewarded || !AdsEnabled) return;
    SubscribeLoadPair(OnLoaded, OnLoadFailed, std::move(onLoad), std::move(onLoadFailed));
    rewarded->Load();
}

bool XAds::Rewarded::IsReady() {
    auto rewarded = RewardedObject(_adsProvider);
    return rewarded && rewarded->IsReady();
}

void XAds::Rewarded::Show(const std::optional<AdPlace>& place, ShowCallback onRewarded, ShowCallback onClose,
                          ShowCallback onShowError) {
    auto refuseWithError = [&] {
        RaiseForRefusal(OnShowError, _refusing);
        if (onShowError) onShowError();
    };
    auto rewarded = RewardedObject(_adsProvider);
    if (!rewarded) return refuseWithError();
    if (!AdsEnabled) {
        RaiseForRefusal(OnClose, _refusing);
        if (onClose) onClose();
        return;
    }
    if (!IsPlaceAccepted(place) || !rewarded->IsReady()) return refuseWithError();

    struct Request {
        SubscriptionToken close = 0;
        SubscriptionToken showError = 0;
        SubscriptionToken reward = 0;
    };
    auto request = std::make_shared<Request>();
    // The first of close, show error and reward ends the request.
    auto finish = [request] {
        OnClose.Unsubscribe(request->close);
        OnShowError.Unsubscribe(request->showError);
        OnReceivedReward.Unsubscribe(request->reward);
    };
    request->close = OnClose.Subscribe([finish, onClose = std::move(onClose)] {
        if (_refusing > 0) return;
        finish();
        if (onClose) onClose();
    });
    request->showError = OnShowError.Subscribe([finish, onShowError = std::move(onShowError)] {
        if (_refusing > 0) return;
        finish();
        if (onShowError) onShowError();
    });
    request->reward = OnReceivedReward.Subscribe([finish, onRewarded = std::move(onRewarded)] {
        finish();
        if (onRewarded) onRewarded();
    });
    rewarded->Show();
}

}  // namespace Porthex::Modules::Ads

PORTHEX_RESET_FOR_TESTS(XAds) { Porthex::Modules::Ads::XAds::ResetForTests(); }

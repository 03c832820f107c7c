/*
 * Static facade that puts load and show requests to the current provider and turns the provider's
 * callbacks into public events. InitWith awaits the provider, then each kind installs its callback
 * object and asks for a first load. A request with callbacks listens to those same public events
 * through one-shot handlers, subscribed before the provider is called. The full-screen kinds share
 * their retry, reload and refusal logic through FullScreenKind and FullScreenLoads. State is
 * static and has no lock, so it relies on provider callbacks coming on the main thread.
 */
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
    // No code cancels this source; the generation check in ReloadLater is what stops an outdated
    // retry.
    static const Engine::CancellationSource source;
    return source.Token();
}

Engine::Task<> ReloadLater(double seconds, std::function<void()> reload) {
    // Read before the wait and compared after it: if a reset moves the number from 3 to 4 during
    // the delay, the reload is dropped.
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
    // Shared because each handler needs both tokens, and the second token exists only after the
    // first handler is built. Results are not matched to requests: two loads waiting at once are
    // both answered by the next result. The events are captured by reference and must outlive the
    // handlers.
    auto pair = std::make_shared<Pair>();
    pair->loaded = loaded.Subscribe([pair, &loaded, &failed, onLoad] {
        // Both handlers go before the callback runs, so a callback that starts another load does
        // not leave this pair listening for its result.
        failed.Unsubscribe(pair->failed);
        loaded.Unsubscribe(pair->loaded);
        if (onLoad) onLoad();
    });
    pair->failed =
        failed.Subscribe([pair, &loaded, &failed, onLoadFailed](const std::string& description, int code) {
            loaded.Unsubscribe(pair->loaded);
            failed.Unsubscribe(pair->failed);
            if (onLoadFailed) onLoadFailed(description, code);
        });
}

// No place means no restriction. A named place needs the AdPlaces list, and with no list or an
// empty one it is refused. The match is exact: with "shop" listed, "shop" passes and "Shop" does
// not.
bool IsPlaceAccepted(const std::optional<AdPlace>& place) {
    if (!place) return true;
    if (!XAds::AdPlaces) return false;
    return std::any_of(XAds::AdPlaces->begin(), XAds::AdPlaces->end(),
                       [&](const AdPlace& p) { return p.Name == place->Name; });
}

// What the interstitial and the rewarded kinds share: their events, and the mark that keeps pending
// requests out of an event raised for a refused one.
struct FullScreenKind {
    Engine::Event<>& onLoaded;
    FailedEvent& onLoadFailed;
    Engine::Event<>& onShowError;
    Engine::Event<>& onClose;
    // Above zero while a refusal is being raised. A count and not a flag, because a handler of
    // that event may make a request that is refused too: 0, 1, 2, 1, 0.
    int refusing = 0;
};

// Every call returns the same object, so the code that raises a refusal and the waiting handlers
// see one refusing count.
FullScreenKind& InterstitialKind() {
    static FullScreenKind kind{XAds::Interstitial::OnLoaded, XAds::Interstitial::OnLoadFailed,
                               XAds::Interstitial::OnShowError, XAds::Interstitial::OnClose};
    return kind;
}

FullScreenKind& RewardedKind() {
    static FullScreenKind kind{XAds::Rewarded::OnLoaded, XAds::Rewarded::OnLoadFailed,
                               XAds::Rewarded::OnShowError, XAds::Rewarded::OnClose};
    return kind;
}

// Raises an event on behalf of a refused request, unheard by the pending ones.
void RaiseForRefusal(FullScreenKind& kind, Engine::Event<>& event) {
    // While the count is up, the handlers from SubscribeRequest ignore the event. An advertisement
    // already on screen thus keeps its callbacks when a second Show is refused.
    ++kind.refusing;
    event.Raise();  // Event::Raise logs a throwing handler and never throws itself
    --kind.refusing;
}

template <typename Object>
void LoadFullScreen(const std::shared_ptr<Object>& object, FullScreenKind& kind, XAds::LoadCallback onLoad,
                    XAds::LoadFailedCallback onLoadFailed) {
    // Neither callback runs on this path, so a caller must not depend on getting an answer.
    if (!object || !XAds::AdsEnabled) return;
    // Comes before Load, so a result reported from inside that call is heard.
    SubscribeLoadPair(kind.onLoaded, kind.onLoadFailed, std::move(onLoad), std::move(onLoadFailed));
    object->Load();
}

// True when the facade cannot serve the request; it has then heard its own callback: close while
// advertising is off, otherwise a show error.
template <typename Object>
bool RefuseShow(const std::shared_ptr<Object>& object, const std::optional<AdPlace>& place,
                FullScreenKind& kind, const XAds::ShowCallback& onClose,
                const XAds::ShowCallback& onShowError) {
    // The object is tested too: with advertising off and no object, the request ends as a show
    // error, not as a close.
    if (object && !XAds::AdsEnabled) {
        // The public event goes first, then the caller's callback straight from the argument,
        // since nothing was subscribed for this request.
        RaiseForRefusal(kind, kind.onClose);
        if (onClose) onClose();
        return true;
    }
    if (object && IsPlaceAccepted(place) && object->IsReady()) return false;
    RaiseForRefusal(kind, kind.onShowError);
    if (onShowError) onShowError();
    return true;
}

// An empty callback is allowed: its event still ends the request.
struct Outcome {
    Engine::Event<>& event;
    XAds::ShowCallback callback;
};

// One handler per outcome of a show request; the first outcome raised removes them all, then runs its
// own callback.
void SubscribeRequest(FullScreenKind& kind, std::initializer_list<Outcome> outcomes) {
    struct Subscribed {
        Engine::Event<>* event;
        SubscriptionToken token;
    };
    // The handlers hold this list while the loop is still filling it, so it is complete only once
    // the loop ends; the provider's Show must come after that.
    auto request = std::make_shared<std::vector<Subscribed>>();
    for (const auto& outcome : outcomes) {
        const auto token = outcome.event.Subscribe([request, &kind, callback = outcome.callback] {
            // The event belongs to another, refused request, so this one stays subscribed and
            // waits for its own outcome.
            if (kind.refusing > 0) return;
            // Removed before the callback, which may call Show again. After a reward, the close
            // that follows finds no handler of this request, so only the reward callback runs.
            for (const auto& s : *request) s.event->Unsubscribe(s.token);
            if (callback) callback();
        });
        request->push_back({&outcome.event, token});
    }
}

// The load results of a full-screen kind's sink: a success resets the failure count, a failure retries
// after the back-off, and a close reloads before anyone hears of it.
class FullScreenLoads {
protected:
    FullScreenLoads(FullScreenKind& kind, void (*reload)()) : _kind(kind), _reload(reload) {}

    void Loaded() {
        // The next failure starts the back-off again at 2 seconds.
        _retryAttempt = 0;
        _kind.onLoaded.Raise();
    }
    void LoadFailed(const std::string& description, int code) {
        _kind.onLoadFailed.Raise(description, code);
        // Counted before the delay is worked out, so the first failure in a row asks for attempt
        // 1.
        ++_retryAttempt;
        // If advertising is off when the delay ends, the reload returns without a load and the
        // chain of retries stops there.
        ReloadLater(XAds::RetryDelaySeconds(_retryAttempt), _reload).Forget();
    }
    void Closed() {
        // Done first so that a close handler finds the next load already requested.
        _reload();
        _kind.onClose.Raise();
    }

private:
    FullScreenKind& _kind;
    // A plain function pointer, so a waiting retry holds no reference to this object and may
    // outlive it.
    void (*_reload)();
    int _retryAttempt = 0;
};

}  // namespace

// Gives 2 to the power of attempt, with attempt held to 1 to 6: attempts 1, 2 and 3 wait 2, 4 and
// 8 seconds, 6 and above wait 64, and 0 or less waits 2.
double XAds::RetryDelaySeconds(int attempt) {
    return std::ldexp(1.0, std::clamp(attempt, 1, 6));
}

Engine::Task<> XAds::InitWith(std::shared_ptr<IAdsProvider> provider) {
    _adsProvider = std::move(provider);
    // A null provider is accepted: the three Init calls then find no object and return, and the
    // facade still counts as initialized. If the provider's Init throws, the lines below do not
    // run.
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
    // A count left above zero would make later requests ignore their own outcomes.
    InterstitialKind().refusing = 0;
    RewardedKind().refusing = 0;
    // The loops are split by event type, since each can hold only one pointer type. An event added
    // to a kind must be cleared here as well, or its handlers stay for the next test.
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
    // The Banner:: in front picks the event; the bare name would mean this override.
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
// Fetched anew for each call and not cached, as the provider gives no kinds until its Init has
// completed. A null result makes the caller drop the request.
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
    // Set before the first load so that its result reaches the facade; the other two kinds keep
    // the same order.
    banner->SetCallbacks(std::make_shared<BannerCallbacks>());
    Load();
}

void XAds::Banner::Load(LoadCallback onLoad, LoadFailedCallback onLoadFailed) {
    auto banner = BannerObject(_adsProvider);
    if (!banner) return;
    // AdsEnabled is not tested here, unlike for the full-screen kinds: a banner loads while
    // advertising is off, and Show is what holds it back.
    SubscribeLoadPair(OnLoaded, OnLoadFailed, std::move(onLoad), std::move(onLoadFailed));
    banner->Load();
}

void XAds::Banner::Show(const std::optional<AdPlace>& place) {
    auto banner = BannerObject(_adsProvider);
    // A refused banner is silent: no event is raised.
    if (!banner || !AdsEnabled || !IsPlaceAccepted(place)) return;
    banner->Show();
    StartAutoRefresh();
}

void XAds::Banner::Hide() {
    auto banner = BannerObject(_adsProvider);
    // AdsEnabled is not tested, so a visible banner can still be hidden after advertising is
    // turned off.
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

class XAds::Interstitial::InterstitialCallbacks final : public IInterstitial::IInterstitialCallbacks,
                                                        private FullScreenLoads {
public:
    // Load takes two callbacks and cannot be passed as it is; the lambda calls it with none and,
    // capturing nothing, converts to a function pointer.
    InterstitialCallbacks() : FullScreenLoads(InterstitialKind(), [] { Interstitial::Load(); }) {}
    void OnAdRevenue(const AdRevenue& revenue) override { Interstitial::OnAdRevenue.Raise(revenue); }
    void OnLoaded() override { Loaded(); }
    void OnLoadFailed(const std::string& description, int code) override { LoadFailed(description, code); }
    // Only reported: a failed show starts no reload here.
    void OnShowError() override { Interstitial::OnShowError.Raise(); }
    void OnClicked() override { Interstitial::OnClicked.Raise(); }
    void OnShow() override { Interstitial::OnShow.Raise(); }
    void OnClose() override { Closed(); }
};

void XAds::Interstitial::Init() {
    auto interstitial = InterstitialObject(_adsProvider);
    if (!interstitial) return;
    interstitial->SetCallbacks(std::make_shared<InterstitialCallbacks>());
    Load();
}

void XAds::Interstitial::Load(LoadCallback onLoad, LoadFailedCallback onLoadFailed) {
    LoadFullScreen(InterstitialObject(_adsProvider), InterstitialKind(), std::move(onLoad),
                   std::move(onLoadFailed));
}

bool XAds::Interstitial::IsReady() {
    auto interstitial = InterstitialObject(_adsProvider);
    return interstitial && interstitial->IsReady();
}

void XAds::Interstitial::Show(const std::optional<AdPlace>& place, ShowCallback onClose,
                              ShowCallback onShowError) {
    auto interstitial = InterstitialObject(_adsProvider);
    auto& kind = InterstitialKind();
    if (RefuseShow(interstitial, place, kind, onClose, onShowError)) return;
    // Subscribed before Show, so an outcome raised inside that call still reaches the caller.
    SubscribeRequest(kind, {{OnClose, std::move(onClose)}, {OnShowError, std::move(onShowError)}});
    interstitial->Show();
}

// ---- Rewarded -------------------------------------------------------------------------------------

class XAds::Rewarded::RewardedCallbacks final : public IRewarded::IRewardedCallbacks,
                                                private FullScreenLoads {
public:
    RewardedCallbacks() : FullScreenLoads(RewardedKind(), [] { Rewarded::Load(); }) {}
    void OnAdRevenue(const AdRevenue& revenue) override { Rewarded::OnAdRevenue.Raise(revenue); }
    void OnLoaded() override { Loaded(); }
    void OnLoadFailed(const std::string& description, int code) override { LoadFailed(description, code); }
    void OnClicked() override { Rewarded::OnClicked.Raise(); }
    void OnShow() override { Rewarded::OnShow.Raise(); }
    void OnShowError() override { Rewarded::OnShowError.Raise(); }
    void OnClose() override { Closed(); }
    void OnReceivedReward() override { Rewarded::OnReceivedReward.Raise(); }
};

void XAds::Rewarded::Init() {
    auto rewarded = RewardedObject(_adsProvider);
    if (!rewarded) return;
    rewarded->SetCallbacks(std::make_shared<RewardedCallbacks>());
    Load();
}

void XAds::Rewarded::Load(LoadCallback onLoad, LoadFailedCallback onLoadFailed) {
    LoadFullScreen(RewardedObject(_adsProvider), RewardedKind(), std::move(onLoad), std::move(onLoadFailed));
}

bool XAds::Rewarded::IsReady() {
    auto rewarded = RewardedObject(_adsProvider);
    return rewarded && rewarded->IsReady();
}

void XAds::Rewarded::Show(const std::optional<AdPlace>& place, ShowCallback onRewarded, ShowCallback onClose,
                          ShowCallback onShowError) {
    auto rewarded = RewardedObject(_adsProvider);
    auto& kind = RewardedKind();
    // The reward callback is not passed in: a refused request gives no reward, even when it ends
    // as a close because advertising is off.
    if (RefuseShow(rewarded, place, kind, onClose, onShowError)) return;
    // The first of close, show error and reward ends the request.
    SubscribeRequest(kind, {{OnClose, std::move(onClose)},
                            {OnShowError, std::move(onShowError)},
                            {OnReceivedReward, std::move(onRewarded)}});
    rewarded->Show();
}

}  // namespace Porthex::Modules::Ads

PORTHEX_RESET_FOR_TESTS(XAds) {
    Porthex::Modules::Ads::XAds::ResetForTests();
}

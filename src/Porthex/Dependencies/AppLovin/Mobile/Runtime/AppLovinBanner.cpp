/*
 * Drives one banner through either of two back-ends, chosen by platform in the constructor and
 * again in each request. On Android, requests are static calls on the plug-in's Java class, and
 * reports come back through CallbackProxy to the on... methods. Elsewhere, requests go to MaxSdk
 * and its events are relayed straight to the callbacks. Both report paths hold only a weak link to
 * the banner and do their work on the main thread, so the banner's fields need no lock as long as
 * its other callers use that thread too.
 */
#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/AppLovinBanner.h"

#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/AdRevenueFromSdk.h"

#include "engine/Core/Log.h"
#include "sdk/Device/Profile.h"

namespace Porthex::Dependencies::AppLovin::Mobile::Runtime {

using namespace Sdk::AppLovinMax;
using Sdk::Android::JavaArgs;
using Sdk::Android::JavaException;
using Sdk::Android::JavaValue;

namespace {
// Reads one argument of a plug-in call, or throws a Java exception when the call brought too few.
// The index counts from 0 but the message counts from 1: onAdRevenue called with a single argument
// fails at index 1 and reports "onAdRevenue is missing argument 2".
template <typename T>
T Arg(const JavaArgs& args, std::size_t index, std::string_view method) {
    if (index >= args.size())
        throw JavaException("java.lang.IllegalArgumentException",
                            std::string(method) + " is missing argument " + std::to_string(index + 1));
    return Sdk::Android::detail::FromJava<T>(args[index], method);
}
}  // namespace

// The BannerCallback object the plug-in holds. The plug-in calls it from its own thread: the arguments
// are read there, and the report runs on the main thread while the banner lives.
class AppLovinBanner::CallbackProxy final : public Sdk::Android::AndroidJavaProxy {
public:
    // Ties each method name of the Java interface to a banner method. The names must match the
    // interface exactly, as the plug-in calls by name. Holding the banner weakly lets the plug-in
    // keep this proxy after the banner has gone; late reports then do nothing.
    explicit CallbackProxy(std::weak_ptr<AppLovinBanner*> banner) : AndroidJavaProxy(CallbackInterface) {
        OnUnitId("onBannerShow", banner, &AppLovinBanner::onBannerShow);
        OnUnitId("onBannerHide", banner, &AppLovinBanner::onBannerHide);
        OnUnitId("onBannerLoaded", banner, &AppLovinBanner::onBannerLoaded);
        OnUnitId("onBannerClicked", banner, &AppLovinBanner::onBannerClicked);
        Implement("onBannerFailedLoad", [banner](const JavaArgs& a) -> JavaValue {
            // All arguments are converted before anything is posted, so a malformed call throws
            // here and no half-read report reaches the banner. The posted lambda owns copies and
            // never touches the argument list, which belongs to the plug-in's call.
            auto unitId = Arg<std::string>(a, 0, "onBannerFailedLoad");
            auto description = Arg<std::string>(a, 1, "onBannerFailedLoad");
            const auto code = Arg<std::int32_t>(a, 2, "onBannerFailedLoad");
            detail::PostToMain(banner, [unitId, description, code](AppLovinBanner& b) {
                b.onBannerFailedLoad(unitId, description, code);
            });
            return {};
        });
        Implement("onAdRevenue", [banner](const JavaArgs& a) -> JavaValue {
            auto unitId = Arg<std::string>(a, 0, "onAdRevenue");
            const auto revenue = Arg<double>(a, 1, "onAdRevenue");
            auto network = Arg<std::string>(a, 2, "onAdRevenue");
            detail::PostToMain(banner, [unitId, revenue, network](AppLovinBanner& b) {
                b.onAdRevenue(unitId, revenue, network);
            });
            return {};
        });
        Implement("onAdExpanded", [banner](const JavaArgs& a) -> JavaValue {
            const auto width = Arg<std::int32_t>(a, 0, "onAdExpanded");
            const auto height = Arg<std::int32_t>(a, 1, "onAdExpanded");
            detail::PostToMain(banner, [width, height](AppLovinBanner& b) { b.onAdExpanded(width, height); });
            return {};
        });
        Implement("onAdCollapsed", [banner](const JavaArgs&) -> JavaValue {
            detail::PostToMain(banner, [](AppLovinBanner& b) { b.onAdCollapsed(); });
            return {};
        });
    }

private:
    // Shared form of the reports that carry only a unit id. The lambda keeps the `method` pointer,
    // not a copy of the text, so callers must pass a string that outlives the proxy, as the
    // literals in the constructor do.
    void OnUnitId(const char* method, const std::weak_ptr<AppLovinBanner*>& banner,
                  void (AppLovinBanner::*report)(const std::string&)) {
        Implement(method, [banner, method, report](const JavaArgs& a) -> JavaValue {
            auto unitId = Arg<std::string>(a, 0, method);
            detail::PostToMain(banner, [unitId, report](AppLovinBanner& b) { (b.*report)(unitId); });
            return {};
        });
    }
};

// Asked afresh on every call and stored nowhere; the answer must not change during a banner's
// life, or requests would go to a back-end that was never set up.
bool AppLovinBanner::IsAndroid() {
    return Sdk::Device::Profile::Platform() == "Android";
}

// Creates the banner on its back-end at once; showing it is a separate request.
AppLovinBanner::AppLovinBanner(std::string unitId) : _unitId(std::move(unitId)) {
    if (!IsAndroid()) {
        ListenToSdkBanner();
        MaxSdk::CreateBanner(_unitId, BannerPosition::BottomCenter);
        return;
    }
    _proxy = std::make_shared<CallbackProxy>(_lifeline.Weak());
    try {
        _androidBanner = std::make_unique<Sdk::Android::AndroidJavaClass>(PluginClass);
    } catch (const JavaException& e) {
        // Without the plug-in there is no banner; the full-screen kinds go on without it.
        Engine::Log::Error("AppLovin banner: no banner plug-in: {0}", e.what());
        // _androidBanner stays null here, which turns every later CallPlugin into a no-op.
        return;
    }
    // The callback goes in before createBanner, because loading begins there and an early report
    // would otherwise have no receiver.
    CallPlugin("setupCallback", {std::static_pointer_cast<Sdk::Android::AndroidJavaProxy>(_proxy)});
    CallPlugin("createBanner", {_unitId, true});
}

// Failures end here as a warning, so Show, Hide and the other requests never throw a JavaException
// and their callers are not told that the plug-in refused.
void AppLovinBanner::CallPlugin(const char* method, const JavaArgs& args) {
    if (!_androidBanner) return;
    try {
        _androidBanner->CallStaticRaw(method, args);
    } catch (const JavaException& e) {
        Engine::Log::Warning("AppLovin banner: {0} failed: {1}", method, e.what());
    }
}

void AppLovinBanner::ListenToSdkBanner() {
    using Events = MaxSdkCallbacks::Banner;
    // Each subscription is kept in _sdkEvents and lives as long as the banner. The handlers ignore
    // the unit id, so an event for any banner unit is reported.
    _sdkEvents.push_back(detail::Relay(Events::OnAdLoadedEvent, _lifeline,
                                       [](AppLovinBanner& b, const std::string&, const AdInfo&) {
                                           // The local copy keeps the callbacks alive through the
                                           // call, even if the listener replaces them from inside
                                           // it. The other relays below do the same.
                                           if (auto c = b._callbacks) c->OnLoaded();
                                       }));
    _sdkEvents.push_back(detail::Relay(Events::OnAdLoadFailedEvent, _lifeline,
                                       [](AppLovinBanner& b, const std::string&, const ErrorInfo& error) {
                                           if (auto c = b._callbacks)
                                               c->OnLoadFailed(error.Message, error.Code);
                                       }));
    _sdkEvents.push_back(detail::Relay(Events::OnAdClickedEvent, _lifeline,
                                       [](AppLovinBanner& b, const std::string&, const AdInfo&) {
                                           if (auto c = b._callbacks) c->OnClicked();
                                       }));
    _sdkEvents.push_back(detail::Relay(Events::OnAdRevenuePaidEvent, _lifeline,
                                       [](AppLovinBanner& b, const std::string&, const AdInfo& info) {
                                           if (auto c = b._callbacks)
                                               c->OnAdRevenue(detail::ToAdRevenue(info));
                                       }));
    // The SDK's banner opening full screen and closing again: the flag follows, nobody is told.
    _sdkEvents.push_back(
        detail::Relay(Events::OnAdExpandedEvent, _lifeline,
                      [](AppLovinBanner& b, const std::string&, const AdInfo&) { b._isExpanded = true; }));
    // Neither relay touches the size fields, so GetSize stays at 0 on this path.
    _sdkEvents.push_back(
        detail::Relay(Events::OnAdCollapsedEvent, _lifeline,
                      [](AppLovinBanner& b, const std::string&, const AdInfo&) { b._isExpanded = false; }));
}

// Null is allowed and silences the reports. The expanded flag and the size are still tracked
// without callbacks.
void AppLovinBanner::SetCallbacks(std::shared_ptr<IBannerCallbacks> callbacks) {
    _callbacks = std::move(callbacks);
}

void AppLovinBanner::Load() {
    // The plug-in loads by itself from createBanner on.
    if (!IsAndroid()) MaxSdk::LoadBanner(_unitId);
}

void AppLovinBanner::Show() {
    if (IsAndroid())
        CallPlugin("showBanner");
    else
        MaxSdk::ShowBanner(_unitId);
}

void AppLovinBanner::Hide() {
    if (IsAndroid())
        CallPlugin("hideBanner");
    else
        MaxSdk::HideBanner(_unitId);
}

void AppLovinBanner::StartAutoRefresh() {
    if (IsAndroid())
        CallPlugin("startAutoRefresh");
    else
        MaxSdk::StartBannerAutoRefresh(_unitId);
}

void AppLovinBanner::StopAutoRefresh() {
    if (IsAndroid())
        CallPlugin("stopAutoRefresh");
    else
        MaxSdk::StopBannerAutoRefresh(_unitId);
}

// Only the plug-in takes a size; on other platforms the request is ignored.
void AppLovinBanner::SetBannerSize(int width, int height) {
    if (IsAndroid()) CallPlugin("setBannerSize", {std::int32_t{width}, std::int32_t{height}});
}

// Showing and hiding are accepted from the plug-in but passed on to nobody.
void AppLovinBanner::onBannerShow(const std::string&) {}

void AppLovinBanner::onBannerHide(const std::string&) {}

void AppLovinBanner::onBannerLoaded(const std::string&) {
    if (_callbacks) _callbacks->OnLoaded();
}

void AppLovinBanner::onBannerClicked(const std::string&) {
    if (_callbacks) _callbacks->OnClicked();
}

void AppLovinBanner::onBannerFailedLoad(const std::string&, const std::string& description, int code) {
    if (_callbacks) _callbacks->OnLoadFailed(description, code);
}

// The plug-in sends loose values instead of the SDK's AdInfo, so the record is filled by hand
// here. Format and currency do not come with the report and are fixed.
void AppLovinBanner::onAdRevenue(const std::string& unitId, double revenue, const std::string& network) {
    if (!_callbacks) return;
    Modules::Ads::AdRevenue record;
    record.Revenue = revenue;
    record.Network = network;
    record.UnitId = unitId;
    record.Format = "banner";
    record.Currency = "USD";
    _callbacks->OnAdRevenue(record);
}

// State is stored before the callback runs, so a listener that asks IsExpanded or GetSize from
// inside OnExpanded gets the new values. Only the height is passed on, in pixels.
void AppLovinBanner::onAdExpanded(int widthPx, int heightPx) {
    _bannerWidth = widthPx;
    _bannerHeight = heightPx;
    _isExpanded = true;
    if (_callbacks) _callbacks->OnExpanded(heightPx);
}

// The last size is kept: after onAdExpanded(1080, 150) and a collapse, IsExpanded is false while
// GetSize still answers 150. Check the flag before using the size.
void AppLovinBanner::onAdCollapsed() {
    _isExpanded = false;
    if (_callbacks) _callbacks->OnCollapsed();
}

}  // namespace Porthex::Dependencies::AppLovin::Mobile::Runtime

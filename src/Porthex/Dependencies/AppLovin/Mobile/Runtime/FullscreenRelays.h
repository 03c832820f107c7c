#pragma once
// The events the interstitial and rewarded units share, translated the same way for both kinds. `Self`
// answers its callbacks through callbacks(); events that arrive before they are set are dropped.
#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/AdRevenueFromSdk.h"
#include "Porthex/Dependencies/AppLovin/Mobile/Runtime/MainThreadRelay.h"

#include <string>
#include <vector>

namespace Porthex::Dependencies::AppLovin::Mobile::Runtime::detail {

template <typename Events, typename Self>
void RelayFullscreenEvents(std::vector<Sdk::AppLovinMax::SdkSubscription>& into,
                           const Lifeline<Self>& owner) {
    using Sdk::AppLovinMax::AdInfo;
    using Sdk::AppLovinMax::ErrorInfo;
    into.push_back(Relay(Events::OnAdLoadedEvent, owner, [](Self& self, const std::string&, const AdInfo&) {
        if (auto c = self.callbacks()) c->OnLoaded();
    }));
    into.push_back(
        Relay(Events::OnAdLoadFailedEvent, owner, [](Self& self, const std::string&, const ErrorInfo& e) {
            if (auto c = self.callbacks()) c->OnLoadFailed(e.Message, e.Code);
        }));
    into.push_back(
        Relay(Events::OnAdDisplayedEvent, owner, [](Self& self, const std::string&, const AdInfo&) {
            if (auto c = self.callbacks()) c->OnShow();
        }));
    into.push_back(Relay(Events::OnAdClickedEvent, owner, [](Self& self, const std::string&, const AdInfo&) {
        if (auto c = self.callbacks()) c->OnClicked();
    }));
    into.push_back(Relay(Events::OnAdHiddenEvent, owner, [](Self& self, const std::string&, const AdInfo&) {
        if (auto c = self.callbacks()) c->OnClose();
    }));
    // A failed display ends the show request and counts as a failed load, so the kind reloads.
    into.push_back(Relay(Events::OnAdDisplayFailedEvent, owner,
                         [](Self& self, const std::string&, const ErrorInfo& e, const AdInfo&) {
                             auto c = self.callbacks();
                             if (!c) return;
                             c->OnShowError();
                             c->OnLoadFailed(e.Message, e.Code);
                         }));
    into.push_back(
        Relay(Events::OnAdRevenuePaidEvent, owner, [](Self& self, const std::string&, const AdInfo& info) {
            if (auto c = self.callbacks()) c->OnAdRevenue(ToAdRevenue(info));
        }));
}

}  // namespace Porthex::Dependencies::AppLovin::Mobile::Runtime::detail

#pragma once
// The settings dialog's languages. The settings service stores them, so the enumeration lives below
// the screens; this header names it where the dialog declares it.
#include "Delvik/Systems/Services/Languages.h"

namespace Delvik::UI::Settings::Scripts {

using Systems::Services::AllLanguages;
using Systems::Services::Languages;
using Systems::Services::ParseLanguage;
using Systems::Services::ToString;

}  // namespace Delvik::UI::Settings::Scripts

#pragma once
// How the heads-up display and the perk screen write numbers: the invariant culture (a point, no
// grouping), whole percentages rounded to the nearest, and "{0}"-style formats that a bad format
// string cannot break.
#include <cstdint>
#include <string>
#include <string_view>

namespace Delvik::UI::Common::Scripts::ValueText {

// Decimal digits, a minus sign when negative, no grouping.
std::string Integer(std::int64_t value);
// The shortest text that reads back as the value: 1.5 is "1.5", 2.0 is "2".
std::string Decimal(float value);
// A fraction as a whole percentage: 0.15 is "15%", 0.53 is "53%".
std::string Percent(float value);
// `format` with {0} (and {1}) replaced; a format that does not fit its arguments is logged and the
// arguments are shown plainly instead.
std::string Format(std::string_view format, std::string_view arg0);
std::string Format(std::string_view format, std::string_view arg0, std::string_view arg1);

}  // namespace Delvik::UI::Common::Scripts::ValueText

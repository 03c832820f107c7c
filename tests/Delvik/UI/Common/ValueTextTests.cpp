/*
 * Checks how numbers become text and how values are put into a format string. Conversions give
 * fixed text whatever the language, and a format that does not suit its values falls back to
 * showing the values and logs an error.
 */
#include "Delvik/UI/Common/Scripts/ValueText.h"

#include "engine/Core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace ValueText = Delvik::UI::Common::Scripts::ValueText;

TEST(ValueText, NumbersReadTheSameInEveryLanguage) {
    struct Case {
        float value;
        const char* percent;
        const char* decimal;
    };
    // Percent rounds to a whole number, so 0.995 gives 100%, while Decimal keeps 0.995. Values
    // that are not finite read as 0, and a percentage too large for a 32-bit integer stops at
    // 2147483647.
    const Case cases[] = {
        {0.15f, "15%", "0.15"},
        {0.53f, "53%", "0.53"},  // rounded: in single precision 0.53 x 100 lies just below 53
        {0.05f, "5%", "0.05"},
        {0.1f, "10%", "0.1"},
        {0.0f, "0%", "0"},
        {1.0f, "100%", "1"},
        {1.5f, "150%", "1.5"},
        {2.0f, "200%", "2"},
        {1.2f, "120%", "1.2"},
        {0.995f, "100%", "0.995"},
        {-0.25f, "-25%", "-0.25"},
        {12000.0f, "1200000%", "12000"},
        {std::numeric_limits<float>::quiet_NaN(), "0%", "0"},
        {std::numeric_limits<float>::infinity(), "0%", "0"},
        {3e30f, "2147483647%", "3e+30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ValueText::Percent(c.value), c.percent);
        EXPECT_EQ(ValueText::Decimal(c.value), c.decimal);
    }
    EXPECT_EQ(ValueText::Integer(-1250), "-1250");
    EXPECT_EQ(ValueText::Integer(2147483647), "2147483647");
}

TEST(ValueText, AFormatThatDoesNotFitItsValuesIsLoggedAndTheValuesStillShow) {
    Engine::LogCapture log;
    EXPECT_EQ(ValueText::Format("{0} > {1}", "5%", "10%"), "5% > 10%");
    EXPECT_EQ(ValueText::Format("Level {0}", "3"), "Level 3");
    // A value the format does not use is no error.
    EXPECT_EQ(ValueText::Format("no value", "3"), "no value");
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);

    // Index 2 has no value and the next format has an unclosed brace. Each logs one error and
    // returns the values alone, joined by " > " when there are several.
    EXPECT_EQ(ValueText::Format("{0} > {2}", "5%", "10%"), "5% > 10%");
    EXPECT_EQ(ValueText::Format("Level {1", "3"), "3");
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2);
}

}  // namespace

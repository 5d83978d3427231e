/*
 * Checks the path from a list of requested stat columns to the text, widths and comparison shares
 * shown for them. Columns are first parsed and resolved with their units and decimals, then values
 * are formatted, with a dash for whatever cannot be worked out. Widths are estimated in ems from
 * the characters alone, and the column measures build on those estimates. The comparison tests set
 * two riders' samples against each other and check both the share and the texts.
 */
#include "compositor/widgets/stat_columns.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace corvanta::compositor::drawing {
namespace {

using C = RiderBoardColumn;

TEST(StatColumns, ParseKeepsCodeOrderAndFallsBackToDefaults) {
    const std::vector<C> defaults{C::Speed, C::WattsPerKg, C::Power, C::HeartRate, C::Cadence};
    EXPECT_EQ(parse_stat_columns({}), defaults);
    // Codes that name no column are dropped; as nothing is left, the result is the same as for an
    // empty list.
    const std::vector<C> out_of_range{static_cast<C>(9), static_cast<C>(200)};
    EXPECT_EQ(parse_stat_columns(out_of_range), defaults);
    const std::vector<C> mixed{C::Temperature, C::Speed, C::Speed};
    // The repeated Speed is kept once, and Speed comes before Temperature although it was asked
    // for later.
    EXPECT_EQ(parse_stat_columns(mixed), (std::vector<C>{C::Speed, C::Temperature}));

    const auto s = resolve_stat_columns(std::nullopt, std::nullopt, true, std::uint8_t{5});
    EXPECT_EQ(s.columns, defaults);
    EXPECT_TRUE(s.imperial);   // the global units when the element has none
    EXPECT_EQ(s.decimals, 2);  // capped
    // Decimals left unset resolve to 0.
    EXPECT_EQ(resolve_stat_columns(std::nullopt, false, true, std::nullopt).decimals, 0);
}

TEST(StatColumns, FormatStatValue) {
    telemetry::TelemetryPoint p;
    p.speed_mps = 6.95;
    p.power_w = 250;
    p.gradient_pct = 4.0;
    p.temperature_c = 21;
    p.elevation_m = 100.0;
    // A sample of its own for the negative reading, so that the minus sign is checked on a value
    // below zero.
    telemetry::TelemetryPoint cold;
    cold.temperature_c = -5;
    struct Case {
        C column;
        const telemetry::TelemetryPoint* sample;
        bool has_weight;
        float weight;
        bool imperial;
        std::uint8_t decimals;
        const char* expected;
    };
    // Speed is 6.95 × 3.6 = 25.02 km/h. Watts per kilo, 250 / 70 = 3.57, and grade keep one
    // decimal even when 0 are asked for. In imperial units 21 °C is 69.8 °F, shown as 70, and 100
    // m is 328 ft. Watts per kilo needs both the weight flag and a weight other than 0, else it
    // gives the dash, as do an unset reading and a null sample.
    const Case cases[] = {
        {C::Speed, &p, false, 0, false, 0, "25"},
        {C::Speed, &p, false, 0, false, 5, "25.02"},  // 5 decimals are used as 2
        {C::WattsPerKg, &p, true, 70, false, 0, "3.6"},
        {C::WattsPerKg, &p, true, 0, false, 0, "\u2014"},
        {C::WattsPerKg, &p, false, 70, false, 0, "\u2014"},
        {C::Grade, &p, false, 0, false, 0, "4.0"},
        {C::Temperature, &p, false, 0, true, 0, "70"},
        {C::Elevation, &p, false, 0, true, 0, "328"},
        {C::Temperature, &cold, false, 0, false, 0, "-5"},
        {C::HeartRate, &p, false, 0, false, 0, "\u2014"},
        {C::Power, nullptr, false, 0, false, 0, "\u2014"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_stat_value(c.column, c.sample, c.has_weight, c.weight, c.imperial, c.decimals), c.expected)
            << static_cast<int>(c.column) << " imperial " << c.imperial;
}

TEST(StatColumns, EstimateTextWidth) {
    struct Case {
        std::string text;
        float ems;
    };
    // Widths add up per character, not per byte: the two-byte "é" counts once, at 0.54. "12.5" is
    // three digits of 0.62 and a point of 0.30, 2.16 in all.
    const Case cases[] = {
        {"", 0.0f},
        {"km/h", 0.54f * 3 + 0.42f},
        {"\u2014", 0.66f},
        {"W/kg", 0.78f + 0.42f + 0.54f * 2},
        {"12.5", 0.62f * 3 + 0.30f},
        {"-5%", 0.40f + 0.62f + 0.78f},
        {"\u00e9A", 0.54f + 0.66f},
        {"a\xff", 0.54f * 2},  // an invalid byte counts as one character
    };
    for (const auto& c : cases) EXPECT_NEAR(estimate_text_width(c.text), c.ems, 1e-5) << c.text;
    // A 10,000-character name is measured on its first 256 characters.
    EXPECT_NEAR(estimate_text_width(std::string(10'000, 'x')), 256 * 0.54f, 1e-3);
}

TEST(StatColumns, ColumnMeasures) {
    const std::vector<C> columns{C::Speed, C::Power};
    const auto empty = rider_board::unit_labels(columns, 0, false, {});
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_NEAR(empty[0].unit_width, 2.04f, 1e-5);
    // With no rows, the widest value is taken as the 0.66 of a dash, not as 0.
    EXPECT_NEAR(empty[0].widest_value, 0.66f, 1e-6);
    // Equals 0.68 × the unit width of 2.04, plus 0.8. The power column below has a shorter unit
    // and comes out at 1.15 + 0.8 = 1.95 instead.
    EXPECT_NEAR(empty[0].width, 2.1872f, 1e-5);
    EXPECT_NEAR(empty[1].width, 1.15f + 0.8f, 1e-5);
    // The value of column j sits at first + j; a short row adds nothing to the columns it lacks.
    const std::vector<std::vector<std::string>> values{{"name", "123.4", "99999"}, {"name", "5"}};
    // With first = 1 the names at index 0 are skipped. Speed then takes its width from "123.4",
    // 2.78 ems, and power from "99999", 3.1 ems, as the second row ends before the power column.
    const auto m = rider_board::unit_labels(columns, 1, true, values);
    EXPECT_NEAR(m[0].widest_value, 0.62f * 4 + 0.30f, 1e-5);
    EXPECT_NEAR(m[1].widest_value, 0.62f * 5, 1e-5);
    EXPECT_NEAR(m[0].unit_width, 0.54f * 3, 1e-5);  // "mph"
}

TEST(StatColumns, CompareMetricRowsShares) {
    telemetry::TelemetryPoint a, b, none_hr;
    a.power_w = 300;
    b.power_w = 200;
    a.gradient_pct = -4.0;
    b.gradient_pct = 2.0;
    b.heart_rate_bpm = 150;
    struct Case {
        const char* name;
        C kind;
        ComparisonSide rider;
        ComparisonSide other;
        std::optional<float> share;
    };
    telemetry::TelemetryPoint same_grade;
    same_grade.gradient_pct = -2.0;
    telemetry::TelemetryPoint w250;
    w250.power_w = 250;
    telemetry::TelemetryPoint wkg;
    wkg.power_w = 217;
    // The share is the rider's part of the sum: 300 / (300 + 200) = 0.6. Negative grades are first
    // shifted by the lower one, so -4 against 2 becomes 0 against 6, a share of 0; two equal
    // grades of -2 both become 0 and split evenly. A side without a value counts as 0 against one
    // that has it, and with neither there is no share at all.
    const Case cases[] = {
        {"power", C::Power, {&a, {}}, {&b, {}}, 0.6f},
        {"equal", C::Power, {&w250, {}}, {&w250, {}}, 0.5f},
        {"negative grade is the lower bound", C::Grade, {&a, {}}, {&b, {}}, 0.0f},
        {"equal negative grades", C::Grade, {&same_grade, {}}, {&same_grade, {}}, 0.5f},
        {"no weight", C::WattsPerKg, {&a, {}}, {&wkg, 70.0f}, 0.0f},
        {"no sample", C::HeartRate, {nullptr, {}}, {&b, {}}, 0.0f},
        {"only the rider", C::HeartRate, {&b, {}}, {&none_hr, {}}, 1.0f},
        {"neither", C::HeartRate, {&a, {}}, {&none_hr, {}}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<ComparisonRow> rows;
        const C kinds[] = {c.kind};
        compare_metric_rows(kinds, c.rider, c.other, false, 0, rows);
        ASSERT_EQ(rows.size(), 1u) << c.name;
        EXPECT_EQ(rows[0].kind, c.kind);
        // An absent share is not the same as a share of 0, so the two are checked apart.
        if (c.share) {
            ASSERT_TRUE(rows[0].share) << c.name;
            EXPECT_NEAR(*rows[0].share, *c.share, 1e-6) << c.name;
        } else {
            EXPECT_FALSE(rows[0].share) << c.name;
        }
    }
    std::vector<ComparisonRow> rows;
    compare_metric_rows({}, {&a, {}}, {&b, {}}, false, 0, rows);
    EXPECT_TRUE(rows.empty());
    const C power[] = {C::Power, C::WattsPerKg};
    // Rows follow the order of the kinds passed in. The rider has power but no weight, so only the
    // second row shows a dash; the other side gives 217 / 70 = 3.1.
    compare_metric_rows(power, {&a, {}}, {&wkg, 70.0f}, false, 0, rows);
    EXPECT_EQ(rows[0].rider_text, "300");
    EXPECT_EQ(rows[1].rider_text, "\u2014");
    EXPECT_EQ(rows[1].comparison_text, "3.1");
}

}  // namespace
}  // namespace corvanta::compositor::drawing

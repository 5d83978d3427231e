/*
 * Decides which metrics are shown for riders and turns raw samples into text, units, shares and
 * column widths. Settings are resolved first into a clean column list, and formatting and
 * comparison then work through that list. Displayed text is converted and rounded, while the
 * comparison uses the raw sample values, so a bar can lean to one side although both texts read
 * the same. Absent or unusable readings become the missing marker in text and an absent value in
 * comparisons.
 */
#include "compositor/widgets/stat_columns.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::drawing {

namespace {

// Tolerance for treating two raw values, or a sum of them, as equal to each other or to zero.
constexpr double kMachineEpsilon = 2.220446049250313e-16;  // 2^-52
// Bounds the measuring work for very long strings; characters beyond this count add no width.
constexpr std::size_t kMaxMeasuredChars = 256;

// Returns the reading in the sample's own units, without any imperial conversion, so comparisons
// do not depend on display settings.
std::optional<double> channel(RiderBoardColumn c, const telemetry::TelemetryPoint& p) {
    switch (c) {
        case RiderBoardColumn::Speed: return p.speed_mps;
        case RiderBoardColumn::Power: return p.power_w ? std::optional<double>(*p.power_w) : std::nullopt;
        case RiderBoardColumn::HeartRate: return p.heart_rate_bpm ? std::optional<double>(*p.heart_rate_bpm) : std::nullopt;
        case RiderBoardColumn::Cadence: return p.cadence_rpm ? std::optional<double>(*p.cadence_rpm) : std::nullopt;
        case RiderBoardColumn::Grade: return p.gradient_pct;
        case RiderBoardColumn::Elevation: return p.elevation_m;
        case RiderBoardColumn::Temperature: return p.temperature_c ? std::optional<double>(*p.temperature_c) : std::nullopt;
        case RiderBoardColumn::WattsPerKg: return std::nullopt;  // needs the weight
    }
    return std::nullopt;
}

// The value a comparison uses for a side: finite only.
std::optional<double> side_value(RiderBoardColumn c, const ComparisonSide& s) {
    if (!s.sample) return std::nullopt;
    std::optional<double> v;
    if (c == RiderBoardColumn::WattsPerKg) {
        // The weight must be present and above zero. A NaN weight fails the comparison too, so the
        // division is never reached with it.
        if (s.sample->power_w && s.weight_kg && *s.weight_kg > 0.0f)
            v = static_cast<double>(*s.sample->power_w) / static_cast<double>(*s.weight_kg);
    } else {
        v = channel(c, *s.sample);
    }
    // A non-finite reading counts as absent; otherwise NaN would spread into the share.
    if (v && !std::isfinite(*v)) return std::nullopt;
    return v;
}

}  // namespace

// Walks the enum instead of the input, so the result is in enum order, without duplicates, and
// ignores codes outside the range. Power, Speed, Power yields two columns. This relies on the enum
// values running from 0 to kRiderBoardColumnCount - 1 without holes.
std::vector<RiderBoardColumn> parse_stat_columns(std::span<const RiderBoardColumn> codes) {
    std::vector<RiderBoardColumn> out;
    for (std::uint8_t c = 0; c < kRiderBoardColumnCount; ++c)
        if (std::find(codes.begin(), codes.end(), static_cast<RiderBoardColumn>(c)) != codes.end())
            out.push_back(static_cast<RiderBoardColumn>(c));
    // An empty selection, or one with no known code, gets these five columns, so callers never
    // receive an empty list.
    if (out.empty())
        out = {RiderBoardColumn::Speed, RiderBoardColumn::WattsPerKg, RiderBoardColumn::Power, RiderBoardColumn::HeartRate,
               RiderBoardColumn::Cadence};
    return out;
}

// Only the label changes here. The matching conversions are in format_stat_value, and the two must
// be changed together.
std::string_view stat_unit_label(RiderBoardColumn c, bool imperial) {
    switch (c) {
        case RiderBoardColumn::Speed: return imperial ? "mph" : "km/h";
        case RiderBoardColumn::WattsPerKg: return "W/kg";
        case RiderBoardColumn::Power: return "W";
        case RiderBoardColumn::HeartRate: return "bpm";
        case RiderBoardColumn::Cadence: return "rpm";
        case RiderBoardColumn::Grade: return "%";
        case RiderBoardColumn::Elevation: return imperial ? "ft" : "m";
        case RiderBoardColumn::Temperature: return imperial ? "\u00b0F" : "\u00b0C";
    }
    return "";
}

std::string format_stat_value(RiderBoardColumn c, const telemetry::TelemetryPoint* sample, bool has_weight, float weight_kg,
                              bool imperial, std::uint8_t decimals) {
    const std::string missing(kMissingValue);
    if (!sample) return missing;
    // More than two decimals are cut to two.
    const int d = std::min<int>(decimals, 2);
    // Ratio and grade values need at least one decimal to be useful, so settings 0, 1, 2 and 5
    // give 1, 1, 2 and 2 places.
    const int e = decimals == 0 ? 1 : d;
    const auto out = [&](double v, int places) { return std::isfinite(v) ? fixed(v, places) : missing; };
    switch (c) {
        case RiderBoardColumn::Speed:
            if (!sample->speed_mps) return missing;
            // 10 m/s is 36.0 km/h or 22.4 mph at one decimal.
            return out(*sample->speed_mps * (imperial ? 2.236936 : 3.6), d);
        case RiderBoardColumn::WattsPerKg:
            // The negated test rejects zero, negative and NaN weights. With 250 W and 70 kg the
            // result is 3.571, shown as 3.6 at one decimal.
            if (!sample->power_w || !has_weight || !(weight_kg > 0.0f)) return missing;
            return out(static_cast<double>(*sample->power_w) / static_cast<double>(weight_kg), e);
        // Power, heart rate and cadence are printed directly and ignore the decimals setting.
        case RiderBoardColumn::Power: return sample->power_w ? std::to_string(*sample->power_w) : missing;
        case RiderBoardColumn::HeartRate: return sample->heart_rate_bpm ? std::to_string(*sample->heart_rate_bpm) : missing;
        case RiderBoardColumn::Cadence: return sample->cadence_rpm ? std::to_string(*sample->cadence_rpm) : missing;
        case RiderBoardColumn::Grade: return sample->gradient_pct ? out(*sample->gradient_pct, e) : missing;
        case RiderBoardColumn::Elevation:
            if (!sample->elevation_m) return missing;
            return out(*sample->elevation_m * (imperial ? 3.28084 : 1.0), 0);
        case RiderBoardColumn::Temperature:
            if (!sample->temperature_c) return missing;
            // Always whole degrees: 20 becomes 20 * 9 / 5 + 32 = 68 in imperial.
            return out(imperial ? *sample->temperature_c * 9.0 / 5.0 + 32.0 : *sample->temperature_c, 0);
    }
    return missing;
}

// Adds up an approximate width per character without a font, in units relative to the text size.
// "12.5" measures 3 * 0.62 + 0.30 = 2.16. Text is walked by UTF-8 sequence, so a multi-byte
// character counts once.
float estimate_text_width(std::string_view text) {
    float w = 0.0f;
    std::size_t i = 0;
    for (std::size_t n = 0; i < text.size() && n < kMaxMeasuredChars; ++n) {
        const std::size_t len = utf8_sequence_length(text, i);
        if (len == 0) {  // an invalid byte is drawn as one replacement character
            w += 0.54f;
            ++i;
            continue;
        }
        const std::string_view ch = text.substr(i, len);
        i += len;
        // Must come before the general multi-byte case, which would give the dash the narrower
        // 0.54.
        if (ch == "\u2014") {
            w += 0.66f;
            continue;
        }
        if (len != 1) {
            w += 0.54f;
            continue;
        }
        const char c = ch[0];
        // The order of the tests matters: M and W are caught before the capital letter range,
        // which would count them as 0.66 instead of 0.78.
        if (c >= '0' && c <= '9')
            w += 0.62f;
        else if (c == '%' || c == 'M' || c == 'W')
            w += 0.78f;
        else if (c == ',' || c == '.' || c == ':')
            w += 0.30f;
        else if (c == '-')
            w += 0.40f;
        else if (c == '/')
            w += 0.42f;
        else if (c >= 'A' && c <= 'Z')
            w += 0.66f;
        else
            w += 0.54f;
    }
    return w;
}

StatColumnSettings resolve_stat_columns(const std::optional<std::vector<RiderBoardColumn>>& columns, std::optional<bool> imperial,
                                        bool global_imperial, std::optional<std::uint8_t> decimals) {
    StatColumnSettings s;
    // No list and an empty list both reach the default columns.
    s.columns = parse_stat_columns(columns ? std::span<const RiderBoardColumn>(*columns) : std::span<const RiderBoardColumn>{});
    // The widget's own unit choice wins, and the global one applies only when none is set.
    s.imperial = imperial.value_or(global_imperial);
    s.decimals = decimals ? std::min<std::uint8_t>(*decimals, 2) : 0;
    return s;
}

// Appends one row per kind, in the given order, and does not clear out first. Callers that reuse
// the vector have to empty it themselves.
void compare_metric_rows(std::span<const RiderBoardColumn> kinds, const ComparisonSide& rider, const ComparisonSide& comparison,
                         bool imperial, std::uint8_t decimals, std::vector<ComparisonRow>& out) {
    for (const RiderBoardColumn kind : kinds) {
        const auto g = side_value(kind, rider);
        const auto h = side_value(kind, comparison);
        std::optional<float> share;
        if (g && h) {
            // Handles equal values first, so two zeros split the bar in half.
            if (std::fabs(*g - *h) <= kMachineEpsilon) {
                share = 0.5f;
            } else {
                // Shares need non-negative parts, so both values are shifted up by the lower one
                // if it is negative. Grades of -2 and 6 become 0 and 8, a share of 0. Without
                // negatives nothing shifts: 200 W against 300 W gives 0.4.
                const double f = std::fmin(std::fmin(*g, *h), 0.0);
                const double a = *g - f;
                const double b = *h - f;
                share = (a + b <= kMachineEpsilon) ? 0.5f : static_cast<float>(clamp_to(a / (a + b), 0.0, 1.0));
            }
        } else if (g) {
            // A lone value takes the whole bar. If both are absent, the share stays empty.
            share = 1.0f;
        } else if (h) {
            share = 0.0f;
        }
        const auto text = [&](const ComparisonSide& s) {
            return format_stat_value(kind, s.sample, s.weight_kg.has_value(), s.weight_kg.value_or(0.0f), imperial, decimals);
        };
        out.push_back(ComparisonRow{text(rider), text(comparison), share, kind});
    }
}

namespace rider_board {
// Measures each column for layout. values holds one list of cells per rider, in which the metric
// cells start at first_value; rows too short to have a cell are skipped.
std::vector<ColumnMetrics> unit_labels(std::span<const RiderBoardColumn> columns, std::size_t first_value, bool imperial,
                                       std::span<const std::vector<std::string>> values) {
    std::vector<ColumnMetrics> out;
    const float dash = estimate_text_width(kMissingValue);
    for (std::size_t j = 0; j < columns.size(); ++j) {
        ColumnMetrics m;
        m.unit_width = estimate_text_width(stat_unit_label(columns[j], imperial));
        for (const auto& row : values)
            if (first_value + j < row.size())
                m.widest_value = std::fmax(m.widest_value, estimate_text_width(row[first_value + j]));
        // Keeps room for the missing marker even when no row currently shows it.
        m.widest_value = std::fmax(m.widest_value, dash);
        // The unit counts at 0.68 of its width, a minimum of 1.15 applies, and 0.8 is added as
        // spacing. A km/h column with "36.0" compares 1.39 with 2.16 and ends up 2.96 wide.
        m.width = std::fmax(std::fmax(m.unit_width * 0.68f, m.widest_value), 1.15f) + 0.8f;
        out.push_back(m);
    }
    return out;
}
}  // namespace rider_board

}  // namespace corvanta::compositor::drawing

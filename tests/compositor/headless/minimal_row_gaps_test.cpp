// The minimal look's readouts carry no labels, so on a small file, where the readouts of a corner
// step along their row clear of each other, a reader tells where one reading ends and the next
// begins by the gaps alone. Stepped to the row's few pixels apart, one reading's unit stood about
// as near the next value as its own: "1207 m01:06", "105 rpm1061 watts180 bpm" at 540 px wide.
// The gap between two readings is held clearly wider than the gap within one, on the file's pixels
// and in the preview at the file's size.
#include <algorithm>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/review_png.h"
#include "export_drawing.h"
#include "legibility_check.h"
#include "text_inks.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;

// The units the minimal readouts set after their values.
bool is_unit(std::string_view s) {
    constexpr std::string_view units[] = {"km/h",  "mph", "km",  "mi",  "m",      "ft",    "rpm",  "bpm",
                                          "watts", "W",   "%",   "m/s", "ft/s",   "W/kg",  "kJ",   "°C",
                                          "°F",    "/km", "/mi", "min", "ft/min", "m/min", "kcal", "km/hr"};
    return std::find(std::begin(units), std::end(units), s) != std::end(units);
}

bool one_line(const TextInk& a, const TextInk& b) { return a.y0 < b.y1 && b.y0 < a.y1; }

// Each unit's reading (the text nearest before it on its line) and the text after it on its
// line: where that stands about as near the unit as the reading's own value, or nearer, a fault.
// A reading's gap between readings is to be half its own gap again or more.
std::vector<std::string> crowded_readings(const std::vector<TextInk>& inks, const std::string& where) {
    std::vector<std::string> out;
    for (const auto& unit : inks) {
        if (!is_unit(unit.content)) continue;
        const float h = unit.y1 - unit.y0;
        const TextInk* value = nullptr;
        const TextInk* next = nullptr;
        for (const auto& t : inks) {
            if (&t == &unit || !one_line(t, unit)) continue;
            if (t.x1 <= unit.x0 + 1.0f && (!value || t.x1 > value->x1)) value = &t;
            if (t.x0 >= unit.x1 - 1.0f && (!next || t.x0 < next->x0)) next = &t;
        }
        if (!value || !next || is_unit(value->content)) continue;
        const float own = unit.x0 - value->x1, across = next->x0 - unit.x1;
        // Only a unit set after its value as a reading sets it; a text far along the line is another group.
        if (own > 4.0f * h || across > 8.0f * h) continue;
        if (across < 1.5f * own)
            out.push_back(fmt::format("{}: \"{} {}\" stands {:.0f} px from the next \"{}\", {:.0f} px from its own value", where,
                                      value->content, unit.content, across, next->content, own));
    }
    return out;
}

struct SmallFile {
    const char* name;
    ls::Shape shape;
};
void PrintTo(const SmallFile& f, std::ostream* os) { *os << f.name; }

struct MinimalRowGaps : DrawsAsExported<::testing::TestWithParam<SmallFile>> {};

TEST_P(MinimalRowGaps, ReadingsStandFartherApartThanTheirValuesFromTheirUnits) {
    const auto& file = GetParam();
    const std::uint8_t look = ls::look_named("minimal");
    std::vector<std::string> found;
    for (const auto layout : {ls::Layout::Cycling, ls::Layout::Motorsport})
        for (const auto values : ls::kEveryValues) {
            const auto& ride = ls::ride_of(layout, values);
            auto canvas = ls::canvas_for(ls::shown_elements(layout), look, ride, file.shape, false, ls::imperial(values));
            const std::string where =
                fmt::format("{} {}", ls::kLayoutNames[std::size_t(layout)], ls::kValuesNames[std::size_t(values)]);
            const auto seen = legibility::look_at(canvas, ride, file.shape);
            ASSERT_TRUE(seen) << seen.error().message;
            corvanta::testing::write_review_png_over(
                fmt::format("minimal_row_gaps_{}_{}_{}.png", file.name, ls::kLayoutNames[std::size_t(layout)],
                            ls::kValuesNames[std::size_t(values)]),
                seen->with, file.shape.width, file.shape.height, {128, 128, 128});
            for (auto& f : crowded_readings(file_text_inks(*seen), "file, " + where)) found.push_back(std::move(f));
            for (auto& f : crowded_readings(preview_text_inks(canvas, file.shape.width, file.shape.height), "preview, " + where))
                found.push_back(std::move(f));
        }
    EXPECT_TRUE(found.empty()) << found.size() << " crowded:\n" << fmt::format("{}", fmt::join(found, "\n"));
}

INSTANTIATE_TEST_SUITE_P(SmallFiles, MinimalRowGaps,
                         ::testing::Values(SmallFile{"upright_540", {540, 960}}, SmallFile{"upright_600", {600, 1080}},
                                           SmallFile{"square_720", {720, 720}}, SmallFile{"portrait_4x5_720", {720, 900}},
                                           SmallFile{"upright_720", {720, 1280}}, SmallFile{"wide_960", {960, 540}},
                                           SmallFile{"square_540", {540, 540}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta::compositor::headless

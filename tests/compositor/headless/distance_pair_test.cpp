// The distance home and the distance left stand side by side in the cycling layout and read as a
// pair. In the segmented-LED look a readout whose label and value crowd its top row sets its value
// on a row of its own: "HOME" with "6.1" under it stood beside "LEFT 7.0" on one line (720x720,
// the peak in miles). In the minimal look, unlabelled, the first readout's unit stood nearer the
// second value than its own ("100.0 km100.0 km" at 960x540 far into a long ride), and read as the
// second value's unit. Both checked on the file's pixels and in the preview at the file's size.
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/review_png.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/drawing/text/text_layout.h"
#include "compositor/renders/readout_formats.h"
#include "export_drawing.h"
#include "legibility_check.h"
#include "text_inks.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;

using Ink = TextInk;

// The clear space between two boxes along the axis that parts them (negative where they overlap).
float apart(const Ink& a, const Ink& b) { return std::max({b.x0 - a.x1, a.x0 - b.x1, b.y0 - a.y1, a.y0 - b.y1}); }
bool one_line(const Ink& a, const Ink& b) { return a.y0 < b.y1 && b.y0 < a.y1; }

struct Scene {
    const char* name;
    const ls::Ride& (*ride)();
    bool imperial;
};
const Scene kScenes[] = {
    {"sample", ls::cycling_ride, false}, {"sample_imperial", ls::cycling_ride, true},
    {"peak", ls::peak_ride, false},      {"peak_imperial", ls::peak_ride, true},
    {"long_ride", ls::long_ride, false}, {"long_ride_imperial", ls::long_ride, true},
};

// What the two readouts show at the ride's moment: each value, and its unit.
struct Shown {
    std::string home, left, home_unit, left_unit;
};
Shown shown_of(const ls::Ride& ride, bool imperial) {
    Shown s;
    std::tie(s.home, s.home_unit) = renders::format_distance(ride.sample.distance_home_m.value_or(0.0), imperial);
    const double total = ride.track.points.back().distance_m.value_or(0.0);
    std::tie(s.left, s.left_unit) =
        renders::format_distance(std::max(total - ride.sample.distance_m.value_or(0.0), 0.0), imperial);
    return s;
}

// The text of that content nearest to `near`, or the leftmost where none is given.
const Ink* nearest(const std::vector<Ink>& inks, std::string_view content, const Ink* near, const Ink* besides = nullptr) {
    const Ink* best = nullptr;
    float best_d = 1e9f;
    for (const auto& t : inks) {
        if (t.content != content || &t == besides) continue;
        const float d = near ? std::max(apart(*near, t), 0.0f) + 0.01f * std::fabs(t.x0 - near->x0) : t.x0;
        if (!best || d < best_d) best = &t, best_d = d;
    }
    return best;
}

// The segmented-LED pair: each label's value on its line, or under it, both alike.
std::vector<std::string> led_faults(const std::vector<Ink>& inks, const Shown& s, const std::string& where) {
    const Ink* home = nearest(inks, "HOME", nullptr);
    const Ink* left = nearest(inks, "LEFT", nullptr);
    if (!home || !left) return {where + ": no HOME or LEFT label"};
    const Ink* home_value = nearest(inks, s.home, home);
    const Ink* left_value = nearest(inks, s.left, left, home_value);
    if (!home_value || !left_value) return {fmt::format("{}: no value \"{}\" or \"{}\" by the labels", where, s.home, s.left)};
    if (one_line(*home, *home_value) == one_line(*left, *left_value)) return {};
    return {fmt::format("{}: \"HOME\" {} \"{}\" but \"LEFT\" {} \"{}\"", where, one_line(*home, *home_value) ? "beside" : "over",
                        s.home, one_line(*left, *left_value) ? "beside" : "over", s.left)};
}

// The minimal pair, unlabelled: the first readout's unit stands at least as far from the second
// value as from its own.
std::vector<std::string> minimal_faults(const std::vector<Ink>& inks, const Shown& s, const std::string& where) {
    std::vector<const Ink*> values;
    for (const auto& t : inks)
        if (t.content == s.home || t.content == s.left) values.push_back(&t);
    // Each value with its unit, the unit nearest it, from the left.
    struct Readout {
        const Ink* value;
        const Ink* unit;
    };
    std::vector<Readout> pair;
    for (const Ink* v : values) {
        const Ink* u = nearest(inks, v->content == s.home ? s.home_unit : s.left_unit, v);
        if (u && apart(*v, *u) < 3.0f * (v->y1 - v->y0)) pair.push_back({v, u});
    }
    if (pair.size() < 2) return {fmt::format("{}: the two distances \"{}\" and \"{}\" not found", where, s.home, s.left)};
    std::sort(pair.begin(), pair.end(), [](const Readout& a, const Readout& b) { return a.value->x0 < b.value->x0; });
    std::vector<std::string> out;
    for (std::size_t i = 0; i + 1 < pair.size(); ++i) {
        const auto& first = pair[i];
        const auto& second = pair[i + 1];
        if (!one_line(*first.unit, *second.value)) continue;
        const float own = apart(*first.value, *first.unit), across = apart(*first.unit, *second.value);
        if (across < own)
            out.push_back(fmt::format("{}: \"{}\" stands {:.0f} px from the next \"{}\", {:.0f} px from its own \"{}\"", where,
                                      first.unit->content, across, second.value->content, own, first.value->content));
    }
    return out;
}

using Check = std::vector<std::string> (*)(const std::vector<Ink>&, const Shown&, const std::string&);

struct Case {
    const char* name;
    ls::Shape file;
};

struct DistancePair : DrawsAsExported<::testing::TestWithParam<Case>> {};

TEST_P(DistancePair, ReadsAsTwoReadingsAlike) {
    const auto [name, file] = GetParam();
    const std::pair<const char*, Check> looks[] = {{"segmented_led", led_faults}, {"minimal", minimal_faults}};
    for (const auto& [look, check] : looks) {
        for (const auto& scene : kScenes) {
            const auto& ride = scene.ride();
            auto canvas =
                ls::canvas_for(ls::shown_elements(ls::Layout::Cycling), ls::look_named(look), ride, file, false, scene.imperial);
            const Shown shown = shown_of(ride, scene.imperial);
            const std::string where = fmt::format("{} {}", look, scene.name);
            const auto seen = legibility::look_at(canvas, ride, file);
            ASSERT_TRUE(seen) << seen.error().message;
            corvanta::testing::write_review_png_over(fmt::format("distance_pair_{}_{}_{}.png", look, name, scene.name),
                                                     seen->with, file.width, file.height, {128, 128, 128});
            auto inks = file_text_inks(*seen);
            const auto in_file = check(inks, shown, "file, " + where);
            EXPECT_TRUE(in_file.empty()) << fmt::format("{}", fmt::join(in_file, "\n"));
            // The preview at the file's size, its letters' ink on the pixels it reaches.
            inks = preview_text_inks(canvas, file.width, file.height);
            const auto in_preview = check(inks, shown, "preview, " + where);
            EXPECT_TRUE(in_preview.empty()) << fmt::format("{}", fmt::join(in_preview, "\n"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DistancePair,
                         ::testing::Values(Case{"wide_1080", {1920, 1080}}, Case{"upright_1080", {1080, 1920}},
                                           Case{"square_1080", {1080, 1080}}, Case{"wide_540", {960, 540}},
                                           Case{"square_720p", {720, 720}}, Case{"upright_720p", {720, 1280}},
                                           Case{"upright_540", {540, 960}}, Case{"upright_600", {600, 1080}},
                                           Case{"square_540", {540, 540}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta::compositor::headless

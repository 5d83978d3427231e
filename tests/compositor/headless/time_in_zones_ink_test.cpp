// The Time in Zones card, in every look, at the file shapes of the race-broadcast tables and in
// either unit system, with the times real rides reach: hours in one zone and none in the others,
// every zone used over a long day, and the top zone's. As drawn, its texts keep inside its card,
// a reader's gap off each other's ink and off the bars, and stand at least at the file's least
// size.
#include <algorithm>
#include <array>
#include <cstdint>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/review_png.h"
#include "compositor/renders/canvas_registration.h"
#include "export_drawing.h"
#include "legibility_check.h"
#include "look_measures.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;
using layout::OverlayType;
using measures::OpInk;

constexpr auto& kFiles = measures::kCardFiles;

struct Zones {
    const char* name;
    std::array<float, 7> seconds;
    std::uint8_t current;
};
constexpr Zones kZones[] = {
    // A long steady ride: four hours less a second in one zone, "0:00" in the others.
    {"one long zone", {0.0f, 14399.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, 2},
    // A long day through every zone, the busiest hours long and the last under a hundredth ("<1%").
    {"every zone", {3599.0f, 14399.0f, 10799.0f, 7199.0f, 2399.0f, 599.0f, 59.0f}, 4},
    // Hours at the top zone, its row the current one.
    {"top zone", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 14399.0f}, 7},
};

// The cycling ride at its moment with those times in its zones.
ls::Ride ride_with(const Zones& z) {
    ls::Ride ride = ls::cycling_ride();
    telemetry::ZoneProfile profile;
    profile.start_time = ride.zones->start_time;
    telemetry::ZoneSample s;
    s.time_ms = ride.zones->samples.front().time_ms;
    s.zone_seconds = z.seconds;
    for (const float t : z.seconds) s.total_seconds += t;
    s.current_zone = z.current;
    profile.samples = {s};
    ride.zones = std::make_shared<const telemetry::ZoneProfile>(std::move(profile));
    return ride;
}

// The cycling layout's Time in Zones switched on and shown alone in the look, the file shown at its size.
overlay::OverlayCanvas zones_canvas(std::uint8_t look, const ls::Ride& ride, ls::Shape shape, bool imperial) {
    auto elements = ls::every_element(ls::Layout::Cycling);
    std::erase_if(elements, [](const layout::OverlayElement& e) { return e.overlay_type != OverlayType::TimeInZones; });
    auto canvas = ls::canvas_for(std::move(elements), look, ride, shape, false, imperial);
    canvas.set_file_frame(drawing::SizeF{float(shape.width), float(shape.height)});
    return canvas;
}

using Case = std::tuple<std::uint8_t, std::size_t, bool>;
struct TimeInZonesInkTest : DrawsAsExported<::testing::TestWithParam<Case>> {};

TEST_P(TimeInZonesInkTest, TextsKeepInsideTheCardApartAndOffTheBars) {
    const auto& [look, file, imperial] = GetParam();
    renders::register_readout_renders();
    const ls::Shape shape = kFiles[file].shape;
    const int W = shape.width, H = shape.height;
    const int gap = measures::readers_gap(W, H);
    const float least = legibility::least_file_cap_height(W, H);
    for (const auto& zones : kZones) {
        SCOPED_TRACE(fmt::format("{} {}x{} {}, {}", ls::kLookNames[look], W, H, imperial ? "imperial" : "metric", zones.name));
        const ls::Ride ride = ride_with(zones);
        const auto canvas = zones_canvas(look, ride, shape, imperial);

        // As the viewer sees it: every text at the file's least size or more, none crowding another.
        const auto seen = legibility::look_at(canvas, ride, shape);
        ASSERT_TRUE(seen) << seen.error().message;
        if (corvanta::testing::review_png_dir()) {
            EXPECT_TRUE(corvanta::testing::write_review_png_over(
                fmt::format("time_in_zones_{}_{}_{}_{}.png", ls::kLookNames[look], kFiles[file].name,
                            imperial ? "imperial" : "metric", zones.current),
                seen->with, W, H, {90, 96, 92}));
        }
        const auto faults = legibility::layout_faults(*seen);
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << fmt::format("{}", fmt::join(faults, "\n"));
        for (const auto& t : seen->texts)
            EXPECT_GE(t.cap_height + 0.05f, least) << "\"" << t.content << "\" has capitals " << t.cap_height << " px tall";
        // The cyberpunk card shows its zones as lamps, the current one's share beside them.
        const bool listed = std::any_of(seen->texts.begin(), seen->texts.end(),
                                        [](const legibility::SeenText& t) { return t.content == "3:59:59"; });
        EXPECT_EQ(listed, ls::kLookNames[look] != std::string_view("cyberpunk")) << "the long zone's time is drawn";

        // Each drawing's ink: the card is the largest solid fill before the first text; the bars,
        // tracks, lamps and the current zone's dot every other mark.
        const auto drawn = measures::draw_canvas(canvas, ride, shape);
        ASSERT_TRUE(drawn.has_value()) << "the card draws nothing";
        const auto& ops = drawn->frame->ops();
        const auto first_text = std::find_if(ops.begin(), ops.end(), [](const OpInk& o) { return o.run && !o.underlay; });
        const OpInk* card = nullptr;
        for (auto o = ops.begin(); o != first_text; ++o)
            if (o->kind == OpInk::Kind::Fill && !o->underlay && o->colour.a >= 0.3f &&
                (!card || o->pixels.size() > card->pixels.size())) {
                card = &*o;
            }
        std::vector<std::uint32_t> marks;
        for (const auto& o : ops)
            if (o.mark && !o.run && &o != card) marks.insert(marks.end(), o.pixels.begin(), o.pixels.end());
        const auto texts = measures::words(ops);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto& a = texts[i];
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_GE(measures::clear_between(a.pixels, texts[j].pixels, std::uint32_t(W)), gap)
                    << measures::describe(a, W) << " against " << measures::describe(texts[j], W);
            if (!marks.empty()) {
                EXPECT_GE(measures::clear_between(a.pixels, marks, std::uint32_t(W)), gap) << measures::describe(a, W) << " from the bars";
            }
            if (!card) continue;
            const auto c = measures::box_of(*card, W), t = measures::box_of(a, W);
            EXPECT_TRUE(int(t.x0) - int(c.x0) >= gap && int(t.y0) - int(c.y0) >= gap && int(c.x1) - int(t.x1) >= gap &&
                        int(c.y1) - int(t.y1) >= gap)
                << measures::describe(a, W) << " within " << gap << " px of its card's edge or past it " << measures::describe(*card, W);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, TimeInZonesInkTest,
                         ::testing::Combine(::testing::Range<std::uint8_t>(0, ls::kLookCount),
                                            ::testing::Range<std::size_t>(0, std::size(kFiles)), ::testing::Bool()),
                         [](const auto& info) {
                             return fmt::format("{}_{}_{}", ls::kLookNames[std::get<0>(info.param)],
                                                kFiles[std::get<1>(info.param)].name,
                                                std::get<2>(info.param) ? "imperial" : "metric");
                         });

}  // namespace
}  // namespace corvanta::compositor::headless

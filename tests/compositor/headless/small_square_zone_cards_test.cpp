// The power zone card and Time in Zones on a 540x540 file in the gradient-ring, apex, heads-up and
// cyberpunk looks (Time in Zones in the modern, retro pixel and voxel luxe ones too), their texts
// raised to 8 px: at their full four lines and seven long rows they took nearly the room they take
// at 720 wide, a quarter more of the frame, and no place above the two-line bottom row held them
// (nor, in the cyberpunk look, any for the segment result card beside them). There they draw
// shorter, every text still read over any footage, and a click takes what is drawn.
#include <algorithm>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "compositor/drawing/legible_frame.h"
#include "compositor/renders/canvas_registration.h"
#include "export_drawing.h"
#include "legibility_check.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;
using layout::OverlayType;

struct Box {
    int x, y, w, h;
};

struct Drawn {
    std::vector<std::string> faults;
    std::optional<Box> ink;
    drawing::RectF click;
};

struct SmallSquareZoneCards : DrawsAsExported<::testing::TestWithParam<std::tuple<const char*, OverlayType>>> {
    // The cycling layout's element of that kind shown alone, at the sample moment in feet and miles.
    static Drawn draw_alone(const char* look, OverlayType kind, ls::Shape shape) {
        renders::register_readout_renders();
        auto elements = ls::every_element(ls::Layout::Cycling);
        std::erase_if(elements, [&](const layout::OverlayElement& e) { return e.overlay_type != kind; });
        EXPECT_EQ(elements.size(), 1u);
        for (auto& e : elements) e.visible = true;
        const auto& ride = ls::ride_of(ls::Layout::Cycling, ls::Values::SampleImperial);
        auto canvas = ls::canvas_for(elements, ls::look_named(look), ride, shape, false, true);
        Drawn out;
        const auto frame = legibility::look_at(canvas, ride, shape);
        EXPECT_TRUE(frame) << frame.error().message;
        if (!frame) return out;
        out.faults = legibility::faults(*frame);
        int x0 = frame->width, y0 = frame->height, x1 = -1, y1 = -1;
        for (int y = 0; y < frame->height; ++y)
            for (int x = 0; x < frame->width; ++x)
                if (frame->with[(std::size_t(y) * std::size_t(frame->width) + std::size_t(x)) * 4 + 3] > 0)
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        if (x1 >= 0) out.ink = Box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
        const float W = float(shape.width), H = float(shape.height);
        canvas.set_file_frame(drawing::SizeF{W, H});
        out.click = canvas.drawn_rect(canvas.layout.elements.front(), W, H);
        return out;
    }
};

TEST_P(SmallSquareZoneCards, DrawShorterReadAndTakeAClickWhereDrawn) {
    const auto& [look, kind] = GetParam();
    const Drawn small = draw_alone(look, kind, {540, 540});
    const Drawn at_720 = draw_alone(look, kind, {720, 720});
    EXPECT_TRUE(small.faults.empty()) << small.faults.size() << " faults:\n" << fmt::format("{}", fmt::join(small.faults, "\n"));
    ASSERT_TRUE(small.ink && at_720.ink);
    // Its picture in a quarter less of the frame's width takes well under the room it takes there.
    EXPECT_LT(small.ink->w * small.ink->h, at_720.ink->w * at_720.ink->h / 2)
        << small.ink->w << "x" << small.ink->h << " against " << at_720.ink->w << "x" << at_720.ink->h << " at 720x720";
    const auto& c = small.click;
    const auto& i = *small.ink;
    EXPECT_TRUE(c.x <= float(i.x) + 1.0f && c.y <= float(i.y) + 1.0f && c.x + c.w + 1.0f >= float(i.x + i.w) &&
                c.y + c.h + 1.0f >= float(i.y + i.h))
        << "the click box " << c.x << "," << c.y << " " << c.w << "x" << c.h << " leaves out what is drawn at " << i.x << ","
        << i.y << " " << i.w << "x" << i.h;
}

// The cyberpunk Time in Zones is as small as the compact form already: only its power zone card
// takes it. The modern, retro pixel and voxel luxe looks' Time in Zones (the modern card), grown
// whole, found no place clear of the map and the animation beside it; their power zone cards keep
// their full form, clear where they stand.
std::vector<std::tuple<const char*, OverlayType>> compact_cases() {
    std::vector<std::tuple<const char*, OverlayType>> out;
    for (const char* look : {"apex", "anime", "gradient_ring"})
        for (const auto kind : {OverlayType::PowerZones, OverlayType::TimeInZones}) out.emplace_back(look, kind);
    out.emplace_back("cyberpunk", OverlayType::PowerZones);
    for (const char* look : {"modern", "retro_pixel", "voxel_luxe"}) out.emplace_back(look, OverlayType::TimeInZones);
    return out;
}

INSTANTIATE_TEST_SUITE_P(CompactLooks, SmallSquareZoneCards, ::testing::ValuesIn(compact_cases()), [](const auto& info) {
    return fmt::format("{}_{}", std::get<0>(info.param),
                       std::get<1>(info.param) == OverlayType::PowerZones ? "power_zones" : "time_in_zones");
});

// With the zone cards drawn shorter, the segment result card finds a clear place with its texts
// raised too: the cyberpunk card, 230 px by 132 raised, found none beside the full power zone card
// and stood in proportion to the frame, its stat labels 4.5 px tall. Every text of the card, at
// each moment in both unit systems and far into a long ride, at the least size of the file.
struct RaisedResultCard : DrawsAsExported<::testing::TestWithParam<std::tuple<const char*, std::vector<std::string>>>> {};

TEST_P(RaisedResultCard, ItsTextsStandAtTheLeastSize) {
    const auto& [look, texts] = GetParam();
    renders::register_readout_renders();
    const ls::Shape shape{540, 540};
    const float least = drawing::overlay_legibility({540.0f, 540.0f}, 1.0f).least_cap_height;
    struct Scene {
        const char* name;
        const ls::Ride* ride;
        bool imperial;
    };
    std::vector<Scene> scenes;
    for (const auto values : ls::kEveryValues)
        scenes.push_back(
            {ls::kValuesNames[std::size_t(values)], &ls::ride_of(ls::Layout::Cycling, values), ls::imperial(values)});
    scenes.push_back({"long ride", &ls::long_ride(), false});
    for (const auto& scene : scenes) {
        const auto canvas = ls::canvas_for(ls::shown_elements(ls::Layout::Cycling), ls::look_named(look), *scene.ride, shape,
                                           false, scene.imperial);
        const auto frame = legibility::look_at(canvas, *scene.ride, shape);
        ASSERT_TRUE(frame) << scene.name << ": " << frame.error().message;
        for (const auto& content : texts) {
            const auto seen = std::find_if(frame->texts.begin(), frame->texts.end(),
                                           [&](const legibility::SeenText& t) { return t.content == content; });
            ASSERT_NE(seen, frame->texts.end()) << scene.name << ": no \"" << content << "\" drawn";
            EXPECT_GE(seen->cap_height + 0.05f, least)
                << scene.name << ": \"" << content << "\" has capitals " << seen->cap_height << " px tall";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SquareFile540, RaisedResultCard,
                         ::testing::Values(std::tuple{"cyberpunk", std::vector<std::string>{"SEGMENT COMPLETE", "Stelvio",
                                                                                            "GRADIENT", "ELEV GAIN"}},
                                           std::tuple{"gradient_ring", std::vector<std::string>{"Stelvio", "Personal Best"}}),
                         [](const auto& info) { return std::string(std::get<0>(info.param)); });

}  // namespace
}  // namespace corvanta::compositor::headless

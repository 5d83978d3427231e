// An apex or heads-up instrument a user moves out of the bottom row keeps its default width. On the
// upright 720p file, whose texts stand 8 px, it must still hold its texts inside its plates and
// bezels, as it does grown in the row: "1013 W" once ran 46 px in a 45 px window. With the apex
// cadence or the profile itself moved, the profile's "1,207" and "11,376" read as one figure each,
// their comma's tail a faint row taller at some places.
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "export_drawing.h"
#include "legibility_check.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;
using layout::Anchor;
using layout::OverlayType;

struct Case {
    const char* look;
    OverlayType moved;
};

struct PlacedInstrumentTest : DrawsAsExported<::testing::TestWithParam<Case>> {};

// The cycling layout with one instrument moved to the middle of the frame's right edge, where
// nothing else stands, at every value set over every backdrop the check looks at.
TEST_P(PlacedInstrumentTest, ItsTextsReadOnAnUpright720pFile) {
    const auto& [name, moved] = GetParam();
    const auto look = ls::look_named(std::string_view(name));
    ASSERT_LT(look, ls::kLookCount);
    constexpr ls::Shape kFile{720, 1280};
    std::vector<std::string> found;
    for (const auto values : ls::kEveryValues) {
        auto elements = ls::shown_elements(ls::Layout::Cycling);
        bool placed = false;
        for (auto& e : elements) {
            if (e.overlay_type != moved || placed) continue;
            e.anchor = Anchor::CenterRight;
            e.position = {0.03f, 0.5f};
            placed = true;
        }
        ASSERT_TRUE(placed) << "the cycling layout shows no " << layout::display_name(moved);
        const auto& ride = ls::ride_of(ls::Layout::Cycling, values);
        const auto canvas = ls::canvas_for(elements, look, ride, kFile, false, ls::imperial(values));
        const auto frame = legibility::look_at(canvas, ride, kFile);
        ASSERT_TRUE(frame) << frame.error().message;
        for (auto& f : legibility::faults(*frame)) found.push_back(std::string(ls::kValuesNames[std::size_t(values)]) + ": " + f);
    }
    const std::size_t shown = std::min<std::size_t>(found.size(), 40);
    EXPECT_TRUE(found.empty()) << found.size() << " faults:\n"
                               << fmt::format("{}", fmt::join(found.begin(), found.begin() + std::ptrdiff_t(shown), "\n"));
}

INSTANTIATE_TEST_SUITE_P(UprightFile, PlacedInstrumentTest,
                         ::testing::Values(Case{"apex", OverlayType::Power}, Case{"apex", OverlayType::HeartRate},
                                           Case{"apex", OverlayType::Cadence}, Case{"apex", OverlayType::ElevationGraph},
                                           Case{"anime", OverlayType::Power}, Case{"anime", OverlayType::HeartRate},
                                           Case{"anime", OverlayType::Cadence}),
                         [](const auto& info) {
                             return fmt::format("{}_{}", info.param.look, layout::stored_name(info.param.moved));
                         });

}  // namespace
}  // namespace corvanta::compositor::headless

// The compass's texts (the card's letters, the heading's degrees and its point under them) stand a
// reader's gap apart with their rims, the outline and the dark casing round each letter included:
// 4 px at 1080 lines, in every look's dial, at every shape and on a small 960 x 540 frame, at
// every value set ("75°" and its "E" stood with their rims 2 px apart).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compositor/renders/canvas_registration.h"
#include "look_measures.h"
#include "scenes.h"

namespace corvanta::compositor::headless::compass_texts {
namespace {

namespace ls = tools::look_sheet;
using K = measures::OpInk::Kind;

using measures::rimmed;

using measures::clear_between;

TEST(CompassTexts, StandAReadersGapApartRimsIncluded) {
    renders::register_readout_renders();
    constexpr ls::Shape kFrames[] = {ls::kLandscape, ls::kPortrait, ls::kSquare, {960, 540}};
    const auto c = measures::element_of(ls::Layout::Cycling, layout::OverlayType::Compass);
    ASSERT_TRUE(c);
    auto element = *c;
    element.visible = true;
    int pairs = 0;
    for (const ls::Shape shape : kFrames) {
        const auto W = std::uint32_t(shape.width);
        const int least_gap = measures::readers_gap(shape.width, shape.height);
        measures::each_cycling_drawing(element, shape, [&](const std::string& what, const auto& drawn) {
            ASSERT_TRUE(drawn) << what;
            const auto& ops = drawn->frame->ops();
            std::vector<const measures::OpInk*> texts;
            for (const auto& op : ops)
                if (op.kind == K::Text && !op.underlay && op.run && !op.pixels.empty()) texts.push_back(&op);
            std::vector<std::vector<std::uint32_t>> rims;
            for (const auto* t : texts) rims.push_back(rimmed(ops, *t));
            for (std::size_t i = 0; i < texts.size(); ++i)
                for (std::size_t j = i + 1; j < texts.size(); ++j) {
                    // Boxes farther apart than the gap cannot hold ink nearer.
                    const auto a = measures::box_of(*texts[i], shape.width), b = measures::box_of(*texts[j], shape.width);
                    const int across = std::max(int(b.x0) - int(a.x1), int(a.x0) - int(b.x1));
                    const int down = std::max(int(b.y0) - int(a.y1), int(a.y0) - int(b.y1));
                    if (std::max(across, down) > least_gap + 8) continue;
                    ++pairs;
                    const int clear = clear_between(rims[i], rims[j], W);
                    if (std::getenv("COMPASS_DUMP"))
                        fmt::print("{} '{}' '{}' {}\n", what, texts[i]->run->content, texts[j]->run->content, clear);
                    EXPECT_GE(clear, least_gap) << what << ": " << measures::describe(*texts[i], shape.width) << " and "
                                                << measures::describe(*texts[j], shape.width) << ", rims included";
                }
        });
    }
    EXPECT_GT(pairs, 0) << "no two of the compass's texts stood near each other";
}

// On a small dial a card letter gives way to the heading; whatever the heading, the heading's
// point never stands where another cardinal's letter would (at 90 degrees the "E" under "90°"
// took the place of the "W", and the card read N, E, S and E). Checked on the modern and anime
// ticked dials, with the headings all round, at every shape and on a small 960 x 540 frame.
TEST(CompassTexts, TheHeadingsPointNeverStandsInAnotherCardinalsPlace) {
    renders::register_readout_renders();
    constexpr ls::Shape kFrames[] = {ls::kLandscape, ls::kPortrait, ls::kSquare, {960, 540}};
    constexpr std::string_view kCardinals[] = {"N", "E", "S", "W"};
    const auto c = measures::element_of(ls::Layout::Cycling, layout::OverlayType::Compass);
    ASSERT_TRUE(c);
    auto element = *c;
    element.visible = true;
    int gave_way = 0;
    for (const std::string_view look_name : {"modern", "anime"}) {
        const auto look = ls::look_named(look_name);
        ASSERT_LT(look, ls::kLookCount) << look_name;
        for (const ls::Shape shape : kFrames)
            for (int heading = 0; heading < 360; heading += 10) {
                const std::string what = fmt::format("{} {}x{} at {} degrees", look_name, shape.width, shape.height, heading);
                ls::Ride ride = ls::ride_of(ls::Layout::Cycling);
                ride.heading = heading;
                const auto drawn = measures::draw_element(element, look, ride, shape);
                ASSERT_TRUE(drawn) << what;
                // Drawn in order: the card's letters, the degrees, then the point.
                std::array<std::optional<std::pair<double, double>>, 4> letters;
                std::optional<std::pair<double, double>> point;
                std::string point_text;
                bool degrees = false;
                for (const auto& op : drawn->frame->ops()) {
                    if (op.kind != K::Text || op.underlay || !op.run || op.pixels.empty()) continue;
                    const auto box = measures::box_of(op, shape.width);
                    const std::pair centre{0.5 * (box.x0 + box.x1), 0.5 * (box.y0 + box.y1)};
                    if (degrees) {
                        point = centre, point_text = op.run->content;
                        break;
                    }
                    degrees = op.run->content.ends_with("\u00B0");
                    const auto i = std::size_t(std::find(std::begin(kCardinals), std::end(kCardinals), op.run->content) -
                                               std::begin(kCardinals));
                    if (!degrees && i < 4) letters[i] = centre;
                }
                ASSERT_TRUE(point) << what << ": no degrees with their point";
                // The dial's middle and the card's radius from two opposite letters, one pair of
                // which a dial always shows whole.
                const std::size_t pair = letters[0] && letters[2] ? 0 : 1;
                ASSERT_TRUE(letters[pair] && letters[pair + 2]) << what << ": no two opposite letters";
                const double cx = 0.5 * (letters[pair]->first + letters[pair + 2]->first);
                const double cy = 0.5 * (letters[pair]->second + letters[pair + 2]->second);
                const double r = 0.5 * std::hypot(letters[pair]->first - letters[pair + 2]->first,
                                                  letters[pair]->second - letters[pair + 2]->second);
                if (std::getenv("COMPASS_DUMP"))
                    fmt::print("{} point {} at {:.0f},{:.0f} c {:.0f},{:.0f} r {:.0f} shown {}{}{}{}\n", what, point_text,
                               point->first, point->second, cx, cy, r, bool(letters[0]), bool(letters[1]), bool(letters[2]),
                               bool(letters[3]));
                for (std::size_t i = 0; i < 4; ++i) {
                    if (letters[i]) continue;
                    ++gave_way;
                    if (kCardinals[i] == point_text) continue;
                    // Which way the letter would stand from the middle: the card turns anticlockwise
                    // as the heading grows. The point off the middle that way stands in its room.
                    const double phi = (90.0 * double(i) - heading - 90.0) * std::numbers::pi / 180.0;
                    const double dx = point->first - cx, dy = point->second - cy;
                    const double off = std::hypot(dx, dy);
                    const bool its_way =
                        off > 0.2 * r && (dx * std::cos(phi) + dy * std::sin(phi)) > off * std::cos(std::numbers::pi / 4);
                    const bool cardinal =
                        std::find(std::begin(kCardinals), std::end(kCardinals), point_text) != std::end(kCardinals);
                    EXPECT_FALSE(cardinal && its_way)
                        << what << ": the point \"" << point_text << "\" stands where the \"" << kCardinals[i] << "\" would";
                }
            }
    }
    EXPECT_GT(gave_way, 0) << "no dial was small enough for a letter to give way";
}

// A heading whose point is one cardinal letter ("E" from 68 to 112 degrees) names the letter the
// card has turned under its marker: the card shows each letter once, its own giving way to the
// point's (at 75 degrees the card's "E" stood near the top over "75°" and its "E": two Es). Every
// look, every shape and small file, the headings about each cardinal.
struct CompassLettersOnce : ::testing::TestWithParam<const char*> {
    void SetUp() override { renders::register_readout_renders(); }
};

TEST_P(CompassLettersOnce, TheCardShowsEachCardinalLetterOnce) {
    constexpr ls::Shape kFrames[] = {ls::kLandscape, ls::kPortrait, ls::kSquare, {960, 540}, {720, 1280},
                                     {720, 720},     {540, 960},    {600, 1080}, {540, 540}};
    constexpr std::string_view kCardinals[] = {"N", "E", "S", "W"};
    const auto look = ls::look_named(GetParam());
    ASSERT_LT(look, ls::kLookCount) << GetParam();
    const auto c = measures::element_of(ls::Layout::Cycling, layout::OverlayType::Compass);
    ASSERT_TRUE(c);
    auto element = *c;
    element.visible = true;
    for (const ls::Shape shape : kFrames)
        for (int cardinal = 0; cardinal < 4; ++cardinal)
            for (const int off : {-20, -15, 0, 20}) {
                const int heading = (90 * cardinal + off + 360) % 360;
                const std::string what = fmt::format("{} {}x{} at {} degrees", GetParam(), shape.width, shape.height, heading);
                ls::Ride ride = ls::ride_of(ls::Layout::Cycling);
                ride.heading = heading;
                const auto drawn = measures::draw_element(element, look, ride, shape);
                ASSERT_TRUE(drawn) << what;
                std::array<int, 4> seen{};
                for (const auto& op : drawn->frame->ops()) {
                    if (op.kind != K::Text || op.underlay || !op.run || op.pixels.empty()) continue;
                    const auto i = std::size_t(std::find(std::begin(kCardinals), std::end(kCardinals), op.run->content) -
                                               std::begin(kCardinals));
                    if (i < 4) ++seen[i];
                }
                for (std::size_t i = 0; i < 4; ++i)
                    EXPECT_EQ(seen[i], 1) << what << ": \"" << kCardinals[i] << "\" drawn " << seen[i] << " times";
            }
}

INSTANTIATE_TEST_SUITE_P(EveryLook, CompassLettersOnce, ::testing::ValuesIn(ls::kLookNames),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace corvanta::compositor::headless::compass_texts

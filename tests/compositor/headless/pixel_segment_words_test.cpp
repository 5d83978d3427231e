// The Pixel Segment panel's words as the export draws them over footage: its bar, box and marker
// labels, its distance, values and title, at every shape and a small frame, in either unit system.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/source_paths.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "legibility_check.h"
#include "export_drawing.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;

struct PixelSegmentWordsTest : DrawsAsExported<::testing::Test> {};

// A dash: its light core (the pixels at half its brightest or more) a flat bar, at least half of
// it lit, where the letters of a word leave gaps between their dots and strokes.
bool is_dash(const legibility::SeenFrame& f, const legibility::SeenText& t) {
    const auto lum = [&](std::uint32_t x, std::uint32_t y) {
        const auto* p = &f.with[(std::size_t(y) * std::uint32_t(f.width) + x) * 4];
        return int(p[0]) + p[1] + p[2];
    };
    int brightest = 0;
    for (std::uint32_t y = t.box.y0; y < t.box.y1; ++y)
        for (std::uint32_t x = t.box.x0; x < t.box.x1; ++x) brightest = std::max(brightest, lum(x, y));
    drawing::PixelBox core;
    std::size_t lit = 0;
    for (std::uint32_t y = t.box.y0; y < t.box.y1; ++y)
        for (std::uint32_t x = t.box.x0; x < t.box.x1; ++x)
            if (2 * lum(x, y) >= brightest) core.add({x, y, x + 1, y + 1}), ++lit;
    if (core.empty()) return false;
    const auto w = core.x1 - core.x0, h = core.y1 - core.y0;
    return w >= 6 * h && lit * 2 >= std::size_t(w) * h;
}

// The "VS PR" box's "--" before the comparison starts is one mark, not two words, and has no
// capitals to measure: its dashes side by side become one text, held to the other rules.
void join_dashes(const legibility::SeenFrame& f, std::vector<legibility::SeenText>& texts, float least) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!is_dash(f, texts[i])) continue;
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            auto &a = texts[i], &b = texts[j];
            if (!is_dash(f, b) || a.box.y0 >= b.box.y1 || b.box.y0 >= a.box.y1) continue;
            const int gap = std::max(int(a.box.x0), int(b.box.x0)) - std::min(int(a.box.x1), int(b.box.x1));
            if (gap > int(least)) continue;
            drawing::PixelBox box = a.box;
            box.add(b.box);
            std::vector<std::uint8_t> coverage(std::size_t(box.x1 - box.x0) * (box.y1 - box.y0), 0);
            for (const auto* t : {&a, &b})
                for (std::uint32_t y = t->box.y0; y < t->box.y1; ++y)
                    for (std::uint32_t x = t->box.x0; x < t->box.x1; ++x)
                        coverage[std::size_t(y - box.y0) * (box.x1 - box.x0) + (x - box.x0)] |=
                            t->coverage[std::size_t(y - t->box.y0) * (t->box.x1 - t->box.x0) + (x - t->box.x0)];
            a.box = box;
            a.coverage = std::move(coverage);
            texts.erase(texts.begin() + std::ptrdiff_t(j));
            --j;
        }
        texts[i].cap_height = std::fmax(texts[i].cap_height, least);
    }
}

// The segment cards with their progress as the panel: every word of the panel (the texts the GPU
// draws) has capitals of the least legible size, keeps clear of the others and reads 3:1 over
// dark, grey and bright footage; the panel stays inside the frame.
TEST_F(PixelSegmentWordsTest, ItsWordsReadAtEveryShape) {
    constexpr ls::Shape kFrames[] = {ls::kLandscape, ls::kPortrait, ls::kSquare, {960, 540}};
    const ls::Ride& ride = ls::cycling_ride();
    std::vector<std::string> found;
    for (const bool imperial : {true, false})
        for (const ls::Shape shape : kFrames) {
            const auto where = fmt::format("{}x{} {}", shape.width, shape.height, imperial ? "imperial" : "metric");
            auto canvas = ls::canvas_for(ls::shown_elements(ls::Layout::NoTelemetry), 0, ride, shape, false, imperial);
            ls::use_pixel_segment_theme(canvas);
            auto seen = legibility::look_at(canvas, ride, shape);
            ASSERT_TRUE(seen) << where << ": " << seen.error().message;
            // The panel's words, the texts the GPU drew; the cards' texts are held to the rules elsewhere.
            std::erase_if(seen->texts, [](const legibility::SeenText& t) { return !t.from_pixels; });
            join_dashes(*seen, seen->texts, legibility::least_cap_height(std::min(shape.width, shape.height)));
            // The title, distance, percent, both bar labels, the PR marker's, both values and both box labels.
            EXPECT_GE(seen->texts.size(), 9u) << where << ": the panel's words did not come and go with the probe";
            for (auto& f : legibility::faults(*seen)) found.push_back(where + ": " + f);
            // Nothing of the panel at the frame's edge: grown, it still fits.
            int at_edge = 0;
            for (int y = 0; y < shape.height; ++y)
                for (int x = 0; x < shape.width; ++x) {
                    if (x > 1 && y > 1 && x + 2 < shape.width && y + 2 < shape.height) continue;
                    at_edge += seen->with[(std::size_t(y) * shape.width + x) * 4 + 3] > 24;
                }
            EXPECT_EQ(at_edge, 0) << where << ": the panel reaches the frame's edge";
        }
    EXPECT_TRUE(found.empty()) << found.size() << " faults:\n" << fmt::format("{}", fmt::join(found, "\n"));
}

}  // namespace
}  // namespace corvanta::compositor::headless

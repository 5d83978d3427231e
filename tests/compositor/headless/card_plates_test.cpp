// A segment card that finds its place among the others must not lay its plate over another
// element's texts. The legibility check cannot see it: a translucent plate keeps the letters under
// it clear of other letters and readable, yet the two cards read as one pile. Each card is left
// out of the frame in turn; what goes away with it, but for its own texts, is its plate, and a text
// that stays where it was must not lie under it.
#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "export_drawing.h"
#include "legibility_check.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;
using layout::OverlayType;

constexpr OverlayType kCards[] = {OverlayType::SegmentBanner, OverlayType::SegmentProgress, OverlayType::SegmentResult};

// Where the text-free drawings of two frames differ by more than a rounding's worth.
std::vector<std::uint8_t> changed(const legibility::SeenFrame& a, const legibility::SeenFrame& b) {
    std::vector<std::uint8_t> out(std::size_t(a.width) * std::size_t(a.height), 0);
    for (std::size_t i = 0; i < out.size(); ++i)
        for (std::size_t c = 0; c < 4; ++c)
            if (std::abs(int(a.without[i * 4 + c]) - int(b.without[i * 4 + c])) > 8) out[i] = 1;
    return out;
}

bool same_place(const drawing::PixelBox& a, const drawing::PixelBox& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

struct CardPlates : DrawsAsExported<::testing::TestWithParam<std::tuple<std::uint8_t, ls::Shape>>> {
    void SetUp() override {
        DrawsAsExported::SetUp();
        renders::register_readout_renders();
        renders::register_canvas_editing_routines();
    }
};

TEST_P(CardPlates, NoCardLiesOverAnotherElementsTexts) {
    const auto& [look, shape] = GetParam();
    std::vector<std::string> found;
    for (const auto values : {ls::Values::SampleImperial, ls::Values::PeakImperial}) {
        const auto& ride = ls::ride_of(ls::Layout::Cycling, values);
        const auto elements = ls::shown_elements(ls::Layout::Cycling);
        const auto all =
            legibility::look_at(ls::canvas_for(elements, look, ride, shape, false, ls::imperial(values)), ride, shape);
        ASSERT_TRUE(all) << all.error().message;
        for (const auto card : kCards) {
            auto without_card = elements;
            bool present = false;
            for (auto& e : without_card)
                if (e.overlay_type == card) e.opacity = 0.0f, present = true;
            if (!present) continue;
            const auto rest =
                legibility::look_at(ls::canvas_for(without_card, look, ride, shape, false, ls::imperial(values)), ride, shape);
            ASSERT_TRUE(rest) << rest.error().message;
            const auto plate = changed(*all, *rest);
            for (const auto& t : all->texts) {
                if (t.from_pixels || t.content.empty()) continue;
                // Only a text the card's leaving did not move or take away is another element's.
                const bool stays = std::any_of(rest->texts.begin(), rest->texts.end(),
                                               [&](const auto& r) { return r.content == t.content && same_place(r.box, t.box); });
                if (!stays) continue;
                int under = 0;
                const auto w = t.box.x1 - t.box.x0;
                for (auto y = t.box.y0; y < t.box.y1; ++y)
                    for (auto x = t.box.x0; x < t.box.x1; ++x)
                        if (t.coverage[std::size_t(y - t.box.y0) * w + (x - t.box.x0)] > 0 &&
                            plate[std::size_t(y) * std::size_t(all->width) + x])
                            ++under;
                if (under > 0)
                    found.push_back(fmt::format("{} {}: {}'s plate lies over \"{}\" at {}..{} x {}..{} ({} px of its letters)",
                                                ls::kLookNames[look], ls::kValuesNames[std::size_t(values)],
                                                layout::display_name(card), t.content, t.box.x0, t.box.x1, t.box.y0, t.box.y1,
                                                under));
            }
        }
    }
    EXPECT_TRUE(found.empty()) << fmt::format("{}", fmt::join(found, "\n"));
}

std::vector<std::tuple<std::uint8_t, ls::Shape>> card_cases() {
    std::vector<std::tuple<std::uint8_t, ls::Shape>> out;
    for (std::uint8_t look = 0; look < ls::kLookCount; ++look)
        for (const auto shape : {ls::Shape{540, 540}, ls::Shape{720, 720}, ls::Shape{540, 960}, ls::kSquare})
            out.emplace_back(look, shape);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Files, CardPlates, ::testing::ValuesIn(card_cases()), [](const auto& info) {
    const auto shape = std::get<1>(info.param);
    return fmt::format("{}_{}x{}", ls::kLookNames[std::get<0>(info.param)], shape.width, shape.height);
});

}  // namespace
}  // namespace corvanta::compositor::headless

// A readout's label and its value stand a word's space apart. On an upright file under 720 px
// wide the label and unit, raised to stay legible, grew left and the value right into the little
// room between them: "HOME" stood a pixel from "9.8", the same pixel its own capitals keep, and
// read as one word with it, in the file and in the preview alike.
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/recording_frame.h"
#include "compositor/drawing/text/text_layout.h"
#include "export_drawing.h"
#include "legibility_check.h"
#include "text_inks.h"

namespace corvanta::compositor::headless {
namespace {

namespace ls = tools::look_sheet;

using Ink = TextInk;

constexpr std::string_view kLabels[] = {"HOME", "LEFT", "ELEV", "ALT", "GRADE", "V/S", "ELAPSED", "CAD", "POWER", "HR"};

// Each label and the text nearest after it on its rows: the space between their letters' ink,
// against a third of the smaller's capitals' size (a capital stands about 0.73 of it).
std::vector<std::string> crowded(const std::vector<Ink>& inks, std::string_view where) {
    std::vector<std::string> out;
    for (const auto& label : inks) {
        if (std::find(std::begin(kLabels), std::end(kLabels), label.content) == std::end(kLabels)) continue;
        const Ink* next = nullptr;
        for (const auto& t : inks)
            if (&t != &label && t.x0 >= label.x1 - 0.5f && t.y0 < label.y1 && label.y0 < t.y1 && (!next || t.x0 < next->x0))
                next = &t;
        if (!next) continue;
        const float caps = std::min(label.y1 - label.y0, next->y1 - next->y0);
        const float space = next->x0 - label.x1, need = caps / 0.73f / 3.0f;
        if (space < need)
            out.push_back(fmt::format("{}: \"{}\" and \"{}\" {:.1f} px apart, a word's space is {:.1f}", where, label.content,
                                      next->content, space, need));
    }
    return out;
}

struct Case {
    const char* name;
    ls::Shape file;
};

struct ReadoutWordSpace : DrawsAsExported<::testing::TestWithParam<Case>> {};

TEST_P(ReadoutWordSpace, LabelAndValueStandAWordApart) {
    const auto [name, file] = GetParam();
    for (const std::string_view look : {"modern", "retro_pixel"}) {
        const auto at = std::find(std::begin(ls::kLookNames), std::end(ls::kLookNames), look) - std::begin(ls::kLookNames);
        for (const auto values : {ls::Values::PeakImperial, ls::Values::PeakMetric}) {
            const auto& ride = ls::ride_of(ls::Layout::Cycling, values);
            auto canvas = ls::canvas_for(ls::shown_elements(ls::Layout::Cycling), std::uint8_t(at), ride, file, false,
                                         ls::imperial(values));
            const std::string where = fmt::format("{} {}", look, ls::kValuesNames[std::size_t(values)]);
            // The file, in its pixels.
            const auto seen = legibility::look_at(canvas, ride, file);
            ASSERT_TRUE(seen) << seen.error().message;
            auto inks = file_text_inks(*seen);
            ASSERT_FALSE(inks.empty());
            const auto in_file = crowded(inks, "file, " + where);
            EXPECT_TRUE(in_file.empty()) << fmt::format("{}", fmt::join(in_file, "\n"));
            // The preview at the file's size, its letters' ink on the pixels it reaches.
            inks = preview_text_inks(canvas, file.width, file.height);
            ASSERT_FALSE(inks.empty());
            const auto in_preview = crowded(inks, "preview, " + where);
            EXPECT_TRUE(in_preview.empty()) << fmt::format("{}", fmt::join(in_preview, "\n"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ReadoutWordSpace,
                         ::testing::Values(Case{"upright_540", {540, 960}}, Case{"upright_600", {600, 1080}},
                                           Case{"upright_720p", {720, 1280}}, Case{"wide_540", {960, 540}},
                                           Case{"square_720p", {720, 720}}, Case{"wide_1080", {1920, 1080}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta::compositor::headless

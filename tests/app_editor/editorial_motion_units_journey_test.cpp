// Editorial Motion applied from the preset panel, a look picked under THEME and the units in All
// Overlays, then exported at 1080 lines: in the file's frame each readout's unit stands next to its
// figures, beside them or under them within their height, at every shape. At 9:16 the speed's tall
// box left "MPH" a third of the box below its figures.
#include <algorithm>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/state/export_range.h"
#include "app/state/export_session_state.h"
#include "common/review_png.h"
#include "compositor/presets/builtin_presets.h"
#include "editor_gestures.h"
#include "export_driving.h"
#include "journey_steps.h"
#include "preview_pictures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::OverlayType;

// `name` ends up in the test's name and in its file names, so it holds letters only. The other
// three are the texts the test picks in the editor, and must match its labels exactly.
struct Case {
    std::string name;
    std::string look;
    std::string shape;
    std::string units;
};

// GoogleTest finds this by argument lookup and prints the case by its name in failures, not as raw
// bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Every look with every shape in both unit systems: 3 x 3 x 2 = 18 cases, the first named
// "GradientUprightImperial".
std::vector<Case> cases() {
    const std::pair<const char*, const char*> looks[] = {
        {"Gradient", "Gradient"}, {"Editorial", "Editorial"}, {"Minimal", "Minimal"}};
    // A label such as "9:16 Portrait" has a colon and a space, which a GoogleTest parameter name
    // may not hold, so each comes with a short word for the name.
    const std::pair<const char*, const char*> shapes[] = {
        {"Upright", "9:16 Portrait"}, {"Square", "1:1 Square"}, {"Landscape", "16:9 Landscape"}};
    std::vector<Case> out;
    for (const auto& [look_name, look] : looks)
        for (const auto& [shape_name, shape] : shapes)
            for (const char* units : {"Imperial", "Metric"})
                out.push_back({fmt::format("{}{}{}", look_name, shape_name, units), look, shape, units});
    return out;
}

// Rows [top, bottom] of a picture region holding ink, rows a couple apart taken as one.
struct Band {
    // Both rows belong to the band, so one with top and bottom at 10 is 1 row high.
    int top, bottom;
    [[nodiscard]] int height() const { return bottom - top + 1; }
};

// Scans the region row by row, x1 and y1 excluded, in a picture of packed 3-byte pixels. The
// caller keeps the region inside the picture, as nothing here checks it. An empty region, or one
// without ink, gives no bands; the rest come in order from the top down.
std::vector<Band> ink_bands(const std::string& rgb, int width, int x0, int y0, int x1, int y1) {
    std::vector<Band> bands;
    for (int y = y0; y < y1; ++y) {
        bool ink = false;
        for (int x = x0; x < x1 && !ink; ++x) {
            // Plain char may be signed, which would turn bright values negative, hence the
            // unsigned view of the bytes.
            const auto* p = reinterpret_cast<const unsigned char*>(&rgb[(std::size_t(y) * width + x) * 3]);
            // Ink is what differs from the grey 0x40 by more than 48 over the three channels
            // together: 16 off in each is still background, 17 in each is ink.
            ink = std::abs(p[0] - 0x40) + std::abs(p[1] - 0x40) + std::abs(p[2] - 0x40) > 48;
        }
        if (!ink) continue;
        // Up to two blank rows are bridged: after a band ending at row 10, ink at row 13 extends
        // it and ink at row 14 starts another.
        if (!bands.empty() && y - bands.back().bottom <= 3)
            bands.back().bottom = y;
        else
            bands.push_back({y, y});
    }
    return bands;
}

class EditorialMotionUnits : public ExportJourney<Case> {};

TEST_P(EditorialMotionUnits, EachUnitStandsNextToItsFiguresInTheFile) {
    const auto& c = GetParam();
    constexpr double kSeconds = 1;
    JourneyStart start = export_start(kSeconds, test_home() / fmt::format("motion_units_{}", c.name), {}, "Medium (1080p)");
    // The size the scripted opener reports has to agree with the clip made below.
    opener->width = 1920, opener->height = 1080;
    JourneyDriver d(journey_editor(opener, start));
    open_clip_and_ride(d, zenity, grey_clip("motion_units.mp4", int(kSeconds), 1920, 1080),
                       moving_ride("motion_units.gpx", telemetry::SportType::Cycling));
    ASSERT_TRUE(choose(d, "header.aspect", c.shape));
    ASSERT_TRUE(d.click("rail_Overlays"));
    ASSERT_TRUE(open_preset_panel(d));
    ASSERT_TRUE(apply_preset(d, "00000000-0000-0000-0000-000000000007"));
    // The click is made only when THEME is not already on show.
    if (!d.find("THEME")) {
        ASSERT_TRUE(d.click("All Overlays"));
    }
    ASSERT_TRUE(d.click(c.units));
    ASSERT_TRUE(scroll_into_view(d, c.look) && d.click(c.look)) << "no " << c.look << " under THEME";
    d.advance(std::chrono::milliseconds(300), std::chrono::milliseconds(20));
    // The same moment is read back from the file below. The wrapper is needed because a fatal
    // failure inside a helper returns from that helper alone, and the test would run on.
    ASSERT_NO_FATAL_FAILURE(set_playhead(d, 0.5));
    ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
    ASSERT_TRUE(corvanta::testing::export_dialog_open(d.state()));
    d.pump();
    // Read while the dialog is open, since the size comes from the dialog's own state.
    const auto framed = handlers::export_::dialog::exported_picture(d.state(), *d.state().export_session.dialog);
    const int fw = int(framed.width), fh = int(framed.height);
    // The shorter side is 1080 whichever way the frame lies: 1080 x 1920 at 9:16, 1920 x 1080 at
    // 16:9.
    ASSERT_EQ(std::min(fw, fh), 1080) << fw << " x " << fh;

    const fs::path written = export_from_dialog(d);
    ASSERT_FALSE(written.empty());
    const std::string frame = frame_at(written, 0.5, fw, fh);
    // The loops below index by width and height alone, so a short or missing frame has to stop the
    // test here.
    ASSERT_EQ(frame.size(), std::size_t(fw) * fh * 3);
    {
        std::vector<std::uint8_t> rgba;
        rgba.reserve(std::size_t(fw) * fh * 4);
        for (std::size_t i = 0; i < frame.size(); i += 3)
            rgba.insert(rgba.end(), {std::uint8_t(frame[i]), std::uint8_t(frame[i + 1]), std::uint8_t(frame[i + 2]), 255});
        corvanta::testing::write_review_png_over(fmt::format("editorial_motion_units_{}.png", c.name), rgba, fw, fh, {0, 0, 0});
    }

    const auto& canvas = d.state().overlay_canvas;
    // The canvas drawn at the size whose export window is the file's frame.
    const float grow = float(fw) / canvas.layout_rect(float(fw), float(fh)).w;
    // If the window took 864 of a 1080-wide canvas, grow would be 1.25 and the canvas 1350 wide,
    // which makes the window 1080. The two checks after this confirm that the window scales that
    // way, to within a pixel.
    const float cw = float(fw) * grow, ch = float(fh) * grow;
    const auto laid = canvas.layout_rect(cw, ch);
    ASSERT_NEAR(laid.w, fw, 1.0f);
    ASSERT_NEAR(laid.h, fh, 1.0f);
    int seen = 0;
    for (const auto& e : d.state().document.overlay.layout.elements) {
        if (!e.visible || (e.overlay_type != OverlayType::Power && e.overlay_type != OverlayType::HeartRate &&
                           e.overlay_type != OverlayType::Cadence && e.overlay_type != OverlayType::SpeedGauge))
            continue;
        const auto r = canvas.drawn_rect(e, cw, ch);
        // Taking off the window's corner turns canvas positions into frame pixels. The end is
        // rounded up past a partly covered pixel: a box from 100.6, 50.6 wide, gives columns 100
        // to 151. A box wholly outside the frame clamps to nothing and fails below as having no
        // ink.
        const int x0 = std::clamp(int(r.x - laid.x), 0, fw), x1 = std::clamp(int(r.x - laid.x + r.w) + 1, 0, fw);
        const int y0 = std::clamp(int(r.y - laid.y), 0, fh), y1 = std::clamp(int(r.y - laid.y + r.h) + 1, 0, fh);
        const auto bands = ink_bands(frame, fw, x0, y0, x1, y1);
        const std::string what =
            fmt::format("{} in {}..{} x {}..{}", compositor::layout::display_name(e.overlay_type), x0, x1, y0, y1);
        ASSERT_FALSE(bands.empty()) << what << ": no ink";
        ++seen;
        // The figures: the tallest band. A unit beside them shares their rows; one set under them is
        // the next band down.
        const auto figures =
            std::max_element(bands.begin(), bands.end(), [](const Band& a, const Band& b) { return a.height() < b.height(); });
        std::string rows;
        for (const auto& b : bands) rows += fmt::format(" {}..{}", b.top, b.bottom);
        // No band below the figures means that the unit shares their rows, and there is nothing to
        // measure.
        if (const auto next = figures + 1; next != bands.end()) {
            // Counts the blank rows between the two: figures in rows 100..199 allow 100 of them,
            // so a unit starting at row 300 passes and one at 301 fails.
            EXPECT_LE(next->top - figures->bottom - 1, figures->height())
                << what << ": the figures ink rows " << figures->top << ".." << figures->bottom
                << ", the unit under them starts at row " << next->top << " (ink rows" << rows << ")";
        }
    }
    // Without this count, a preset that hid its readouts would pass with nothing measured.
    EXPECT_EQ(seen, 4) << "Editorial Motion shows no power, heart rate, speed and cadence";
}

INSTANTIATE_TEST_SUITE_P(Looks, EditorialMotionUnits, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corvanta::app

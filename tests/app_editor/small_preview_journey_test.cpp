// A preview drawn smaller than the file is the file's frame scaled down. In a full-HD window at
// the default panel widths a portrait project's preview is a few hundred pixels wide; its readouts'
// outlined letters keep as open as the file's and its route map's line as fine, the file's frame
// averaged down to the preview's size showing them as light as the preview does, element by element.
#include <gtest/gtest.h>

#include "editor_gestures.h"
#include "journey_steps.h"
#include "preview_pictures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

struct Case {
    const char* name;
    const char* aspect;      // picked in the header
    const char* resolution;  // the dialog's RESOLUTION
    std::pair<int, int> file_size;
    bool metric = false;  // View > Toggle Units (the units start imperial)
};

// The mean of the pixels' grey levels over the region, red, green and blue alike.
double mean_level(const Picture& p, Region r) {
    double sum = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            for (int c = 0; c < 3; ++c) sum += p.at(x, y)[c];
    const int n = (r.x1 - r.x0) * (r.y1 - r.y0) * 3;
    return n > 0 ? sum / n : 0;
}

// The file's grey as the codec gives it back (a level or two off the clip's), where the preview
// draws nothing.
double file_grey(const Picture& preview, const Picture& file) {
    std::vector<int> levels;
    for (int y = 0; y < preview.h; ++y)
        for (int x = 0; x < preview.w; ++x)
            if (const auto* q = preview.at(x, y); q[0] == kGrey && q[1] == kGrey && q[2] == kGrey)
                levels.push_back(file.at(x, y)[0] + file.at(x, y)[1] + file.at(x, y)[2]);
    if (levels.empty()) return kGrey;
    std::nth_element(levels.begin(), levels.begin() + std::ptrdiff_t(levels.size() / 2), levels.end());
    return levels[levels.size() / 2] / 3.0;
}

class SmallPreview : public ExportJourney<Case> {};

TEST_P(SmallPreview, ItsOutlinedTextsAreAsLightAsTheFilesScaledDown) {
    const Case& c = GetParam();
    const fs::path clip = grey_clip("small_preview_640x360_30.mp4", kSeconds);
    ASSERT_FALSE(clip.empty());
    JourneyDriver d(journey_editor(opener, export_start(kSeconds, test_home() / fmt::format("small_preview_{}", c.name), {}, c.resolution)),
                    ui::Size{1920, 1080});
    ASSERT_NO_FATAL_FAILURE(open_clip_and_ride(
        d, zenity, clip, moving_ride(fmt::format("small_preview_{}.gpx", c.name), telemetry::SportType::Cycling)));
    ASSERT_TRUE(choose(d, "header.aspect", c.aspect));
    if (c.metric) {
        ASSERT_TRUE(click_menu(d, "View", "Toggle Units (Metric/Imperial)"));
        ASSERT_EQ(d.state().document.overlay.unit_system, 0) << "not metric";
    }
    constexpr int kFrame = 45;  // 1.5 s
    set_playhead(d, double(kFrame) / kFps);
    d.pump();

    // The preview as the window shows it: the frame the export keeps, at its size on the screen.
    const auto area = placed(d, "preview.animations");
    ASSERT_TRUE(area);
    const auto kept = d.state().overlay_canvas.layout_rect(area->width, area->height);
    const int w = int(std::lround(kept.w)), h = int(std::lround(kept.h));
    const auto [file_w, file_h] = c.file_size;
    ASSERT_LT(w, file_w) << "the preview is not drawn smaller than the file";
    ASSERT_LT(h, file_h) << "the preview is not drawn smaller than the file";
    const auto preview = preview_picture(d, w, h);
    ASSERT_TRUE(preview) << "the preview has no canvas layer";

    ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
    ASSERT_TRUE(choose(d, "export_quality", c.resolution));
    const fs::path file = export_from_dialog(d);
    ASSERT_FALSE(file.empty());
    // The file's frame averaged down to the preview's size, as an eye sees it from further away.
    const Picture exported = exported_frame(file, kFrame, false, w, h, "area");
    ASSERT_EQ(exported.rgb.size(), std::size_t(w) * h * 3);
    review(fmt::format("small_preview_{}.png", c.name), *preview, exported);

    // Each readout and the route map's line, over its box: how much darker than the grey around it
    // the preview draws it than the file does, per pixel of its ink.
    const double grey = file_grey(*preview, exported);
    int readouts = 0;
    bool route = false;
    for (const auto& e : d.state().document.overlay.layout.elements) {
        using compositor::layout::OverlayType;
        const bool map = e.overlay_type == OverlayType::MiniMap;
        if (!e.visible ||
            !(compositor::layout::is_single_value_metric(e.overlay_type) || e.overlay_type == OverlayType::SpeedGauge || map))
            continue;
        const auto r = e.pixel_rect(float(w), float(h), std::nullopt, std::nullopt);
        const Region box{std::max(0, int(r.x) - 2), std::max(0, int(r.y) - 2), std::min(w, int(r.x + r.w) + 2),
                         std::min(h, int(r.y + r.h) + 2)};
        const int ink = drawn(*preview, box);
        if (ink == 0) continue;
        ++readouts;
        route = route || map;
        const int cells = (box.x1 - box.x0) * (box.y1 - box.y0);
        const double darker = ((mean_level(exported, box) - grey) - (mean_level(*preview, box) - kGrey)) * cells / ink;
        EXPECT_LT(std::abs(darker), 4.0) << compositor::layout::display_name(e.overlay_type) << " is drawn " << darker
                                         << " grey levels darker than the file's, per pixel of its ink";
    }
    EXPECT_GE(readouts, 4);
    EXPECT_TRUE(route) << "the route map drew nothing to compare";
}

INSTANTIATE_TEST_SUITE_P(FullHdWindow, SmallPreview,
                         ::testing::Values(Case{"portrait", "9:16 Portrait", "Medium (1080p)", {1080, 1920}},
                                           Case{"portrait_720p", "9:16 Portrait", "Low (720p)", {720, 1280}},
                                           Case{"portrait_metric", "9:16 Portrait", "Medium (1080p)", {1080, 1920}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta::app

// A preview drawn smaller than the file is the file's frame scaled down. In a full-HD window at
// the default panel widths a portrait project's preview is a few hundred pixels wide; its readouts'
// rims and outlines are no heavier than the file's and its route map's line as fine, the file's
// frame averaged down to the preview's size showing them no lighter than the preview does, element
// by element. Its small letters keep strokes a pixel wide, where the file's averaged down fade into
// their rims, and stand apart from those rims as the file's letters do.
#include <gtest/gtest.h>

#include "compositor/drawing/legible_frame.h"
#include "core/text_probe.h"
#include "editor_gestures.h"
#include "gpu_layer_picture.h"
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

// The grey clip and a moving ride named after the case opened, and the project's shape picked in
// the header.
void open_grey_project(JourneyDriver& d, FakeZenity& zenity, const std::string& name, const char* aspect) {
    const fs::path clip = grey_clip("small_preview_640x360_30.mp4", kSeconds);
    ASSERT_FALSE(clip.empty());
    ASSERT_NO_FATAL_FAILURE(open_clip_and_ride(d, zenity, clip, moving_ride(name + ".gpx", telemetry::SportType::Cycling)));
    ASSERT_TRUE(choose(d, "header.aspect", aspect));
}

// The frame the export keeps as the window's preview shows it, in screen pixels.
std::optional<std::pair<int, int>> shown_frame_size(JourneyDriver& d) {
    const auto area = placed(d, "preview.animations");
    if (!area) return std::nullopt;
    const auto kept = d.state().overlay_canvas.layout_rect(area->width, area->height);
    return std::pair{int(std::lround(kept.w)), int(std::lround(kept.h))};
}

class SmallPreview : public ExportJourney<Case> {};

TEST_P(SmallPreview, ItsOutlinedTextsAreNoDarkerThanTheFilesScaledDown) {
    const Case& c = GetParam();
    JourneyDriver d(journey_editor(opener, export_start(kSeconds, test_home() / fmt::format("small_preview_{}", c.name), {}, c.resolution)),
                    ui::Size{1920, 1080});
    ASSERT_NO_FATAL_FAILURE(open_grey_project(d, zenity, fmt::format("small_preview_{}", c.name), c.aspect));
    if (c.metric) {
        ASSERT_NO_FATAL_FAILURE(switch_to_metric(d));
    }
    constexpr int kFrame = 45;  // 1.5 s
    set_playhead(d, double(kFrame) / kFps);
    d.pump();

    // The preview as the window shows it: the frame the export keeps, at its size on the screen.
    const auto size = shown_frame_size(d);
    ASSERT_TRUE(size);
    const auto [w, h] = *size;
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
        EXPECT_LT(darker, 4.0) << compositor::layout::display_name(e.overlay_type) << " is drawn " << darker
                               << " grey levels darker than the file's, per pixel of its ink";
        // The readouts' small letters keep a pixel's stroke, lighter than the file's averaged down
        // (up to 15 levels a pixel of ink here); the line is drawn as the file draws it.
        EXPECT_GT(darker, map ? -4.0 : -20.0) << compositor::layout::display_name(e.overlay_type) << " is drawn " << -darker
                                              << " grey levels lighter than the file's, per pixel of its ink";
    }
    EXPECT_GE(readouts, 4);
    EXPECT_TRUE(route) << "the route map drew nothing to compare";
}

INSTANTIATE_TEST_SUITE_P(FullHdWindow, SmallPreview,
                         ::testing::Values(Case{"portrait", "9:16 Portrait", "Medium (1080p)", {1080, 1920}},
                                           Case{"portrait_720p", "9:16 Portrait", "Low (720p)", {720, 1280}},
                                           Case{"portrait_metric", "9:16 Portrait", "Medium (1080p)", {1080, 1920}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The texts a drawing tells of, as the preview's canvas draws them.
struct SeenTexts final : text_probe::Probe {
    std::vector<text_probe::DrawnText> texts;
    void drawn(text_probe::DrawnText text) override { texts.push_back(std::move(text)); }
};

// The light a pixel gives, 0 (black) to 1 (white).
double luminance(const std::uint8_t* rgb) {
    const auto lin = [](std::uint8_t v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(rgb[0]) + 0.7152 * lin(rgb[1]) + 0.0722 * lin(rgb[2]);
}

struct LetterContrast {
    std::string content;
    double contrast = 0;  // 0: no pixel is a letter's
};

// For each light text the preview draws with a rim, how far its letters stand apart from what lies
// next to them: the mean light of the pixels its letters cover a quarter or more against that of the
// uncovered pixels touching them (its rim, its counters, the gaps between its letters).
std::vector<LetterContrast> letter_contrasts(const Picture& p, const std::vector<text_probe::DrawnText>& texts,
                                             std::pair<int, int> cut) {
    std::vector<LetterContrast> out;
    for (const auto& t : texts) {
        const compositor::drawing::Rgba colour{t.colour[0], t.colour[1], t.colour[2], t.colour[3]};
        if (!compositor::drawing::takes_casing(colour, 1.0f)) continue;
        const int w = t.x1 - t.x0;
        const auto cover = [&](int x, int y) {
            return x < t.x0 || y < t.y0 || x >= t.x1 || y >= t.y1 ? 0 : t.coverage[std::size_t(y - t.y0) * w + (x - t.x0)];
        };
        const auto shown = [&](int x, int y) {
            return x - cut.first >= 0 && y - cut.second >= 0 && x - cut.first < p.w && y - cut.second < p.h;
        };
        double letters = 0, beside = 0;
        int n_letters = 0, n_beside = 0;
        for (int y = t.y0 - 1; y <= t.y1; ++y)
            for (int x = t.x0 - 1; x <= t.x1; ++x) {
                if (!shown(x, y)) continue;
                const double light = luminance(p.at(x - cut.first, y - cut.second));
                if (cover(x, y) >= 64) {
                    letters += light, ++n_letters;
                    continue;
                }
                if (cover(x, y) > 0) continue;
                bool touching = false;
                for (int dy = -1; dy <= 1 && !touching; ++dy)
                    for (int dx = -1; dx <= 1 && !touching; ++dx) touching = cover(x + dx, y + dy) > 0;
                if (touching) beside += light, ++n_beside;
            }
        if (n_letters + n_beside == 0) continue;  // off the picture
        LetterContrast c{t.content};
        if (n_letters > 0 && n_beside > 0) c.contrast = (letters / n_letters + 0.05) / (beside / n_beside + 0.05);
        out.push_back(c);
    }
    return out;
}

struct WindowCase {
    const char* name;
    const char* aspect;      // picked in the header
    const char* resolution;  // the dialog's RESOLUTION
    std::pair<int, int> file_size;
    ui::Size window;
    bool metric = false;
};

class SmallPreviewLetters : public ExportJourney<WindowCase> {};

// Its labels, units and values read as the file's do: each light text's letters stand 2:1 or more
// apart from their rim and counters, in the small preview as in the same frame drawn at the file's
// size. Letters thinner than a pixel fade into their dark rim and read as blobs ("CAD" as "GAD"):
// their light and their rim's come within 1.2-1.8:1.
TEST_P(SmallPreviewLetters, StandApartFromTheirRimsAsTheFilesDo) {
    const WindowCase& c = GetParam();
    JourneyDriver d(
        journey_editor(opener, export_start(kSeconds, test_home() / fmt::format("small_letters_{}", c.name), {}, c.resolution)),
        c.window);
    ASSERT_NO_FATAL_FAILURE(open_grey_project(d, zenity, fmt::format("small_letters_{}", c.name), c.aspect));
    if (c.metric) {
        ASSERT_NO_FATAL_FAILURE(switch_to_metric(d));
    }
    set_playhead(d, 1.5);
    d.pump();

    const auto size = shown_frame_size(d);
    ASSERT_TRUE(size);
    const auto [w, h] = *size;
    const auto [file_w, file_h] = c.file_size;
    ASSERT_LT(h, file_h) << "the preview is not drawn smaller than the file";

    const auto look = [&](int width, int height) {
        SeenTexts seen;
        std::pair<int, int> cut;
        d.state().overlay_canvas.caches.clear_all();  // drawn afresh, so the probe sees every text
        std::optional<Picture> picture;
        {
            const text_probe::Scope scope(seen);
            picture = preview_picture(d, width, height, true, {}, &cut);
        }
        if (picture) review(fmt::format("small_letters_{}_{}x{}.png", c.name, width, height), *picture, *picture);
        return picture ? letter_contrasts(*picture, seen.texts, cut) : std::vector<LetterContrast>{};
    };
    const auto small = look(w, h);
    const auto whole = look(file_w, file_h);
    for (const auto& [texts, where] : {std::pair{&whole, "at the file's size"}, std::pair{&small, "in the small preview"}}) {
        EXPECT_GE(texts->size(), 10u) << where;
        for (const auto& t : *texts)
            EXPECT_GE(t.contrast, 2.0) << "\"" << t.content << "\" " << where << " (" << w << "x" << h << " of " << file_w << "x"
                                       << file_h << "): its letters stand " << t.contrast << ":1 from their rim";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SmallPreviewLetters,
    ::testing::Values(WindowCase{"portrait_in_1920", "9:16 Portrait", "Medium (1080p)", {1080, 1920}, {1920, 1080}},
                      WindowCase{"portrait_in_1920_metric", "9:16 Portrait", "Medium (1080p)", {1080, 1920}, {1920, 1080}, true},
                      WindowCase{"landscape_in_1280", "16:9 Landscape", "Medium (1080p)", {1920, 1080}, {1280, 720}},
                      WindowCase{"landscape_720p_in_1280", "16:9 Landscape", "Low (720p)", {1280, 720}, {1280, 720}}),
    [](const auto& info) { return std::string(info.param.name); });

// The picture averaged down to w x h: each pixel the mean of what its footprint covers.
Picture averaged_down(const Picture& p, int w, int h) {
    Picture out;
    out.w = w, out.h = h;
    out.rgb.assign(std::size_t(w) * h * 3, 0);
    const double kx = double(p.w) / w, ky = double(p.h) / h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double x0 = x * kx, x1 = x0 + kx, y0 = y * ky, y1 = y0 + ky;
            double sum[3] = {0, 0, 0}, total = 0;
            for (int sy = int(y0); sy < std::min(p.h, int(std::ceil(y1))); ++sy)
                for (int sx = int(x0); sx < std::min(p.w, int(std::ceil(x1))); ++sx) {
                    const double a = (std::min(x1, sx + 1.0) - std::max(x0, double(sx))) *
                                     (std::min(y1, sy + 1.0) - std::max(y0, double(sy)));
                    for (int c = 0; c < 3; ++c) sum[c] += a * p.at(sx, sy)[c];
                    total += a;
                }
            for (int c = 0; c < 3; ++c)
                out.rgb[(std::size_t(y) * w + x) * 3 + c] = std::uint8_t(std::lround(total > 0 ? sum[c] / total : 0));
        }
    return out;
}

// Leaves every text out, so that what lies behind the letters shows.
struct HiddenTexts final : text_probe::Probe {
    HiddenTexts() { hide = true; }
    void drawn(text_probe::DrawnText) override {}
};

struct GpuCase {
    const char* name;
    const char* look;        // picked for the heart rate in its inspector
    const char* aspect;      // picked in the header
    const char* resolution;  // the file the dialog opens with
    std::pair<int, int> file_size;
    ui::Size window;
    bool metric = false;
};

class SmallPreviewGpuLetters : public GpuExportJourney<GpuCase> {};

// A look drawn on the GPU shows, in a small preview, the file's picture averaged down: drawn at the
// preview's own size its small letters lost their counters to the smoothing, the apex heart
// rate's "BPM" reading "6PM" in a 16:9 project of a 4K file in a full-HD window.
TEST_P(SmallPreviewGpuLetters, AreTheFilesAveragedDown) {
    const GpuCase& c = GetParam();
    JourneyDriver d(
        journey_editor(opener, export_start(kSeconds, test_home() / fmt::format("small_gpu_{}", c.name), {}, c.resolution)),
        c.window);
    ASSERT_NO_FATAL_FAILURE(open_grey_project(d, zenity, fmt::format("small_gpu_{}", c.name), c.aspect));
    const compositor::layout::OverlayElement* hr = nullptr;
    for (const auto& e : d.state().document.overlay.layout.elements)
        if (e.visible && e.overlay_type == compositor::layout::OverlayType::HeartRate) hr = &e;
    ASSERT_TRUE(hr) << "the layout shows no heart rate";
    const auto id = hr->id;
    const std::string row = "overlay_row." + id.to_string();
    ASSERT_TRUE(d.click("rail_Overlays"));
    ASSERT_TRUE(scroll_into_view(d, row));
    ASSERT_TRUE(d.click(row));
    ASSERT_TRUE(scroll_into_view(d, c.look) && d.click(c.look)) << c.look;
    if (c.metric) {
        ASSERT_NO_FATAL_FAILURE(switch_to_metric(d));
    }
    set_playhead(d, 1.5);
    d.pump();

    const auto size = shown_frame_size(d);
    ASSERT_TRUE(size);
    const auto [w, h] = *size;
    const auto [file_w, file_h] = c.file_size;
    ASSERT_LT(h, file_h) << "the preview is not drawn smaller than the file";
    const auto small = preview_picture(d, w, h, true, GpuLayerDraw(gpu_layer_at_size));
    const auto whole = preview_picture(d, file_w, file_h, true, GpuLayerDraw(gpu_layer_at_size));
    std::optional<Picture> bare;  // the small preview with no text drawn
    {
        HiddenTexts hidden;
        const text_probe::Scope scope(hidden);
        bare = preview_picture(d, w, h, true, GpuLayerDraw(gpu_layer_at_size));
    }
    ASSERT_TRUE(small && whole && bare);
    const Picture file = averaged_down(*whole, w, h);
    review(fmt::format("small_gpu_{}.png", c.name), *small, file);

    const auto* e = element_of(d.state(), id);
    ASSERT_TRUE(e);
    const auto r = e->pixel_rect(float(w), float(h), std::nullopt, std::nullopt);
    const Region box{std::max(0, int(r.x) - 4), std::max(0, int(r.y) - 4), std::min(w, int(r.x + r.w) + 4),
                     std::min(h, int(r.y + r.h) + 4)};
    ASSERT_GT(drawn(*small, box), 100) << "the look draws nothing to compare";
    // Every pixel its texts draw (where the picture differs from the one drawn without them) as
    // the file's picture averaged down shows it, within what the smoothing of either leaves.
    const auto level = [](const Picture& p, int x, int y) { return (p.at(x, y)[0] + p.at(x, y)[1] + p.at(x, y)[2]) / 3.0; };
    int letters = 0, off = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            if (std::abs(level(*small, x, y) - level(*bare, x, y)) < 8) continue;
            ++letters;
            off += std::abs(level(*small, x, y) - level(file, x, y)) > 48;
        }
    EXPECT_GT(letters, 50) << "the heart rate's texts draw nothing to compare";
    EXPECT_LE(off, 3) << off << " of the " << letters << " pixels the heart rate's texts draw in the " << w << "x" << h
                      << " preview stand more than 48 grey levels off the " << file_w << "x" << file_h
                      << " file's picture averaged down";
}

INSTANTIATE_TEST_SUITE_P(
    Windows, SmallPreviewGpuLetters,
    ::testing::Values(GpuCase{"apex_landscape_4k_in_1920", "Apex", "16:9 Landscape", "Ultra (4K)", {3840, 2160}, {1920, 1080}},
                      GpuCase{"apex_portrait_in_1920", "Apex", "9:16 Portrait", "Medium (1080p)", {1080, 1920}, {1920, 1080}},
                      GpuCase{"apex_portrait_in_1920_metric", "Apex", "9:16 Portrait", "Medium (1080p)", {1080, 1920}, {1920, 1080}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct ScreenCase {
    const char* name;
    const char* aspect;  // picked in the header
    std::pair<int, int> file_size;
    bool metric = false;
};

class SmallPreviewOnHiDpi : public ExportJourney<ScreenCase> {};

// On a HiDPI screen (two pixels to the window's unit) the preview's readouts are drawn as heavy as
// the file's frame averaged down to the screen's pixels. Their least stroke is a pixel of the
// screen: kept a unit wide, the small letters doubled theirs and filled ("ft" a blob, the E's bars
// run together).
TEST_P(SmallPreviewOnHiDpi, ItsLettersAreAsHeavyAsTheFilesAveragedDown) {
    const ScreenCase& c = GetParam();
    JourneyDriver d(
        journey_editor(opener, export_start(kSeconds, test_home() / fmt::format("small_hidpi_{}", c.name), {}, "Medium (1080p)")),
        ui::Size{1920, 1080});
    ASSERT_NO_FATAL_FAILURE(open_grey_project(d, zenity, fmt::format("small_hidpi_{}", c.name), c.aspect));
    if (c.metric) {
        ASSERT_NO_FATAL_FAILURE(switch_to_metric(d));
    }
    constexpr int kFrame = 45;  // 1.5 s
    constexpr int kScale = 2;
    set_playhead(d, double(kFrame) / kFps);
    d.pump();

    const auto size = shown_frame_size(d);
    ASSERT_TRUE(size);
    const auto [w, h] = *size;
    const auto [file_w, file_h] = c.file_size;
    ASSERT_LT(h, file_h) << "the preview is not drawn smaller than the file";
    d.state().overlay_canvas.caches.clear_all();
    const auto shown = preview_picture(d, w, h, true, {}, nullptr, kScale);
    std::optional<Picture> bare;  // with no text drawn
    {
        HiddenTexts hidden;
        const text_probe::Scope scope(hidden);
        d.state().overlay_canvas.caches.clear_all();
        bare = preview_picture(d, w, h, true, {}, nullptr, kScale);
    }
    ASSERT_TRUE(shown && bare);
    ASSERT_EQ(shown->w, kScale * w);

    ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
    ASSERT_TRUE(choose(d, "export_quality", "Medium (1080p)"));
    const fs::path file = export_from_dialog(d);
    ASSERT_FALSE(file.empty());
    const Picture exported = exported_frame(file, kFrame, false, shown->w, shown->h, "area");
    ASSERT_EQ(exported.rgb.size(), shown->rgb.size());
    review(fmt::format("small_hidpi_{}.png", c.name), *shown, exported);

    // Over the pixels each readout's texts draw, how much lighter the screen shows them than the
    // file averaged down does.
    const auto level = [](const Picture& p, int x, int y) { return (p.at(x, y)[0] + p.at(x, y)[1] + p.at(x, y)[2]) / 3.0; };
    int readouts = 0;
    for (const auto& e : d.state().document.overlay.layout.elements) {
        if (!e.visible || !(compositor::layout::is_single_value_metric(e.overlay_type) ||
                            e.overlay_type == compositor::layout::OverlayType::SpeedGauge))
            continue;
        const auto r = e.pixel_rect(float(shown->w), float(shown->h), std::nullopt, std::nullopt);
        const Region box{std::max(0, int(r.x) - 8), std::max(0, int(r.y) - 8), std::min(shown->w, int(r.x + r.w) + 8),
                         std::min(shown->h, int(r.y + r.h) + 8)};
        int letters = 0;
        double lighter = 0;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x) {
                if (std::abs(level(*shown, x, y) - level(*bare, x, y)) < 8) continue;
                ++letters;
                lighter += level(*shown, x, y) - level(exported, x, y);
            }
        if (letters == 0) continue;
        ++readouts;
        // The encoder's blur and a part of a pixel's shift leave up to about 2.5 levels.
        EXPECT_LT(std::abs(lighter / letters), 3.0)
            << compositor::layout::display_name(e.overlay_type) << "'s texts are drawn " << lighter / letters
            << " grey levels lighter than the file's averaged down, per pixel of them (" << w << "x" << h << " at " << kScale
            << "x of " << file_w << "x" << file_h << ")";
    }
    EXPECT_GE(readouts, 4);
}

INSTANTIATE_TEST_SUITE_P(FullHdWindow, SmallPreviewOnHiDpi,
                         ::testing::Values(ScreenCase{"portrait", "9:16 Portrait", {1080, 1920}},
                                           ScreenCase{"portrait_metric", "9:16 Portrait", {1080, 1920}, true},
                                           ScreenCase{"square_metric", "1:1 Square", {1080, 1080}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta::app

// The export dialog's preview is a small box (124 x 220 for an upright file): its overlays are the
// file's frame shrunk to it, in every look, shape and unit system. A card or text that kept the
// least sizes the file keeps in pixels grew to three times its share there and ran into its
// neighbours, where the file keeps them apart.
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/state/export_range.h"
#include "app/state/export_session_state.h"
#include "common/review_png.h"
#include "editor_gestures.h"
#include "gpu_layer_picture.h"
#include "journey_steps.h"
#include "kept_preferences.h"
#include "preview_pictures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// The dialog's overlay runs drawn as the window draws them into a w x h box: coverage, rows top first.
std::vector<float> dialog_coverage(Driver& d, int w, int h) {
    std::vector<float> cover(std::size_t(w) * h, 0.0f);
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (n.id.starts_with("export_preview.run.") && n.canvas) {
            std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
            ui::PixelBuffer buf{px.data(), w, h, w * 4, 1};
            n.canvas->draw(n.canvas->create_state(), buf, {float(w), float(h)}, std::nullopt, ui::Theme{});
            for (std::size_t i = 0; i < cover.size(); ++i) cover[i] += (1.0f - cover[i]) * px[i * 4 + 3] / 255.0f;
        }
        return true;
    });
    return cover;
}

// Averaged down to w x h: each pixel the mean of the source pixels whose centres it holds.
std::vector<float> shrunk(const std::vector<float>& from, int fw, int fh, int w, int h) {
    std::vector<float> out(std::size_t(w) * h, 0.0f);
    std::vector<int> counts(out.size(), 0);
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x) {
            const int tx = std::min(w - 1, int((x + 0.5) * w / fw)), ty = std::min(h - 1, int((y + 0.5) * h / fh));
            out[std::size_t(ty) * w + tx] += from[std::size_t(y) * fw + x];
            ++counts[std::size_t(ty) * w + tx];
        }
    for (std::size_t i = 0; i < out.size(); ++i) out[i] /= float(std::max(counts[i], 1));
    return out;
}

// Pixels one picture covers at least half where the other covers under a fifth everywhere within a
// pixel of it: what the two scalings and a pixel's shift leave apart, a card three times its width
// does not.
int uncovered(const std::vector<float>& a, const std::vector<float>& b, int w, int h) {
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (a[std::size_t(y) * w + x] < 0.5f) continue;
            float near = 0.0f;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = std::clamp(x + dx, 0, w - 1), yy = std::clamp(y + dy, 0, h - 1);
                    near = std::max(near, b[std::size_t(yy) * w + xx]);
                }
            if (near < 0.2f) ++n;
        }
    return n;
}

void review(const std::string& name, const std::vector<float>& shown, const std::vector<float>& file, int w, int h) {
    std::vector<std::uint8_t> rgba(std::size_t(2 * w + 8) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (const auto& [pic, left] : {std::pair{&shown, 0}, std::pair{&file, w + 8}}) {
                const auto v = std::uint8_t(std::lround(255 * (*pic)[std::size_t(y) * w + x]));
                auto* p = &rgba[(std::size_t(y) * (2 * w + 8) + left + x) * 4];
                p[0] = p[1] = p[2] = p[3] = v;
            }
    corvanta::testing::write_review_png_over(name, rgba, 2 * w + 8, h, {64, 64, 64});
}

// The units and the theme picked in the All Overlays panel, the theme's row scrolled into view; no
// theme keeps the one the editor starts with.
void pick_look(Driver& d, std::string_view units, std::string_view theme) {
    ASSERT_TRUE(d.click("rail_Overlays"));
    if (!d.find("THEME")) {
        ASSERT_TRUE(d.click("All Overlays"));
    }
    ASSERT_TRUE(d.click(units));
    if (!theme.empty()) {
        ASSERT_TRUE(scroll_into_view(d, theme) && d.click(theme)) << "no " << theme << " under THEME";
    }
    d.advance(std::chrono::milliseconds(300), std::chrono::milliseconds(20));
}

struct Case {
    std::string name;
    std::string look;
    std::string shape;
    std::string units;
    std::string open;  // why the preview still stands apart from the file, where it does
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Looks whose preview still stands apart from the file: each such case is reported skipped, with
// its figures.
struct Open {
    const char* look;
    const char* shape;  // none: at every shape
    const char* why;
};
const std::vector<Open> kOpen = {};

// Every look of the All Overlays list and the one the editor starts with, at each shape, in both
// unit systems.
std::vector<Case> cases() {
    const std::pair<const char*, const char*> looks[] = {{"AsStarted", ""},
                                                         {"Modern", "Modern"},
                                                         {"Gradient", "Gradient"},
                                                         {"Led", "LED"},
                                                         {"Cyberpunk", "Cyberpunk"},
                                                         {"Minimal", "Minimal"},
                                                         {"Editorial", "Editorial"},
                                                         {"RaceBroadcast", "Race Broadcast"},
                                                         {"ThreeD", "3D Digital"},
                                                         {"RetroPixel", "Retro Pixel"},
                                                         {"Apex", "Apex Chronograph"},
                                                         {"FlightCorridor", "Flight Corridor"}};
    const std::pair<const char*, const char*> shapes[] = {
        {"Upright", "9:16 Portrait"}, {"Square", "1:1 Square"}, {"Landscape", "16:9 Landscape"}};
    std::vector<Case> out;
    for (const auto& [look_name, look] : looks)
        for (const auto& [shape_name, shape] : shapes)
            for (const char* units : {"Imperial", "Metric"}) {
                std::string open;
                for (const auto& o : kOpen)
                    if (o.look == std::string_view(look_name) && (!o.shape || o.shape == std::string_view(shape_name)))
                        open = o.why;
                out.push_back({fmt::format("{}{}{}", look_name, shape_name, units), look, shape, units, open});
            }
    return out;
}

// The box's ink against the file's frame shrunk to it: as much, within what the scalings' edges and
// the texts' widening to a pixel's stroke add (cards and texts grown past their share ink far more),
// and nothing where the file is bare beyond a pixel's shift. An open case is reported skipped with
// its figures.
void expect_inks_as_the_file(const std::vector<float>& shown, const std::vector<float>& file, int bw, int bh,
                             const std::string& open, std::string_view what) {
    float shown_ink = 0.0f, file_ink = 0.0f;
    for (const float v : shown) shown_ink += v;
    for (const float v : file) file_ink += v;
    ASSERT_GT(file_ink, 50.0f) << "the file's frame shows no " << what;
    const int extra = uncovered(shown, file, bw, bh);
    if (!open.empty())
        GTEST_SKIP() << "open: " << open << " (the box inks " << shown_ink << " where the file inks " << file_ink << ", "
                     << extra << " pixels where the file is bare)";
    EXPECT_LE(shown_ink, 1.25f * file_ink) << "the " << bw << " x " << bh << " box's " << what << " ink " << shown_ink
                                           << " pixels' worth where the file's, shrunk to it, ink " << file_ink;
    EXPECT_GE(shown_ink, 0.8f * file_ink) << "the box's " << what << " ink " << shown_ink << " where the file's ink " << file_ink;
    EXPECT_LE(extra, int(file_ink) / 10) << extra << " pixels of the box's " << what << " are inked where the file's are bare";
}

// The sizes of the dialog's box and of the file's frame.
struct BoxAndFile {
    int bw = 0, bh = 0, fw = 0, fh = 0;
};

// A 1080p clip and a ride opened, the shape, units and look picked, the playhead at 1 s and
// File > Export Video... open.
void open_dialog_over(JourneyDriver& d, FakeZenity& zenity, const std::string& ride, const std::string& shape,
                      std::string_view units, std::string_view look, BoxAndFile& out) {
    open_clip_and_ride(d, zenity, grey_clip("small_box.mp4", 2, 1920, 1080),
                       moving_ride(ride, telemetry::SportType::Cycling));
    ASSERT_TRUE(choose(d, "header.aspect", shape));
    ASSERT_NO_FATAL_FAILURE(pick_look(d, units, look));
    ASSERT_NO_FATAL_FAILURE(set_playhead(d, 1.0));
    ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
    ASSERT_TRUE(corvanta::testing::export_dialog_open(d.state()));
    d.pump();
    const auto box = placed(d, "export_preview_box");
    ASSERT_TRUE(box);
    out.bw = int(std::lround(box->width)), out.bh = int(std::lround(box->height));
    const auto framed = handlers::export_::dialog::exported_picture(d.state(), *d.state().export_session.dialog);
    out.fw = int(framed.width), out.fh = int(framed.height);
    ASSERT_GT(out.fw * out.fh, 0);
    ASSERT_LT(out.bw, out.fw / 3) << "the dialog's box is not a small picture of the file";
}

class ExportDialogSmallBox : public ExportJourney<Case> {
protected:
    KeptPreferences kept;  // the unit system is this journey's
};

TEST_P(ExportDialogSmallBox, TheReadoutsStandWhereTheFileHasThem) {
    const auto& c = GetParam();
    JourneyStart start = export_start(2, test_home() / fmt::format("small_box_{}", c.name));
    opener->width = 1920, opener->height = 1080;
    JourneyDriver d(journey_editor(opener, start));
    BoxAndFile sizes;
    ASSERT_NO_FATAL_FAILURE(open_dialog_over(d, zenity, "small_box.gpx", c.shape, c.units, c.look, sizes));
    const auto [bw, bh, fw, fh] = sizes;

    const auto shown = dialog_coverage(d, bw, bh);
    const auto file = shrunk(dialog_coverage(d, fw, fh), fw, fh, bw, bh);
    review(fmt::format("export_dialog_small_box_{}.png", c.name), shown, file, bw, bh);
    expect_inks_as_the_file(shown, file, bw, bh, c.open, "readouts");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ExportDialogSmallBox, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// The dialog's GPU layers drawn as a whole target of w x h, laid over each other: coverage, rows
// top first; none without headless GL.
std::optional<std::vector<float>> gpu_coverage(Driver& d, int w, int h, int& layers) {
    std::vector<float> cover(std::size_t(w) * h, 0.0f);
    bool failed = false;
    layers = 0;
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (!n.id.starts_with("export_preview.") || !dynamic_cast<gpu::PipelinePrimitive*>(n.primitive.get())) return true;
        const auto px = gpu_layer_at_size(n, w, h);
        if (!px) {
            failed = true;
            return true;
        }
        ++layers;
        for (std::size_t i = 0; i < cover.size(); ++i) cover[i] += (1.0f - cover[i]) * (*px)[i * 4 + 3] / 255.0f;
        return true;
    });
    if (failed) return std::nullopt;
    return cover;
}

struct GpuCase {
    std::string name;
    std::string look;
    std::string shape;
    std::string open;  // why the box still stands apart from the file, where it does
};

void PrintTo(const GpuCase& c, std::ostream* os) { *os << c.name; }

class ExportDialogSmallBoxGpu : public GpuExportJourney<GpuCase> {
protected:
    KeptPreferences kept;
};

// The looks drawn on the GPU ink the box as the file's frame shrunk to it: the readouts' dark rims
// and raised units kept the least sizes of the box's own pixels and inked 1.5 to 1.9 times the file;
// the pixel look's rims, a whole pixel of the box wide, hazed its figures at 1.25 to 1.6 times.
TEST_P(ExportDialogSmallBoxGpu, ItsLayersInkAsTheFilesShrunk) {
    const auto& c = GetParam();
    JourneyStart start = export_start(2, test_home() / fmt::format("small_box_gpu_{}", c.name));
    opener->width = 1920, opener->height = 1080;
    JourneyDriver d(journey_editor(opener, start));
    BoxAndFile sizes;
    ASSERT_NO_FATAL_FAILURE(open_dialog_over(d, zenity, "small_box_gpu.gpx", c.shape, "Imperial", c.look, sizes));
    const auto [bw, bh, fw, fh] = sizes;

    int layers = 0;
    const auto shown = gpu_coverage(d, bw, bh, layers);
    ASSERT_TRUE(shown) << "no headless GL";
    ASSERT_GT(layers, 0) << c.look << " draws no GPU layer in the dialog";
    const auto whole = gpu_coverage(d, fw, fh, layers);
    ASSERT_TRUE(whole);
    const auto file = shrunk(*whole, fw, fh, bw, bh);
    review(fmt::format("export_dialog_small_box_gpu_{}.png", c.name), *shown, file, bw, bh);
    expect_inks_as_the_file(*shown, file, bw, bh, c.open, "GPU layers");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ExportDialogSmallBoxGpu,
                         ::testing::Values(GpuCase{"ThreeDUpright", "3D Digital", "9:16 Portrait", ""},
                                           GpuCase{"ThreeDSquare", "3D Digital", "1:1 Square", ""},
                                           GpuCase{"ThreeDLandscape", "3D Digital", "16:9 Landscape", ""},
                                           GpuCase{"RetroPixelUpright", "Retro Pixel", "9:16 Portrait", ""},
                                           GpuCase{"RetroPixelSquare", "Retro Pixel", "1:1 Square", ""},
                                           GpuCase{"RetroPixelLandscape", "Retro Pixel", "16:9 Landscape", ""}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corvanta::app

// A layout's animation element in the exported file is what the paused preview shows at the same
// instant and size: its animation's frame where the animation is loaded, the "Animation"
// placeholder where it is missing or broken, with the element's fade, in the same box. A broken
// or missing document never fails the export.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

#include "common/review_png.h"
#include "common/sliding_bar_animation.h"
#include "compositor/canvas/overlay_canvas.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/lottie/canvas_player.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "export_fixture.h"

namespace corvanta::export_::job::testing {
namespace {

using compositor::layout::OverlayType;
constexpr double kClipSeconds = 2.0;
constexpr unsigned kSide = 256;  // both load the document at this size
constexpr double kLuma[3] = {0.299, 0.587, 0.114};

struct ElementCase {
    const char* name;
    int width, height;
    const char* animation;  // the element's animation id, none for an element without one
    bool timed;             // shown from 0.25 s with a half-second fade-in, at 80 %, played at 1.5x
    // The Cycling Default's own Animation switched on where it stands, among the layout's elements.
    bool cycling = false;
};

// "slide" is loaded, "broken" is a document the player refuses, "absent" is not among the sources.
const ElementCase kElementCases[] = {
    {"loaded_wide", 640, 360, "slide", false},
    {"loaded_upright", 360, 640, "slide", false},
    {"loaded_timed_square", 480, 480, "slide", true},
    {"broken_wide", 640, 360, "broken", false},
    {"absent_upright", 360, 640, "absent", false},
    {"unset_timed_wide", 640, 360, nullptr, true},
    {"cycling_loaded_upright", 360, 640, "slide", false, true},
    {"cycling_loaded_wide", 960, 540, "slide", false, true},
    {"cycling_absent_square", 480, 480, "absent", false, true},
};

std::vector<compositor::layout::OverlayElement> laid_out(const ElementCase& c) {
    auto elements = compositor::layout::overlay_layout::cycling_default_layout().elements;
    auto lottie =
        std::find_if(elements.begin(), elements.end(), [](const auto& e) { return e.overlay_type == OverlayType::Lottie; });
    if (!c.cycling || lottie == elements.end()) {
        auto e = compositor::layout::OverlayElement::create(OverlayType::Lottie);
        e.anchor = compositor::layout::Anchor::TopLeft;
        e.position = {0.1f, 0.12f};
        e.size.width = 0.4f;
        elements = {e};
        lottie = elements.begin();
    }
    auto& e = *lottie;
    e.visible = true;
    if (c.animation)
        e.lottie_config = compositor::layout::LottieConfig{c.animation, project::LottiePlaybackMode::Loop, 1.0f, 0.0};
    if (c.timed) {
        e.visibility_mode = compositor::layout::VisibilityMode::Timed;
        e.visibility_window = compositor::layout::VisibilityWindow{0.25, 1.9, 0.5f, 0.0f};
        e.opacity = 0.8f;
        if (e.lottie_config) e.lottie_config->speed = 1.5f;
    }
    return elements;
}

bool is_animation(const compositor::layout::OverlayElement& e) { return e.overlay_type == OverlayType::Lottie; }

// What the element covers: the square "slide" fitted into its box, else the placeholder's whole box.
std::size_t drawn_area(const ElementCase& c, const compositor::drawing::RectF& box) {
    if (c.animation && std::string_view(c.animation) == "slide") return std::size_t(std::pow(std::min(box.w, box.h), 2.0f));
    return std::size_t(box.w * box.h);
}

// "slide" and "broken", each loaded at `side` a side.
std::vector<AnimationSource> sources_at(unsigned side) {
    return {{"slide", std::make_shared<const std::string>(corvanta::testing::kSlidingBarAnimation), side, side},
            {"broken", std::make_shared<const std::string>("{\"v\":\"5.5.2\",\"layers\":"), side, side}};
}

// The paused preview at the file's size, holding what the editor loads.
void show_as_paused_preview(compositor::overlay::OverlayCanvas& canvas,
                            const std::vector<compositor::layout::OverlayElement>& elements,
                            const std::vector<AnimationSource>& sources, int W, int H) {
    canvas.layout.elements = elements;
    canvas.set_video_dimensions(W, H);
    canvas.set_file_frame(compositor::drawing::SizeF{float(W), float(H)});
    for (const auto& s : sources) (void)canvas.load_lottie_animation(s.key, *s.bytes, s.width, s.height);
}

// The paused preview's overlay drawn at the file's size, or none where no frame could be made.
std::optional<compositor::drawing::ExportFrame> preview_overlay(const compositor::overlay::OverlayCanvas& canvas, int W, int H) {
    auto overlay = compositor::drawing::ExportFrame::create(W, H);
    if (!overlay) return std::nullopt;
    compositor::overlay::render_canvas_overlays(canvas, *overlay, float(W), float(H), {}, std::nullopt);
    return std::move(*overlay);
}

// Headless, with the players and drawing routines the editor registers.
template <typename Case>
class DrawnAnimation : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        compositor::lottie::register_lottie_player();
        compositor::renders::register_readout_renders();
        compositor::renders::register_canvas_editing_routines();
    }
};

class AnimationElementExport : public DrawnAnimation<ElementCase> {};

TEST_P(AnimationElementExport, TheFileShowsWhatThePausedPreviewShowsAtTwoInstants) {
    const ElementCase& c = GetParam();
    const int W = c.width, H = c.height;
    const auto clip = make_clip(fmt::format("animation_element_{}x{}.mp4", W, H), W, H, kClipSeconds);
    const auto sources = sources_at(kSide);
    const auto elements = laid_out(c);
    const auto make = [&](const std::string& name, bool drawn) {
        ExportJob job = make_job({clip}, kClipSeconds, name);
        job.resolution = ExportResolution::custom(W, H);
        if (drawn) {
            job.overlay_elements = elements;
            job.animation_sources = sources;
        }
        return job;
    };
    ExportJob plain = make(fmt::format("animation_element_{}_plain.mp4", c.name), false);
    ExportJob drawn = make(fmt::format("animation_element_{}.mp4", c.name), true);
    ASSERT_TRUE(run_export(plain).result);
    const auto run = run_export(drawn);
    ASSERT_TRUE(run.result) << run.result.error().display();

    compositor::overlay::OverlayCanvas canvas(compositor::layout::OverlayLayout::empty());
    show_as_paused_preview(canvas, elements, sources, W, H);
    ASSERT_EQ(canvas.contains_lottie_source("slide"), true);
    ASSERT_EQ(canvas.contains_lottie_source("broken"), false);

    const auto& laid = *std::find_if(elements.begin(), elements.end(), is_animation);
    const auto box = canvas.element_rect(laid, float(W), float(H), float(W) / float(H));
    const auto area = drawn_area(c, box);
    std::vector<std::vector<std::uint8_t>> overlays;
    for (const double at : {0.5, 1.5}) {
        SCOPED_TRACE(fmt::format("at {} s", at));
        canvas.set_current_time(at);
        auto overlay = preview_overlay(canvas, W, H);
        ASSERT_TRUE(overlay);
        const auto px = overlay->pixels();
        // What the element draws: where the preview's picture changes with it switched off.
        compositor::overlay::OverlayCanvas off = canvas;
        for (auto& e : off.layout.elements)
            if (is_animation(e)) e.visible = false;
        auto without = preview_overlay(off, W, H);
        ASSERT_TRUE(without);
        const auto bare = without->pixels();
        const auto P = frame_rgb(plain.output_path, at);
        const auto E = frame_rgb(drawn.output_path, at);
        ASSERT_EQ(P.size(), std::size_t(W) * H * 3);
        ASSERT_EQ(E.size(), P.size());
        // Where the preview draws: the premultiplied overlay over the plain file's frame is what
        // the file holds there, up to what the encoder changes.
        std::vector<std::uint8_t> drawn_here(std::size_t(W) * H * 4);
        std::size_t inked = 0, unmatched = 0;
        double diff = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const std::uint8_t* o = px.data + std::size_t(y) * px.stride + std::size_t(x) * 4;
                if (o[3] < 24 || std::equal(o, o + 4, bare.data + std::size_t(y) * bare.stride + std::size_t(x) * 4)) continue;
                std::copy_n(o, 4, &drawn_here[(std::size_t(y) * W + x) * 4]);
                const std::size_t i = (std::size_t(y) * W + x) * 3;
                const double k = 1.0 - o[3] / 255.0;
                double d = 0, luma = 0;
                for (int ch = 0; ch < 3; ++ch) {
                    const double e = E[i + ch] - (o[2 - ch] + P[i + ch] * k);
                    d += std::abs(e);
                    luma += kLuma[ch] * e;
                }
                diff += d;
                // Its colours lose detail to the encoder's 4:2:0 chroma at the edges; its light does not.
                unmatched += std::abs(luma) > 24.0 ? 1 : 0;
                ++inked;
            }
        // For a person to look at: the preview over the plain frame, beside the file's frame.
        if (const auto path = corvanta::testing::review_png_path(fmt::format("animation_element_{}_{}.png", c.name, at))) {
            std::vector<std::uint8_t> both(std::size_t(W) * 2 * H * 4, 255);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const std::size_t i = (std::size_t(y) * W + x) * 3;
                    const std::uint8_t* o = px.data + std::size_t(y) * px.stride + std::size_t(x) * 4;
                    for (int ch = 0; ch < 3; ++ch) {
                        both[(std::size_t(y) * W * 2 + x) * 4 + ch] =
                            std::uint8_t(std::lround(o[2 - ch] + P[i + ch] * (1.0 - o[3] / 255.0)));
                        both[(std::size_t(y) * W * 2 + W + x) * 4 + ch] = E[i + ch];
                    }
                }
            corvanta::testing::write_premultiplied_png(*path, both, W * 2, H);
            fmt::print("{} at {} s: {} inked, mean difference {:.2f}, {} unmatched\n", c.name, at, inked,
                       diff / double(inked) / 3.0, unmatched);
        }
        overlays.push_back(std::move(drawn_here));
        ASSERT_GT(inked, area / 2) << "the preview draws the element";
        // An element missing from the file, or another frame of it, differs by far more.
        EXPECT_LT(diff / double(inked) / 3.0, 10.0);
        EXPECT_LE(unmatched, 12 + inked / 200);
    }
    // Two instants of a loaded animation are two pictures; the placeholder stands still.
    const auto changed = [&] {
        std::size_t n = 0;
        for (std::size_t i = 0; i < overlays[0].size(); ++i) n += std::abs(int(overlays[0][i]) - int(overlays[1][i])) > 40;
        return n;
    }();
    if (c.animation && std::string_view(c.animation) == "slide") {
        EXPECT_GT(changed, area / 10);
    } else if (!c.timed) {
        EXPECT_EQ(changed, 0u);
    }
}

// The overlay-only file holds the overlay itself: its pixels are the paused preview's, alpha and all.
TEST_P(AnimationElementExport, TheOverlayOnlyFileHoldsThePausedPreviewsPixels) {
    const ElementCase& c = GetParam();
    const int W = c.width, H = c.height;
    // The overlay-only export loads its documents at the editor's size.
    constexpr unsigned kEditorSide = 1024;
    const auto sources = sources_at(kEditorSide);
    const auto elements = laid_out(c);
    const auto clip = make_clip(fmt::format("animation_element_{}x{}.mp4", W, H), W, H, kClipSeconds);
    ExportJob job = make_job({clip}, kClipSeconds, fmt::format("animation_element_{}.mov", c.name));
    job.overlay_only = true;
    job.format = ExportFormat::OverlayOnlyProRes4444;
    job.overlay_fps = 30.0;
    job.resolution = ExportResolution::custom(W, H);
    job.overlay_elements = elements;
    job.animation_sources = sources;
    const auto exported = run_export(job);
    ASSERT_TRUE(exported.result) << exported.result.error().display();

    compositor::overlay::OverlayCanvas canvas(compositor::layout::OverlayLayout::empty());
    show_as_paused_preview(canvas, elements, sources, W, H);
    const auto& laid = *std::find_if(elements.begin(), elements.end(), is_animation);
    const auto box = canvas.element_rect(laid, float(W), float(H), float(W) / float(H));
    for (const double at : {0.5, 1.5}) {
        SCOPED_TRACE(fmt::format("at {} s", at));
        canvas.set_current_time(at);
        auto overlay = preview_overlay(canvas, W, H);
        ASSERT_TRUE(overlay);
        const auto px = overlay->pixels();
        const std::string file = run({"ffmpeg", "-v", "error", "-ss", fmt::format("{}", at), "-i", job.output_path.string(),
                                      "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgba", "-"});
        ASSERT_EQ(file.size(), std::size_t(W) * H * 4);
        // Premultiplied both, over the element's box and a margin around it.
        std::size_t inked = 0, unmatched = 0;
        const int x0 = std::max(0, int(box.x) - 8), x1 = std::min(W, int(box.x + box.w) + 8);
        const int y0 = std::max(0, int(box.y) - 8), y1 = std::min(H, int(box.y + box.h) + 8);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint8_t* o = px.data + std::size_t(y) * px.stride + std::size_t(x) * 4;
                const auto* f = reinterpret_cast<const std::uint8_t*>(&file[(std::size_t(y) * W + x) * 4]);
                int most = std::abs(int(o[3]) - int(f[3]));
                for (int ch = 0; ch < 3; ++ch) most = std::max(most, std::abs(int(o[2 - ch]) - f[ch] * f[3] / 255));
                inked += o[3] >= 24 ? 1 : 0;
                unmatched += most > 4 ? 1 : 0;
            }
        ASSERT_GT(inked, drawn_area(c, box) / 2) << "the preview draws the element";
        EXPECT_LE(unmatched, 12 + inked / 200);
    }
}

// A white disc on nothing, in a document of the given size: drawn at the document's own shape it
// comes out as round as it is, its width over its height the document's.
std::string disc_document(int w, int h) {
    return fmt::format(
        R"({{"v":"5.5.2","fr":30,"ip":0,"op":60,"w":{0},"h":{1},"nm":"disc","ddd":0,"assets":[],"layers":[)"
        R"({{"ddd":0,"ind":1,"ty":4,"nm":"disc","sr":1,"ip":0,"op":60,"st":0,"ao":0,"bm":0,)"
        R"("ks":{{"o":{{"a":0,"k":100}},"r":{{"a":0,"k":0}},"a":{{"a":0,"k":[0,0,0]}},"s":{{"a":0,"k":[100,100,100]}},)"
        R"("p":{{"a":0,"k":[{2},{3},0]}}}},"shapes":[{{"ty":"el","d":1,"nm":"e","s":{{"a":0,"k":[{0},{1}]}},"p":{{"a":0,"k":[0,0]}}}},)"
        R"({{"ty":"fl","nm":"white","c":{{"a":0,"k":[1,1,1,1]}},"o":{{"a":0,"k":100}},"r":1}}]}}]}})",
        w, h, w / 2.0, h / 2.0);
}

struct ShapeCase {
    const char* name;
    int width, height;
    int document_w, document_h;
    std::optional<std::pair<float, float>> box;  // the element's width and height over the frame's where set
    bool cycling = false;                        // the Cycling Default's own Animation, where it stands
};

const ShapeCase kShapeCases[] = {
    {"wide_box_wide_file", 640, 360, 100, 100, std::nullopt},
    {"wide_box_upright_file", 360, 640, 100, 100, std::nullopt},
    {"wide_box_square_file", 1080, 1080, 100, 100, std::nullopt},
    {"upright_box", 960, 540, 100, 100, std::pair{0.1f, 0.5f}},
    {"wide_document_upright_box", 640, 360, 200, 100, std::pair{0.1f, 0.4f}},
    {"wide_document_wide_box", 1920, 1080, 200, 100, std::nullopt},
    {"cycling_default_small_file", 960, 540, 100, 100, std::nullopt, true},
    {"cycling_default_upright_file", 1080, 1920, 100, 100, std::nullopt, true},
};

struct Ink {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    void add(int x, int y) { x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1); }
    [[nodiscard]] bool empty() const { return x1 < 0; }
    [[nodiscard]] double w() const { return x1 - x0; }
    [[nodiscard]] double h() const { return y1 - y0; }
    [[nodiscard]] double cx() const { return (x0 + x1) / 2.0; }
    [[nodiscard]] double cy() const { return (y0 + y1) / 2.0; }
};

class AnimationShape : public DrawnAnimation<ShapeCase> {};

// The animation keeps its document's shape in the element's box, fitted and centred, in the paused
// preview and in the file alike: stretched over the box, a disc came out a flat ellipse.
TEST_P(AnimationShape, TheDocumentKeepsItsShapeFittedAndCentredInTheBox) {
    const ShapeCase& c = GetParam();
    const int W = c.width, H = c.height;
    const ElementCase as_element{c.name, W, H, "disc", false, c.cycling};
    auto elements = laid_out(as_element);
    auto& laid = *std::find_if(elements.begin(), elements.end(), is_animation);
    if (c.box) laid.size = {c.box->first, c.box->second};
    const std::vector<AnimationSource> sources{
        {"disc", std::make_shared<const std::string>(disc_document(c.document_w, c.document_h)), 1024, 1024}};
    const auto clip = make_black_clip(fmt::format("animation_shape_{}x{}.mp4", W, H), W, H, 1.0);
    ExportJob job = make_job({clip}, 1.0, fmt::format("animation_shape_{}.mp4", c.name));
    job.resolution = ExportResolution::custom(W, H);
    job.overlay_elements = elements;
    job.animation_sources = sources;
    const auto run = run_export(job);
    ASSERT_TRUE(run.result) << run.result.error().display();

    compositor::overlay::OverlayCanvas canvas(compositor::layout::OverlayLayout::empty());
    show_as_paused_preview(canvas, elements, sources, W, H);
    ASSERT_TRUE(canvas.contains_lottie_source("disc"));
    const auto box = canvas.element_rect(laid, float(W), float(H), float(W) / float(H));
    canvas.set_current_time(0.5);
    auto overlay = preview_overlay(canvas, W, H);
    ASSERT_TRUE(overlay);
    const auto px = overlay->pixels();
    const auto E = frame_rgb(job.output_path, 0.5);
    ASSERT_EQ(E.size(), std::size_t(W) * H * 3);
    // Only the disc is white: what else the layout draws around it is left out by its colour.
    Ink preview, file;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::uint8_t* o = px.data + std::size_t(y) * px.stride + std::size_t(x) * 4;
            if (x >= box.x - 1 && x < box.x + box.w + 1 && y >= box.y - 1 && y < box.y + box.h + 1) {
                if (o[3] >= 128 && std::min({o[0], o[1], o[2]}) >= 128) preview.add(x, y);
                const std::uint8_t* f = &E[(std::size_t(y) * W + x) * 3];
                if (std::min({f[0], f[1], f[2]}) >= 128) file.add(x, y);
            }
        }
    // For a person to look at: the preview beside the file's frame.
    if (const auto path = corvanta::testing::review_png_path(fmt::format("animation_shape_{}.png", c.name))) {
        std::vector<std::uint8_t> both(std::size_t(W) * 2 * H * 4, 255);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const std::uint8_t* o = px.data + std::size_t(y) * px.stride + std::size_t(x) * 4;
                for (int ch = 0; ch < 3; ++ch) {
                    both[(std::size_t(y) * W * 2 + x) * 4 + ch] = o[2 - ch];
                    both[(std::size_t(y) * W * 2 + W + x) * 4 + ch] = E[(std::size_t(y) * W + x) * 3 + ch];
                }
            }
        corvanta::testing::write_premultiplied_png(*path, both, W * 2, H);
    }
    const double fit = std::min(box.w / c.document_w, box.h / c.document_h);
    const double want_w = c.document_w * fit, want_h = c.document_h * fit;
    for (const auto& [what, ink] : {std::pair{"preview", preview}, std::pair{"file", file}}) {
        SCOPED_TRACE(fmt::format("{}: box {}x{} at {},{}; disc {}x{} at {},{}", what, box.w, box.h, box.x, box.y, ink.w(),
                                 ink.h(), ink.x0, ink.y0));
        ASSERT_FALSE(ink.empty());
        // Its shape: a disc stays round, a 2:1 ellipse stays 2:1, within a pixel or two of edge.
        const double slack = 2.0 + 0.03 * std::max(want_w, want_h);
        EXPECT_NEAR(ink.w(), want_w, slack);
        EXPECT_NEAR(ink.h(), want_h, slack);
        // Centred in the box.
        EXPECT_NEAR(ink.cx(), box.x + box.w / 2, 1.5);
        EXPECT_NEAR(ink.cy(), box.y + box.h / 2, 1.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Elements, AnimationShape, ::testing::ValuesIn(kShapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Elements, AnimationElementExport, ::testing::ValuesIn(kElementCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta::export_::job::testing

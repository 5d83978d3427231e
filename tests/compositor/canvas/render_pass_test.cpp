#include "compositor/canvas/render_pass.h"

#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

#include "canvas_fixtures.h"
#include "compositor/canvas/canvas_layers.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/op_finders.h"
#include "compositor/drawing/recording_frame.h"
#include "core/log.h"

namespace corvanta::compositor::overlay {
namespace {

using drawing::RecordingFrame;
using layout::OverlayType;
using testing::canvas_with;
using testing::element;
using testing::CapturingSink;
using testing::LoggedEvent;

// One drawn element as the registered render saw it.
struct Drawn {
    // Position in the canvas's element list, found by address in the registered render.
    std::size_t index;
    drawing::RectF rect;
    // The element's own opacity already multiplied by its visibility fade.
    float opacity;
    drawing::RectF grown;  // the rect grown by half where it stands, as a widget too small for its texts grows
};

class RenderPassTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears routines that an earlier test may have registered, and the counter that decides
        // when a skipped element is logged. A leftover count would move the logging point.
        overlay_routines_mut() = OverlayRoutines{};
        reset_render_skip_count();
        sink = std::make_shared<CapturingSink>();
        log::uninstall_sink();
        ASSERT_TRUE(log::install_sink(sink));
        // Every kind draws one fill of its rectangle at its opacity and reports the element.
        for (std::size_t k = 0; k < layout::kOverlayTypeCount; ++k) {
            // Registers through layout::overlay_type_at, so a newly added kind is covered without
            // a change here.
            register_element_render(layout::overlay_type_at(k), [this](const ElementRenderArgs& a) {
                // The render is also called for the casing pass. Returning early keeps each
                // element to one Drawn entry and one fill per pass, on which the counts in the
                // tests depend.
                if (drawing::casing_pass(a.frame)) return;
                // The search compares addresses, so it needs the pass to hand over a reference
                // into this canvas's own list. A copied element would never match.
                std::size_t index = 0;
                while (&a.canvas.layout.elements[index] != &a.element) ++index;
                drawn.push_back({index, a.rect, a.opacity, drawing::grown_within(a.frame, a.rect, 1.5f)});
                // Three corners give a triangle that covers the top-left half of the rectangle, so
                // a pixel test has to sample near that corner.
                a.frame.fill(drawing::PathBuilder{}
                                 .move_to({a.rect.x, a.rect.y})
                                 .line_to({a.rect.x + a.rect.w, a.rect.y})
                                 .line_to({a.rect.x, a.rect.y + a.rect.h})
                                 .close()
                                 .build(),
                             drawing::times_alpha({1, 1, 1, 1}, a.opacity));
            });
        }
        // These three routines only count their calls. The clip routine also keeps the chrome flag
        // it was given last.
        overlay_routines_mut().render_selection_decoration =
            [this](const OverlayCanvas&, drawing::DrawTarget&, const drawing::RectF&, const ElementId&, bool,
                   const CanvasInteractionState&, const OverlayTextContext&) { ++decorations; };
        overlay_routines_mut().render_animation_clips = [this](const OverlayCanvas&, drawing::DrawTarget&, const drawing::RectF&,
                                                               const CanvasInteractionState&, bool chrome,
                                                               const OverlayTextContext&) {
            ++clip_passes;
            last_clip_chrome = chrome;
        };
        overlay_routines_mut().draw_snap_guides = [this](const OverlayCanvas&, drawing::DrawTarget&, const drawing::RectF&,
                                                         const CanvasInteractionState&) { ++guides; };
    }
    void TearDown() override {
        log::uninstall_sink();
        // The registered lambdas capture this fixture, so they must be gone before it is
        // destroyed.
        overlay_routines_mut() = OverlayRoutines{};
    }

    // A drag in progress is what makes the full pass draw snap guides. The id is random and
    // matches no element.
    static CanvasInteractionState dragging_state() {
        CanvasInteractionState s;
        s.dragging = ElementDrag{telemetry::Uuid::new_v4(), {}, {}};
        return s;
    }

    void pass(const OverlayCanvas& c, std::optional<ElementRange> range = std::nullopt, float w = 1920, float h = 1080,
              CanvasInteractionState interaction = {}) {
        // Only the drawn list and the frame start fresh. The decoration, clip and guide counters
        // run on through the whole test, so a second check sees the total.
        drawn.clear();
        frame.clear();
        render_canvas_overlays(c, frame, w, h, interaction, range);
    }

    std::shared_ptr<CapturingSink> sink;
    RecordingFrame frame;
    std::vector<Drawn> drawn;
    int decorations = 0;
    int clip_passes = 0;
    int guides = 0;
    bool last_clip_chrome = false;
};

// The window runs from start to end, with the fade-in after the start and the fade-out after the
// end.
layout::OverlayElement timed(double start, double end, float fade_in, float fade_out, float opacity = 1.0f) {
    auto e = element(OverlayType::Clock);
    e.visibility_mode = layout::VisibilityMode::Timed;
    e.visibility_window = layout::VisibilityWindow{start, end, fade_in, fade_out};
    e.opacity = opacity;
    return e;
}

TEST_F(RenderPassTest, VisibilityWindowFadesScaleTheDrawnAlpha) {
    OverlayCanvas c = canvas_with({timed(10, 20, 2, 2, 0.8f)});
    struct Case {
        double t;
        float factor;
    };
    // The fades follow a cubic curve. One second into the 2 second fade-in, half is left: 1 -
    // 0.5^3 = 0.875. At 20.5 a quarter of the fade-out has passed: 0.75^3 = 0.421875, and at 21.0
    // it is 0.5^3 = 0.125. The element is thus still visible after its end at 20, until 22.
    const Case cases[] = {{9.99, 0.0f}, {11.0, 0.875f}, {15.0, 1.0f}, {20.5, 0.421875f}, {21.0, 0.125f}, {22.0, 0.0f}};
    for (const auto& k : cases) {
        EXPECT_NEAR(visibility_factor(c.layout.elements[0], k.t), k.factor, 1e-6f) << k.t;
        c.current_time = k.t;
        pass(c);
        // With a factor of zero the render is not called at all, rather than being called with
        // zero opacity.
        if (k.factor == 0.0f) {
            EXPECT_TRUE(drawn.empty()) << k.t;
            continue;
        }
        ASSERT_EQ(drawn.size(), 1u) << k.t;
        // The fade multiplies the element's own opacity: at 11.0 that is 0.8 * 0.875 = 0.7.
        EXPECT_NEAR(drawn[0].opacity, 0.8f * k.factor, 1e-6f);
        const auto fills = frame.ops_of<drawing::FillOp>();
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_NEAR(fills[0].colour.a, 0.8f * k.factor, 1e-6f);
    }
}

TEST_F(RenderPassTest, VisibilityModes) {
    auto hidden = element(OverlayType::Clock);
    hidden.visibility_mode = layout::VisibilityMode::Hidden;
    auto open_timed = element(OverlayType::Clock);
    open_timed.visibility_mode = layout::VisibilityMode::Timed;
    open_timed.opacity = 0.5f;
    auto switched_off = element(OverlayType::Clock);
    switched_off.visible = false;
    // Only the middle one may draw. A timed element without a window has no bounds, so it shows
    // even at a time of 1e6, at its plain opacity of 0.5. Hidden mode and the visible flag each
    // suppress an element by themselves.
    OverlayCanvas c = canvas_with({hidden, open_timed, switched_off});
    c.current_time = 1e6;
    pass(c);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].index, 1u);
    EXPECT_FLOAT_EQ(drawn[0].opacity, 0.5f);
}

TEST_F(RenderPassTest, OpacityZeroLogsTheDivergenceOncePerSixHundredSkips) {
    auto ghost = element(OverlayType::Power);
    ghost.opacity = 0.0f;
    OverlayCanvas c = canvas_with({ghost});
    c.current_time = 12.5;
    // An element that is marked visible but has zero opacity counts as a skip, and the first skip
    // is logged at once.
    pass(c);
    EXPECT_TRUE(drawn.empty());
    ASSERT_EQ(sink->count("overlay_visibility_debug"), 1u);
    const LoggedEvent& e = sink->events.front();
    EXPECT_EQ(e.level, log::Level::Warn);
    EXPECT_EQ(e.message, "RENDER SKIPPED despite visible=true — eye/render divergence");
    const std::vector<std::pair<std::string, std::string>> fields = {{"overlay", "power"},    {"visible", "true"},
                                                                     {"opacity", "0"},        {"visibility_mode", "always_on"},
                                                                     {"has_window", "false"}, {"current_time", "12.5"}};
    // The fields are compared as a list, so their order and text form count as well as their
    // values.
    EXPECT_EQ(e.fields, fields);

    // After these the counter stands at 600 with no further message. Messages come at skips 1, 601
    // and so on, which keeps a pass that runs for every frame from flooding the log.
    for (int i = 0; i < 599; ++i) pass(c);
    EXPECT_EQ(sink->count("overlay_visibility_debug"), 1u);
    pass(c);  // the 601st skip
    EXPECT_EQ(sink->count("overlay_visibility_debug"), 2u);
    EXPECT_EQ(render_skip_count(), 601u);
}

TEST_F(RenderPassTest, TinyCanvasDrawsAndLogsNothing) {
    auto ghost = element(OverlayType::Power);
    ghost.opacity = 0.0f;
    OverlayCanvas c = canvas_with({element(OverlayType::Clock), ghost});
    c.aspect_ratio = 3;
    // A width of 9 is under the limit, so the pass returns before it looks at the elements. The
    // zero-opacity one is therefore neither counted nor logged.
    pass(c, std::nullopt, 9, 1080);
    EXPECT_TRUE(frame.ops().empty());
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(clip_passes, 0);
    EXPECT_TRUE(sink->events.empty());
    EXPECT_EQ(render_skip_count(), 0u);
    // A video picture under 10 px high in a wide canvas draws nothing either.
    pass(c, std::nullopt, 1000, 5.5f);
    EXPECT_TRUE(frame.ops().empty());
}

TEST_F(RenderPassTest, VideoRectangleLetterboxes) {
    OverlayCanvas c(layout::OverlayLayout::empty());
    // A 16:9 picture 1000 wide is 562.5 high, which leaves (1000 - 562.5) / 2 = 218.75 above and
    // below.
    const drawing::RectF expected{0, 218.75f, 1000, 562.5f};
    // A missing, zero, negative or infinite aspect is treated as 16:9, so all five inputs give the
    // same rectangle.
    for (std::optional<float> a : {std::optional<float>{}, std::optional<float>{16.0f / 9.0f}, std::optional<float>{0.0f},
                                   std::optional<float>{-2.0f}, std::optional<float>{INFINITY}}) {
        c.video_aspect = a;
        const auto r = c.video_rect(1000, 1000);
        EXPECT_FLOAT_EQ(r.x, expected.x);
        EXPECT_NEAR(r.y, expected.y, 1e-3f);
        EXPECT_FLOAT_EQ(r.w, expected.w);
        EXPECT_NEAR(r.h, expected.h, 1e-3f);
    }
    c.video_aspect = 0.5f;
    // At an aspect of 0.5 the height sets the size: 500 wide, with 250 on each side. A negative
    // canvas width gives an empty rectangle instead of a negative one.
    EXPECT_EQ(c.video_rect(1000, 1000), (drawing::RectF{250, 0, 500, 1000}));
    EXPECT_EQ(c.video_rect(-5, 1000), (drawing::RectF{0, 0, 0, 0}));
}

TEST_F(RenderPassTest, ARunDrawsOnlyItsElementsAndNoChrome) {
    OverlayCanvas c = canvas_with({element(OverlayType::Clock), element(OverlayType::Clock), element(OverlayType::Clock),
                                   element(OverlayType::Clock), element(OverlayType::Clock), element(OverlayType::Clock)});
    c.overlay_edit_mode = true;
    c.aspect_ratio = 2;
    // The range is half open, so 3 to 5 draws elements 3 and 4. Edit mode, an output aspect and a
    // drag are all on, which shows that a run leaves out the mask and the chrome even when all
    // their conditions are met.
    pass(c, ElementRange{3, 5}, 1920, 1080, dragging_state());
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].index, 3u);
    EXPECT_EQ(drawn[1].index, 4u);
    EXPECT_EQ(frame.ops_of<drawing::FillOp>().size(), 2u);  // no aspect mask
    EXPECT_EQ(frame.ops_of<drawing::StrokeOp>().size(), 0u);
    EXPECT_EQ(decorations, 0);
    EXPECT_EQ(clip_passes, 0);
    EXPECT_EQ(guides, 0);

    // The full pass draws the mask, every element, decorations, clips and guides.
    pass(c, std::nullopt, 1920, 1080, dragging_state());
    // The counters were still zero after the run, so these totals belong to the full pass alone.
    EXPECT_EQ(drawn.size(), 6u);
    EXPECT_EQ(decorations, 6);
    EXPECT_EQ(clip_passes, 1);
    EXPECT_TRUE(last_clip_chrome);
    EXPECT_EQ(guides, 1);
    EXPECT_EQ(frame.ops_of<drawing::StrokeOp>().size(), 1u);  // the crop outline
}

TEST_F(RenderPassTest, SideGaugeElementsAndSegmentsAndSpeedTrailSkipTheCanvas) {
    auto side_speed = element(OverlayType::SpeedGauge);
    side_speed.style_override = style::StyleOverride{style::AngularSideGaugeLook{}};
    auto styled_speed = element(OverlayType::SpeedGauge);
    styled_speed.style_override = style::StyleOverride{style::SpeedometerStyle::Cyberpunk};
    // Of the four, only the second draws at first. The side gauge look takes the first off this
    // canvas, segment progress needs has_segments, and the speed trail is left out in both passes.
    // A style override alone does not exclude a speed gauge.
    OverlayCanvas c =
        canvas_with({side_speed, styled_speed, element(OverlayType::SegmentProgress), element(OverlayType::SpeedTrail)});
    pass(c);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].index, 1u);
    // Written directly, which is enough here because the pass draws without using a cache.
    c.has_segments = true;
    pass(c);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].index, 2u);

    // In edit mode the side gauge defers the chrome: no decorations here, clips without chrome;
    // the interaction layer still decorates every drawable element, the side gauge included.
    c.overlay_edit_mode = true;
    pass(c, std::nullopt, 1920, 1080, dragging_state());
    EXPECT_EQ(decorations, 0);
    EXPECT_FALSE(last_clip_chrome);
    EXPECT_EQ(guides, 0);
    std::vector<std::uint8_t> pixels(200 * 100 * 4);
    // Stride 800 is 200 pixels of 4 bytes, and the scale of 1 makes the logical size equal to the
    // pixel size.
    ASSERT_EQ(draw_interaction_layer(c, {}, {pixels.data(), 200, 100, 800, 1.0f, 200, 100}), LayerResult::Drawn);
    // All four count, the speed trail included. The pass above added none, so the total comes from
    // this layer.
    EXPECT_EQ(decorations, 4);
}

TEST_F(RenderPassTest, ExportPreviewCullsOnlyElementsOutsideTheCanvas) {
    // The first lies wholly left of the frame. The second starts at 0.15, which in the 16:9
    // picture would be in the margin cut off by a square crop, since that crop begins at 0.21875.
    // It must not be culled for that.
    auto outside = element(OverlayType::Clock, -0.6f, 0.1f, 0.2f);
    auto margin = element(OverlayType::Clock, 0.15f, 0.1f, 0.2f);
    OverlayCanvas c = canvas_with({outside, margin});
    c.video_aspect = 16.0f / 9.0f;
    c.export_preview = true;
    c.aspect_ratio = 3;  // 1:1 crop of a 16:9 picture
    pass(c, std::nullopt, 1000, 1000);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].index, 1u);
    EXPECT_FLOAT_EQ(drawn[0].rect.x, 150.0f);  // laid out in the square frame, as the export does

    // Without an output aspect nothing is culled, so the element outside is rendered too.
    c.aspect_ratio = 0;
    pass(c, std::nullopt, 1000, 1000);
    EXPECT_EQ(drawn.size(), 2u);
}

// At an output aspect the elements are laid out in the export's frame: in the editor the window
// of the video the export keeps, in the export dialog's preview a frame of that aspect. Each
// rectangle is then the export's own (in its 1080 x 1920 frame), scaled to where that frame is shown.
TEST_F(RenderPassTest, AtAnOutputAspectTheElementsAreLaidOutInTheExportsFrame) {
    auto low = element(OverlayType::HeartRate, 0.05f, 0.8f, 0.3f);
    low.anchor = layout::Anchor::BottomRight;
    const auto top = element(OverlayType::Clock, 0.1f, 0.05f, 0.4f);
    struct Case {
        const char* name;
        bool export_preview;
        float w, h;
        drawing::RectF frame;  // where the export's frame is shown
    };
    // In a picture 1600 by 900 the 9:16 window is 900 * 9 / 16 = 506.25 wide and starts at (1600 -
    // 506.25) / 2 = 546.875. The tall canvas puts the same picture 450 lower. The preview box
    // already has the output's shape, so the frame fills it.
    const Case cases[] = {
        {"editor, 9:16 window of a 16:9 picture", false, 1600, 900, {546.875f, 0, 506.25f, 900}},
        {"editor, picture letterboxed in a tall canvas", false, 1600, 1800, {546.875f, 450, 506.25f, 900}},
        {"export dialog's portrait box", true, 157.5f, 280, {0, 0, 157.5f, 280}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OverlayCanvas canvas = canvas_with({low, top});
        canvas.video_aspect = 16.0f / 9.0f;
        canvas.aspect_ratio = 2;  // 9:16
        canvas.export_preview = c.export_preview;
        pass(canvas, std::nullopt, c.w, c.h);
        ASSERT_EQ(drawn.size(), 2u);
        // One factor serves both axes because the shown frame has the shape of 1080 by 1920. For
        // the editor it is 900 / 1920 = 0.46875.
        const float k = c.frame.h / 1920.0f;
        for (std::size_t i = 0; i < 2; ++i) {
            const auto& e = canvas.layout.elements[i];
            // The expected rectangle is worked out at export size first, then scaled and shifted,
            // so a layout that depended on the size of the canvas would show up as a difference.
            const drawing::RectF in_export =
                e.pixel_rect(1080, 1920, canvas.element_speedometer_style(e), canvas.resolve_element_style(e));
            EXPECT_NEAR(drawn[i].rect.x, c.frame.x + in_export.x * k, 0.01f) << i;
            EXPECT_NEAR(drawn[i].rect.y, c.frame.y + in_export.y * k, 0.01f) << i;
            EXPECT_NEAR(drawn[i].rect.w, in_export.w * k, 0.01f) << i;
            EXPECT_NEAR(drawn[i].rect.h, in_export.h * k, 0.01f) << i;
            // A widget that grows keeps its place in the export's frame, not in the canvas around it.
            const auto grown = drawing::grown_within(RecordingFrame({1080, 1920}), in_export, 1.5f);
            EXPECT_NEAR(drawn[i].grown.x, c.frame.x + grown.x * k, 0.01f) << i;
            EXPECT_NEAR(drawn[i].grown.y, c.frame.y + grown.y * k, 0.01f) << i;
            EXPECT_NEAR(drawn[i].grown.w, grown.w * k, 0.01f) << i;
        }
        // layout_rect must report the same frame that the pass used for its elements.
        EXPECT_EQ(canvas.layout_rect(c.w, c.h), c.frame);
    }
}

TEST_F(RenderPassTest, AspectMaskShadesTheMarginsOfTheCrop) {
    OverlayCanvas c(layout::OverlayLayout::empty());
    c.aspect_ratio = 3;
    // The square crop is 900 wide in a picture 1600 wide. Focus 0 puts it at the left edge, so
    // there is a single margin, 700 wide, on the right.
    c.crop_focus = {0.0f, 0.5f};
    RecordingFrame f;
    draw_aspect_mask(c, f, {0, 0, 1600, 900});
    const auto fills = f.ops_of<drawing::FillOp>();
    ASSERT_EQ(fills.size(), 1u);  // the crop sits at the left: only the right margin
    EXPECT_EQ(fills[0].colour, (drawing::Rgba{0, 0, 0, 0.8f}));
    const auto strokes = f.ops_of<drawing::StrokeOp>();
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].stroke.colour, (drawing::Rgba{1, 1, 1, 0.5f}));
    EXPECT_FLOAT_EQ(strokes[0].stroke.width, 1.5f);

    c.crop_focus = {0.5f, 0.5f};
    c.aspect_ratio = 2;
    RecordingFrame g;
    draw_aspect_mask(c, g, {0, 0, 1600, 900});
    // With the focus in the middle, the 9:16 crop leaves a margin of 546.875 on both sides, hence
    // two fills.
    EXPECT_EQ(g.ops_of<drawing::FillOp>().size(), 2u);
    c.aspect_ratio = 1;  // equal to the picture: nothing to shade
    RecordingFrame h;
    draw_aspect_mask(c, h, {0, 0, 1600, 900});
    EXPECT_EQ(h.ops_of<drawing::FillOp>().size(), 0u);
    // The outline is drawn even when the crop equals the picture and no margin is left.
    EXPECT_EQ(h.ops_of<drawing::StrokeOp>().size(), 1u);
}

TEST_F(RenderPassTest, LottieElementTimeAndPlaceholder) {
    testing::FakeLottieLoader loader;
    int placeholders = 0;
    overlay_routines_mut().draw_lottie_placeholder = [&](drawing::DrawTarget&, const drawing::RectF&, float,
                                                         const OverlayTextContext&) { ++placeholders; };
    auto lottie = element(OverlayType::Lottie);
    // The playback speed is 2 and the time offset starts at 0. With the window below, the
    // animation clock starts at 5 - 1 = 4.
    lottie.lottie_config = layout::LottieConfig{"confetti", layout::LottiePlaybackMode::PingPong, 2.0f, 0.0};
    lottie.visibility_mode = layout::VisibilityMode::Timed;
    lottie.visibility_window = layout::VisibilityWindow{5.0, 10.0, 1.0f, 1.0f};
    OverlayCanvas c = canvas_with({lottie});

    c.current_time = 7.0;
    pass(c);
    EXPECT_EQ(placeholders, 1);  // not loaded yet
    ASSERT_TRUE(c.load_lottie_animation("confetti", "{}", 1024, 1024));

    struct Case {
        double now;
        double time_offset;
        double expected;
    };
    // Animation time max(0, t - (s - i)) + offset, times the speed; at s itself the fade-in
    // has not begun, so the first drawn frames are already i seconds in.
    const Case cases[] = {{5.5, 0.0, 3.0}, {7.0, 0.0, 6.0}, {7.0, 2.0, 10.0}};
    for (const auto& k : cases) {
        c.layout.elements[0].lottie_config->time_offset = k.time_offset;
        c.current_time = k.now;
        pass(c);
        EXPECT_DOUBLE_EQ(loader.last->last_time, k.expected);
        EXPECT_EQ(loader.last->last_mode, 4);
        const auto images = frame.ops_of<drawing::ImageOp>();
        ASSERT_EQ(images.size(), 1u);
        // The picture fills the element's whole rectangle in the full 1920 by 1080 canvas.
        EXPECT_EQ(images[0].dst, c.element_rect(c.layout.elements[0], 1920, 1080, kDefaultVideoAspect));
        EXPECT_EQ(images[0].format, drawing::PixelFormat::Bgra8Premultiplied);
    }
    // Before the window the element is invisible; the animation clock starts at s - i.
    EXPECT_DOUBLE_EQ(visibility_factor(c.layout.elements[0], 4.5), 0.0);

    // An element that names no animation gets the placeholder as well, although the loaded one is
    // still registered. The current time is still 7, so the element itself is visible.
    c.layout.elements[0].lottie_config->animation_id.clear();
    pass(c);
    EXPECT_EQ(placeholders, 2);
}

TEST_F(RenderPassTest, FormatWholeSeconds) {
    struct Case {
        double s;
        const char* text;
    };
    // Seconds are rounded before they are split, so 59.6 carries into 1:00 and 3599.5 into 1:00:00
    // instead of showing 60 seconds. Hours appear from 3600 on, and the minutes then take two
    // digits: 3725 is 1 hour, 2 minutes and 5 seconds. Negative and NaN input both read as zero.
    const Case cases[] = {{-3, "0:00"},        {NAN, "0:00"},     {59.6, "1:00"}, {3599.4, "59:59"},
                          {3599.5, "1:00:00"}, {3725, "1:02:05"}, {0.49, "0:00"}, {600, "10:00"}};
    for (const auto& k : cases) EXPECT_EQ(format_whole_seconds(k.s), k.text) << k.s;
}

TEST_F(RenderPassTest, PassContextCarriesTheThemeFont) {
    OverlayCanvas c(layout::OverlayLayout::empty());
    // With no custom family set, the context carries no font.
    EXPECT_FALSE(pass_text_context(c).font);
    c.styles.custom_font_family = "Orbitron";
    c.styles.custom_font_weight = 640;
    c.styles.minimal_text.preset_id = "neon";
    const auto ctx = pass_text_context(c);
    ASSERT_TRUE(ctx.font);
    // The family is held as a string_view, which owns no characters, so the string behind it has
    // to outlive the context.
    EXPECT_EQ(std::get<std::string_view>(ctx.font->family), "Orbitron");
    EXPECT_EQ(ctx.font->weight, drawing::FontWeight::SemiBold);
    EXPECT_EQ(ctx.text_theme->preset_id, "neon");

    struct Case {
        std::optional<std::uint16_t> w;
        drawing::FontWeight expected;
    };
    using W = drawing::FontWeight;
    // Weights go to the nearest hundred, with the middle rounding up: 149 gives 100, 150 gives
    // 200, and 640 above gives 600. Values over 900 stay at 900, and a missing weight means 400.
    const Case cases[] = {{std::nullopt, W::Normal}, {100, W::Thin},   {149, W::Thin},  {150, W::ExtraLight},
                          {449, W::Normal},          {450, W::Medium}, {900, W::Black}, {1000, W::Black}};
    for (const auto& k : cases) EXPECT_EQ(standard_font_weight(k.w), k.expected);
}

TEST_F(RenderPassTest, PanelAndCentredText) {
    RecordingFrame f;
    OverlayTextContext ctx;
    draw_panel(f, {0, 0, 10, 10}, 0.5f, ctx, true);
    const auto fills = f.ops_of<drawing::FillOp>();
    ASSERT_EQ(fills.size(), 1u);
    // The pass opacity of 0.5 scales both parts of the panel: the fill ends at 0.6 * 0.72 * 0.5 =
    // 0.216 and the border at 0.7 * 0.28 * 0.5 = 0.098.
    EXPECT_FLOAT_EQ(fills[0].colour.a, 0.6f * 0.72f * 0.5f);
    const auto strokes = f.ops_of<drawing::StrokeOp>();
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_FLOAT_EQ(strokes[0].stroke.colour.a, 0.7f * 0.28f * 0.5f);

    // The NaN size must not reach the recorded text. The second call has a valid size and shows
    // that such a size passes through unchanged.
    draw_centered_text(f, {5, 6}, "ROLL +0°", NAN, {1, 1, 1, 0.5f}, 0.5f);
    draw_centered_text(f, {5, 6}, "x", 20, {1, 1, 1, 1}, 1);
    // A size that is not a number falls back to 8; the colour's alpha times the opacity.
    const auto roll = drawing::testing::run_of(f, "ROLL +0\u00b0");
    EXPECT_FLOAT_EQ(roll.size, 8.0f);
    EXPECT_FLOAT_EQ(roll.colour.a, 0.25f);
    EXPECT_EQ(roll.h_align, drawing::HAlign::Center);
    EXPECT_EQ(roll.v_align, drawing::VAlign::Center);
    EXPECT_EQ(roll.position, (drawing::PointF{5, 6}));
    EXPECT_FLOAT_EQ(drawing::testing::run_of(f, "x").size, 20.0f);
}

// ---- cached layers ------------------------------------------------------------------------

struct Pixels {
    // The buffer starts zeroed, which is fully transparent. Its size is in pixels, while the last
    // two target fields are the logical size, pixels divided by scale.
    explicit Pixels(std::uint32_t w, std::uint32_t h, float scale = 1.0f)
        : data(static_cast<std::size_t>(w) * h * 4), target{nullptr, w, h, w * 4, scale, w / scale, h / scale} {
        // Points into this object's own buffer, so the object is used in place: a copy would still
        // refer to the first one's pixels.
        target.pixels = data.data();
    }
    // Rows follow each other without padding at 4 bytes a pixel, and alpha is the last byte.
    std::uint8_t alpha_at(std::uint32_t x, std::uint32_t y) const { return data[(y * target.width + x) * 4 + 3]; }
    std::vector<std::uint8_t> data;
    LayerTarget target;
};

TEST_F(RenderPassTest, LayersReuseTheirGeometryUntilTheCanvasChanges) {
    OverlayCanvas c = canvas_with({element(OverlayType::Clock, 0.0f, 0.0f, 0.5f)});
    Pixels p(160, 90);
    EXPECT_EQ(draw_full_pass_layer(c, {}, p.target), LayerResult::Drawn);
    EXPECT_EQ(drawn.size(), 1u);
    // Pixel (2, 2) lies in the corner that the fixture's triangle covers.
    EXPECT_GT(p.alpha_at(2, 2), 0);

    Pixels q(160, 90);
    EXPECT_EQ(draw_full_pass_layer(c, {}, q.target), LayerResult::FromCache);
    // The list is not cleared between layer calls, so a count that stays at 1 proves that the
    // render did not run again. The fresh buffer must still receive the same bytes.
    EXPECT_EQ(drawn.size(), 1u);
    EXPECT_EQ(q.data, p.data);

    // A new size draws again, as does any change of the canvas.
    Pixels r(320, 180, 2.0f);
    // At scale 2 the logical size is still 160 by 90, so the pixel size or the scale alone is
    // enough to make the cached drawing unusable.
    EXPECT_EQ(draw_full_pass_layer(c, {}, r.target), LayerResult::Drawn);
    EXPECT_EQ(draw_full_pass_layer(c, {}, r.target), LayerResult::FromCache);
    c.set_current_time(1.0);
    EXPECT_EQ(draw_full_pass_layer(c, {}, r.target), LayerResult::Drawn);

    // Runs are cached per range.
    EXPECT_EQ(draw_run_layer(c, {0, 1}, {}, p.target), LayerResult::Drawn);
    EXPECT_EQ(draw_run_layer(c, {0, 1}, {}, p.target), LayerResult::FromCache);
    EXPECT_EQ(c.caches.element_caches.size(), 1u);
}

TEST_F(RenderPassTest, ARedrawRequestEmptiesEveryCacheAfterTheFrame) {
    OverlayCanvas c = canvas_with({element(OverlayType::Compass, 0.0f, 0.0f, 0.5f)});
    // Replaces the fixture's render for this kind with one that asks for another frame while it
    // draws.
    register_element_render(OverlayType::Compass, [&](const ElementRenderArgs& a) {
        if (drawing::casing_pass(a.frame)) return;
        a.canvas.caches.redraw_requested = true;  // the needle still moves
        drawn.push_back({0, a.rect, a.opacity, a.rect});
    });
    Pixels p(160, 90);
    EXPECT_EQ(draw_full_pass_layer(c, {}, p.target), LayerResult::Drawn);
    // The request is dealt with after drawing: the caches are emptied and the flag goes down. A
    // flag left up would make later frames redraw for ever, and a cache left filled would freeze
    // the needle.
    EXPECT_FALSE(c.caches.redraw_requested);
    EXPECT_FALSE(c.caches.base_layer.filled());
    EXPECT_EQ(draw_full_pass_layer(c, {}, p.target), LayerResult::Drawn);
    EXPECT_EQ(drawn.size(), 2u);
}

TEST_F(RenderPassTest, MaskLayerDrawsOnlyForAnOutputAspectOutsideTheExportPreview) {
    OverlayCanvas c(layout::OverlayLayout::empty());
    Pixels p(160, 90);
    // Without an output aspect the layer still reports Drawn, but its pixels stay transparent.
    EXPECT_EQ(draw_aspect_mask_layer(c, p.target), LayerResult::Drawn);
    EXPECT_EQ(p.alpha_at(2, 45), 0);
    c.aspect_ratio = 3;
    // The aspect was written directly, which clears nothing, so without this call the layer would
    // come from the cache with no mask.
    c.invalidate();
    EXPECT_EQ(draw_aspect_mask_layer(c, p.target), LayerResult::Drawn);
    // The square crop covers x from 35 to 125 of 160, so x 2 is in the shaded margin and x 80
    // inside the crop. The alpha is 0.8 * 255 = 204.
    EXPECT_EQ(p.alpha_at(2, 45), 204);  // black at 0.8
    EXPECT_EQ(p.alpha_at(80, 45), 0);
    c.export_preview = true;
    c.invalidate();
    EXPECT_EQ(draw_aspect_mask_layer(c, p.target), LayerResult::Drawn);
    // The same buffer held 204 here before, so a zero also shows that the layer overwrites old
    // pixels even when it has nothing to draw.
    EXPECT_EQ(p.alpha_at(2, 45), 0);
}

}  // namespace
}  // namespace corvanta::compositor::overlay

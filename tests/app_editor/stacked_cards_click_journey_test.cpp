// The Full Dashboard applied from the preset panel, then Race Broadcast picked for every overlay,
// for a 1080-line file at 16:9, 9:16 and 1:1, in both unit systems. Its cards are taller than the
// step the preset's corner columns give them, so each column stands apart from where it was laid
// out. While the layout is edited, a press at the middle of each card as the preview draws it
// selects that card, and no two cards' click boxes meet. (Stepped along its column, a card's click
// box still reached back over its laid-out place, onto the card next to it: at 9:16 a press on
// the power card took the heart rate.)
#include <algorithm>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/state/editor_view_state.h"
#include "common/review_png.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/presets/builtin_presets.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"
#include "dialog_export.h"
#include "editor_gestures.h"
#include "export_driving.h"
#include "gpu_layer_picture.h"
#include "journey_steps.h"
#include "menu_driving.h"
#include "preview_pictures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::ElementId;
using compositor::layout::OverlayType;

// Sets both the length of the generated clip and the duration given to the opener, so the two
// cannot drift apart.
constexpr int kSeconds = 2;

// One run of the journey: `aspect` is the exact text of the choice made in the header, while
// `name` becomes the test's suffix and part of the picture's file name, so it must be unique and
// hold only letters, digits and underscores.
struct Case {
    const char* name;
    const char* aspect;
    bool imperial;
};

// The readouts the preset stacks in its corners.
bool in_column(OverlayType t) {
    using enum OverlayType;
    // The speed gauge is left out, which lets the test use it as the selection that each press
    // must replace.
    return t == HeartRate || t == Power || t == Cadence || t == Elevation || t == Gradient || t == Clock;
}


class StackedCardsClickJourney : public GpuLayerJourney, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        GpuLayerJourney::SetUp();
        // The slots are reset before and after each case, so that no case starts with menu state
        // left by the previous one.
        menu::reset_menu_slots_for_test();
        compositor::renders::register_readout_renders();
        compositor::renders::register_canvas_editing_routines();
    }
    void TearDown() override {
        menu::reset_menu_slots_for_test();
        GpuLayerJourney::TearDown();
    }
};

TEST_P(StackedCardsClickJourney, APressAtEachCardsMiddleSelectsItAndNoTwoClickBoxesMeet) {
    const auto& c = GetParam();
    const fs::path clip = grey_clip("stacked_cards.mp4", kSeconds, 640, 360);
    ASSERT_FALSE(clip.empty());
    // The file File > Export writes is of 1080 lines.
    JourneyDriver d(journey_editor(opener, quick_1080p_exports_into(test_home() / "stacked_cards_exports")));
    // The opener is shared with the editor built above, so these values must be in place before
    // the clip is opened; the size repeats that of the grey clip.
    opener->duration = kSeconds;
    opener->width = 640, opener->height = 360;
    open_clip_and_ride(d, zenity, clip, moving_ride("stacked_cards.gpx", telemetry::SportType::Cycling, 8.0));
    // The menu entry only flips the unit system, so it is clicked just when the current one
    // differs from the case's; a second flip would undo the first.
    if ((d.state().document.overlay.unit_system == 1) != c.imperial) {
        ASSERT_TRUE(click_menu(d, "View", "Toggle Units (Metric/Imperial)"));
    }
    ASSERT_EQ(d.state().document.overlay.unit_system == 1, c.imperial);
    ASSERT_TRUE(choose(d, "header.aspect", c.aspect));
    ASSERT_TRUE(d.click("rail_Overlays"));
    ASSERT_TRUE(open_preset_panel(d));
    ASSERT_TRUE(apply_preset(d, compositor::layout::preset::builtin::full_dashboard_preset().id));
    ASSERT_TRUE(pick_theme(d, "Race Broadcast"));
    ASSERT_TRUE(start_layout_editing(d));
    let_overlays_follow(d);

    const auto area = placed(d, "preview.interaction");
    ASSERT_TRUE(area);
    const int w = int(area->width), h = int(area->height);
    const auto& elements = d.state().document.overlay.layout.elements;
    // Both boxes are relative to the preview area, without its offset in the window. `drawn` comes
    // from painted pixels and `click` from the canvas's own geometry, so the presses test one
    // against the other.
    struct Card {
        std::string name;
        ElementId id;
        Region drawn;
        compositor::drawing::RectF click;
    };
    std::vector<Card> cards;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const auto& e = elements[i];
        if (!e.visible || !in_column(e.overlay_type)) continue;
        const std::string name(compositor::layout::display_name(e.overlay_type));
        // A card that paints nothing has no middle to press, so an empty box ends the test here.
        const auto drawn = element_ink(d.state(), i, w, h).box;
        ASSERT_LT(drawn.x0, drawn.x1) << "the preview paints no " << name;
        const auto& canvas = d.state().overlay_canvas;
        // The canvas keeps its own list of elements, so the document's element is matched there by
        // id before its click box is asked for.
        const auto shown = std::find_if(canvas.layout.elements.begin(), canvas.layout.elements.end(),
                                         [&](const auto& x) { return x.id == e.id; });
        ASSERT_NE(shown, canvas.layout.elements.end());
        cards.push_back({name, e.id, drawn, canvas.drawn_rect(*shown, area->width, area->height)});
    }
    // Without this count, a preset that yields no cards would let both loops below pass without
    // checking anything.
    ASSERT_EQ(cards.size(), 6u) << "the Full Dashboard stacks six readouts in its corners";
    if (const auto path = corvanta::testing::review_png_path(fmt::format("stacked_cards_{}.png", c.name))) {
        std::vector<std::uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4, 0);
        // Only the alpha bytes are set, which gives an opaque black background for the cards to be
        // blended onto.
        for (std::size_t p = 3; p < rgba.size(); p += 4) rgba[p] = 255;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            if (!elements[i].visible) continue;
            auto frame = compositor::drawing::PreviewFrame::create(std::uint32_t(w), std::uint32_t(h));
            ASSERT_TRUE(frame);
            // Each element is painted alone into a fresh frame, then laid over the picture in
            // layout order, so later elements cover earlier ones.
            compositor::overlay::render_canvas_overlays(d.state().overlay_canvas, *frame, float(w), float(h), {},
                                                        compositor::overlay::ElementRange{i, i + 1});
            const auto px = frame->pixels();
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Source rows are stepped by the frame's stride, which may exceed w * 4, while
                    // the output rows are tightly packed.
                    const auto* q = px.data + std::size_t(y) * px.stride + std::size_t(x) * 4;
                    auto* o = rgba.data() + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
                    const float a = float(q[3]) / 255.0f;
                    // The source is premultiplied with blue first, so 2 - k swaps it to RGB and
                    // its colour is not scaled by alpha again. For example, a source value of 100
                    // at alpha 128 over 200 gives 100 + 200 * 0.498 = 199.6, stored as 199.
                    for (int k = 0; k < 3; ++k) o[k] = std::uint8_t(float(q[2 - k]) + float(o[k]) * (1.0f - a));
                }
        }
        EXPECT_TRUE(corvanta::testing::write_premultiplied_png(*path, rgba, w, h));
    }

    // Another overlay selected first, so that each press has to find its card.
    ElementId speed;
    // If several speed gauges are visible the last one is taken; a default id means that none was
    // found.
    for (const auto& e : elements)
        if (e.visible && e.overlay_type == OverlayType::SpeedGauge) speed = e.id;
    ASSERT_FALSE(speed == ElementId{});
    for (const auto& card : cards) {
        // Selecting the gauge anew for each card keeps a press that changes nothing from passing
        // on an earlier selection.
        ASSERT_TRUE(d.click("overlay_row." + speed.to_string()));
        ASSERT_EQ(d.state().editor.selected_overlay, speed);
        // The midpoint is moved by the area's offset into window coordinates: a card drawn from
        // 100 to 180 in an area at x = 300 is pressed at 440.
        const ui::Point press{area->x + 0.5f * float(card.drawn.x0 + card.drawn.x1),
                              area->y + 0.5f * float(card.drawn.y0 + card.drawn.y1)};
        d.click(press);
        const auto& selected = d.state().editor.selected_overlay;
        // A wrong or empty selection is recorded without stopping, so one run reports every card
        // that fails.
        if (!selected || *selected != card.id) {
            const auto* other = selected ? element_of(d.state(), *selected) : nullptr;
            ADD_FAILURE() << "a press at the middle of the " << card.name << " as drawn [" << card.drawn.x0 << ","
                          << card.drawn.y0 << " .. " << card.drawn.x1 << "," << card.drawn.y1 << "] selects "
                          << (other ? "the " + std::string(compositor::layout::display_name(other->overlay_type))
                                    : std::string("nothing"));
        }
    }
    // Starting j at i + 1 compares each pair once, 15 pairs for six cards.
    for (std::size_t i = 0; i < cards.size(); ++i)
        for (std::size_t j = i + 1; j < cards.size(); ++j) {
            const auto &a = cards[i].click, &b = cards[j].click;
            // Boxes meet only if they overlap on both axes. The comparisons are strict, so a box
            // from 0 to 100 and one starting at 100 merely touch and pass.
            EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
                << "the " << cards[i].name << "'s click box [" << a.x << "," << a.y << " " << a.w << "x" << a.h << "] meets the "
                << cards[j].name << "'s [" << b.x << "," << b.y << " " << b.w << "x" << b.h << "]";
        }
}

// Each aspect runs in both unit systems.
INSTANTIATE_TEST_SUITE_P(FullDashboardRaceBroadcast, StackedCardsClickJourney,
                         ::testing::Values(Case{"landscape_metric", "16:9 Landscape", false},
                                           Case{"landscape_imperial", "16:9 Landscape", true},
                                           Case{"portrait_metric", "9:16 Portrait", false},
                                           Case{"portrait_imperial", "9:16 Portrait", true},
                                           Case{"square_metric", "1:1 Square", false},
                                           Case{"square_imperial", "1:1 Square", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvanta::app

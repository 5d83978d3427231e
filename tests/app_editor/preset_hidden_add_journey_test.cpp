// A built-in preset applied from the inspector's preset panel, then one of its hidden elements
// switched on from the Add Overlay drawer: drawn at the project's own frame, the added element's
// ink lies on no other element's texts.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/review_png.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/presets/builtin_presets.h"
#include "journey_steps.h"
#include "preview_pictures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
namespace draw = compositor::drawing;

struct Frame {
    int w, h;
    const char* name;
};
constexpr Frame kFrames[] = {{1920, 1080, "landscape"}, {1080, 1920, "portrait"}, {960, 540, "small"}, {720, 720, "square_720"}};

// Passes on the texts an element draws, nothing else: no plate, mark, outline or casing.
class TextsOnly final : public draw::DrawTarget {
public:
    explicit TextsOnly(draw::DrawTarget& to) : to_(to) {}
    [[nodiscard]] draw::SizeF size() const override { return to_.size(); }
    void fill(const draw::Path&, const draw::Rgba&) override {}
    void stroke(const draw::Path&, const draw::Stroke&) override {}
    void fill_text(const draw::TextRun& run) override {
        if (!under_) to_.fill_text(run);
    }
    void stroke_text_outlines(const draw::TextRun&, const draw::Stroke&) override {}
    void draw_image(const draw::ImageRef&, const draw::RectF&, const draw::ImageOptions&) override {}
    void underlay(bool on) override { under_ = on; }
    [[nodiscard]] bool shows_pixels() const override { return true; }

private:
    draw::DrawTarget& to_;
    bool under_ = false;
};

// Where the layout's element i alone paints at w x h (all its ink, or its texts only).
std::vector<bool> painted(const AppState& s, std::size_t i, int w, int h, bool texts_only) {
    std::vector<bool> on(std::size_t(w) * std::size_t(h), false);
    auto frame = draw::PreviewFrame::create(std::uint32_t(w), std::uint32_t(h));
    if (!frame) return on;
    const compositor::overlay::ElementRange one{i, i + 1};
    if (texts_only) {
        TextsOnly texts(*frame);
        compositor::overlay::render_canvas_overlays(s.overlay_canvas, texts, float(w), float(h), {}, one);
    } else {
        compositor::overlay::render_canvas_overlays(s.overlay_canvas, *frame, float(w), float(h), {}, one);
    }
    const auto px = frame->pixels();
    // A text's faint edge is not where it is read; a plate's faint glow does not cover it.
    const std::uint8_t least = texts_only ? 128 : 40;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            on[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                px.data[std::size_t(y) * px.stride + std::size_t(x) * 4 + 3] >= least;
    return on;
}

// The whole layout by eye, over a grey that stands in for the video, when pictures are asked for.
void review_picture(const AppState& s, const std::string& name, int w, int h) {
    if (!corvanta::testing::review_png_dir()) return;
    auto frame = draw::PreviewFrame::create(std::uint32_t(w), std::uint32_t(h));
    if (!frame) return;
    compositor::overlay::render_canvas_overlays(s.overlay_canvas, *frame, float(w), float(h), {},
                                                compositor::overlay::ElementRange{0, s.document.overlay.layout.elements.size()});
    const auto px = frame->pixels();
    std::vector<std::uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        std::copy_n(px.data + std::size_t(y) * px.stride, std::size_t(w) * 4, rgba.data() + std::size_t(y) * std::size_t(w) * 4);
    corvanta::testing::write_review_png_over(name, rgba, w, h, {77, 87, 82});
}

// The Apply of the preset's row in the preset panel, pressed.
bool apply_preset(Driver& d, const std::string& id) {
    const std::string more = "preset_panel.more." + id;
    if (!scroll_into_view(d, more)) return false;
    ui::Node* dots = d.find(more);
    ui::Node* row = dots
                        ? ui::find_ancestor(d.runtime().tree(), dots,
                                            [](const ui::Node& n) { return ui::find_by_text(const_cast<ui::Node&>(n), "Apply"); })
                        : nullptr;
    ui::Node* apply = row ? ui::find_by_text(*row, "Apply") : nullptr;
    if (!apply) return false;
    const auto chain = ui::locate(d.runtime().tree(), apply->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return false;
    d.click(chain.back().rect.center());
    d.advance(std::chrono::milliseconds(300), std::chrono::milliseconds(20));
    return true;
}

class PresetHiddenAddJourney : public ExportJourney<std::tuple<std::size_t, std::size_t>> {};

TEST_P(PresetHiddenAddJourney, AHiddenElementSwitchedOnLiesOnNoOtherText) {
    const auto& [index, frame_index] = GetParam();
    const Frame f = kFrames[frame_index];
    const auto preset = compositor::layout::preset::builtin::builtin_layout_presets().at(index);
    const fs::path clip = grey_clip(fmt::format("hidden_add_{}x{}.mp4", f.w, f.h), kSeconds, f.w, f.h, kFps);
    ASSERT_FALSE(clip.empty());
    auto start = export_start(kSeconds, test_home() / "hidden_add");
    opener->width = f.w, opener->height = f.h;
    JourneyDriver d(journey_editor(opener, std::move(start)));
    open_clip_and_ride(d, zenity, clip, moving_ride("hidden_add.gpx", telemetry::SportType::Cycling));
    ASSERT_TRUE(d.click("rail_Overlays"));
    set_playhead(d, 3.0);
    std::vector<compositor::layout::OverlayType> hidden;
    for (const auto& e : preset.layout.elements)
        if (!e.visible) hidden.push_back(e.overlay_type);
    for (const auto kind : hidden) {
        const std::string name(compositor::layout::display_name(kind));
        SCOPED_TRACE(fmt::format("{}, {} at {}x{}", preset.name, name, f.w, f.h));
        if (d.state().editor.add_overlay_drawer_open) {
            ASSERT_TRUE(d.click("Add Overlay"));
            d.advance(std::chrono::milliseconds(500), std::chrono::milliseconds(20));
        }
        if (!d.find("preset_panel")) {
            // The inspector shows the element last added: its list of all overlays first.
            if (!d.find("Layout Presets")) {
                ASSERT_TRUE(d.click("All Overlays"));
            }
            ASSERT_TRUE(d.click("Layout Presets"));
        }
        ASSERT_TRUE(apply_preset(d, preset.id));
        ASSERT_TRUE(d.click("Add Overlay"));
        if (!d.find("add_overlay." + name)) continue;  // a kind the drawer does not offer this ride
        ASSERT_TRUE(add_from_drawer(d, name));
        let_overlays_follow(d);
        const auto& elements = d.state().document.overlay.layout.elements;
        std::size_t added = elements.size();
        for (std::size_t i = 0; i < elements.size(); ++i)
            if (elements[i].overlay_type == kind && elements[i].visible) added = i;
        ASSERT_LT(added, elements.size()) << "the drawer's Add showed nothing";
        review_picture(d.state(), fmt::format("hidden_add_preset{}_{}_{}.png", index + 1, f.name, name), f.w, f.h);
        const auto ink = painted(d.state(), added, f.w, f.h, false);
        for (std::size_t i = 0; i < elements.size(); ++i) {
            if (i == added || !elements[i].visible) continue;
            const auto texts = painted(d.state(), i, f.w, f.h, true);
            int covered = 0;
            for (std::size_t p = 0; p < ink.size(); ++p) covered += ink[p] && texts[p];
            EXPECT_EQ(covered, 0) << "its ink lies on the " << compositor::layout::display_name(elements[i].overlay_type)
                                  << "'s texts";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPreset, PresetHiddenAddJourney,
                         ::testing::Combine(::testing::Range<std::size_t>(0, 8),
                                            ::testing::Range<std::size_t>(0, std::size(kFrames))),
                         [](const auto& info) {
                             return fmt::format("preset{}_{}", std::get<0>(info.param) + 1,
                                                kFrames[std::get<1>(info.param)].name);
                         });

}  // namespace
}  // namespace corvanta::app

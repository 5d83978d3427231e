#pragma once
// An element switched on from the Add Overlay drawer, drawn at the project's own frame beside the
// others: where its ink lies on their texts, and the whole layout by eye.
#include <cmath>
#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "common/review_png.h"
#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "journey_steps.h"
#include "preview_pictures.h"

namespace corvanta::app::editor_testing {

namespace hidden_add {
namespace draw = compositor::drawing;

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

// The units and the theme picked in the All Overlays panel: "Metric" or "Imperial", and the
// theme's row under THEME (a preset of the same name lists beside it).
inline void pick_look(Driver& d, std::string_view units, std::string_view theme) {
    if (!d.find("THEME")) {
        ASSERT_TRUE(d.click("All Overlays"));
    }
    ASSERT_TRUE(d.click(units));
    const auto theme_row = [&]() -> ui::Node* {
        ui::Node* title = d.find("THEME");
        ui::Node* section =
            title ? ui::find_ancestor(d.runtime().tree(), title,
                                      [&](const ui::Node& n) { return ui::find_by_text(const_cast<ui::Node&>(n), theme); })
                  : nullptr;
        return section ? ui::find_by_text(*section, theme) : nullptr;
    };
    ui::Node* row = theme_row();
    ASSERT_TRUE(row) << "no " << theme << " under THEME";
    for (int i = 0; i < 200; ++i) {
        const auto chain = ui::locate(d.runtime().tree(), row->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
        ASSERT_FALSE(chain.empty());
        const auto [r, shown] = std::pair{chain.back().rect, chain.back().clip};
        if (shown.contains({r.x + 1, r.y + 1}) && shown.contains({r.x + r.width - 1, r.y + r.height - 1})) {
            d.click(r.center());
            d.advance(std::chrono::milliseconds(300), std::chrono::milliseconds(20));
            return;
        }
        d.input(ui::WheelScrolled{shown.center(), 0, r.y + r.height > shown.y + shown.height ? -1.0f : 1.0f});
        row = theme_row();
        ASSERT_TRUE(row);
    }
    FAIL() << theme << " under THEME never came into view";
}

// The preset applied from the inspector's preset panel (its list opened where the inspector shows
// an element), `then` (a look picked, say), and Add pressed on the kind in the Add Overlay drawer:
// `added` is the layout's index of the element shown, none when the drawer does not offer the kind.
inline void apply_and_switch_on(Driver& d, const std::string& preset_id, compositor::layout::OverlayType kind,
                                std::optional<std::size_t>& added, const std::function<void(Driver&)>& then = {}) {
    added.reset();
    const std::string name(compositor::layout::display_name(kind));
    if (d.state().editor.add_overlay_drawer_open) {
        ASSERT_TRUE(d.click("Add Overlay"));
        d.advance(std::chrono::milliseconds(500), std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(open_preset_panel(d));
    ASSERT_TRUE(apply_preset(d, preset_id));
    if (then) {
        ASSERT_NO_FATAL_FAILURE(then(d));
    }
    ASSERT_TRUE(d.click("Add Overlay"));
    if (!d.find("add_overlay." + name)) return;
    ASSERT_TRUE(add_from_drawer(d, name));
    let_overlays_follow(d);
    const auto& elements = d.state().document.overlay.layout.elements;
    std::size_t shown = elements.size();
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (elements[i].overlay_type == kind && elements[i].visible) shown = i;
    ASSERT_LT(shown, elements.size()) << "the drawer's Add showed nothing";
    added = shown;
}

}  // namespace hidden_add

// The text pixels of every other shown element that the element at `added` covers at w x h, one
// line each, named by the element covered; empty when it covers none.
inline std::vector<std::string> covered_texts(const AppState& s, std::size_t added, int w, int h) {
    std::vector<std::string> out;
    const auto& elements = s.document.overlay.layout.elements;
    const auto ink = hidden_add::painted(s, added, w, h, false);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i == added || !elements[i].visible) continue;
        const auto texts = hidden_add::painted(s, i, w, h, true);
        int covered = 0;
        for (std::size_t p = 0; p < ink.size(); ++p) covered += ink[p] && texts[p];
        if (covered > 0)
            out.push_back(
                fmt::format("{} px on the {}'s texts", covered, compositor::layout::display_name(elements[i].overlay_type)));
    }
    return out;
}

// How far the box of what the element at `added` draws at w x h (its ink, where the frame does not
// cut it) runs past each side of the frame, none when it stays inside.
inline std::optional<std::string> past_the_frame(const AppState& s, std::size_t added, int w, int h) {
    const auto& canvas = s.overlay_canvas;
    const auto box = canvas.drawn_rect(s.document.overlay.layout.elements.at(added), float(w), float(h));
    const auto frame = canvas.layout_rect(float(w), float(h));
    const float left = frame.x - box.x, top = frame.y - box.y, right = box.x + box.w - (frame.x + frame.w),
                bottom = box.y + box.h - (frame.y + frame.h);
    if (std::fmax(std::fmax(left, right), std::fmax(top, bottom)) <= 0.5f) return std::nullopt;
    return fmt::format("past the frame: {:.1f} px left, {:.1f} px up, {:.1f} px right, {:.1f} px down", left, top, right, bottom);
}

}  // namespace corvanta::app::editor_testing

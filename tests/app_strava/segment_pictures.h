#pragma once
// What the preview draws of one overlay element, read from the canvas runs of the window's tree.
#include <cstdint>
#include <vector>

#include "strava_flow_fixture.h"
#include "ui/traverse.h"

namespace corvanta::app::strava_testing {

// What the preview's canvas runs draw now inside the element's rectangle, run after run.
inline std::vector<std::uint8_t> drawn_at(Driver& d, const compositor::layout::ElementId& id) {
    const auto& canvas = d.state().overlay_canvas;
    const compositor::layout::OverlayElement* element = nullptr;
    for (const auto& e : canvas.layout.elements)
        if (e.id == id) element = &e;
    EXPECT_TRUE(element);
    std::vector<std::uint8_t> out;
    if (!element) return out;
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (n.kind != ui::Kind::Canvas || !n.canvas || n.id.rfind("preview.run.", 0) != 0) return true;
        const auto w = static_cast<int>(n.bounds.width), h = static_cast<int>(n.bounds.height);
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
        ui::PixelBuffer buf{px.data(), w, h, w * 4, 1};
        n.canvas->draw(n.canvas->create_state(), buf, {n.bounds.width, n.bounds.height}, std::nullopt, ui::Theme{});
        const auto r = canvas.element_rect(*element, n.bounds.width, n.bounds.height, canvas.video_aspect_or_default());
        for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(h, static_cast<int>(r.y + r.h)); ++y)
            for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(w, static_cast<int>(r.x + r.w)); ++x) {
                const auto* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
                out.insert(out.end(), p, p + 4);
            }
        return true;
    });
    return out;
}

inline std::size_t lit(const std::vector<std::uint8_t>& picture) {
    std::size_t n = 0;
    for (std::size_t i = 3; i < picture.size(); i += 4) n += picture[i] != 0;
    return n;
}

}  // namespace corvanta::app::strava_testing

// The graphs added from the Add Overlay drawer: each lands clear of what the preview already
// shows, and in Edit layout a click anywhere on a graph as the preview draws it selects that
// graph: the box that takes the click is the one drawn.
#include <gtest/gtest.h>

#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/cairo_frame.h"
#include "journey_steps.h"
#include "preview_pictures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::OverlayElement;

// Where the preview's overlay layers lie in the window.
std::optional<ui::Rect> preview_area(Driver& d) {
    ui::Node* layer = d.find("preview.run.0");
    if (!layer) return std::nullopt;
    const auto chain = ui::locate(d.runtime().tree(), layer->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return std::nullopt;
    return chain.back().rect;
}


// The area the two drawn boxes share.
int overlap(const Region& a, const Region& b) {
    const int w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0), h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    return w > 0 && h > 0 ? w * h : 0;
}

class GraphBoxJourney : public ExportJourney<int> {};

TEST_F(GraphBoxJourney, AddedGraphsLandApartAndAClickAnywhereOnTheDrawnGraphSelectsIt) {
    const fs::path clip = grey_clip("graph_box.mp4", kSeconds, 640, 360, kFps);
    ASSERT_FALSE(clip.empty());
    JourneyDriver d(journey_editor(opener, export_start(kSeconds, test_home() / "graph_box")));
    open_clip_and_ride(d, zenity, clip, moving_ride("graph_box.gpx", telemetry::SportType::Cycling));
    ASSERT_TRUE(d.click("rail_Overlays"));
    set_playhead(d, 2.0);
    const char* kinds[] = {"Speed Graph", "Power Graph"};
    for (const char* kind : kinds) ASSERT_TRUE(add_from_drawer(d, kind)) << kind;
    if (d.state().editor.add_overlay_drawer_open) {
        ASSERT_TRUE(d.click("Add Overlay"));  // the drawer's entry closes it again
        d.advance(std::chrono::milliseconds(500), std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(d.click("Edit layout"));
    ASSERT_TRUE(d.state().editor.layout_editing);
    let_overlays_follow(d);

    const auto area = preview_area(d);
    ASSERT_TRUE(area);
    const int w = int(area->width), h = int(area->height);
    const auto& elements = d.state().document.overlay.layout.elements;
    std::vector<std::pair<std::size_t, Ink>> shown;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (!elements[i].visible) continue;
        auto ink = element_ink(d.state(), i, w, h);
        if (ink.box.x0 < ink.box.x1) shown.emplace_back(i, std::move(ink));
    }
    if (const auto path = corvanta::testing::review_png_path("graph_box_preview.png")) {
        std::vector<std::uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4, 0);
        for (std::size_t p = 3; p < rgba.size(); p += 4) rgba[p] = 255;
        for (const auto& [i, ink] : shown)
            for (std::size_t p = 0; p < ink.on.size(); ++p)
                if (ink.on[p]) rgba[p * 4] = rgba[p * 4 + 1] = rgba[p * 4 + 2] = rgba[p * 4 + 3] = 255;
        corvanta::testing::write_premultiplied_png(*path, rgba, w, h);
    }
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        const auto graph = std::find_if(shown.begin(), shown.end(), [&](const auto& s) {
            return compositor::layout::display_name(elements[s.first].overlay_type) == std::string_view(kind);
        });
        ASSERT_NE(graph, shown.end()) << "the added graph draws nothing";
        const Region box = graph->second.box;
        // Nothing else the preview shows lies where the added graph is drawn.
        for (const auto& [i, ink] : shown) {
            if (i == graph->first) continue;
            EXPECT_EQ(overlap(box, ink.box), 0) << "drawn over " << compositor::layout::display_name(elements[i].overlay_type)
                                                << ": " << box.x0 << "," << box.y0 << " - " << box.x1 << "," << box.y1 << " over "
                                                << ink.box.x0 << "," << ink.box.y0 << " - " << ink.box.x1 << "," << ink.box.y1;
        }
        // Near each end of the drawn graph, halfway down, a click selects it.
        const auto id = elements[graph->first].id;
        const float y = area->y + float(box.y0 + box.y1) / 2;
        for (const float x : {float(box.x0) + 4, float(box.x1) - 4}) {
            d.click(ui::Point{area->x + x, y});
            ASSERT_TRUE(d.state().editor.selected_overlay) << "a click on the graph at x " << x << " selected nothing";
            EXPECT_EQ(*d.state().editor.selected_overlay, id) << "a click on the graph at x " << x << " selected another";
        }
    }
}

}  // namespace
}  // namespace corvanta::app

// A graph's size means the same for every graph kind at every shape: in a project of each output
// shape (the header's pick list), each graph the Add Overlay drawer offers is added with its row's
// "Add" button. Drawn as the file of that shape draws it at 1080 lines, every text of it is at
// least the least legible size as laid out and it does not grow past its box for them, so the box
// the inspector's width gives is the one drawn; it lies inside the frame; and the graphs of one
// shape and layout (power, heart rate, speed) land at one width.
#include <algorithm>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <map>

#include "compositor/canvas/render_pass.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/recording_frame.h"
#include "journey_steps.h"
#include "menu_driving.h"
#include "preview_pictures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::OverlayElement;

constexpr const char* kShapes[] = {"Original", "16:9 Landscape", "9:16 Portrait", "1:1 Square"};
constexpr const char* kGraphs[] = {"Elevation Profile", "Grade Profile", "Power Graph", "Heart Rate Graph", "Speed Graph"};

// The last button of the overlay's row in the Overlays tab: its "Delete overlay".
bool delete_from_list(Driver& d, const compositor::layout::ElementId& id) {
    ui::Node* row = d.find("overlay_row." + id.to_string());
    if (!row) return false;
    ui::Node* last = nullptr;
    ui::visit(*row, [&](ui::Node& n) {
        if (n.kind == ui::Kind::Button) last = &n;
        return true;
    });
    if (!last) return false;
    const auto chain = ui::locate(d.runtime().tree(), last->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return false;
    d.click(chain.back().rect.center());
    return true;
}

// Whether a text the window shows reads `text`, alone or after "Width: ".
bool shows_width(Driver& d, const std::string& percent) {
    bool found = false;
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        found |= n.kind == ui::Kind::Text && (n.text.content == percent || n.text.content == "Width: " + percent);
        return !found;
    });
    return found;
}

// A canvas on which the frame the elements are laid out in is the file's at 1080 lines.
ui::Size canvas_at_1080_lines(const compositor::overlay::OverlayCanvas& canvas) {
    const auto unit = canvas.layout_rect(1920.0f, 1080.0f);
    const float scale = 1080.0f / std::min(unit.w, unit.h);
    return {1920.0f * scale, 1080.0f * scale};
}

// Drawn as the file of the project's shape draws it at 1080 lines: inside the frame, every text at
// least the least legible size as laid out, and nothing grown past its box for its texts. Whether
// its 2-D drawing draws anything (the speed trail is drawn on the GPU alone).
bool expect_legible_inside_the_frame(const AppState& s, const OverlayElement& e) {
    auto canvas = s.overlay_canvas;
    const auto size = canvas_at_1080_lines(canvas);
    const auto frame = canvas.layout_rect(size.width, size.height);
    canvas.set_file_frame(compositor::drawing::SizeF{frame.w, frame.h});
    const auto box = canvas.element_rect(e, size.width, size.height, canvas.video_aspect_or_default());
    EXPECT_GE(box.x, frame.x - 0.5f);
    EXPECT_GE(box.y, frame.y - 0.5f);
    EXPECT_LE(box.x + box.w, frame.x + frame.w + 0.5f);
    EXPECT_LE(box.y + box.h, frame.y + frame.h + 0.5f);
    const auto& elements = s.document.overlay.layout.elements;
    const auto index = std::size_t(
        std::find_if(elements.begin(), elements.end(), [&](const OverlayElement& x) { return x.id == e.id; }) - elements.begin());
    compositor::drawing::RecordingFrame drawn({size.width, size.height});
    compositor::drawing::LegibilityProbe probe;
    compositor::overlay::render_canvas_overlays(canvas, drawn, size.width, size.height, {},
                                                compositor::overlay::ElementRange{index, index + 1});
    EXPECT_LE(probe.needs().raise, 1.01f) << "a text drawn larger than laid out, to be legible";
    EXPECT_LE(probe.needs().growth, 1.01f) << "it grows past its box for its texts";
    return !drawn.ops().empty();
}

using GraphSizesJourney = ExportJourney<const char*>;

// A clip and a ride opened, the project's shape chosen in the header and the Overlays tab shown.
void open_project_of_shape(Driver& d, FakeZenity& zenity, const std::string& shape) {
    const fs::path clip = grey_clip("graph_sizes.mp4", kSeconds, 640, 360, kFps);
    ASSERT_FALSE(clip.empty());
    open_clip_and_ride(d, zenity, clip, moving_ride("graph_sizes.gpx", telemetry::SportType::Cycling));
    if (shape != "Original") {
        ASSERT_TRUE(choose(d, "header.aspect", shape));
    }
    ASSERT_TRUE(d.click("rail_Overlays"));
    set_playhead(d, 2.0);
}

// The element the last add selected, when it is of the kind shown as `name`.
const OverlayElement* added(const AppState& s, std::string_view name) {
    if (!s.editor.selected_overlay) return nullptr;
    const auto* e = element_of(s, *s.editor.selected_overlay);
    return e && compositor::layout::display_name(e->overlay_type) == name ? e : nullptr;
}

TEST_P(GraphSizesJourney, EveryGraphFromTheDrawerIsDrawnLegiblyInItsBoxInsideTheFrame) {
    const std::string shape = GetParam();
    JourneyDriver d(journey_editor(opener, export_start(kSeconds, test_home() / "graph_sizes")));
    open_project_of_shape(d, zenity, shape);
    // The layout's own elevation profile goes, so that the drawer offers one.
    for (const auto& e : d.state().document.overlay.layout.elements)
        if (e.visible && compositor::layout::display_name(e.overlay_type) == std::string_view("Elevation Profile")) {
            ASSERT_TRUE(delete_from_list(d, e.id));
            break;
        }

    std::map<std::string, float> widths;
    for (const char* kind : kGraphs) {
        SCOPED_TRACE(fmt::format("{} at {}", kind, shape));
        ASSERT_TRUE(add_from_drawer(d, kind)) << "the drawer offers no " << kind;
        d.pump();
        const auto& s = d.state();
        const auto* e = added(s, kind);
        ASSERT_TRUE(e) << "the added graph is not selected";
        widths[kind] = e->size.width;
        EXPECT_TRUE(shows_width(d, fmt::format("{:.1f}%", double(e->size.width) * 100.0)))
            << "the inspector does not give the width " << e->size.width;

        EXPECT_TRUE(expect_legible_inside_the_frame(s, *e)) << "the graph draws nothing";
    }
    EXPECT_EQ(widths["Power Graph"], widths["Heart Rate Graph"]);
    EXPECT_EQ(widths["Power Graph"], widths["Speed Graph"]);
}

// Every other kind the drawer offers the project lands legible inside the frame too.
TEST_P(GraphSizesJourney, EveryWidgetFromTheDrawerIsDrawnLegiblyInItsBoxInsideTheFrame) {
    const std::string shape = GetParam();
    JourneyDriver d(journey_editor(opener, export_start(kSeconds, test_home() / "widget_sizes")));
    open_project_of_shape(d, zenity, shape);
    ASSERT_TRUE(d.click("Add Overlay"));
    std::vector<std::string> offered;
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (n.id.starts_with("add_overlay.")) offered.push_back(n.id.substr(12));
        return true;
    });
    ASSERT_GE(offered.size(), 20u);
    for (const auto& kind : offered) {
        SCOPED_TRACE(fmt::format("{} at {}", kind, shape));
        ASSERT_TRUE(add_from_drawer(d, kind)) << "the drawer no longer offers " << kind;
        d.pump();
        const auto* e = added(d.state(), kind);
        ASSERT_TRUE(e) << "the added widget is not selected";
        (void)expect_legible_inside_the_frame(d.state(), *e);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShape, GraphSizesJourney, ::testing::ValuesIn(kShapes), [](const auto& info) {
    std::string name = info.param;
    std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
    return name;
});

}  // namespace
}  // namespace corvanta::app

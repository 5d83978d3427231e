// Labels read whole in the laid-out window: the welcome screen's wordmark is one line at any window
// size, and the inspector's rows (the speed gauge's 3D Digital amounts, energy flame and wind rows,
// colour rows, switches, position and value rows; the route map's colour rows) keep every label
// whole at the inspector's default width and at its narrowest, reached by dragging its splitter.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "editor_gestures.h"
#include "journey_steps.h"
#include "menu_driving.h"
#include "ui/text_measure.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::ElementId;
using compositor::layout::OverlayType;

// The harness's font: every character is half the text size wide.
float natural_width(const ui::Node& n) {
    const float size = n.text.size > 0 ? n.text.size : 16;
    return ui::FixedTextMeasurer().width(n.text.content, n.text.font, size);
}
float line_height(const ui::Node& n) { return (n.text.size > 0 ? n.text.size : 16) * n.text.line_height; }

// Texts inside `area` that could stand on one line there (their natural width fits) but are laid
// out on more, narrower than themselves, or reaching out of what their panel shows sideways.
std::vector<std::string> broken_texts(Driver& d, const ui::Rect& area) {
    std::vector<std::string> out;
    ui::visit_placed(d.runtime().tree(), d.runtime().widgets(), {0, 0, 1e6f, 1e6f}, [&](const std::vector<ui::Placed>& chain) {
        const ui::Node& n = *chain.back().node;
        const ui::Rect r = chain.back().rect, clip = chain.back().clip;
        if (n.kind != ui::Kind::Text || n.text.content.empty()) return;
        if (r.x < area.x || r.x >= area.x + area.width || clip.height <= 0) return;
        const float natural = natural_width(n);
        if (natural > area.width - 70) return;  // longer than the inspector's column: it may wrap
        const bool squeezed = r.width + 0.5f < natural || r.height > line_height(n) + 0.5f;
        const bool cut = r.x + 0.5f < clip.x || r.x + natural > clip.x + clip.width + 0.5f;
        if (squeezed || cut)
            out.push_back(
                fmt::format("\"{}\" at {}x{} (needs {}){}", n.text.content, r.width, r.height, natural, cut ? " cut" : ""));
    });
    return out;
}

std::vector<std::string> texts_among(const std::vector<std::string>& broken, std::initializer_list<const char*> labels) {
    std::vector<std::string> out;
    for (const auto& b : broken)
        for (const char* l : labels)
            if (b.starts_with(fmt::format("\"{}\"", l))) out.push_back(b);
    return out;
}

TEST(WelcomeWordmark, TheNameIsOneWordOnOneLineAtEveryWindowSize) {
    for (const ui::Size window : {ui::Size{360, 640}, ui::Size{800, 600}, ui::Size{1400, 900}, ui::Size{1920, 1080}}) {
        SCOPED_TRACE(fmt::format("{}x{}", window.width, window.height));
        JourneyDriver d(journey_editor(std::make_shared<ScriptedOpener>()), window);
        ASSERT_TRUE(d.find("Open Video")) << "not the welcome screen";
        EXPECT_FALSE(d.find("Cor"));
        EXPECT_FALSE(d.find("vanta"));
        ui::Node* mark = d.find("welcome.wordmark");
        ASSERT_TRUE(mark);
        EXPECT_EQ(mark->text.content, "Corvanta");
        EXPECT_EQ(mark->text.size, 48);
        EXPECT_EQ(mark->text.font.weight, 900);
        const auto at = placed(d, "welcome.wordmark");
        ASSERT_TRUE(at);
        EXPECT_NEAR(at->height, 48 * 1.3, 0.5) << "more than one line";
        EXPECT_GE(at->width + 0.5f, natural_width(*mark));
    }
}

class InspectorLabelsJourney : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;

    ElementId overlay_of(const JourneyDriver& d, OverlayType kind) {
        for (const auto& e : d.state().overlay_canvas.layout.elements)
            if (e.overlay_type == kind && e.visible) return e.id;
        return {};
    }
};

TEST_F(InspectorLabelsJourney, RowsReadWholeAtTheInspectorsDefaultAndNarrowestWidths) {
    JourneyDriver d(journey_editor(opener));
    open_clip_and_ride(d, zenity, make_clip("labels.mp4", 1), make_gpx("labels.gpx", 30));
    ASSERT_TRUE(d.click("rail_Overlays"));
    const ElementId gauge = overlay_of(d, OverlayType::SpeedGauge), map = overlay_of(d, OverlayType::MiniMap);
    ASSERT_TRUE(d.click("overlay_row." + gauge.to_string()));
    ASSERT_TRUE(scroll_into_view(d, "3D Digital"));
    ASSERT_TRUE(d.click("3D Digital"));
    for (const char* group : {"Energy Flame", "Wind Streaks"}) {
        ASSERT_TRUE(scroll_into_view(d, group));
        ASSERT_TRUE(d.click(group));
    }
    ASSERT_TRUE(d.find("Full flame at"));
    ASSERT_TRUE(d.find("Full wind at"));

    // The speed gauge's rows, then the route map's, at the width the inspector has now.
    const auto check = [&](float expected_width) {
        SCOPED_TRACE(fmt::format("inspector {} wide", expected_width));
        ASSERT_FLOAT_EQ(d.state().editor.right_sidebar_width, expected_width);
        const auto inspector = placed(d, "tour_right_sidebar");
        ASSERT_TRUE(inspector);
        ASSERT_TRUE(d.click("overlay_row." + gauge.to_string()));
        ASSERT_TRUE(d.find("Full flame at"));
        const auto on_gauge = broken_texts(d, *inspector);
        EXPECT_EQ(texts_among(on_gauge, {"Ground Shadow", "Reflection", "Full flame at", "Flame Color", "Full wind at",
                                         "Wind Color", "Face Color", "Rim Color", "Snap to Grid", "Lock Position", "Edit",
                                         "Max Speed", "X", "Y", "Bottom", "Width", "3.0%", "18.0%"}),
                  std::vector<std::string>{});
        ASSERT_TRUE(d.click("overlay_row." + map.to_string()));
        ASSERT_TRUE(d.find("BASE COLOR"));
        EXPECT_EQ(texts_among(broken_texts(d, *inspector), {"BASE COLOR", "Use Theme", "Custom...", "Route", "Clip Range",
                                                            "Progress Line", "PROGRESS COLOR", "DOT COLOR", "Synced"}),
                  std::vector<std::string>{});
    };
    check(240);

    // The splitter left of the inspector dragged right as far as it goes.
    const auto inspector = placed(d, "tour_right_sidebar");
    ASSERT_TRUE(inspector);
    const ui::Point splitter{inspector->x - 2, inspector->y + 200};
    d.input(ui::PointerMoved{splitter});
    d.input(ui::PointerPressed{splitter, ui::MouseButton::Left});
    for (float x = splitter.x; x <= splitter.x + 120; x += 10) d.move({x, splitter.y});
    d.input(ui::PointerReleased{{splitter.x + 120, splitter.y}, ui::MouseButton::Left});
    check(200);
}

// Another subject opens the inspector at its top: the last panel's scroll is not carried over, so
// the next click lands on the control the user sees; the same subject keeps its place.
TEST_F(InspectorLabelsJourney, AnotherSelectionOpensTheInspectorAtItsTop) {
    JourneyDriver d(journey_editor(opener));
    open_clip_and_ride(d, zenity, make_clip("scrolls.mp4", 1), make_gpx("scrolls.gpx", 30));
    ASSERT_TRUE(d.click("rail_Overlays"));
    const ElementId gauge = overlay_of(d, OverlayType::SpeedGauge), map = overlay_of(d, OverlayType::MiniMap);
    const auto top_shown = [&](const char* text) {
        const auto at = placed_and_shown(d, text);
        return at && at->second.contains({at->first.x + 1, at->first.y + 1});
    };
    ASSERT_TRUE(d.click("overlay_row." + gauge.to_string()));
    ASSERT_TRUE(top_shown("POSITION & SIZE"));
    ASSERT_TRUE(scroll_into_view(d, "Angular Side Gauge"));
    ASSERT_FALSE(top_shown("POSITION & SIZE")) << "the gauge's panel did not scroll";
    const auto tile = placed(d, "Angular Side Gauge");
    d.pump();
    EXPECT_EQ(placed(d, "Angular Side Gauge"), tile) << "the same subject keeps its scroll";

    ASSERT_TRUE(d.click("overlay_row." + map.to_string()));
    EXPECT_TRUE(top_shown("POSITION & SIZE")) << "the route map's panel opened scrolled";
    ASSERT_TRUE(d.click("overlay_row." + gauge.to_string()));
    EXPECT_TRUE(top_shown("POSITION & SIZE")) << "the gauge's panel came back scrolled";
}

}  // namespace
}  // namespace corvanta::app

// An overlay's POSITION & SIZE says where its figures are measured from: an element anchored at
// the frame's bottom right is placed that far in from the right and bottom edges, so its figures
// read "Right" and "Bottom", not "X" and "Y" from the top left.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "journey_steps.h"
#include "menu_driving.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using project::Anchor;

// The texts of the inspector's POSITION & SIZE card, in order.
std::vector<std::string> position_texts(Driver& d) {
    std::vector<std::string> out;
    ui::Node* inspector = d.find("tour_right_sidebar");
    if (!inspector) return out;
    bool in = false;
    ui::visit(*inspector, [&](ui::Node& n) {
        if (n.kind != ui::Kind::Text) return true;
        if (n.text.content == "POSITION & SIZE") in = true;
        else if (in && n.text.content == "Snap to Grid") in = false;
        else if (in) out.push_back(n.text.content);
        return true;
    });
    return out;
}

TEST(PositionReadoutJourney, TheFiguresNameTheEdgeTheyAreMeasuredFrom) {
    auto opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
    JourneyDriver d(journey_editor(opener));
    open_clip_and_ride(d, zenity, make_clip("position.mp4", 1), make_gpx("position.gpx", 30));
    ASSERT_TRUE(d.click("rail_Overlays"));

    const auto first_with = [&](Anchor a) -> const compositor::layout::OverlayElement* {
        for (const auto& e : d.state().document.overlay.layout.elements)
            if (e.anchor == a) return &e;
        return nullptr;
    };
    struct Case {
        Anchor anchor;
        const char *x, *y;
    };
    for (const Case c : {Case{Anchor::BottomRight, "Right", "Bottom"}, Case{Anchor::TopLeft, "X", "Y"}}) {
        const auto* e = first_with(c.anchor);
        ASSERT_TRUE(e) << "the layout has no element with anchor " << static_cast<int>(c.anchor);
        const auto id = e->id;
        SCOPED_TRACE(compositor::layout::display_name(e->overlay_type));
        const auto x = fmt::format("{:.1f}%", e->position.x * 100.0), y = fmt::format("{:.1f}%", e->position.y * 100.0);
        ASSERT_TRUE(scroll_into_view(d, "overlay_row." + id.to_string()));
        ASSERT_TRUE(d.click("overlay_row." + id.to_string()));
        ASSERT_EQ(d.state().editor.selected_overlay, id);
        const auto texts = position_texts(d);
        ASSERT_GE(texts.size(), 4u);
        EXPECT_EQ(texts[0], c.x);
        EXPECT_EQ(texts[1], x);
        EXPECT_EQ(texts[2], c.y);
        EXPECT_EQ(texts[3], y);
    }

    // Where the bottom-right element is drawn: its right edge that far in from the frame's.
    const auto* e = first_with(Anchor::BottomRight);
    ASSERT_TRUE(e);
    const auto r = e->pixel_rect(1920, 1080, std::nullopt, std::nullopt);
    EXPECT_NEAR(1.0 - (r.x + r.w) / 1920.0, e->position.x, 1e-4);
    EXPECT_NEAR(1.0 - (r.y + r.h) / 1080.0, e->position.y, 1e-4);
}

}  // namespace
}  // namespace corvanta::app

// The power graph's "Graph Max" says the scale the graph is drawn to: the layout-wide power
// maximum, never a power gauge's own maximum; editing it starts from that figure and keeps the
// gauge's own, which its panel still shows.
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "journey_steps.h"
#include "menu_driving.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::OverlayType;

class PowerScaleJourney : public ::testing::Test {
protected:
    void SetUp() override { opener->duration = 20; }

    // The innermost row or column holding the `name` label and a button or field: the setting's card.
    ui::Node* card_row(std::string_view name) {
        ui::Node* inspector = d.find("tour_right_sidebar");
        if (!inspector) return nullptr;
        ui::Node* row = nullptr;
        ui::visit(*inspector, [&](ui::Node& n) {
            if (n.kind != ui::Kind::Row && n.kind != ui::Kind::Column) return true;
            bool labelled = false, button = false;
            ui::visit(n, [&](ui::Node& inner) {
                labelled |= inner.kind == ui::Kind::Text && inner.text.content == name;
                button |= inner.kind == ui::Kind::Button || inner.kind == ui::Kind::TextInput;
                return true;
            });
            if (labelled && button) row = &n;
            return true;
        });
        return row;
    }

    // The figure the card shows beside its label ("1400 W"), or what its open field holds.
    std::string shown(std::string_view name) {
        ui::Node* row = card_row(name);
        if (!row) return "(no " + std::string(name) + " card)";
        std::string value = "(no value)";
        bool after_label = false;
        ui::visit(*row, [&](ui::Node& n) {
            if (n.kind == ui::Kind::TextInput) value = "field " + n.value;
            if (n.kind == ui::Kind::Text) {
                if (after_label && value == "(no value)") value = n.text.content;
                after_label |= n.text.content == name;
            }
            return true;
        });
        return value;
    }

    // The element of the card (its Edit button or its field) wheeled into view and clicked.
    void click_in_card(std::string_view name, ui::Kind kind) {
        for (int i = 0; i < 200; ++i) {
            ui::Node* row = card_row(name);
            ASSERT_TRUE(row) << name;
            std::optional<std::pair<ui::Rect, ui::Rect>> at;
            ui::visit(*row, [&](ui::Node& n) {
                if (n.kind == kind && !at) {
                    const auto chain = ui::locate(d.runtime().tree(), n.path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
                    if (!chain.empty()) at = std::pair{chain.back().rect, chain.back().clip};
                }
                return true;
            });
            ASSERT_TRUE(at) << name;
            const auto& [r, view] = *at;
            if (view.contains(r.center())) {
                d.click(r.center());
                return;
            }
            d.input(ui::WheelScrolled{view.center(), 0, r.y > view.y ? -1.0f : 1.0f});
        }
        FAIL() << name << " never came into view";
    }

    const compositor::layout::OverlayElement* first_of(OverlayType kind) const {
        for (const auto& e : d.state().document.overlay.layout.elements)
            if (e.overlay_type == kind) return &e;
        return nullptr;
    }

    void select(const compositor::layout::ElementId id) {
        if (!d.find("overlay_row." + id.to_string())) {
            ASSERT_TRUE(d.click("rail_Overlays"));
        }
        ASSERT_TRUE(scroll_into_view(d, "overlay_row." + id.to_string()));
        ASSERT_TRUE(d.click("overlay_row." + id.to_string()));
        ASSERT_TRUE(run_until(d, [&](const AppState& s) { return s.editor.selected_overlay == id; }));
    }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
    JourneyDriver d{journey_editor(opener)};
};

TEST_F(PowerScaleJourney, TheGraphMaxReadsTheScaleTheGraphIsDrawnTo) {
    open_clip_and_ride(d, zenity, make_clip("power_scale.mp4", 2), make_gpx("power_scale.gpx", 60));
    const auto* gauge = first_of(OverlayType::Power);
    ASSERT_TRUE(gauge) << "the layout has no power gauge";
    const auto gauge_id = gauge->id;
    const auto kind_wide = d.state().document.overlay.styles.max_power_display;
    const std::string kind_wide_text = std::to_string(kind_wide) + " W";

    // The gauge gets a maximum of its own.
    select(gauge_id);
    ASSERT_EQ(shown("Gauge Max"), kind_wide_text);
    click_in_card("Gauge Max", ui::Kind::Button);
    ASSERT_EQ(shown("Gauge Max"), "field " + std::to_string(kind_wide));
    click_in_card("Gauge Max", ui::Kind::TextInput);
    d.key('a', ui::Modifiers{false, true, false, false});
    d.type("800");
    d.key(ui::keys::Return);
    ASSERT_TRUE(run_until(d, [&](const AppState& s) {
        const auto* e = element_of(s, gauge_id);
        return e && e->style.power_gauge_max == std::optional<std::uint16_t>(800);
    }));
    EXPECT_EQ(shown("Gauge Max"), "800 W");

    // A power graph draws to the layout-wide maximum, and says so.
    ASSERT_TRUE(add_from_drawer(d, "Power Graph"));
    ASSERT_TRUE(run_until(d, [&](const AppState& s) {
        const auto* e = s.editor.selected_overlay ? element_of(s, *s.editor.selected_overlay) : nullptr;
        return e && e->overlay_type == OverlayType::PowerGraph;
    }));
    EXPECT_EQ(shown("Graph Max"), kind_wide_text);

    // Its editor starts from that figure; what is typed is the graph's scale.
    click_in_card("Graph Max", ui::Kind::Button);
    EXPECT_EQ(shown("Graph Max"), "field " + std::to_string(kind_wide));
    click_in_card("Graph Max", ui::Kind::TextInput);
    d.key('a', ui::Modifiers{false, true, false, false});
    d.type("1000");
    d.key(ui::keys::Return);
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.overlay.styles.max_power_display == 1000; }));
    EXPECT_EQ(shown("Graph Max"), "1000 W");

    // The gauge keeps its own.
    select(gauge_id);
    EXPECT_EQ(shown("Gauge Max"), "800 W");
}

}  // namespace
}  // namespace corvanta::app

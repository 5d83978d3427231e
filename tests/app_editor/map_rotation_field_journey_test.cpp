// The Route Map's Rotation field says the angle the map is drawn at: after the plus button, after
// Undo and Redo through the menu bar, and after another map is picked.
#include <gtest/gtest.h>

#include "app/edits/graph_map_options.h"
#include "app/state/editor_view_state.h"
#include "journey_steps.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::OverlayType;

class MapRotationFieldJourney : public ::testing::Test {
protected:
    void SetUp() override { opener->duration = 20; }

    // The innermost row holding the "Rotation" label, its field and its buttons.
    ui::Node* rotation_row() {
        ui::Node* row = nullptr;
        ui::visit(d.runtime().tree(), [&](ui::Node& n) {
            if (n.kind != ui::Kind::Row) return true;
            bool labelled = false, field = false;
            ui::visit(n, [&](ui::Node& inner) {
                labelled |= inner.kind == ui::Kind::Text && inner.text.content == "Rotation";
                field |= inner.kind == ui::Kind::TextInput;
                return true;
            });
            if (labelled && field) row = &n;
            return true;
        });
        return row;
    }

    std::string field_text() {
        ui::Node* row = rotation_row();
        if (!row) return "(no Rotation row)";
        std::string text = "(no field)";
        ui::visit(*row, [&](ui::Node& n) {
            if (n.kind == ui::Kind::TextInput) text = n.value;
            return true;
        });
        return text;
    }

    // The row's last button, its plus, wheeled into the inspector's view and pressed.
    void press_plus() {
        for (int i = 0; i < 200; ++i) {
            ui::Node* row = rotation_row();
            ASSERT_TRUE(row);
            std::optional<std::pair<ui::Rect, ui::Rect>> plus;
            ui::visit(*row, [&](ui::Node& n) {
                if (n.kind == ui::Kind::Button) {
                    const auto chain = ui::locate(d.runtime().tree(), n.path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
                    if (!chain.empty()) plus = std::pair{chain.back().rect, chain.back().clip};
                }
                return true;
            });
            ASSERT_TRUE(plus);
            const auto& [r, shown] = *plus;
            if (shown.contains(r.center())) {
                d.click(r.center());
                return;
            }
            d.input(ui::WheelScrolled{shown.center(), 0, r.y > shown.y ? -1.0f : 1.0f});
        }
        FAIL() << "the Rotation row's plus never came into view";
    }

    // The row's field wheeled into the inspector's view, clicked, and `text` typed over what it
    // held, a key at a time as a keyboard sends it.
    void type_in_field(const std::string& text) {
        for (int i = 0; i < 200; ++i) {
            ui::Node* row = rotation_row();
            ASSERT_TRUE(row);
            std::optional<std::pair<ui::Rect, ui::Rect>> field;
            ui::visit(*row, [&](ui::Node& n) {
                if (n.kind == ui::Kind::TextInput) {
                    const auto chain = ui::locate(d.runtime().tree(), n.path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
                    if (!chain.empty()) field = std::pair{chain.back().rect, chain.back().clip};
                }
                return true;
            });
            ASSERT_TRUE(field);
            const auto& [r, shown] = *field;
            if (shown.contains(r.center())) {
                d.click(r.center());
                d.key('a', ui::Modifiers{false, true, false, false});
                for (const char c : text) d.type(std::string(1, c));
                return;
            }
            d.input(ui::WheelScrolled{shown.center(), 0, r.y > shown.y ? -1.0f : 1.0f});
        }
        FAIL() << "the Rotation field never came into view";
    }

    // What the field shows: its buffer, as the window draws it.
    std::string field_shown() {
        ui::Node* row = rotation_row();
        if (!row) return "(no Rotation row)";
        std::string text = "(no field)";
        ui::visit(*row, [&](ui::Node& n) {
            if (n.kind == ui::Kind::TextInput)
                if (auto* st = d.runtime().widgets().find(n.path)) text = st->edit.buffer;
            return true;
        });
        return text;
    }

    const compositor::layout::ElementId* first_mini_map() const {
        for (const auto& e : d.state().document.overlay.layout.elements)
            if (e.overlay_type == OverlayType::MiniMap) return &e.id;
        return nullptr;
    }

    void select_overlay(const compositor::layout::ElementId& id) {
        if (!d.find("overlay_row." + id.to_string())) {
            ASSERT_TRUE(d.click("rail_Overlays"));
        }
        ASSERT_TRUE(scroll_into_view(d, "overlay_row." + id.to_string()));
        ASSERT_TRUE(d.click("overlay_row." + id.to_string()));
        ASSERT_TRUE(run_until(d, [&](const AppState& s) { return s.editor.selected_overlay == id; }));
    }

    std::optional<float> own_rotation(const compositor::layout::ElementId& id) const {
        const auto* e = element_of(d.state(), id);
        return e ? e->style.minimap_rotation : std::nullopt;
    }
    // The third button of the overlay's row in the list: Duplicate.
    void duplicate(const compositor::layout::ElementId& id) {
        ui::Node* row = d.find("overlay_row." + id.to_string());
        ASSERT_TRUE(row);
        std::vector<ui::Point> buttons;
        ui::visit(*row, [&](ui::Node& n) {
            if (n.kind == ui::Kind::Button) {
                const auto chain = ui::locate(d.runtime().tree(), n.path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
                if (!chain.empty()) buttons.push_back(chain.back().rect.center());
            }
            return true;
        });
        ASSERT_EQ(buttons.size(), 4u);
        d.click(buttons[2]);
    }

    float kind_rotation() const { return d.state().document.overlay.styles.minimap_rotation; }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
    JourneyDriver d{journey_editor(opener)};
};

TEST_F(MapRotationFieldJourney, TheFieldReadsTheMapsAngleAfterUndoRedoAndAnotherPick) {
    open_clip_and_ride(d, zenity, make_clip("rotation.mp4", 2), make_gpx("rotation.gpx", 60));
    const auto& elements = d.state().document.overlay.layout.elements;
    auto map =
        std::find_if(elements.begin(), elements.end(), [](const auto& e) { return e.overlay_type == OverlayType::MiniMap; });
    ASSERT_NE(map, elements.end());
    const auto first = map->id;
    select_overlay(first);
    ASSERT_EQ(field_text(), "0");

    press_plus();
    ASSERT_NEAR(kind_rotation() + own_rotation(first).value_or(0), 45, 1e-3);
    EXPECT_EQ(field_text(), "45");
    press_plus();
    EXPECT_EQ(field_text(), "90");

    ASSERT_EQ(shown_text(d, "edit.undo"), "Undo Rotate Mini Map");
    ASSERT_TRUE(click_menu(d, "Edit", "Undo Rotate Mini Map"));
    EXPECT_EQ(field_text(), "45") << "the map is back at 45 degrees";
    ASSERT_TRUE(click_menu(d, "Edit", "Undo Rotate Mini Map"));
    EXPECT_EQ(field_text(), "0") << "the map is back at 0 degrees";
    ASSERT_TRUE(click_menu(d, "Edit", "Redo Rotate Mini Map"));
    EXPECT_EQ(field_text(), "45");

    // A copy of the map turned on by itself; then each map picked in the list.
    const std::size_t before = elements.size();
    duplicate(first);
    ASSERT_TRUE(run_until(d, [&](const AppState& s) { return s.document.overlay.layout.elements.size() == before + 1; }));
    const auto copy = d.state().document.overlay.layout.elements.back().id;
    ASSERT_EQ(d.state().document.overlay.layout.elements.back().overlay_type, OverlayType::MiniMap);
    select_overlay(copy);
    press_plus();
    ASSERT_NEAR(own_rotation(copy).value_or(kind_rotation()), 90, 1e-3);
    EXPECT_EQ(field_text(), "90");
    select_overlay(first);
    ASSERT_NEAR(own_rotation(first).value_or(kind_rotation()), 45, 1e-3);
    EXPECT_EQ(field_text(), "45") << "the picked map is turned 45 degrees";
    select_overlay(copy);
    EXPECT_EQ(field_text(), "90");
}

// A text being typed stays while other messages pass, here a playhead moved from the header.
TEST_F(MapRotationFieldJourney, ATextBeingTypedOutlastsAPlayheadMove) {
    open_clip_and_ride(d, zenity, make_clip("rotation_typing.mp4", 2), make_gpx("rotation_typing.gpx", 60));
    ASSERT_TRUE(first_mini_map());
    select_overlay(*first_mini_map());
    ASSERT_EQ(field_text(), "0");
    type_in_field("12");
    ASSERT_EQ(field_text(), "12");

    ASSERT_TRUE(d.click("header.playhead"));
    ASSERT_TRUE(d.click("header.timecode_input"));
    d.type("0:01");
    d.key(ui::keys::Return);
    ASSERT_NEAR(d.state().playhead_time, 1.0, 1e-9);
    EXPECT_EQ(field_text(), "12");
}

// Whatever is typed, the field shows only what a number can hold, and Enter turns the map to an
// angle within one turn, reduced exactly however many digits it has; a text that is no number
// leaves the map where it was. Each case starts from the angle the one before left.
TEST_F(MapRotationFieldJourney, TypedAnglesTurnTheMapWithinOneTurnExactly) {
    open_clip_and_ride(d, zenity, make_clip("rotation_typed.mp4", 2), make_gpx("rotation_typed.gpx", 60));
    ASSERT_TRUE(first_mini_map());
    select_overlay(*first_mini_map());
    struct Case {
        const char* typed;
        const char* shown;  // while typed, before Enter
        float angle;
        const char* after;  // the field after Enter
    };
    const Case cases[] = {
        {"99999999", "99999999", 279, "279"},
        {"abc", "", 279, "279"},
        {"-", "-", 279, "279"},
        {"", "", 279, "279"},
        {"123456789012345678901234567890", "123456789012345678901234567890", 90, "90"},
        {"-45", "-45", 315, "315"},
        {"720", "720", 0, "0"},
        {"1e9", "19", 19, "19"},
        {"-0", "-0", 0, "0"},
        {".5", ".5", 0.5f, "0.5"},
        {"5.", "5.", 5, "5"},
        {"-12.5.3", "-12.53", 347.47f, "347.5"},
        {"4a5", "45", 45, "45"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        type_in_field(c.typed);
        if (!*c.typed) d.key(ui::keys::Backspace);
        EXPECT_EQ(field_shown(), c.shown);
        d.key(ui::keys::Return);
        EXPECT_NEAR(edits::mini_map_rotation_of(d.state().document, d.state().editor.selected_overlay), c.angle, 1e-3);
        EXPECT_EQ(field_shown(), c.after);
        EXPECT_EQ(field_text(), c.after);
    }
}

// A project whose first mini map is turned by itself opens with the field at that map's angle,
// written as the field writes it everywhere.
TEST_F(MapRotationFieldJourney, AnOpenedProjectShowsItsFirstMiniMapsOwnAngle) {
    open_clip_and_ride(d, zenity, make_clip("rotation_project.mp4", 2), make_gpx("rotation_project.gpx", 60));
    ASSERT_TRUE(first_mini_map());
    const auto first = *first_mini_map();
    select_overlay(first);
    type_in_field("89.9996");
    d.key(ui::keys::Return);
    ASSERT_TRUE(run_until(d, [&](const AppState&) { return own_rotation(first).has_value(); }));
    ASSERT_NEAR(*own_rotation(first), 89.9996f, 1e-4);
    EXPECT_EQ(field_text(), "90");

    save_as_and_reopen(d, zenity, test_home() / "Turned Map.cvproj");
    ASSERT_TRUE(first_mini_map());
    const auto reopened = *first_mini_map();
    ASSERT_TRUE(own_rotation(reopened));
    EXPECT_NEAR(*own_rotation(reopened), 89.9996f, 1e-4);
    EXPECT_NEAR(kind_rotation(), 0.0f, 1e-6) << "the angle is the map's own, not the layout's";
    select_overlay(reopened);
    EXPECT_EQ(field_text(), "90");
}

}  // namespace
}  // namespace corvanta::app

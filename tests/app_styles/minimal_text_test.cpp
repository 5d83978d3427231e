/*
 * Sends style messages to a fixture state and checks what the minimal text theme stores
 * afterwards. The theme's fields are optional: an empty one inherits from the layer beneath, so a
 * value equal to the inherited one is cleared instead of stored. Overrides can sit in the theme
 * itself, in its entry for an overlay kind or on a single element, and the tests check which of
 * these a message reaches. Some also count undo steps, since a message that changes nothing must
 * not add one.
 */
#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "style_fixture.h"

namespace corvanta::app::style_testing {
namespace {

namespace st = compositor::style;

// A reference into s, so tests can both set up and inspect the theme through it.
compositor::minimal_text::MinimalTextTheme& theme(AppState& s) { return s.document.overlay.styles.minimal_text; }

TEST(MinimalText, OutlineToggleAndWidthFollowThePalette) {
    AppState s = styled_state();
    send(s, StyleMessage::ToggleMinimalGlobalOutline{});  // classic_white: off with width 0
    EXPECT_EQ(theme(s).outline_enabled, true);
    EXPECT_EQ(theme(s).outline_width, 1.0f);
    send(s, StyleMessage::ToggleMinimalGlobalOutline{});
    // On an optional this checks that nothing is stored, not that the stored value is false. The
    // second toggle returns to what the preset gives, so both fields go back to inheriting.
    EXPECT_FALSE(theme(s).outline_enabled);
    EXPECT_FALSE(theme(s).outline_width);

    struct Case {
        float width;
        std::optional<float> stored;
        std::optional<bool> outline;
    };
    // 12 is held to the upper limit of 8, and 0.5 is kept; both also switch the outline on. 0 is
    // what classic_white already has, so neither field is stored.
    for (const Case& c : {Case{12, 8.0f, true}, Case{0.5f, 0.5f, true}, Case{0, std::nullopt, std::nullopt}}) {
        AppState w = styled_state();
        send(w, StyleMessage::ChangeMinimalGlobalOutlineWidth{c.width});
        EXPECT_EQ(theme(w).outline_width, c.stored) << c.width;
        EXPECT_EQ(theme(w).outline_enabled, c.outline) << c.width;
    }

    // This preset has its outline on, so the first toggle must store an explicit false and the
    // second clears it. The width of 3 was set separately and survives both.
    AppState hc = styled_state();
    theme(hc).preset_id = "high_contrast";
    theme(hc).outline_width = 3.0f;
    send(hc, StyleMessage::ToggleMinimalGlobalOutline{});
    EXPECT_EQ(theme(hc).outline_enabled, false);
    EXPECT_EQ(theme(hc).outline_width, 3.0f);
    send(hc, StyleMessage::ToggleMinimalGlobalOutline{});
    EXPECT_FALSE(theme(hc).outline_enabled);
    EXPECT_EQ(theme(hc).outline_width, 3.0f);
}

TEST(MinimalText, ColoursEqualToWhatTheyInheritAreNotStored) {
    struct Case {
        const char* preset;
        Color colour;
        std::optional<std::string> stored;
    };
    // Each preset is tried with its own colour, which is not stored, and with a foreign one, which
    // is. Channels are cut down, not rounded, to bytes: 0.5 * 255 = 127.5 becomes 7F.
    const Case cases[] = {{"classic_white", {1, 1, 1, 1}, std::nullopt},
                          {"classic_white", {1, 0.5f, 0, 1}, "#FF7F00"},
                          {"warm_orange", {1.0f, 0.42f, 0.21f, 1}, std::nullopt},
                          {"warm_orange", {1, 1, 1, 1}, "#FFFFFF"}};
    for (const auto& c : cases) {
        AppState s = styled_state();
        theme(s).preset_id = c.preset;
        send(s, StyleMessage::ChangeMinimalGlobalTextColor{c.colour, 0});
        EXPECT_EQ(theme(s).number_color, c.stored) << c.preset;
        EXPECT_EQ(undo_depth(s), c.stored ? 1u : 0u);  // the inherited colour again changes nothing
    }
    AppState s = styled_state();
    // Choosing the preset already in force, or closing the picker without a colour, leaves no undo
    // step.
    send(s, StyleMessage::ChangeMinimalPreset{"classic_white"});
    EXPECT_EQ(undo_depth(s), 0u);
    send(s, StyleMessage::MinimalGlobalTextColorPicked{std::nullopt, 0});
    EXPECT_EQ(undo_depth(s), 0u);
}

TEST(MinimalText, PerOverlayTargetIsTheSelectedElementOrTheKindEntry) {
    AppState s = styled_state({OverlayType::Power, OverlayType::Cadence});
    s.editor.selected_overlay = id_of(s, 0);
    // The selected element is of the message's kind, so it takes the override itself. Toggling
    // back leaves that override with nothing in it, and the whole object is removed.
    send(s, StyleMessage::ToggleMinimalBold{0, OverlayType::Power});
    ASSERT_TRUE(element(s, 0).style.minimal_text);
    EXPECT_EQ(element(s, 0).style.minimal_text->number_bold, false);  // classic_white: number bold
    send(s, StyleMessage::ToggleMinimalBold{0, OverlayType::Power});
    EXPECT_FALSE(element(s, 0).style.minimal_text);
    EXPECT_TRUE(theme(s).overlay_styles.empty());

    // Now a cadence overlay is selected while the message names power, so the change goes to the
    // kind's entry in the theme.
    s.editor.selected_overlay = id_of(s, 1);
    send(s, StyleMessage::ToggleMinimalBold{0, OverlayType::Power});
    EXPECT_EQ(theme(s).overlay_styles.at(OverlayType::Power).number_bold, false);

    s.editor.selected_overlay = id_of(s, 0);
    send(s, StyleMessage::ToggleMinimalItalic{1, OverlayType::Power});
    send(s, StyleMessage::ResetMinimalOverlay{OverlayType::Power});
    EXPECT_FALSE(element(s, 0).style.minimal_text);
    EXPECT_EQ(theme(s).overlay_styles.count(OverlayType::Power), 1u);  // the kind's entry stays

    // The overlay would inherit Inter from the theme anyway, so no cadence entry is created.
    theme(s).number_font_family = "Inter";
    send(s, StyleMessage::ChangeMinimalOverlayFont{"Inter", 0, OverlayType::Cadence});
    EXPECT_EQ(theme(s).overlay_styles.count(OverlayType::Cadence), 0u);
}

TEST(MinimalText, RaceBroadcastLabelStartsFromOn) {
    AppState s = styled_state({OverlayType::Power});
    s.document.overlay.styles.power_style = MetricStyle::RaceBroadcast;
    // The label setting is empty at first. Storing false shows that the toggle started from on for
    // this style.
    send(s, StyleMessage::ToggleMinimalLabel{OverlayType::Power});
    EXPECT_EQ(theme(s).overlay_styles.at(OverlayType::Power).show_label, false);
}

TEST(MinimalText, ElevationGraphOutlineAndReset) {
    AppState s = styled_state();
    send(s, StyleMessage::ChangeMinimalElevationGraphOutlineWidth{3});
    // The reference is kept across the later messages, so it follows each change to the same
    // state.
    auto& graph = s.document.overlay.styles.minimal_elevation_graph;
    EXPECT_EQ(graph.outline_width, 3.0f);
    EXPECT_EQ(graph.outline_enabled, true);
    send(s, StyleMessage::ChangeMinimalElevationGraphColor{Color{0, 0, 1, 1}});
    EXPECT_EQ(graph.line_color, "#0000FF");
    send(s, StyleMessage::ResetMinimalElevationGraph{});
    // Comparing with a default object catches any field the reset leaves behind, not just the
    // three set above.
    EXPECT_EQ(graph, compositor::minimal_text::MinimalElevationGraphStyle{});
}

}  // namespace
}  // namespace corvanta::app::style_testing

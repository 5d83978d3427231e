/*
 * Drives accent colour, palette and unit changes by sending messages to a styled AppState, then
 * reads back what each one left behind. One edit can show up in the hex text in the preferences,
 * the float colour on the overlay canvas, the preferences file on disk and the undo history, so
 * the tests compare several of these after a send. Refused, cancelled or unchanged edits are
 * expected to leave the undo depth where it was. Within a test the messages share one state, so
 * their order matters.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/message/style_message.h"
#include "app/state/project_lifecycle_state.h"
#include "preferences/preferences_file.h"
#include "style_fixture.h"

namespace corvanta::app::style_testing {
namespace {

TEST(AccentColors, LayoutWideColourIsStoredSavedAndUndoable) {
    struct Case {
        const char* name;
        Color colour;
        std::optional<std::string> hex;  // none: refused
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Hex digits come from each channel times 255 with the fraction dropped: 0.42 gives 107.1, so
    // 6B, and 0.999 gives 254.7, so FE rather than FF. Infinity would clamp to 1 and NaN passes
    // through std::clamp unchanged, so refusing both takes a test of the raw channels, not of the
    // clamped ones.
    const Case cases[] = {
        {"orange", {1.0f, 0.42f, 0.21f, 1}, "#FF6B35"},
        {"channels clamped", {1.7f, -0.3f, 0.999f, 1}, "#FF00FE"},
        {"not a number", {nan, 0.5f, 0.5f, 1}, std::nullopt},
        {"infinite", {std::numeric_limits<float>::infinity(), 0, 0, 1}, std::nullopt},
    };
    for (const auto& c : cases) {
        // A fresh state for each case keeps the history empty at the start, which is what lets a
        // refused colour be checked as depth 0.
        AppState s = styled_state();
        const auto before = s.overlay_canvas.accent_color;
        send(s, StyleMessage::ChangeGlobalAccentColor{c.colour});
        EXPECT_EQ(s.preferences.ui.accent_color_hex, c.hex) << c.name;
        if (c.hex) {
            EXPECT_EQ(last_label(s), "Change Accent Color") << c.name;
            // The canvas holds the clamped float, not the rounded hex value: red 1.7 arrives as
            // 1.0.
            EXPECT_EQ(s.overlay_canvas.accent_color.r, std::clamp(c.colour.r, 0.0f, 1.0f)) << c.name;  // as saved
            auto saved = preferences::load_preferences();
            ASSERT_TRUE(saved) << c.name;
            EXPECT_EQ(saved->ui.accent_color_hex, c.hex) << c.name;
            send(s, Message::Undo{});
            EXPECT_EQ(s.overlay_canvas.accent_color, before) << c.name;
        } else {
            EXPECT_EQ(undo_depth(s), 0u) << c.name;
            EXPECT_EQ(s.overlay_canvas.accent_color, before) << c.name;
        }
    }
}

TEST(AccentColors, PickedColourSetsBothCustomAndCurrentCancelChangesNothing) {
    AppState s = styled_state();
    // An empty colour is a cancelled picker. The three are sent in a row and checked once, so a
    // step or unsaved mark left by any of them fails the test.
    send(s, StyleMessage::AccentColorPicked{std::nullopt});
    send(s, StyleMessage::GradientAccentColorPicked{std::nullopt});
    send(s, StyleMessage::OverlayGradientAccentPicked{std::nullopt, OverlayType::Power});
    EXPECT_EQ(undo_depth(s), 0u);
    EXPECT_FALSE(s.lifecycle.has_unsaved_changes);
    EXPECT_FALSE(s.preferences.ui.custom_accent_color_hex);

    send(s, StyleMessage::GradientAccentColorPicked{Color{0, 0.5f, 1, 1}});
    // 0.5 * 255 is 127.5, cut to 127, hence 7F and not 80.
    EXPECT_EQ(s.preferences.ui.gradient_accent_color_hex, "#007FFF");
    EXPECT_EQ(s.preferences.ui.custom_gradient_accent_color_hex, "#007FFF");
    ASSERT_TRUE(s.overlay_canvas.custom_gradient_accent_color);
    EXPECT_EQ(s.overlay_canvas.gradient_accent_color, *s.overlay_canvas.custom_gradient_accent_color);
    EXPECT_EQ(last_label(s), "Change Gradient Accent Color");
}

TEST(AccentColors, PerKindOverridesAndPalettes) {
    AppState s = styled_state();
    // A reset with nothing to reset records no step.
    send(s, StyleMessage::ResetOverlayGradientAccent{OverlayType::Power});
    EXPECT_EQ(last_label(s), "");
    send(s, StyleMessage::SetOverlayGradientAccent{Color{1, 0, 0, 1}, OverlayType::Power});
    EXPECT_EQ(s.overlay_canvas.overlay_gradient_accent_overrides.count(OverlayType::Power), 1u);
    send(s, StyleMessage::ResetAllGradientAccentOverrides{});
    EXPECT_TRUE(s.overlay_canvas.overlay_gradient_accent_overrides.empty());

    auto& palettes = s.document.overlay.styles.cyberpunk_palette_overrides;
    for (const char* removing : {"default", "no-such-palette"}) {
        // Written straight into the map, without a message, so each pass has an entry to remove
        // and the setup itself adds no undo step.
        palettes[OverlayType::Power] = "x";
        send(s, StyleMessage::SetOverlayCyberpunkPalette{removing, OverlayType::Power});
        EXPECT_EQ(palettes.count(OverlayType::Power), 0u) << removing;
        EXPECT_EQ(last_label(s), "Set Overlay Cyberpunk Palette");
    }
}

TEST(ElementColors, ElementAccentGradientAndPaletteKeepNoOpsOutOfTheHistory) {
    AppState s = styled_state({OverlayType::Power});
    const ElementId id = id_of(s, 0);
    send(s, StyleMessage::ChangeAccentColor{Color{1.0f, 0.42f, 0.21f, 1}, id});
    EXPECT_EQ(element(s, 0).style.accent_color, "#FF6B35");
    EXPECT_EQ(last_label(s), "Change Accent Color");
    // Taken after one accepted edit, so the no-ops below are measured against a history that
    // already holds a step.
    const auto depth = undo_depth(s);

    send(s, StyleMessage::ChangeAccentColor{Color{1.0f, 0.42f, 0.21f, 1}, id});         // the same text
    send(s, StyleMessage::ChangeAccentColor{Color{0, 0, 0, 1}, ElementId::new_v4()});   // gone element
    send(s, StyleMessage::ChangeCyberpunkPalette{id, std::string("no-such-palette")});  // unknown = none = unchanged
    send(s, StyleMessage::ChangeCyberpunkPalette{id, std::string()});
    EXPECT_EQ(undo_depth(s), depth);

    send(s, StyleMessage::ChangeGradientAccent{std::nullopt, id});  // none stored, none asked
    EXPECT_EQ(undo_depth(s), depth);
    // Unlike the empty gradient above, this clears a stored colour, so it counts as one step.
    send(s, StyleMessage::ChangeAccentColor{std::nullopt, id});
    EXPECT_FALSE(element(s, 0).style.accent_color);
    EXPECT_EQ(undo_depth(s), depth + 1);
}

TEST(Units, SyncStylesFlipsAndIsOneStep) {
    AppState s = styled_state();
    // Compared with the earlier value, so the test holds whichever way the setting starts.
    const bool was = s.document.overlay.styles.sync_metric_styles;
    send(s, StyleMessage::ToggleSyncStyles{});
    EXPECT_NE(s.document.overlay.styles.sync_metric_styles, was);
    EXPECT_EQ(last_label(s), "Toggle Sync Styles");
}

}  // namespace
}  // namespace corvanta::app::style_testing

// Readout modes and scopes, graph, map and motorsport options, and the effect settings.
#include <functional>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "style_fixture.h"

namespace corvanta::app::style_testing {
namespace {

namespace st = compositor::style;

// With nothing selected a readout switch edits the layout-wide value; with a matching element
// selected it edits that element's own value. The element's value is an optional whose empty state
// means it follows the layout, so EXPECT_FALSE on it checks that no value is stored, not that a
// false is stored.
TEST(ReadoutModes, SelectedOverlayOrLayoutWide) {
    AppState s = styled_state({OverlayType::Clock, OverlayType::DistanceLeft, OverlayType::NormalizedPower});
    // This is a reference into the document, so the assignments to it below set the layout-wide
    // value directly, without a message and without an undo step.
    auto& styles = s.document.overlay.styles;
    styles.use_24h_clock = false;
    send(s, StyleMessage::Toggle{StyleToggle::ToggleClockFormat});
    EXPECT_TRUE(styles.use_24h_clock);
    styles.use_24h_clock = false;
    s.editor.selected_overlay = id_of(s, 0);
    send(s, StyleMessage::Toggle{StyleToggle::ToggleClockFormat});
    EXPECT_EQ(element(s, 0).style.use_24h_clock, true);
    EXPECT_FALSE(styles.use_24h_clock);
    send(s, StyleMessage::Toggle{StyleToggle::ToggleClockFormat});
    EXPECT_FALSE(element(s, 0).style.use_24h_clock);  // back to following the layout

    s.editor.selected_overlay = id_of(s, 1);
    // The layout holds false and the element true. The toggle takes its request from the layout:
    // the inverse of false is true, which the element already has. Had it inverted the element's
    // own true, it would have asked for false and added a step.
    styles.distance_show_remaining = false;
    element(s, 1).style.distance_show_remaining = true;
    const auto depth = undo_depth(s);
    send(s, StyleMessage::ToggleDistanceMode{});  // asks for true: already the element's value
    EXPECT_EQ(undo_depth(s), depth);
    // An explicit false equals the layout-wide value, so the element's own value is removed rather
    // than stored as false.
    send(s, StyleMessage::SetDistanceMode{false});
    EXPECT_FALSE(element(s, 1).style.distance_show_remaining);

    s.editor.selected_overlay = id_of(s, 2);
    styles.normalized_power_scope = st::CumulativeScope::WholeRide;
    // The last field is an index into the row's list of scopes: 1 picks ExportedRange, which
    // differs from the layout and is stored on the element. Index 0 picks WholeRide, the layout's
    // own scope, so the element goes back to holding nothing.
    send(s, StyleMessage::Choose{StyleChoice::SetNPScope, {}, 1});
    EXPECT_EQ(element(s, 2).style.normalized_power_scope, st::CumulativeScope::ExportedRange);
    send(s, StyleMessage::Choose{StyleChoice::SetNPScope, {}, 0});
    EXPECT_FALSE(element(s, 2).style.normalized_power_scope);
    const auto after = undo_depth(s);
    // The scope sent is read from the layout itself, so this stays a no-op whichever scope a fresh
    // layout starts with.
    send(s, style_choice(StyleChoice::SetAvgPowerScope, styles.average_power_scope));  // already in effect
    EXPECT_EQ(undo_depth(s), after);
}

TEST(ReadoutModes, SwitchesWithoutATargetAndLabels) {
    AppState s = styled_state({OverlayType::SectionAvgSpeed, OverlayType::Power, OverlayType::Power});
    s.editor.selected_overlay = id_of(s, 0);
    // The starting value is read instead of assumed, so the check holds for either default.
    const bool bar = s.document.overlay.styles.avg_speed_show_bar;
    send(s, StyleMessage::ToggleAvgSpeedBar{});  // a section average speed is selected: nothing at all
    EXPECT_EQ(s.document.overlay.styles.avg_speed_show_bar, bar);
    EXPECT_EQ(undo_depth(s), 0u);

    s.editor.selected_overlay.reset();
    s.document.overlay.styles.overlay_bold_labels = false;
    // The message names a kind, not an element. With no selection it goes to the first element of
    // that kind, and neither the second Power element nor the layout-wide flag may move.
    send(s, StyleMessage::ToggleBoldLabels{OverlayType::Power});
    EXPECT_EQ(element(s, 1).bold_labels, true);  // the first power element only
    EXPECT_FALSE(element(s, 2).bold_labels);
    EXPECT_FALSE(s.document.overlay.styles.overlay_bold_labels);
    EXPECT_EQ(target(s, "power.bold_labels"), 1.0f);
    send(s, StyleMessage::ToggleBoldLabels{OverlayType::LapTimer});  // no element, no key: no step
    // The single step belongs to the Power label. The average speed switch above and the LapTimer
    // request must not have added one.
    EXPECT_EQ(undo_depth(s), 1u);

    s.document.overlay.styles.section_window_unit = st::SectionWindowUnit::Auto;
    send(s, StyleMessage::SetSectionWindow{2});
    // Directly after the message the animation still stands at the old unit's position, 0 for
    // Auto, while its target is already the new one, 2. No time passes between the two reads.
    EXPECT_EQ(running(s, "avg_speed.scope"), 0.0f);
    EXPECT_EQ(target(s, "avg_speed.scope"), 2.0f);
    send(s, StyleMessage::ToggleSpeedDecimal{});
    // Both results are optionals, so the condition tests that the two animation keys have an
    // entry, whatever value they head for. One switch has to start both.
    EXPECT_TRUE(target(s, "speed_gauge.decimal") && target(s, "avg_speed.decimal"));
}

TEST(MapOptions, RotationWrapsAndTheTextFollows) {
    AppState s = styled_state({OverlayType::MiniMap});
    s.document.overlay.styles.minimap_rotation = 300;
    // Angles wrap by a full turn: 300 + 90 = 390 becomes 30, and then 30 - 75 = -45 becomes 315.
    // The editor's text has to follow, or the field would show an angle that is no longer in
    // effect.
    send(s, StyleMessage::RotateMiniMap{90});
    EXPECT_FLOAT_EQ(s.document.overlay.styles.minimap_rotation, 30);
    EXPECT_EQ(s.editor.mini_map_rotation_text, "30");
    send(s, StyleMessage::RotateMiniMap{-75});
    EXPECT_FLOAT_EQ(s.document.overlay.styles.minimap_rotation, 315);

    struct Typed {
        const char* typed;
        const char* kept;
    };
    // The filter keeps digits, the first point and a minus only in first place. In "1-2.5.3x" the
    // inner minus, the second point and the x are dropped, which leaves "12.53".
    for (auto [typed, kept] : {Typed{"1-2.5.3x", "12.53"}, Typed{"-15", "-15"}}) {
        send(s, StyleMessage::Text{StyleText::MiniMapRotationInputChanged, typed});
        EXPECT_EQ(s.editor.mini_map_rotation_text, kept);
    }
    send(s, StyleMessage::Text{StyleText::MiniMapRotationInputChanged, "12.345"});
    send(s, StyleMessage::SetMiniMapRotation{});
    // The typed angle is stored in full and only the field's text is rounded to one decimal, so
    // 12.345 reads back as "12.3".
    EXPECT_NEAR(s.document.overlay.styles.minimap_rotation, 12.345, 1e-4);
    EXPECT_EQ(s.editor.mini_map_rotation_text, "12.3");
    const auto depth = undo_depth(s);
    // A lone minus passes the typing filter but is not a number. The commit then changes nothing
    // and puts the text of the stored angle back.
    send(s, StyleMessage::Text{StyleText::MiniMapRotationInputChanged, "-"});
    send(s, StyleMessage::SetMiniMapRotation{});
    EXPECT_EQ(undo_depth(s), depth);
    EXPECT_EQ(s.editor.mini_map_rotation_text, "12.3");

    s.editor.selected_overlay = id_of(s, 0);
    // The selected map has no angle of its own yet, so the rotation starts from the layout-wide
    // one: 12.345 + 10 = 22.345, stored on the element.
    send(s, StyleMessage::RotateMiniMap{10});
    EXPECT_NEAR(*element(s, 0).style.minimap_rotation, 22.345, 1e-4);
    send(s, StyleMessage::RotateMiniMap{-10});  // back to the layout-wide angle: the own value goes
    EXPECT_FALSE(element(s, 0).style.minimap_rotation);
}

TEST(MapOptions, TileMapLimitsAndColours) {
    AppState s = styled_state({OverlayType::TileMap, OverlayType::MiniMap});
    // The message carries the offset itself, not a step, and it is clamped to -5 to 5. If it were
    // a step, -9 after a stored 5 would give -4 instead of -5.
    for (auto [asked, stored] : {std::pair<std::int8_t, std::int8_t>{9, 5}, {-9, -5}}) {
        send(s, StyleMessage::ChangeZoom{asked});
        EXPECT_EQ(s.document.overlay.styles.tilemap_zoom_offset, stored);
    }
    s.document.overlay.styles.tilemap_marker_scale = 1.5f;
    const auto depth = undo_depth(s);
    // 1.505 is within the tolerance around the stored 1.5 and counts as the same size, so a tiny
    // slider movement does not add an undo step.
    send(s, StyleMessage::Level{StyleLevel::ChangeMarkerSize, {}, 1.505f});
    EXPECT_EQ(undo_depth(s), depth);

    s.document.overlay.styles.minimap_dot_color = "#FF0000";
    send(s, StyleMessage::ChangeRouteMapDotColor{std::nullopt});
    EXPECT_FALSE(s.overlay_canvas.minimap_dot_color);  // back to the default
    s.editor.selected_overlay = id_of(s, 1);
    // The channels run from 0 to 1 and are stored as a hex text, here "#00FF00"; the alpha is not
    // part of it.
    send(s, StyleMessage::ChangeRouteMapDotColor{Color{0, 1, 0, 1}});
    EXPECT_EQ(element(s, 1).style.minimap_dot_color, "#00FF00");
    send(s, StyleMessage::ChangeRouteMapDotColor{std::nullopt});
    EXPECT_FALSE(element(s, 1).style.minimap_dot_color);
}

TEST(MotorsportOptions, TargetsDefaultsAndLimits) {
    // These two options live only on an element of their kind. In an empty layout there is nothing
    // to hold them, and no layout-wide value is edited instead.
    AppState none = styled_state();
    send(none, StyleMessage::Level{StyleLevel::ChangeGForceScale, {}, 1.8f});
    send(none, StyleMessage::ChangeLapTimesRows{4});
    EXPECT_EQ(undo_depth(none), 0u);

    AppState s = styled_state(
        {OverlayType::GForce, OverlayType::LapTimes, OverlayType::SectorTimes, OverlayType::LapTimer, OverlayType::LapTimer});
    // A value other than the default is planted first, so that asking for the default visibly
    // clears it.
    element(s, 0).style.g_force_max_g = 1.8f;
    send(s, StyleMessage::Level{StyleLevel::ChangeGForceScale, {}, 1.5f});  // the default: nothing stored
    EXPECT_FALSE(element(s, 0).style.g_force_max_g);
    // 40 rows are cut to the maximum of 20. A request for 0 is not clamped up to some minimum but
    // stored as no value at all.
    send(s, StyleMessage::ChangeLapTimesRows{40});
    EXPECT_EQ(element(s, 1).style.lap_times_max_rows, 20);
    send(s, StyleMessage::ChangeLapTimesRows{0});
    EXPECT_FALSE(element(s, 1).style.lap_times_max_rows);
    // With no selection the panel look goes to the first LapTimer, although the LapTimes element
    // stands earlier in the layout. The second LapTimer stays as it was.
    send(s, style_choice(StyleChoice::ChangePanelStyle, st::MotorsportPanelStyle::Outline));
    EXPECT_EQ(element(s, 3).style.motorsport_panel_style, st::MotorsportPanelStyle::Outline);
    EXPECT_FALSE(element(s, 4).style.motorsport_panel_style);
    EXPECT_FALSE(element(s, 1).style.motorsport_panel_style);
    // The delta counts as shown while nothing is stored. The first toggle therefore stores false,
    // and the second removes the value instead of storing true.
    send(s, StyleMessage::Toggle{StyleToggle::ToggleSectorDelta});
    EXPECT_EQ(element(s, 2).style.show_sector_delta, false);
    send(s, StyleMessage::Toggle{StyleToggle::ToggleSectorDelta});
    EXPECT_FALSE(element(s, 2).style.show_sector_delta);
}

TEST(Effects, StoredFormsAndNoOps) {
    AppState s = styled_state({OverlayType::SpeedGauge, OverlayType::SpeedGraph});
    const ElementId id = id_of(s, 0);
    // The bool is the wanted state, not a flip, and the id names the element without any
    // selection. The second identical request is already met, so the depth stays at 1.
    send(s, StyleMessage::Toggle{StyleToggle::ToggleThreeDDigitalEnergyFlame, true, id});
    send(s, StyleMessage::Toggle{StyleToggle::ToggleThreeDDigitalEnergyFlame, true, id});
    EXPECT_EQ(element(s, 0).style.voxel_luxe_flame_enabled, true);
    EXPECT_EQ(undo_depth(s), 1u);
    EXPECT_EQ(last_label(s), "Toggle 3D Digital Energy Flame");
    send(s, StyleMessage::Toggle{StyleToggle::ToggleThreeDDigitalEnergyFlame, false, id});
    EXPECT_FALSE(element(s, 0).style.voxel_luxe_flame_enabled);
    element(s, 0).style.voxel_luxe_wind_enabled = false;  // a stored false is normalised
    send(s, StyleMessage::Toggle{StyleToggle::ToggleThreeDDigitalWindStreaks, false, id});
    EXPECT_FALSE(element(s, 0).style.voxel_luxe_wind_enabled);
    // The three steps are flame on, flame off and the stored wind false turned into no value. The
    // last one counts because the stored form changed, although the wind was off before and after.
    EXPECT_EQ(undo_depth(s), 3u);

    send(s, StyleMessage::Number{StyleNumber::ChangeThreeDDigitalFlamePeak, id, 40});
    EXPECT_EQ(element(s, 0).style.voxel_luxe_flame_peak_value, 40u);
    send(s, StyleMessage::Number{StyleNumber::ChangeThreeDDigitalFlamePeak, id, std::nullopt});
    EXPECT_FALSE(element(s, 0).style.voxel_luxe_flame_peak_value);
    send(s, StyleMessage::Number{StyleNumber::ChangeThreeDDigitalWindPeak, id, 40});
    EXPECT_EQ(element(s, 0).style.voxel_luxe_wind_peak_value, 40u);

    // Each channel is clamped to 0 to 1 and then scaled to a byte: 1.2 gives FF, 0.5 gives 127.5
    // cut down to 7F, and -0.1 gives 00. The trailing 0 picks the number's colour among the parts,
    // as the undo label shows.
    send(s, StyleMessage::ChangeThreeDDigitalColor{Color{1.2f, 0.5f, -0.1f, 1}, id, 0});
    EXPECT_EQ(element(s, 0).style.voxel_luxe_number_color, "#FF7F00");
    EXPECT_EQ(last_label(s), "Change 3D Digital Number Color");

    const auto depth = undo_depth(s);
    send(s, StyleMessage::Choose{StyleChoice::ChangeRetroPixelFont, id, 2});  // upheaval on an element without a font
    // A freshly made id matches no element of the layout, so the request has nothing to edit.
    send(s, StyleMessage::Toggle{StyleToggle::ToggleRetroPixelFire, true, ElementId::new_v4()});
    send(s, StyleMessage::Choose{StyleChoice::ChangeThreeDDigitalReflection, id, 3});  // balanced reads as no value
    EXPECT_EQ(undo_depth(s), depth);
    send(s, StyleMessage::Choose{StyleChoice::ChangeThreeDDigitalReflection, id, 1});
    EXPECT_EQ(element(s, 0).style.voxel_luxe_reflection, st::VoxelLuxeAmount::Minimalistic);

    element(s, 1).style.speed_graph_line_width = st::MiniMapRouteWidth::Thick;
    // Index 1 is the default width, so the stored Thick is cleared rather than overwritten. The
    // animation still runs to that index, 1, and a repeat of the request finds nothing to change.
    send(s, StyleMessage::Choose{StyleChoice::ChangeSpeedGraphLineThickness, id_of(s, 1), 1});
    EXPECT_FALSE(element(s, 1).style.speed_graph_line_width);
    EXPECT_EQ(target(s, "speed_graph.line_width"), 1.0f);
    const auto thick_depth = undo_depth(s);
    send(s, StyleMessage::Choose{StyleChoice::ChangeSpeedGraphLineThickness, id_of(s, 1), 1});
    EXPECT_EQ(undo_depth(s), thick_depth);

    element(s, 0).style.three_digital_splits_show_panel = false;
    // The panel is shown by default, so asking for it removes the stored false instead of storing
    // true.
    send(s, StyleMessage::Toggle{StyleToggle::ChangeThreeDDigitalSplitsPanel, true, id});
    EXPECT_FALSE(element(s, 0).style.three_digital_splits_show_panel);
}

}  // namespace
}  // namespace corvanta::app::style_testing

namespace corvanta::app::style_testing {
namespace {

// Stored changes that would otherwise leave the preview drawn from old geometry.
TEST(StoredChanges, EveryStoredChangeClearsTheDrawingCaches) {
    // Each row is an edit that must succeed on a fresh layout holding one Clock. The loop below
    // runs it and checks its effect.
    const std::pair<const char*, std::function<void(AppState&)>> rows[] = {
        {"race goal time",
         [](AppState& s) {
             // The true marks the field as open for editing. A commit for a closed field is
             // ignored, so without it this row would store nothing.
             s.editor.race_goal_time_input = EntryField{"45:00", true};
             send(s, StyleMessage::SetRaceGoalTime{});
         }},
        {"race distance",
         [](AppState& s) {
             s.editor.race_distance_input = EntryField{"10", true};
             send(s, StyleMessage::CommitRaceDistanceInput{});
         }},
        {"visibility mode",
         [](AppState& s) {
             send(s, StyleMessage::ChangeVisibility{VisibilityMode::Timed, OverlayType::Clock});
         }},
        {"visibility start", [](AppState& s) { send(s, StyleMessage::SetVisibilityStart{OverlayType::Clock}); }},
        {"fade out",
         [](AppState& s) {
             send(s, StyleMessage::SetFadeOut{0.5f, OverlayType::Clock});
         }},
        {"clock format", [](AppState& s) { send(s, StyleMessage::Toggle{StyleToggle::ToggleClockFormat}); }},
        {"average speed bar", [](AppState& s) { send(s, StyleMessage::ToggleAvgSpeedBar{}); }},
        {"average speed delta", [](AppState& s) { send(s, StyleMessage::Toggle{StyleToggle::ToggleAvgSpeedDelta}); }},
        {"speed decimal", [](AppState& s) { send(s, StyleMessage::ToggleSpeedDecimal{}); }},
        {"dual units", [](AppState& s) { send(s, StyleMessage::ToggleSpeedDualUnits{}); }},
    };
    for (const auto& [name, edit] : rows) {
        // Each row gets its own state, and a cache is requested before the edit. On caches that
        // were empty from the start, the last check would pass even for an edit that clears
        // nothing.
        AppState s = styled_state({OverlayType::Clock});
        (void)s.overlay_canvas.caches.run_cache(0, 1);
        edit(s);
        // This proves that the edit was stored. A row that turned into a no-op fails here instead
        // of passing on the cache check alone.
        EXPECT_TRUE(s.lifecycle.undo_manager.can_undo()) << name;
        EXPECT_TRUE(s.overlay_canvas.caches.element_caches.empty()) << name;
    }
}

}  // namespace
}  // namespace corvanta::app::style_testing

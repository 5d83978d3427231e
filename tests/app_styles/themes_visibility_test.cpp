/*
 * Sends style, theme, averaging and visibility messages through an AppState and checks what lands
 * in the document, the undo history and the animated rows. A test builds its state with
 * styled_state, may write fields directly to set the scene, then sends messages and reads the
 * result back. Direct writes add no undo step, so undo_depth counts just what the messages
 * recorded. For many messages the selection decides where an edit goes: a selected element of the
 * matching kind takes it as its own, otherwise the layout-wide styles change.
 */
#include "app/export_state/analytics_client.h"
#include "app/message/style_message.h"
#include "app/project_io/apply_project.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/project_lifecycle_state.h"
#include "compositor/canvas/style_tables.h"
#include "style_fixture.h"

namespace corvanta::app::style_testing {
namespace {

namespace st = compositor::style;
using MS = MetricStyle;

TEST(OverlayStyles, LayoutWideRechoiceRecordsNothingAndDoesNotAnimate) {
    // The messages carry the values read from the state itself, so the first half holds whatever
    // styles the fixture starts with.
    AppState s = styled_state({OverlayType::HeartRate});
    send(s, style_choice(StyleChoice::ChangeHeartRateStyle, s.document.overlay.styles.hr_style));
    send(s, StyleMessage::ChangeSpeedGaugeStyle{s.document.overlay.styles.speedometer_style});
    send(s, StyleMessage::ChangeCompassStyle{s.document.overlay.styles.compass_style});
    send(s, style_choice(StyleChoice::ChangeElevationGraphStyle, s.document.overlay.styles.elevation_graph_style));
    EXPECT_EQ(undo_depth(s), 0u);  // the styles already chosen: no step
    // Checked before any real change, since the sends below do start row animations.
    EXPECT_FALSE(s.editor.ui_animations.is_running());

    send(s, style_choice(StyleChoice::ChangeCadenceStyle, MS::Cyberpunk));
    EXPECT_EQ(s.document.overlay.styles.cadence_style, MS::Cyberpunk);
    EXPECT_EQ(target(s, "cadence.style"), 1.0f);
    // The average pace and pace choices write the same field, pace_style, so the Editorial sent
    // next replaces this Minimal.
    send(s, style_choice(StyleChoice::ChangeAvgPaceStyle, MS::Minimal));
    EXPECT_EQ(s.document.overlay.styles.pace_style, MS::Minimal);
    send(s, style_choice(StyleChoice::ChangePaceStyle, MS::Editorial));
    EXPECT_EQ(s.document.overlay.styles.pace_style, MS::Editorial);
}

TEST(OverlayStyles, SelectedOverlayTakesItsOwnStyle) {
    AppState s = styled_state({OverlayType::HeartRate, OverlayType::PowerGraph});
    // Written straight into the document, so the layout-wide style is known to be Modern without
    // using up an undo step.
    s.document.overlay.styles.hr_style = MS::Modern;
    s.editor.selected_overlay = id_of(s, 0);
    send(s, style_choice(StyleChoice::ChangeHeartRateStyle, MS::Cyberpunk));
    ASSERT_TRUE(element(s, 0).style_override);
    // The override holds a variant over the kinds' style types, so the expected value is built as
    // a Payload to compare type and value together.
    EXPECT_EQ(element(s, 0).style_override->payload, st::StyleOverride::Payload{MS::Cyberpunk});
    EXPECT_EQ(s.document.overlay.styles.hr_style, MS::Modern);
    send(s, style_choice(StyleChoice::ChangeHeartRateStyle, MS::Modern));  // the layout-wide style: the override goes
    EXPECT_FALSE(element(s, 0).style_override);
    send(s, style_choice(StyleChoice::ChangeHeartRateStyle, MS::Modern));  // unchanged: nothing
    // Three sends, two steps: setting the override and dropping it count, the repeated Modern does
    // not.
    EXPECT_EQ(undo_depth(s), 2u);

    // The selected element is now the power graph. A heart rate graph choice does not match it and
    // goes to the layout, while a power graph choice stays on the element, in its
    // style.power_graph_style rather than in style_override.
    s.editor.selected_overlay = id_of(s, 1);
    send(s, style_choice(StyleChoice::ChangeHeartRateGraphStyle, st::HrGraphStyle::Cyberpunk));  // the selection is another kind
    EXPECT_EQ(s.document.overlay.styles.hr_graph_style, st::HrGraphStyle::Cyberpunk);
    send(s, style_choice(StyleChoice::ChangePowerGraphStyle, st::PowerGraphStyle::Minimal));
    EXPECT_EQ(element(s, 1).style.power_graph_style, st::PowerGraphStyle::Minimal);
    EXPECT_EQ(s.document.overlay.styles.power_graph_style, st::PowerGraphStyle::Modern);
}

// A kind's "Change Style": a selected clock takes the look as its own and pops its row only when
// the look changed; a selected gauge on the angular side gauge leaves it even for the look it has;
// with no selection the layout-wide look changes.
TEST(OverlayStyles, OverlayStyleOfASelectedClockOrGaugeOrTheLayout) {
    // One row of the table: steps is the undo depth expected after a single send, and pops tells
    // whether the "clock.style" row has an animation target afterwards.
    struct Case {
        const char* name;
        OverlayType kind;
        bool select;
        bool on_gauge;
        MS style;
        std::size_t steps;
        bool pops;
    };
    // Both looks start as Modern in the loop. A selected clock sent Modern therefore gives 0
    // steps, while a power gauge sent Modern gives 1, because losing the side gauge look is itself
    // a change. Its pops is false since the key checked belongs to the clock.
    const Case cases[] = {
        {"selected clock, new look", OverlayType::Clock, true, false, MS::Cyberpunk, 1, true},
        {"selected clock, same look", OverlayType::Clock, true, false, MS::Modern, 0, false},
        {"selected gauge, same look", OverlayType::Power, true, true, MS::Modern, 1, false},
        {"no selection, new look", OverlayType::Clock, false, false, MS::Minimal, 1, true},
    };
    for (const auto& c : cases) {
        AppState s = styled_state({c.kind});
        s.document.overlay.styles.clock_style = MS::Modern;
        s.document.overlay.styles.power_style = MS::Modern;
        // Must come before the send: this override is what makes choosing the look already in
        // place a real edit.
        if (c.on_gauge) element(s, 0).style_override = st::StyleOverride{st::AngularSideGaugeLook{}};
        if (c.select) s.editor.selected_overlay = id_of(s, 0);
        send(s, StyleMessage::ChangeOverlayStyle{c.kind, c.style});
        EXPECT_EQ(undo_depth(s), c.steps) << c.name;
        EXPECT_EQ(target(s, "clock.style").has_value(), c.pops) << c.name;
        if (c.on_gauge) {
            EXPECT_FALSE(element(s, 0).style_override) << c.name;  // the layout's look: no override
        }
        if (!c.select) {
            EXPECT_EQ(s.document.overlay.styles.clock_style, c.style) << c.name;
        }
        // The gauge row is left out because its override is removed, not replaced; the row with no
        // steps has no override to look at.
        if (c.select && c.steps > 0 && !c.on_gauge) {
            ASSERT_TRUE(element(s, 0).style_override) << c.name;
            EXPECT_EQ(element(s, 0).style_override->payload, st::StyleOverride::Payload{c.style}) << c.name;
        }
    }
}

TEST(OverlayStyles, SplitsCompareWithTheFirstSplitsOwnStyle) {
    // Nothing is selected here. The choice is still compared with the element's own Cyberpunk, so
    // the first send is a repeat, and the second, which differs, is written to the layout-wide
    // style.
    AppState s = styled_state({OverlayType::Splits});
    element(s, 0).style_override = st::StyleOverride{st::SplitsStyle::Cyberpunk};
    send(s, StyleMessage::ChangeSplitsStyle{st::SplitsStyle::Cyberpunk});
    EXPECT_EQ(undo_depth(s), 0u);  // nothing, although the layout-wide style differs
    send(s, StyleMessage::ChangeSplitsStyle{st::SplitsStyle::ThreeDDigital});
    EXPECT_EQ(s.document.overlay.styles.splits_style, st::SplitsStyle::ThreeDDigital);
}

TEST(OverlayThemes, ThemeRowsAndTheThemeAlreadyInPlace) {
    AppState s = styled_state({OverlayType::SpeedGauge});
    send(s, StyleMessage::ChangeOverlayTheme{SpeedometerStyle::VoxelLuxe});
    // A reference into the live document, not a copy, so it shows the styles as they are after the
    // send.
    const auto& styles = s.document.overlay.styles;
    EXPECT_EQ(styles.speedometer_style, SpeedometerStyle::VoxelLuxe);
    // The theme does not give every kind the same name: with VoxelLuxe the metric fields end up
    // Modern, while the elevation graph has a VoxelLuxe of its own. The list holds pointers to
    // members, so a field added to it is checked here too.
    for (auto field : compositor::overlay::metric_group_fields()) EXPECT_EQ(styles.*field, MS::Modern);
    EXPECT_EQ(styles.elevation_graph_style, st::ElevationGraphStyle::VoxelLuxe);
    EXPECT_TRUE(styles.sync_metric_styles);
    EXPECT_EQ(target(s, "global.overlay_theme"), 1.0f);

    AppState again = styled_state();
    send(again, StyleMessage::ChangeOverlayTheme{SpeedometerStyle::Cyberpunk});
    while (again.editor.ui_animations.is_running()) again.editor.ui_animations.tick();
    // The first change's animation was run to its end above; otherwise the final is_running check
    // could not tell a leftover animation from a new one.
    send(again, StyleMessage::ChangeOverlayTheme{SpeedometerStyle::Cyberpunk});
    EXPECT_EQ(undo_depth(again), 1u);  // the theme already in place: no second step
    EXPECT_EQ(last_label(again), "Change Overlay Theme");
    EXPECT_FALSE(again.editor.ui_animations.is_running());
}

TEST(DisplayAveraging, SelectedPowerOverlayKeepsItsOwnWindow) {
    AppState s = styled_state({OverlayType::Power});
    s.editor.selected_overlay = id_of(s, 0);
    // The window is stored on the element and the layout keeps Instant, so other power overlays
    // that follow the layout are unaffected.
    send(s, StyleMessage::ChangePowerAveraging{DisplayAveragingWindow::Seconds10});
    EXPECT_EQ(element(s, 0).style.power_display_average_window, DisplayAveragingWindow::Seconds10);
    EXPECT_EQ(s.document.overlay.styles.power_display_average_window, DisplayAveragingWindow::Instant);
    EXPECT_EQ(target(s, "power.averaging"), 2.0f);
    // With the selection cleared, the averaging scope sent next goes to the layout-wide styles.
    s.editor.selected_overlay.reset();
    send(s, StyleMessage::ChangeHeartRateAveragingScope{DisplayAveragingScope::ExportLength});
    EXPECT_EQ(s.document.overlay.styles.heart_rate_display_average_scope, DisplayAveragingScope::ExportLength);
    EXPECT_EQ(last_label(s), "Change Heart Rate Averaging Scope");
}

// Keeps tracked events in the order they arrive so a test can read them back; the GPU calls store
// nothing and report no names.
struct RecordingAnalytics : AnalyticsClient {
    std::vector<std::pair<std::string, json::Value>> events;
    // The event name is copied into a std::string, because the view may not outlive the call.
    void track(std::string_view event, json::Value properties) override { events.emplace_back(event, std::move(properties)); }
    void set_gpu_info(std::string, std::string) override {}
    std::optional<std::string> gpu_adapter_name() const override { return {}; }
    std::optional<std::string> gpu_backend_name() const override { return {}; }
};

TEST(SegmentThemes, ChangeThemeRecordsEachChangeAndReportsOnlyTheThemeName) {
    AppState s = styled_state();
    auto analytics = std::make_shared<RecordingAnalytics>();
    // The session and the test share ownership, so events stays readable through the local pointer
    // even after the session lets go of its own.
    s.export_session.analytics = analytics;
    // RetroPixel comes twice on purpose: the repeat must leave the undo depth at 2 after three
    // sends.
    for (auto [type, name] : {std::pair{ThemeType::LED, "LED"}, std::pair{ThemeType::RetroPixel, "RetroPixel"},
                              std::pair{ThemeType::RetroPixel, "RetroPixel"}}) {
        send(s, StyleMessage::ChangeTheme{type});
        ASSERT_FALSE(analytics->events.empty());
        // Bound afresh on each pass, since a later event may make the vector reallocate and leave
        // old references dangling.
        const auto& [event, props] = analytics->events.back();
        EXPECT_EQ(event, "theme_changed");
        ASSERT_TRUE(props.is_object());
        // Exactly one property is allowed, so adding anything to the event beside the theme name
        // fails here.
        EXPECT_EQ(props.as_object().size(), 1u);
        ASSERT_TRUE(props.find("theme"));
        EXPECT_EQ(props.find("theme")->as_string(), name);
    }
    EXPECT_EQ(undo_depth(s), 2u);  // choosing RetroPixel again changed nothing
    s.export_session.analytics.reset();
    send(s, StyleMessage::ChangeTheme{ThemeType::Modern});  // no analytics: the edit still happens
    EXPECT_EQ(undo_depth(s), 3u);
}

// The segment theme is what a save writes: undo and redo give back the one chosen before.
TEST(SegmentThemes, UndoAndRedoGiveBackTheSavedTheme) {
    AppState s = styled_state();
    // Builds the project anew on each call, so it reports what a save would write at that moment.
    const auto saved_theme = [&] { return project_io::build_project(s).segment_overlay.value().theme_type; };
    // Read before any edit, so the second undo is compared with the real starting theme instead of
    // an assumed one.
    const ThemeType start = saved_theme();
    send(s, StyleMessage::ChangeTheme{ThemeType::LED});
    send(s, StyleMessage::ChangeTheme{ThemeType::Cyberpunk});
    ASSERT_EQ(saved_theme(), ThemeType::Cyberpunk);
    send(s, Message::Undo{});
    EXPECT_EQ(saved_theme(), ThemeType::LED);
    send(s, Message::Undo{});
    EXPECT_EQ(saved_theme(), start);
    send(s, Message::Redo{});
    EXPECT_EQ(saved_theme(), ThemeType::LED);
    // The theme held in the state must agree with the saved one after the redo.
    EXPECT_EQ(s.segment_overlay.theme.theme_type, ThemeType::LED);
}

// A look that moves the drawn segment theme with it moves the saved one: what the preview shows is
// what a save writes, and an undo takes both back.
TEST(SegmentThemes, LooksThatMoveTheDrawnThemeMoveTheSavedOne) {
    struct Case {
        const char* name;
        bool synced;
        Message look;
    };
    // Three routes to the same result. The first message carries Cyberpunk itself, the second
    // relies on sync being on already, and the toggle carries no look, so it has to take Cyberpunk
    // from the state, where the loop puts it in speedometer_style.
    const Case cases[] = {
        {"overlay theme", false, StyleMessage::ChangeOverlayTheme{SpeedometerStyle::Cyberpunk}},
        {"synced metric style", true, StyleMessage::ChangeOverlayStyle{OverlayType::HeartRate, MS::Cyberpunk}},
        {"sync switched on", false, StyleMessage::ToggleSyncStyles{}},
    };
    for (const auto& c : cases) {
        AppState s = styled_state({OverlayType::HeartRate});
        // The drawn lambda dereferences segment_state, so it must exist before the first check.
        s.overlay_canvas.segment_state.emplace();  // segments on screen
        s.document.overlay.styles.speedometer_style = SpeedometerStyle::Cyberpunk;
        s.document.overlay.styles.sync_metric_styles = c.synced;
        // Starts both themes away from Cyberpunk, so the checks after the look cannot pass without
        // a move.
        send(s, StyleMessage::ChangeTheme{ThemeType::RetroPixel});
        const auto saved = [&] { return project_io::build_project(s).segment_overlay.value().theme_type; };
        const auto drawn = [&] { return s.overlay_canvas.segment_state->theme.theme_type; };
        ASSERT_EQ(drawn(), ThemeType::RetroPixel) << c.name;

        send(s, c.look);
        EXPECT_EQ(drawn(), ThemeType::Cyberpunk) << c.name;
        EXPECT_EQ(saved(), ThemeType::Cyberpunk) << c.name;
        // One undo must restore both, so the look and the theme it moves have to share a single
        // step.
        send(s, Message::Undo{});
        EXPECT_EQ(saved(), ThemeType::RetroPixel) << c.name;
        EXPECT_EQ(drawn(), ThemeType::RetroPixel) << c.name;
    }
}

TEST(Visibility, WindowsFromThePlayhead) {
    using VW = compositor::layout::VisibilityWindow;
    struct Case {
        const char* name;
        std::optional<VW> window;
        double playhead;
        bool start;  // else end
        VW expected;
    };
    // A start past the end pushes the end to one second later: 30 gives 30 to 31. A start exactly
    // on the end is kept as an empty window, 20 to 20. An end before the start is held 0.1 after
    // it, so 5 gives 10 to 10.1. With no window, a playhead of -2 gives 0 to 8, which fits a
    // ten-second span from -2 whose start is held at zero.
    const Case cases[] = {
        {"start after the end", VW{10, 20, 0.3f, 0.3f}, 30, true, VW{30, 31, 0.3f, 0.3f}},
        {"start inside", VW{10, 20, 0.3f, 0.3f}, 15, true, VW{15, 20, 0.3f, 0.3f}},
        {"start at the end", VW{10, 20, 0.3f, 0.3f}, 20, true, VW{20, 20, 0.3f, 0.3f}},
        {"start without a window", std::nullopt, -2, true, VW{0, 8, 0.3f, 0.3f}},
        {"end before the start", VW{10, 20, 0.3f, 0.3f}, 5, false, VW{10, 10.1, 0.3f, 0.3f}},
        {"end without a window", std::nullopt, 0.05, false, VW{0, 0.1, 0.3f, 0.3f}},
    };
    for (const auto& c : cases) {
        AppState s = styled_state({OverlayType::Power});
        element(s, 0).visibility_window = c.window;
        s.playhead_time = c.playhead;
        // Both branches are wrapped in Message because the conditional operator needs a common
        // type for two different message structs.
        send(s, c.start ? Message(StyleMessage::SetVisibilityStart{OverlayType::Power})
                        : Message(StyleMessage::SetVisibilityEnd{OverlayType::Power}));
        // Stops the test before the dereference below if no window was made.
        ASSERT_TRUE(element(s, 0).visibility_window) << c.name;
        const auto& w = *element(s, 0).visibility_window;
        EXPECT_DOUBLE_EQ(w.start, c.expected.start) << c.name;
        EXPECT_DOUBLE_EQ(w.end, c.expected.end) << c.name;
        EXPECT_TRUE(s.lifecycle.has_unsaved_changes) << c.name;
    }
}

TEST(Visibility, TimedModeAndMissingKinds) {
    AppState s = styled_state({OverlayType::Power});
    s.playhead_time = 12;
    send(s, StyleMessage::ChangeVisibility{VisibilityMode::Timed, OverlayType::Power});
    ASSERT_TRUE(element(s, 0).visibility_window);
    // Timed mode opens a ten-second window at the playhead, 12 to 22, with 0.3 fades. The extra
    // parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(*element(s, 0).visibility_window, (compositor::layout::VisibilityWindow{12, 22, 0.3f, 0.3f}));
    EXPECT_EQ(target(s, "power.visibility_mode"), 1.0f);

    // No element of the kind: nothing happens, no step.
    for (Message m : {Message(StyleMessage::ChangeVisibility{VisibilityMode::Hidden, OverlayType::Cadence}),
                      Message(StyleMessage::SetVisibilityStart{OverlayType::Cadence}),
                      Message(StyleMessage::SetFadeIn{0.5f, OverlayType::Cadence})})
        send(s, std::move(m));
    // The one step is the Timed change above; the three messages for the absent cadence overlay
    // added none.
    EXPECT_EQ(undo_depth(s), 1u);
}

TEST(Visibility, FadesPickTheNearestPresetAndTiesKeepTheShorter) {
    struct Case {
        float seconds;
        float stored;
        float position;
    };
    // The seconds are stored as given, apart from a negative value, which becomes 0; the preset
    // affects just the row's position. So 0.75 is stored as 0.75 while the row goes to position 2.
    const Case cases[] = {{-1, 0, 0}, {0.15f, 0.15f, 0}, {0.75f, 0.75f, 2}, {2.0f, 2.0f, 3}};
    for (const auto& c : cases) {
        AppState s = styled_state({OverlayType::HeartRate});
        send(s, StyleMessage::SetFadeIn{c.seconds, OverlayType::HeartRate});
        ASSERT_TRUE(element(s, 0).visibility_window);
        EXPECT_EQ(element(s, 0).visibility_window->fade_in, c.stored) << c.seconds;
        EXPECT_EQ(target(s, "heart_rate.fade_in"), c.position) << c.seconds;
    }
    AppState s = styled_state({OverlayType::Power});
    // The element has no window yet, so the fade creates one from 0 to 10 and the fade-in keeps
    // its default of 0.3.
    send(s, StyleMessage::SetFadeOut{0.8f, OverlayType::Power});
    EXPECT_EQ(*element(s, 0).visibility_window, (compositor::layout::VisibilityWindow{0, 10, 0.3f, 0.8f}));
}

TEST(ThemeBackground, SelectedOverlayThenKindWide) {
    AppState s = styled_state({OverlayType::Power});
    s.editor.selected_overlay = id_of(s, 0);
    send(s, StyleMessage::ToggleThemeBackground{OverlayType::Power});
    // Compares with a contained false: an empty optional would fail here. The later EXPECT_FALSE
    // on the same field tests the opposite case, that it holds no value at all.
    EXPECT_EQ(element(s, 0).style.theme_bg_visible, false);
    EXPECT_TRUE(s.document.overlay.styles.theme_bg_visible.empty());
    send(s, StyleMessage::ToggleThemeBackground{OverlayType::Power});
    EXPECT_FALSE(element(s, 0).style.theme_bg_visible);  // back to following the kind

    s.editor.selected_overlay.reset();
    while (s.editor.ui_animations.is_running()) s.editor.ui_animations.tick();
    // The state has no tile map element, yet the kind-wide setting is still stored, and no row
    // animates for it.
    send(s, StyleMessage::ToggleThemeBackground{OverlayType::TileMap});
    EXPECT_EQ(s.document.overlay.styles.theme_bg_visible.at(OverlayType::TileMap), false);
    EXPECT_FALSE(s.editor.ui_animations.is_running());
}

}  // namespace
}  // namespace corvanta::app::style_testing

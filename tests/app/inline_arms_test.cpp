// The arms that act in the update function itself, Part by Part.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "app/message/style_message.h"
#include "app/state/app_shell_state.h"
#include "app/state/camera_edit_state.h"
#include "app/state/defaults.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/update.h"
#include "common/finish_tasks.h"
#include "common/log_capture.h"
#include "logging/init.h"
#include "preferences/preferences_file.h"
#include "test_env.h"

namespace corvanta::app {
namespace {

// The canvas keeps the sport as its number, 7 for none.
std::uint8_t sport_number(std::optional<SportType> s) { return s ? static_cast<std::uint8_t>(*s) : std::uint8_t{7}; }

// Gives the tests a state that is past the legal prompt and the welcome tour. The menu is marked
// as installed because the first message would otherwise install it and add work that the tests do
// not expect. compare_beta sets the labs flag that lets comparison messages through.
AppState settled(bool compare_beta = false) {
    preferences::AppPreferences p;
    p.legal.accepted = true;
    p.legal.accepted_version = "1.0";
    p.ui.welcome_tour_completed = true;  // keeps boot's tours out of the way
    p.labs.multi_track_telemetry = compare_beta;
    AppState s = state::defaults::build_initial_state_from(std::move(p), false);
    s.shell.native_menu_installed = true;
    return s;
}

// Looks for the log line that names the handler as pending. The capture must already exist when
// the message is dispatched, or the line is missed.
bool handler_called(const test::LogCapture& log, const std::string& handler) {
    return !log.with_message("pending handler " + handler).empty();
}

// ---- segments and project ----

TEST(SegmentProjectArms, SportTypeMarksTheProjectDirtyOnlyWhenItChanges) {
    using telemetry::SportType;
    struct Row {
        const char* name;
        std::optional<SportType> before, sent;
        bool dirty;
    } rows[] = {
        {"same type", SportType::Cycling, SportType::Cycling, false},
        {"none after a type", SportType::Cycling, std::nullopt, true},
        {"a type after none", std::nullopt, SportType::Running, true},
        {"none again", std::nullopt, std::nullopt, false},
    };
    // Setting a value that equals the stored one must leave the project unmarked, and that
    // includes none over none. The document holds an optional and the canvas a number, so both are
    // seeded alike and both are checked: clearing Cycling leaves nullopt in the document and 7 on
    // the canvas.
    for (const auto& r : rows) {
        AppState s = settled();
        s.document.project_sport_type = r.before;
        s.overlay_canvas.activity_sport = sport_number(r.before);
        update_dispatch(s, Message::Project{ProjectMessage::SetSportType{r.sent}});
        EXPECT_EQ(s.lifecycle.has_unsaved_changes, r.dirty) << r.name;
        EXPECT_EQ(s.document.project_sport_type, r.sent) << r.name;
        EXPECT_EQ(s.overlay_canvas.activity_sport, sport_number(r.sent)) << r.name;
        EXPECT_TRUE(s.lifecycle.undo_manager.undo_label() == std::nullopt) << r.name << ": no undo entry";
    }
}

TEST(SegmentProjectArms, CopyDiagnosticInfoWritesTheClipboardAndShowsTheNotice) {
    // Runs with the crash notice showing and hidden, since copying has to end with it hidden in
    // both cases and still produce the same single clipboard task and status notice.
    for (bool crash_notice : {true, false}) {
        AppState s = settled();
        s.lifecycle.show_crash_notice = crash_notice;
        Task t = update_dispatch(s, Message::Project{ProjectMessage::CopyDiagnosticInfo{}});
        ASSERT_EQ(t.actions().size(), 1u);
        EXPECT_EQ(t.actions()[0].kind, ui::detail::TaskAction::Kind::ClipboardWrite);
        EXPECT_EQ(t.actions()[0].text, logging::diagnostic_info_text());
        EXPECT_FALSE(s.lifecycle.show_crash_notice);
        ASSERT_TRUE(s.editor.status_notice);
        EXPECT_EQ(s.editor.status_notice->text, "Diagnostic info copied to clipboard");
    }
}

TEST(SegmentProjectArms, CrashNoticeAndCancelledOpenTouchOnlyTheirField) {
    test::LogCapture log;
    AppState s = settled();
    s.lifecycle.show_crash_notice = true;
    update_dispatch(s, Message::Project{ProjectMessage::DismissCrashNotice{}});
    // An empty path is what a cancelled file choice sends. It must not reach the loader, so the
    // project stays unmarked and the log has no entry for the load handler.
    update_dispatch(s, Message::Project{ProjectMessage::ProjectFileSelected{std::nullopt}});
    EXPECT_FALSE(s.lifecycle.show_crash_notice);
    EXPECT_FALSE(s.lifecycle.has_unsaved_changes);
    EXPECT_FALSE(handler_called(log, "app::handlers::project::load::load_project_from_path"));
    (void)corvanta::testing::finish_tasks(
        s, update_dispatch(s, Message::Project{ProjectMessage::ProjectFileSelected{Path("ride.cvproj")}}));
    ASSERT_TRUE(s.editor.status_notice);  // the read ran and could not read the file
    // rfind with position 0 can match at the start alone, so this tests the prefix and leaves the
    // rest of the error text open.
    EXPECT_EQ(s.editor.status_notice->text.rfind("Failed to open project: ", 0), 0u);
}

// ---- sidebars ----

TEST(SidebarArms, ToggleBothSidebarsCollapsesBothUnlessBothAreCollapsed) {
    struct Row {
        // The expected value is the negation of left && right, and both sides receive it. With one
        // side collapsed, as in {true, false}, the first toggle therefore collapses the other side
        // too; the pair expands again from {true, true}.
        bool left, right, expected;
    } rows[] = {{false, false, true}, {true, false, true}, {true, true, false}, {false, true, true}};
    for (const auto& r : rows) {
        AppState s = settled();
        s.editor.left_sidebar_collapsed = r.left, s.editor.right_sidebar_collapsed = r.right;
        update_dispatch(s, Message::Sidebar{SidebarMessage::ToggleBothSidebars{}});
        EXPECT_EQ(s.editor.left_sidebar_collapsed, r.expected) << r.left << r.right;
        EXPECT_EQ(s.editor.right_sidebar_collapsed, r.expected) << r.left << r.right;
    }
}

TEST(SidebarArms, TheComparisonPanelNeedsTheBeta) {
    // Panel 4 is refused while the beta is off and accepted while it is on; panel 3 shows that the
    // flag does not hold back other panels.
    struct Row {
        std::uint8_t panel;
        bool beta, changes;
    } rows[] = {{4, false, false}, {4, true, true}, {3, false, true}};
    for (const auto& r : rows) {
        AppState s = settled(r.beta);
        s.editor.left_panel = 1;
        // Both editing modes start switched on because a panel change ends them. A refused
        // selection must leave them on, so the three checks below tell a full switch from a full
        // refusal: with panel 4 and no beta, left_panel stays 1 and both modes stay true.
        s.editor.layout_editing = s.editor.animation_editing = true;
        update_dispatch(s, Message::Sidebar{SidebarMessage::SelectPanel{r.panel}});
        EXPECT_EQ(s.editor.left_panel, r.changes ? r.panel : 1) << int(r.panel) << r.beta;
        EXPECT_EQ(s.editor.layout_editing, !r.changes) << int(r.panel) << r.beta;
        EXPECT_EQ(s.editor.animation_editing, !r.changes) << int(r.panel) << r.beta;
    }
}

TEST(SidebarArms, ClosingTheAddOverlayDrawerAnimatesOnlyAnOpenOrClosingDrawer) {
    struct Row {
        bool open, closing, animates;
    } rows[] = {{false, false, false}, {true, false, true}, {false, true, true}};
    for (const auto& r : rows) {
        AppState s = settled();
        s.editor.add_overlay_drawer_open = r.open, s.editor.add_overlay_drawer_closing = r.closing;
        update_dispatch(s, Message::Sidebar{SidebarMessage::CloseAddOverlayDrawer{}});
        // The entry under this key is the trace of a closing animation. A drawer that is already
        // shut must not get one, while one that is part way through closing still has it after a
        // second close message.
        EXPECT_EQ(s.editor.ui_animations.entry("drawer.add_overlay").has_value(), r.animates) << r.open << r.closing;
        EXPECT_FALSE(s.editor.add_overlay_drawer_open);
    }
}

TEST(SidebarArms, SidebarResizeStartsFromTheSidesWidth) {
    for (bool right : {false, true}) {
        AppState s = settled();
        // The widths differ so that a resize starting from the wrong side is noticed: the right
        // side must start at 260 and the left at 300.
        s.editor.left_sidebar_width = 300, s.editor.right_sidebar_width = 260;
        update_dispatch(s, Message::Sidebar{SidebarMessage::BeginSidebarResize{right}});
        ASSERT_TRUE(s.editor.sidebar_resize);
        EXPECT_EQ(s.editor.sidebar_resize->side, right ? SidebarSide::Right : SidebarSide::Left);
        EXPECT_EQ(s.editor.sidebar_resize->start_width, right ? 260 : 300);
        // The message carries a side and no pointer position, so the starting x is still unset at
        // this point.
        EXPECT_FALSE(s.editor.sidebar_resize->start_x);
    }
}

// ---- tracks ----

TEST(TrackArms, SelectedTrackAndCsvChoiceAreStored) {
    AppState s = settled();
    update_dispatch(s, Message::AnimationTracks{AnimationTrackMessage::SelectAnimationTrack{3}});
    EXPECT_EQ(s.editor.selected_animation_track, std::optional<std::uint64_t>(3));
    // The selection is kept twice, in the editor state and on the canvas, and one message has to
    // set both.
    EXPECT_EQ(s.overlay_canvas.selected_animation_track, std::optional<std::uint64_t>(3));
    update_dispatch(s, Message::Track{TrackMessage::SetExportAsCsv{true}});
    EXPECT_TRUE(s.editor.telemetry_export_as_csv);
}

// ---- panels, tours and imports ----

TEST(PanelArms, ComparisonMessagesAreDroppedWholeWhileTheBetaIsOff) {
    // The same two messages are sent with the flag off and on. Off, the file message yields no
    // task and no notice and the expanded flag keeps its value; on, both take effect. The count in
    // the notice is the number of files that failed, here all three of the list.
    for (bool beta : {false, true}) {
        test::LogCapture log;
        AppState s = settled(beta);
        Task t = update_dispatch(
            s, Message::Compare{CompareMessage::RiderFilesSelected{PathList{Path("a.fit"), Path("b.fit"), Path("c.gpx")}}});
        if (beta) {
            // The files do not exist: the handler ran and says so.
            ASSERT_TRUE(s.editor.status_notice);
            EXPECT_EQ(s.editor.status_notice->text, "Couldn't load 3 files");
        } else {
            EXPECT_TRUE(t.is_none());
            EXPECT_FALSE(s.editor.status_notice);
        }
        update_dispatch(s, Message::Compare{CompareMessage::ToggleAthletesExpanded{}});
        EXPECT_EQ(s.editor.athletes_expanded, beta);
    }
}

TEST(PanelArms, AthleteVisibilityFlipsTheEntryWithoutAnUndoEntry) {
    AppState s = settled(true);
    // Two entries are needed to show that the flip goes by id: the second one changes while the
    // first stays enabled.
    s.document.track_manager.entries.push_back(telemetry::TelemetryTrackEntry::create({}, {}));
    s.document.track_manager.entries.push_back(telemetry::TelemetryTrackEntry::create({}, {}));
    const auto id = s.document.track_manager.entries[1].id;
    update_dispatch(s, Message::Compare{CompareMessage::ToggleAthleteVisibility{id}});
    EXPECT_FALSE(s.document.track_manager.entries[1].enabled);
    EXPECT_TRUE(s.document.track_manager.entries[0].enabled);
    // Visibility counts as a change to the project although it makes no undo entry. The mark is
    // not a latch: flipping the same entry back returns the project to its earlier content, and
    // the mark goes away again.
    EXPECT_TRUE(s.lifecycle.has_unsaved_changes);
    update_dispatch(s, Message::Compare{CompareMessage::ToggleAthleteVisibility{id}});
    EXPECT_TRUE(s.document.track_manager.entries[1].enabled);
    EXPECT_FALSE(s.lifecycle.has_unsaved_changes);  // back as it was
    EXPECT_FALSE(s.lifecycle.undo_manager.can_undo());

    AppState other = settled(true);
    // The id belongs to the first state and this one has no tracks, so the lookup finds nothing
    // and the message must leave the project unmarked.
    update_dispatch(other, Message::Compare{CompareMessage::ToggleAthleteVisibility{id}});  // no such entry
    EXPECT_FALSE(other.lifecycle.has_unsaved_changes);
}

TEST(PanelArms, AnOffScreenTourTargetGetsACentredCardAndNoFurtherMeasurement) {
    AppState s = settled();
    update_dispatch(s, Message::TourAnchorBounds{Rect{1, 2, 3, 4}});  // no tour: nothing
    // The step names an anchor that no view provides. Once the tour has started, the next message
    // of whatever kind, here Noop, comes back with a task that measures the anchor.
    s.editor.tour_manager.register_tour("t", {ui::TourStep{"a", "b", std::string("missing"), ui::TourPlacement::Right}});
    (void)s.editor.tour_manager.start("t");
    EXPECT_FALSE(update_dispatch(s, Message::Noop{}).is_none());  // asks for the anchor
    // An empty rectangle is the answer for a target that was not found. It leaves the anchor
    // unset, yet it has to be remembered as an answer: if a missing anchor alone triggered the
    // request, the following Noop would ask once more.
    update_dispatch(s, Message::TourAnchorBounds{Rect{}});        // the measurement found nothing
    EXPECT_FALSE(s.editor.tour_manager.anchor());
    EXPECT_TRUE(update_dispatch(s, Message::Noop{}).is_none());
}

TEST(PanelArms, CameraMovePreviewsReplaceThePictureMap) {
    AppState s = settled();
    using camera_moves::MoveKey;
    const auto a = MoveKey::builtin(timeline::NamedMove::LookBack), b = MoveKey::saved(1);
    // The width tells the pictures apart in the checks. The buffer holds four bytes per pixel of a
    // one-row image, so a width of 3 needs 12 bytes.
    const auto image = [](int w) { return ui::ImageHandle::from_rgba(w, 1, std::vector<std::uint8_t>(4 * w, 0)); };
    // Key a occurs twice, so three results make two map entries, and the entry for a must be the
    // picture of width 3 and not the one of width 1.
    std::vector<camera_moves::MovePreviewResult> list{{a, image(1)}, {b, image(2)}, {a, image(3)}};
    update_dispatch(s, Message::CameraMovePreviewsRendered{list, 77});
    ASSERT_EQ(s.camera.move_pictures.size(), 2u);
    EXPECT_EQ(s.camera.move_pictures.at(a).get()->width, 3) << "the later duplicate wins";
    EXPECT_EQ(s.camera.last_move_pictures_signature, 77u);
    // An empty result list is a full replacement too: it clears the pictures of the previous batch
    // and still stores its signature, 78 in place of 77.
    update_dispatch(s, Message::CameraMovePreviewsRendered{{}, 78});
    EXPECT_TRUE(s.camera.move_pictures.empty());
    EXPECT_EQ(s.camera.last_move_pictures_signature, 78u);
}

TEST(PanelArms, KeyboardShortcutsDialogFollowsTheHiddenFlag) {
    AppState s = settled();
    update_dispatch(s, Message::SetKeyboardShortcutsHidden{false});
    EXPECT_TRUE(s.editor.keyboard_shortcuts_visible);
    update_dispatch(s, Message::SetKeyboardShortcutsHidden{true});
    EXPECT_FALSE(s.editor.keyboard_shortcuts_visible);
}

// ---- style arms ----

TEST(StyleArms, PickedRowsDropACancelledChooser) {
    // A speed gauge to take the per-element colours; every colour differs from what is stored.
    const ElementId id = ElementId::new_v4();
    // Each call gives a fresh state with one gauge. The generated element id is overwritten with
    // the shared one, because the messages in the table are built beforehand and must name an
    // element that exists in each state.
    const auto with_gauge = [&id] {
        AppState s = settled();
        s.document.overlay.layout.elements.push_back(compositor::layout::OverlayElement::create(OverlayType::SpeedGauge));
        s.document.overlay.layout.elements.back().id = id;
        return s;
    };
    const Color red{1, 0, 0, 1};
    // Each row holds the same message twice, once with a colour and once with the empty value a
    // cancelled chooser sends. The handler name serves as the label in failure output.
    struct Row {
        Message with, without;
        const char* handler;
    } rows[] = {
        {StyleMessage::GaugeFillColorPicked{red, id, 1}, StyleMessage::GaugeFillColorPicked{std::nullopt, id, 1},
         "change_gauge_fill_color"},
        {StyleMessage::ThreeDDigitalColorPicked{red, id, 2}, StyleMessage::ThreeDDigitalColorPicked{std::nullopt, id, 2},
         "change_three_d_digital_color"},
        {StyleMessage::ThreeDDigitalSplitsColorPicked{red, id, 0},
         StyleMessage::ThreeDDigitalSplitsColorPicked{std::nullopt, id, 0}, "change_three_d_digital_splits_color"},
        {StyleMessage::MinimalGlobalTextColorPicked{red, 1}, StyleMessage::MinimalGlobalTextColorPicked{std::nullopt, 1},
         "change_minimal_global_text_color"},
        {StyleMessage::MinimalGlobalOutlineColorPicked{red}, StyleMessage::MinimalGlobalOutlineColorPicked{std::nullopt},
         "change_minimal_global_outline_color"},
        {StyleMessage::MinimalTextColorPicked{red, 0, {}}, StyleMessage::MinimalTextColorPicked{std::nullopt, 0, {}},
         "change_minimal_text_color"},
        {StyleMessage::MinimalOutlineColorPicked{red, {}}, StyleMessage::MinimalOutlineColorPicked{std::nullopt, {}},
         "change_minimal_outline_color"},
        {StyleMessage::MinimalElevationGraphColorPicked{red}, StyleMessage::MinimalElevationGraphColorPicked{std::nullopt},
         "change_minimal_elevation_graph_color"},
        {StyleMessage::MinimalElevationGraphOutlineColorPicked{red},
         StyleMessage::MinimalElevationGraphOutlineColorPicked{std::nullopt}, "change_minimal_elevation_graph_outline_color"},
        {StyleMessage::RouteMapDotColorPicked{red}, StyleMessage::RouteMapDotColorPicked{std::nullopt},
         "route_map_dot_color_picked"},
    };
    // The two variants run on separate states, so an undo entry left by one cannot be mistaken for
    // the work of the other. The empty variant must leave neither an undo entry nor an unsaved
    // mark, and the red one must leave both.
    for (auto& r : rows) {
        {
            AppState s = with_gauge();
            update_dispatch(s, r.without);
            EXPECT_FALSE(s.lifecycle.undo_manager.can_undo()) << r.handler;
            EXPECT_FALSE(s.lifecycle.has_unsaved_changes) << r.handler;
        }
        AppState s = with_gauge();
        update_dispatch(s, r.with);
        EXPECT_TRUE(s.lifecycle.undo_manager.can_undo()) << r.handler;
        EXPECT_TRUE(s.lifecycle.has_unsaved_changes) << r.handler;
    }
}

TEST(StyleArms, CancelArmsCloseTheirFieldAndChangeNothingElse) {
    struct Row {
        Message cancel;
        // A pointer to member lets one loop serve several fields: each row names the field that
        // its cancel message is expected to close.
        EntryField EditorViewState::*field;
    } rows[] = {
        {StyleMessage::CancelFTPEdit{}, &EditorViewState::ftp_input},
        {StyleMessage::CancelRiderWeightEdit{}, &EditorViewState::rider_weight_input},
        {StyleMessage::CancelGaugeMaxEdit{}, &EditorViewState::gauge_max_input},
        {StyleMessage::CancelNPGaugeMaxEdit{}, &EditorViewState::np_gauge_max_input},
        {StyleMessage::CancelMaxSpeedEdit{}, &EditorViewState::max_speed_input},
        {StyleMessage::CancelMaxHREdit{}, &EditorViewState::max_hr_input},
        {StyleMessage::CancelRaceGoalTimeEdit{}, &EditorViewState::race_goal_time_input},
    };
    for (auto& r : rows) {
        // Cancelling also has to empty a field that holds text but is not being edited, so each
        // row runs with the field open and closed. \"123\" must be gone in both runs.
        for (bool editing : {true, false}) {
            AppState s = settled();
            (s.editor.*r.field) = EntryField{"123", editing};
            const std::string name = describe(r.cancel);
            // A copy is sent because the same row is dispatched again in the next round.
            update_dispatch(s, Message(r.cancel));
            EXPECT_FALSE((s.editor.*r.field).editing) << name;
            EXPECT_TRUE((s.editor.*r.field).input.empty()) << name;
            EXPECT_FALSE(s.lifecycle.has_unsaved_changes) << name;
            EXPECT_FALSE(s.lifecycle.undo_manager.can_undo()) << name;
        }
    }
    // These two editors are of another type, with an open flag and an element id, so they cannot
    // share the table above. The binding copies each pair out of the initializer list, which makes
    // it possible to move the message into the update.
    for (auto [cancel, editor] :
         {std::pair{Message(StyleMessage::CancelGaugeNeonActivationSpeedEdit{}), &EditorViewState::neon_speed_editor},
          std::pair{Message(StyleMessage::CancelGaugePowerSurgeThresholdEdit{}), &EditorViewState::power_surge_editor}}) {
        AppState s = settled();
        (s.editor.*editor) = InlineNumberEditor{true, ElementId{}, "42"};
        update_dispatch(s, std::move(cancel));
        EXPECT_FALSE((s.editor.*editor).open);
        EXPECT_TRUE((s.editor.*editor).text.empty());
        EXPECT_FALSE(s.lifecycle.has_unsaved_changes);
    }
}

// Clearing a goal is a step; clearing none changes nothing and leaves nothing.
TEST(StyleArms, ClearRaceGoalTimeIsAStepOnlyWhenAGoalIsSet) {
    // With 3600 seconds set, clearing leaves the labelled undo step and marks the project; with no
    // goal it leaves neither. The input field is closed and emptied in both cases, since that is
    // editor state and not part of the project.
    for (std::optional<std::uint32_t> goal : {std::optional<std::uint32_t>(3600), std::optional<std::uint32_t>()}) {
        AppState s = settled();
        s.document.overlay.target_finish_seconds = goal;
        s.editor.race_goal_time_input = EntryField{"1:00:00", true};
        update_dispatch(s, StyleMessage::ClearRaceGoalTime{});
        EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), goal ? std::optional<std::string>("Set Race Goal Time") : std::nullopt);
        EXPECT_FALSE(s.document.overlay.target_finish_seconds);
        EXPECT_FALSE(s.editor.race_goal_time_input.editing);
        EXPECT_TRUE(s.editor.race_goal_time_input.input.empty());
        EXPECT_EQ(s.lifecycle.has_unsaved_changes, goal.has_value());
    }
}

// A commit can arrive after its field was closed. The text in each row would be accepted, so the
// editing flag is the one thing that decides: the run with an open field gains an undo entry, the
// run with a closed one does not, and both end with the field closed.
TEST(StyleArms, ACommitOnAClosedFieldDoesNothing) {
    struct Row {
        Message commit;
        EntryField EditorViewState::*field;
        const char* text;  // accepted by the commit
    } rows[] = {
        {StyleMessage::CommitFTPInput{}, &EditorViewState::ftp_input, "250"},
        {StyleMessage::CommitRiderWeightInput{}, &EditorViewState::rider_weight_input, "150"},
        {StyleMessage::SetGaugeMax{}, &EditorViewState::gauge_max_input, "500"},
        {StyleMessage::SetNPGaugeMax{}, &EditorViewState::np_gauge_max_input, "300"},
        {StyleMessage::SetMaxSpeed{}, &EditorViewState::max_speed_input, "50"},
        {StyleMessage::CommitMaxHRInput{}, &EditorViewState::max_hr_input, "180"},
        {StyleMessage::SetRaceGoalTime{}, &EditorViewState::race_goal_time_input, "45:00"},
        {StyleMessage::CommitRaceDistanceInput{}, &EditorViewState::race_distance_input, "10"},
    };
    for (auto& r : rows) {
        for (bool editing : {false, true}) {
            AppState s = settled();
            (s.editor.*r.field) = EntryField{r.text, editing};
            update_dispatch(s, Message(r.commit));
            EXPECT_EQ(s.lifecycle.undo_manager.can_undo(), editing) << r.text << (editing ? " open" : " closed");
            EXPECT_FALSE((s.editor.*r.field).editing) << r.text;
        }
    }
}

TEST(StyleArms, ModeTogglesPassTheNegatedKindWideValue) {
    for (bool remaining : {true, false}) {
        AppState s = settled();
        // The two settings start out opposite, and the loop swaps them, so a toggle that wrote a
        // fixed value or the other setting would fail. With remaining true, distance goes from
        // true to false and duration from false to true, as two separate undo steps.
        s.document.overlay.styles.distance_show_remaining = remaining;
        s.document.overlay.styles.duration_show_remaining = !remaining;
        update_dispatch(s, StyleMessage::ToggleDistanceMode{});
        update_dispatch(s, StyleMessage::ToggleDurationMode{});
        EXPECT_EQ(s.document.overlay.styles.distance_show_remaining, !remaining);
        EXPECT_EQ(s.document.overlay.styles.duration_show_remaining, remaining);
        EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), 2u);
    }
}

// ---- animation library, editing modes, window and dialogs ----

TEST(LibraryWindowArms, LibraryOpensForATrackAndKeepsSearchAndCategoryWhenClosed) {
    AppState s = settled();
    // A leftover search has to be cleared on opening, or the list would start out filtered by the
    // previous visit.
    s.editor.animation_library.search = "old";
    update_dispatch(s, Message::OpenAnimationLibraryForTrack{7});
    EXPECT_TRUE(s.editor.animation_library.open);
    EXPECT_EQ(s.editor.animation_library.target, (AnimationLibraryTarget{AnimationLibraryTarget::Kind::Track, 7}));
    EXPECT_TRUE(s.editor.animation_library.search.empty());

    update_dispatch(s, Message::SetAnimationLibraryCategory{3});
    update_dispatch(s, Message::AnimationLibrarySearchChanged{"fire"});
    update_dispatch(s, Message::AnimationLibraryHover{std::string("confetti")});
    EXPECT_EQ(s.editor.animation_library.hovered, "confetti");
    // The selection is set directly, as a value for the close to remove. Closing drops hover and
    // selection but keeps the search, the category and the target, so those three still read
    // \"fire\", 3 and track 7 afterwards.
    s.editor.animation_library.selected = "confetti";

    update_dispatch(s, Message::CloseAnimationLibrary{});
    EXPECT_FALSE(s.editor.animation_library.open);
    EXPECT_FALSE(s.editor.animation_library.hovered);
    EXPECT_FALSE(s.editor.animation_library.selected);
    EXPECT_EQ(s.editor.animation_library.search, "fire");
    EXPECT_EQ(s.editor.animation_library.category, 3);
    EXPECT_EQ(s.editor.animation_library.target.track_id, 7u);
    update_dispatch(s, Message::AnimationLibraryHover{std::nullopt});
}

// Each mode is stored as one flag in the editor state and another on the canvas. They are checked
// in pairs after each step, because a toggle that reached one of them alone would leave the two in
// disagreement.
TEST(LibraryWindowArms, EditingModesToggleTheStateAndTheCanvasTogether) {
    AppState s = settled();
    update_dispatch(s, Message::ToggleLayoutEditing{});
    EXPECT_TRUE(s.editor.layout_editing);
    EXPECT_TRUE(s.overlay_canvas.overlay_edit_mode);
    update_dispatch(s, Message::ToggleLayoutEditing{});
    EXPECT_FALSE(s.editor.layout_editing);
    EXPECT_FALSE(s.overlay_canvas.overlay_edit_mode);
    update_dispatch(s, Message::ToggleAnimationEditing{});
    EXPECT_TRUE(s.editor.animation_editing);
    EXPECT_TRUE(s.overlay_canvas.animation_edit_mode);
}

TEST(LibraryWindowArms, NoticesAndHintsClear) {
    AppState s = settled();
    for (Message m : {Message(Message::DismissNotice{}), Message(Message::NoticeExpired{})}) {
        s.editor.status_notice = StatusNotice{"Saved", std::nullopt};
        update_dispatch(s, std::move(m));
        EXPECT_FALSE(s.editor.status_notice);
    }
    s.editor.show_auto_sync_hint = s.editor.show_auto_sync_failure_hint = true;
    update_dispatch(s, Message::DismissAutoSyncHint{});
    update_dispatch(s, Message::DismissAutoSyncFailureHint{});
    EXPECT_FALSE(s.editor.show_auto_sync_hint);
    EXPECT_FALSE(s.editor.show_auto_sync_failure_hint);
    // Dismissing hides the hint for now and must not record it as seen; that is left to the
    // message that asks never to show it again.
    EXPECT_FALSE(s.preferences.ui.auto_sync_hint_seen);
}

TEST(LibraryWindowArms, NeverShowHintsWriteThePreferencesFile) {
    testing::test_home();
    const auto path = preferences::preferences_path();
    ASSERT_TRUE(path);
    // Removing the file first means that the flags read back below come from this test's own
    // messages. A file that does not exist is no error for remove.
    std::filesystem::remove(*path);
    AppState s = settled();
    s.editor.show_auto_sync_hint = s.editor.show_auto_sync_failure_hint = true;
    update_dispatch(s, Message::NeverShowAutoSyncHint{});
    EXPECT_FALSE(s.editor.show_auto_sync_hint);
    // The flags are read back from disk and not from s, which proves that the message wrote the
    // file. After the first message the failure hint must still be unseen: the two flags are
    // recorded independently.
    auto saved = preferences::load_preferences();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->ui.auto_sync_hint_seen);
    EXPECT_FALSE(saved->ui.auto_sync_failure_hint_seen);
    update_dispatch(s, Message::NeverShowAutoSyncFailureHint{});
    saved = preferences::load_preferences();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->ui.auto_sync_failure_hint_seen);
}

TEST(LibraryWindowArms, WindowResizeMakesTheSameMessageMeasureTheAnchorAgain) {
    AppState s = settled();
    EXPECT_TRUE(update_dispatch(s, Message::WindowResized{1000, 700}).is_none());  // no tour: size only
    EXPECT_EQ(s.shell.window_width, 1000);
    EXPECT_EQ(s.shell.window_height, 700);
    s.editor.tour_manager.register_tour("t", {ui::TourStep{"a", "b", std::string("tour_timeline"), ui::TourPlacement::Above}});
    (void)s.editor.tour_manager.start("t");
    // The anchor is already known here, so a measurement after the resize can be put down to the
    // new window size and not to a missing anchor. It must come back from the resize message
    // itself, as one action aimed at the target of the current step.
    s.editor.tour_manager.set_anchor_bounds(ui::Rect{1, 2, 3, 4});
    Task t = update_dispatch(s, Message::WindowResized{1200, 800});
    ASSERT_EQ(t.actions().size(), 1u);
    EXPECT_EQ(t.actions()[0].kind, ui::detail::TaskAction::Kind::Measure);
    EXPECT_EQ(t.actions()[0].target, "tour_timeline");
}

}  // namespace
}  // namespace corvanta::app

// What the timeline, the inspector and the preview show is the document, after every edit, undo,
// redo and reopen: an overlay's Timed bar comes and goes with its visibility, a removed clip leaves
// no inspector behind, an overlay brought back by Undo shows as itself, a ride taken away takes its
// values from the preview, and a reopened project's Animation lane is there. Driven through the
// window: the Overlays and Files tabs, the inspector's buttons, the timeline, the menu bar.
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app_editor/menu_driving.h"
#include "ui/timeline/canvas.h"
#include "ui/traverse.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::OverlayType;
using compositor::layout::VisibilityMode;

class ViewsFollowDocument : public OpenedVideosJourney {
protected:
    // Two one-minute clips and a ride: the editor a user has after the first two imports.
    void SetUp() override {
        ScriptedPlayersJourney::SetUp();
        open_videos({make_clip("follow_a.mp4", 1), make_clip("follow_b.mp4", 1)});
        zenity.answer_telemetry(make_gpx("follow.gpx", 150));
        ASSERT_TRUE(click_menu(*d, "File", "Import Telemetry..."));
        ASSERT_TRUE(run_until(*d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
        d->advance(100ms, 10ms);
    }

    const ui::timeline::TimelineCanvas& timeline() const { return state().editor.timeline_canvas; }

    const compositor::layout::OverlayElement* element(ElementId id) const {
        for (const auto& e : state().document.overlay.layout.elements)
            if (e.id == id) return &e;
        return nullptr;
    }
    ElementId first_of(OverlayType kind) const {
        for (const auto& e : state().document.overlay.layout.elements)
            if (e.overlay_type == kind) return e.id;
        ADD_FAILURE() << "no overlay of the kind";
        return {};
    }

    std::optional<ui::Rect> rect_of(ui::Node& n) {
        const auto chain = ui::locate(d->runtime().tree(), n.path, d->runtime().widgets(), {0, 0, 1e6f, 1e6f});
        if (chain.empty()) return std::nullopt;
        return chain.back().rect;
    }

    // Every text the inspector (the right sidebar) shows, in drawing order.
    std::vector<std::string> inspector_texts() {
        const float left = d->runtime().window().width - state().editor.right_sidebar_width;
        std::vector<std::string> out;
        ui::visit(d->runtime().tree(), [&](ui::Node& n) {
            if (n.kind != ui::Kind::Text || n.text.content.empty()) return true;
            if (auto r = rect_of(n); r && r->x >= left && r->y > 50) out.push_back(n.text.content);
            return true;
        });
        return out;
    }
    bool inspector_shows(std::string_view text) {
        for (const auto& t : inspector_texts())
            if (t == text) return true;
        return false;
    }

    // Clicks the last text shown as `text`: a dialog is drawn above, and after, the window.
    bool click_top(std::string_view text) {
        ui::Node* found = nullptr;
        ui::visit(d->runtime().tree(), [&](ui::Node& n) {
            if (n.kind == ui::Kind::Text && n.text.content == text) found = &n;
            return true;
        });
        if (!found) return false;
        auto r = rect_of(*found);
        if (!r) return false;
        d->click(r->center());
        d->advance(50ms, 10ms);
        return true;
    }

    void select_in_overlays_tab(ElementId id) {
        ASSERT_TRUE(d->click("rail_Overlays"));
        ASSERT_TRUE(d->click("overlay_row." + id.to_string()));
        ASSERT_EQ(state().editor.selected_overlay, id);
    }

    // A row's last button: its trash can.
    void click_trash_of(ui::Node& row) {
        std::optional<ui::Rect> trash;
        ui::visit(row, [&](ui::Node& n) {
            if (n.kind == ui::Kind::Button)
                if (auto r = rect_of(n)) trash = r;
            return true;
        });
        ASSERT_TRUE(trash);
        d->click(trash->center());
        d->advance(50ms, 10ms);
    }

    void delete_in_overlays_tab(ElementId id) {
        ui::Node* row = d->find("overlay_row." + id.to_string());
        ASSERT_TRUE(row);
        click_trash_of(*row);
    }

    // The trash can of the Files tab's row of `name`: the innermost row holding its name and buttons.
    void remove_in_files_tab(const std::string& name) {
        ASSERT_TRUE(d->click("rail_Files"));
        ui::Node* row = nullptr;
        ui::visit(d->runtime().tree(), [&](ui::Node& n) {
            if (n.kind != ui::Kind::Row) return true;
            bool named = false, buttons = false;
            ui::visit(n, [&](ui::Node& inner) {
                named |= inner.kind == ui::Kind::Text && inner.text.content == name;
                buttons |= inner.kind == ui::Kind::Button;
                return true;
            });
            if (named && buttons) row = &n;  // the innermost such row comes last
            return true;
        });
        ASSERT_TRUE(row) << name;
        click_trash_of(*row);
    }

    // Whether the preview's readouts draw a ride's values at the playhead.
    bool preview_has_ride_sample() const {
        const auto& sample = state().overlay_canvas.current_sample;
        return sample && sample->latitude;
    }

    void undo() { ASSERT_TRUE(click_menu(*d, "Edit", shown_text(*d, "edit.undo"))); }
    void redo() { ASSERT_TRUE(click_menu(*d, "Edit", shown_text(*d, "edit.redo"))); }

    // The timeline's bar rows agree with the layout: one per Timed overlay, at its window.
    void expect_bars_follow_layout(const char* when) {
        SCOPED_TRACE(when);
        std::size_t timed = 0;
        for (const auto& e : state().document.overlay.layout.elements)
            if (e.visibility_mode == VisibilityMode::Timed && e.visibility_window) ++timed;
        EXPECT_EQ(timeline().overlay_bars.size(), timed);
        for (const auto& bar : timeline().overlay_bars) {
            ASSERT_LT(bar.element, state().document.overlay.layout.elements.size());
            const auto& e = state().document.overlay.layout.elements[bar.element];
            EXPECT_EQ(e.visibility_mode, VisibilityMode::Timed);
            ASSERT_TRUE(e.visibility_window);
            EXPECT_DOUBLE_EQ(bar.start, e.visibility_window->start);
            EXPECT_DOUBLE_EQ(bar.end, e.visibility_window->end);
        }
    }
};

TEST_F(ViewsFollowDocument, UndoingTimedVisibilityTakesItsBarAway) {
    const ElementId gauge = first_of(OverlayType::SpeedGauge);
    select_in_overlays_tab(gauge);
    ASSERT_EQ(element(gauge)->visibility_mode, VisibilityMode::AlwaysOn);
    ASSERT_TRUE(d->click("Timed"));
    ASSERT_EQ(element(gauge)->visibility_mode, VisibilityMode::Timed);
    expect_bars_follow_layout("Timed");
    ASSERT_EQ(timeline().overlay_bars.size(), 1u);

    undo();
    EXPECT_EQ(element(gauge)->visibility_mode, VisibilityMode::AlwaysOn) << "the preview shows it always on";
    expect_bars_follow_layout("undone");
    EXPECT_TRUE(timeline().overlay_bars.empty()) << "the timeline still draws the Timed bar";

    redo();
    EXPECT_EQ(element(gauge)->visibility_mode, VisibilityMode::Timed);
    expect_bars_follow_layout("redone");
}

TEST_F(ViewsFollowDocument, ARemovedClipLeavesNoInspectorBehind) {
    const auto at = point_in(*d, "timeline.widget", timeline().x_of(30), 48);
    ASSERT_TRUE(at);
    const ui::Point first = *at;
    d->click(first);
    ASSERT_TRUE(state().editor.selected_clip);
    ASSERT_TRUE(inspector_shows("Video Clip"));

    d->click(first, ui::MouseButton::Right);
    ASSERT_TRUE(d->click("Delete Clip"));
    ASSERT_TRUE(state().editor.pending_clip_removal);
    ASSERT_TRUE(click_top("Remove"));  // the question's answer
    ASSERT_EQ(state().document.timeline.clips.size(), 1u);
    EXPECT_FALSE(inspector_shows("Clip not found"));
    EXPECT_FALSE(inspector_shows("Video Clip"));

    undo();
    ASSERT_EQ(state().document.timeline.clips.size(), 2u);
    EXPECT_FALSE(inspector_shows("Clip not found"));
    EXPECT_EQ(timeline().clip_rows.size(), 2u);
}

TEST_F(ViewsFollowDocument, AnOverlayBroughtBackByUndoShowsAsItself) {
    const ElementId gauge = first_of(OverlayType::SpeedGauge);
    select_in_overlays_tab(gauge);
    ASSERT_TRUE(d->click("Timed"));
    const auto with_gauge = inspector_texts();

    delete_in_overlays_tab(gauge);
    ASSERT_FALSE(element(gauge));
    expect_bars_follow_layout("removed");
    EXPECT_FALSE(state().editor.selected_overlay);

    undo();
    ASSERT_TRUE(element(gauge));
    expect_bars_follow_layout("brought back");
    EXPECT_EQ(element(gauge)->visibility_mode, VisibilityMode::Timed);
    // Selected again, it shows as it was before its removal, Timed.
    select_in_overlays_tab(gauge);
    EXPECT_EQ(inspector_texts(), with_gauge);
}

TEST_F(ViewsFollowDocument, TheRideTakenAwayByRedoTakesItsSampleFromThePreview) {
    ASSERT_TRUE(preview_has_ride_sample());
    const auto shown = state().overlay_canvas.current_sample;

    remove_in_files_tab("follow.gpx");
    ASSERT_TRUE(state().document.track_manager.entries.empty());
    EXPECT_FALSE(preview_has_ride_sample()) << "removed";

    undo();
    ASSERT_EQ(state().document.track_manager.entries.size(), 1u);
    ASSERT_TRUE(preview_has_ride_sample()) << "brought back";
    EXPECT_EQ(state().overlay_canvas.current_sample, shown);

    redo();
    ASSERT_TRUE(state().document.track_manager.entries.empty());
    EXPECT_FALSE(preview_has_ride_sample()) << "the preview draws the ride the redo took away";
}

TEST_F(ViewsFollowDocument, AReopenedProjectHasItsAnimationLane) {
    ASSERT_TRUE(d->click("rail_Animations"));
    ASSERT_TRUE(d->click("Add Track"));
    ASSERT_TRUE(d->click("Add Animation"));
    ASSERT_TRUE(d->click("Trophy"));
    ASSERT_TRUE(click_top("Apply"));
    d->advance(100ms, 10ms);
    ASSERT_EQ(state().document.animation_tracks.tracks.size(), 1u);
    ASSERT_EQ(state().document.animation_tracks.tracks[0].clips.size(), 1u);
    ASSERT_EQ(timeline().animation_tracks.size(), 1u);
    const auto lane = timeline().animation_tracks[0];

    const fs::path file = test_home() / "Animation Lane.cvproj";
    zenity.answer_save(file);
    ASSERT_TRUE(click_menu(*d, "File", "Save As..."));
    ASSERT_TRUE(
        run_until(*d, [&](const AppState& s) { return s.lifecycle.project_path == file && !s.lifecycle.has_unsaved_changes; }));
    ASSERT_TRUE(click_menu(*d, "File", "New Project"));
    ASSERT_TRUE(run_until(
        *d, [](const AppState& s) { return s.screen == Screen::Welcome; }, 5s));
    // The new project starts without the closed one's animations.
    zenity.answer_video(make_clip("follow_new.mp4", 1));
    ASSERT_TRUE(d->click("Open Video"));
    ASSERT_TRUE(run_until(*d, [](const AppState& s) { return s.screen == Screen::Editor; }));
    EXPECT_TRUE(state().document.animation_tracks.tracks.empty()) << "the new project holds the closed one's animations";
    EXPECT_TRUE(timeline().animation_tracks.empty()) << "the closed project's lane stays";

    // The next start of the editor opens it from the recent list.
    d.reset();
    d = std::make_unique<JourneyDriver>(menu_application(opener, [](AppState&) {}));
    ASSERT_TRUE(d->click(file.stem().string()));
    ASSERT_TRUE(run_until(
        *d, [](const AppState& s) { return s.screen == Screen::Editor; }, 5s));
    d->advance(200ms, 10ms);
    ASSERT_EQ(state().document.animation_tracks.tracks.size(), 1u);
    ASSERT_EQ(timeline().animation_tracks.size(), 1u) << "the reopened project's Animation lane is missing";
    EXPECT_EQ(timeline().animation_tracks[0].name, lane.name);
    ASSERT_EQ(timeline().animation_tracks[0].clips.size(), 1u);
    EXPECT_EQ(timeline().animation_tracks[0].clips[0].name, lane.clips[0].name);
    EXPECT_DOUBLE_EQ(timeline().animation_tracks[0].clips[0].start, lane.clips[0].start);
    EXPECT_EQ(state().overlay_canvas.animation_tracks.size(), 1u) << "the preview's animation players follow it";
}

}  // namespace
}  // namespace corvanta::app

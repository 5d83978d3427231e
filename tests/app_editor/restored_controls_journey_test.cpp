// The sidebar's, the inspector's and the timeline's controls as a user works through them on a
// project of two clips and a ride: each step uses one control and checks what it did.
#include <SDL.h>
#include <functional>
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app_editor/editor_gestures.h"
#include "app_editor/journey_editor.h"
#include "app_editor/menu_driving.h"
#include "compositor/presets/builtin_presets.h"
#include "ui/timeline/canvas.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

// Holds Ctrl for a scope through SDL's global modifier state. The destructor lets go even when a
// failed ASSERT leaves the scope early, so later clicks are not taken as Ctrl-clicks. It clears
// all modifiers instead of bringing back earlier ones.
struct HeldCtrl {
    HeldCtrl() { SDL_SetModState(KMOD_LCTRL); }
    ~HeldCtrl() { SDL_SetModState(KMOD_NONE); }
};

// A point of the timeline widget at timeline time t and height y in the widget.
std::optional<ui::Point> on_timeline(Driver& d, double t, float y) {
    // The canvas gives x relative to the widget, so the widget's origin is added. The result holds
    // for the current zoom and scroll; work it out again after the view or the layout changes.
    // Nothing is returned when the widget is not placed.
    const auto widget = placed(d, "timeline.widget");
    if (!widget) return std::nullopt;
    return ui::Point{widget->x + d.state().editor.timeline_canvas.x_of(t), widget->y + y};
}

const timeline::Clip& clip_named(const AppState& s, std::string_view name) {
    for (const auto& c : s.document.timeline.clips)
        if (c.filename == name) return c;
    // ASSERT macros need a void function, so a missing clip is recorded as a failure and the first
    // clip stands in for it. The timeline must therefore hold at least one clip. The result refers
    // into the state, and callers copy the id out of it.
    ADD_FAILURE() << "no clip " << name;
    return s.document.timeline.clips.front();
}

// One action on the editor and the check of what it left in the state. The text names the step in
// failure messages. Both functions return void, so ASSERT macros work inside them.
struct Step {
    const char* what;
    std::function<void(JourneyDriver&)> act;
    std::function<void(const AppState&)> check;
};

class RestoredControlsJourney : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedOpener> opener = [] {
        auto o = std::make_shared<ScriptedOpener>();
        // Both clips take their 25 s from here, which is where the 25.0 in the timing checks comes
        // from.
        o->duration = 25;
        return o;
    }();
    FakeZenity zenity;

    void open_two_clips_and_a_ride(JourneyDriver& d) {
        // The answers are set before any button is pressed, since the dialogs ask for them as soon
        // as they open.
        zenity.answer_videos({make_clip("restored_a.mp4", 1), make_clip("restored_b.mp4", 1)});
        zenity.answer_telemetry(make_gpx("restored_ride.gpx", 120));
        ASSERT_TRUE(d.click("Open Video"));
        // Opening and importing finish some time after the click, so the state is polled before
        // the next control is used.
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 2; }));
        ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
        // The whole ride in view, so that a clip moved along it stays in reach.
        d.pump();
        ASSERT_TRUE(d.click("zoom.fit"));
    }

    // Runs the steps in order on one editor, each starting from what the one before left behind.
    // The pump between act and check lets the editor deal with what the action caused.
    static void run(JourneyDriver& d, const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.act(d);
            d.pump();
            step.check(d.state());
            // A failed ASSERT in a step returns from that step's function alone, so the loop has
            // to look for it. Going on would only pile up failures from steps whose starting point
            // is missing. A step's check still runs after its act has failed.
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
};

TEST_F(RestoredControlsJourney, ClipsAndTheRideAreSelectedMovedAndSwitchedFromTheirControls) {
    JourneyDriver d(journey_editor(opener));
    open_two_clips_and_a_ride(d);
    // Ids are copied because the steps reorder the clips, so a position in the list does not keep
    // naming the same clip.
    const ClipId a = clip_named(d.state(), "restored_a.mp4").id, b = clip_named(d.state(), "restored_b.mp4").id;
    // Written by one step's act and read by its check. Both capture it by reference, so it has to
    // live until run returns.
    double playhead = 0;
    const std::vector<Step> steps{
        {"the Files tab's row of a clip selects that clip", [](JourneyDriver& d) { ASSERT_TRUE(d.click("restored_b.mp4")); },
         [b](const AppState& s) {
             ASSERT_TRUE(s.editor.selected_clip);
             EXPECT_EQ(s.editor.selected_clip->kind, SelectedClip::Kind::Video);
             EXPECT_EQ(s.editor.selected_clip->id, b);
             // The row is in the sidebar, yet the timeline's own selection must follow it, so both
             // are checked.
             const auto& picked = s.editor.timeline_canvas.selection.clips;
             EXPECT_EQ(picked.size(), 1u);
             EXPECT_EQ(picked.front(), b);
         }},
        {"Earlier in the inspector's timing puts the clip first", [](JourneyDriver& d) { ASSERT_TRUE(d.click("Earlier")); },
         [a, b](const AppState& s) {
             ASSERT_EQ(s.document.timeline.clips.size(), 2u);
             EXPECT_EQ(s.document.timeline.clips[0].id, b);
             EXPECT_EQ(s.document.timeline.clips[1].id, a);
             // The second clip now comes first and fills 0 to 25 s, which pushes the first one to
             // 25 s.
             EXPECT_DOUBLE_EQ(s.document.timeline.clips[1].timeline_start, 25.0);
             EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Reorder Clips");
         }},
        {"Later puts it back", [](JourneyDriver& d) { ASSERT_TRUE(d.click("Later")); },
         [a](const AppState& s) { EXPECT_EQ(s.document.timeline.clips[0].id, a); }},
        {"To Playhead starts the clip where the playhead stands",
         [&playhead](JourneyDriver& d) {
             // A click lands on a whole position on screen, so the playhead may miss 40 s by a
             // little. The value actually reached is kept, and the clip's start is compared with
             // that.
             const auto ruler = on_timeline(d, 40.0, 10);
             ASSERT_TRUE(ruler);
             d.click(*ruler);
             playhead = d.state().playhead_time;
             ASSERT_NEAR(playhead, 40.0, 0.5);
             ASSERT_TRUE(d.click("To Playhead"));
         },
         [b, &playhead](const AppState& s) {
             const auto& clips = s.document.timeline.clips;
             ASSERT_EQ(clips.size(), 2u);
             EXPECT_EQ(clips[1].id, b);
             EXPECT_NEAR(clips[1].timeline_start, playhead, 1e-9);
             // The clip before it ends at 25 s, so a start at 40 s leaves a gap of 15 s.
             EXPECT_NEAR(clips[1].gap_before, playhead - 25.0, 1e-9);
             EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Move Clip");
         }},
        {"Ctrl-clicks pick both clips; the Multiple Selection view's close button drops them",
         [a, b](JourneyDriver& d) {
             // Looks the clip up afresh by id, because the step before moved one. With 25 s clips
             // at 0 and 40 s the middles are 12.5 and 52.5 s.
             const auto middle = [&d](ClipId id) {
                 const auto* c = d.state().find_clip(id);
                 return c ? on_timeline(d, c->timeline_start + c->duration / 2, 48) : std::nullopt;
             };
             const auto at_a = middle(a), at_b = middle(b);
             ASSERT_TRUE(at_a && at_b);
             d.click(*at_a);
             {
                 // Ctrl is down for the second click only: the plain click before it picks one
                 // clip, this one adds the other, and the close button is then pressed without a
                 // modifier.
                 HeldCtrl ctrl;
                 d.click(*at_b);
             }
             ASSERT_EQ(d.state().editor.selected_clips.size(), 2u);
             ASSERT_TRUE(d.find("2 Clips Selected"));
             ASSERT_TRUE(d.click("inspector.close"));
         },
         [](const AppState& s) {
             // The selection is kept in three places, the list of clips, the canvas's selection
             // and the single selected clip. Closing the view must empty all of them.
             EXPECT_TRUE(s.editor.selected_clips.empty());
             EXPECT_TRUE(s.editor.timeline_canvas.selection.clips.empty());
             EXPECT_FALSE(s.editor.selected_clip);
         }},
        {"the ride's row on the timeline offers Disable Track",
         [](JourneyDriver& d) {
             const auto& tc = d.state().editor.timeline_canvas;
             ASSERT_EQ(tc.telemetry_tracks.size(), 1u);
             const auto& row = tc.telemetry_tracks[0];
             // Aims at the middle of the ride's trimmed span, shifted by its offset: trims of 10
             // and 30 s with an offset of 5 s give 25 s.
             const auto at = on_timeline(d, row.offset + (row.trim_start + row.trim_end) / 2, tc.bands().T + 20);
             ASSERT_TRUE(at);
             d.click(*at, ui::MouseButton::Right);
             ASSERT_TRUE(d.state().editor.timeline_context_menu);
             ASSERT_TRUE(d.click("Disable Track"));
         },
         [](const AppState& s) {
             // The document and the timeline's row each hold the flag, so the change must reach
             // both.
             EXPECT_FALSE(s.document.track_manager.entries[0].enabled);
             EXPECT_FALSE(s.editor.timeline_canvas.telemetry_tracks[0].enabled);
             EXPECT_FALSE(s.editor.timeline_context_menu);
             EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Toggle Track");
         }},
        {"and Enable Track once it is off",
         [](JourneyDriver& d) {
             const auto& tc = d.state().editor.timeline_canvas;
             const auto& row = tc.telemetry_tracks[0];
             const auto at = on_timeline(d, row.offset + (row.trim_start + row.trim_end) / 2, tc.bands().T + 20);
             ASSERT_TRUE(at);
             d.click(*at, ui::MouseButton::Right);
             // The menu's label follows the track's state, so this entry can be found only because
             // the step before turned the track off.
             ASSERT_TRUE(d.click("Enable Track"));
         },
         [](const AppState& s) { EXPECT_TRUE(s.document.track_manager.entries[0].enabled); }},
        {"Add Overlay opens its drawer, and pressed again closes it",
         [](JourneyDriver& d) {
             ASSERT_TRUE(d.click("rail_Overlays"));
             ASSERT_TRUE(d.click("Add Overlay"));
             ASSERT_TRUE(d.state().editor.add_overlay_drawer_open);
             ASSERT_TRUE(d.click("Add Overlay"));
         },
         [](const AppState& s) {
             // The open flag drops at once while the closing flag is still set, so the drawer
             // passes through a closing state before it is gone.
             EXPECT_FALSE(s.editor.add_overlay_drawer_open);
             EXPECT_TRUE(s.editor.add_overlay_drawer_closing);
         }},
    };
    run(d, steps);
}

// Walks the preset panel from opening to closing. The menu steps depend on their order: the second
// leaves the menu open for the third, and the third leaves it closed for the fourth.
TEST_F(RestoredControlsJourney, TheInspectorsPresetPanelAppliesSavesAndOffersEachPresetsMenu) {
    JourneyDriver d(journey_editor(opener));
    open_two_clips_and_a_ride(d);
    const std::string first = compositor::layout::preset::builtin::builtin_layout_presets().at(0).id;
    // The dots of a preset are found by this prefix followed by the preset's id.
    const std::string more = "preset_panel.more." + first;
    const std::vector<Step> steps{
        {"All Overlays opens the preset panel in the inspector",
         [](JourneyDriver& d) {
             ASSERT_TRUE(d.click("rail_Overlays"));
             ASSERT_TRUE(d.find("All Overlays"));
             ASSERT_TRUE(d.click("Layout Presets"));
         },
         [](const AppState& s) {
             // Two flags tell the places apart: the panel shows in the inspector and the separate
             // library stays shut.
             EXPECT_TRUE(s.editor.preset_follow_up);
             EXPECT_FALSE(s.editor.preset_library_open);
         }},
        {"a preset's menu opens from its dots",
         [more](JourneyDriver& d) {
             ASSERT_TRUE(d.find("preset_panel"));
             ASSERT_TRUE(d.click(more));
         },
         [first](const AppState& s) { EXPECT_EQ(s.editor.presets.open_menu, first); }},
        {"it closes when the pointer leaves it",
         [](JourneyDriver& d) {
             // The menu is still open from the step before, so its entries can be looked up
             // without another click.
             ASSERT_TRUE(d.find("preset_panel.menu.Duplicate"));
             EXPECT_FALSE(d.find("preset_panel.menu.Delete..."));  // a built-in preset is kept
             const auto timeline = placed(d, "timeline.widget");
             ASSERT_TRUE(timeline);
             // Moving without a click is enough to close the menu; the timeline's centre is well
             // away from it.
             d.move(timeline->center());
         },
         [](const AppState& s) { EXPECT_FALSE(s.editor.presets.open_menu); }},
        {"the dots open and close it again",
         [more](JourneyDriver& d) {
             ASSERT_TRUE(d.click(more));
             ASSERT_TRUE(d.state().editor.presets.open_menu);
             // The same dots act as a switch, so the second press must close the menu and not open
             // it anew.
             ASSERT_TRUE(d.click(more));
         },
         [](const AppState& s) { EXPECT_FALSE(s.editor.presets.open_menu); }},
        {"Duplicate from the menu makes a preset of the user's own",
         [more](JourneyDriver& d) {
             ASSERT_TRUE(d.click(more));
             ASSERT_TRUE(d.click("preset_panel.menu.Duplicate"));
         },
         [](const AppState& s) {
             // The editor starts with no presets of the user's own, so the copy is the only one,
             // and choosing the entry also closes the menu.
             ASSERT_EQ(s.editor.presets.user_presets.size(), 1u);
             EXPECT_FALSE(s.editor.presets.open_menu);
         }},
        {"Save Layout keeps the name and the description typed in the dialog",
         [](JourneyDriver& d) {
             ASSERT_TRUE(d.click("Save Layout"));
             ASSERT_TRUE(d.state().editor.presets.save_dialog_open);
             ASSERT_TRUE(d.click("save_preset.name"));
             // The dialog opens with a name filled in. Selecting it all makes the typing replace
             // it; otherwise "Evening" would be added to the proposed name and the check below
             // would fail.
             d.key('a', ui::Modifiers{false, true, false, false});  // the proposed name, all of it
             d.type("Evening");
             ASSERT_EQ(d.state().editor.presets.name_input, "Evening");
             ASSERT_TRUE(d.click("save_preset.description"));
             d.type("Golden hour ride");
             ASSERT_EQ(d.state().editor.presets.description_input, "Golden hour ride");
             ASSERT_TRUE(d.click("save_preset.save"));
         },
         [](const AppState& s) {
             EXPECT_FALSE(s.editor.presets.save_dialog_open);
             const auto& presets = s.editor.presets.user_presets;
             // Searched by name because the copy made two steps earlier, in the Duplicate step, is
             // in the list too.
             const auto saved = std::find_if(presets.begin(), presets.end(), [](const auto& p) { return p.name == "Evening"; });
             ASSERT_NE(saved, presets.end());
             EXPECT_EQ(saved->description.value_or(""), "Golden hour ride");
         }},
        {"the panel's close button gives the inspector back to All Overlays",
         [](JourneyDriver& d) { ASSERT_TRUE(d.click("preset_panel.close")); },
         [](const AppState& s) { EXPECT_FALSE(s.editor.preset_follow_up); }},
    };
    run(d, steps);
    // A step's check receives the state and not the driver, so what is on screen is looked up
    // here, after the last step.
    EXPECT_FALSE(d.find("preset_panel"));
    EXPECT_TRUE(d.find("All Overlays"));
}

TEST_F(RestoredControlsJourney, ExportingAPresetProposesAFileNameOfPlainCharacters) {
    JourneyDriver d(journey_editor(opener));
    open_two_clips_and_a_ride(d);
    ASSERT_TRUE(d.click("rail_Overlays"));
    ASSERT_TRUE(d.click("Layout Presets"));
    ASSERT_TRUE(d.click("Save Layout"));
    ASSERT_TRUE(d.click("save_preset.name"));
    d.key('a', ui::Modifiers{false, true, false, false});
    // A name with characters that do not suit a file name. The preset itself must keep them, as
    // the search by the same name below shows.
    d.type("Race: Day 1/2");
    ASSERT_TRUE(d.click("save_preset.save"));
    const auto& presets = d.state().editor.presets.user_presets;
    const auto saved = std::find_if(presets.begin(), presets.end(), [](const auto& p) { return p.name == "Race: Day 1/2"; });
    // Must hold before the id is read from the iterator, which would otherwise point past the end
    // of the list.
    ASSERT_NE(saved, presets.end());

    ASSERT_TRUE(d.click("preset_panel.more." + saved->id));
    ASSERT_TRUE(d.click("preset_panel.menu.Export..."));
    ASSERT_TRUE(run_until(
        d, [&](const AppState&) { return zenity.calls().find("--save") != std::string::npos; }, 60s));
    // The colon and the slash each become one "_"; the name stays readable.
    EXPECT_NE(zenity.calls().find("--filename=Race_ Day 1_2.cvlayout"), std::string::npos) << zenity.calls();
}

}  // namespace
}  // namespace corvanta::app

// Every item of the menu bar, by the ids the bar itself carries, reaches its action through the
// update function; the stateful items follow the state whoever changed it.
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <map>

#include "app/handlers/menu_events.h"
#include "app/handlers/overlay_stacking.h"
#include "app/handlers/undo.h"
#include "app/state/app_shell_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/update.h"
#include "common/log_capture.h"
#include "editor_fixtures.h"
#include "menu/native_menu.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;
using Kind = ui::detail::TaskAction::Kind;

// Every item of the bar with an id, submenus included, in the bar's order.
std::vector<ui::MenuItem> all_items(const menu::NativeMenu& bar) {
    std::vector<ui::MenuItem> out;
    // A lambda held in auto cannot name itself, so the recursion goes through a std::function
    // captured by reference.
    std::function<void(const std::vector<ui::MenuItem>&)> walk = [&](const std::vector<ui::MenuItem>& items) {
        for (const auto& i : items) {
            if (i.separator) continue;
            // An entry that opens a submenu is not collected itself, only the items below it,
            // because choosing it does nothing but open the submenu.
            if (!i.submenu.empty())
                walk(i.submenu);
            else
                out.push_back(i);
        }
    };
    for (const auto& m : menu::menu_bar_menus(bar)) walk(m.items);
    return out;
}

// The editor with three overlays, the middle one selected, after the first message installed the
// menu.
AppState editor_with_three_overlays() {
    AppState s = editor_state();
    // This marks the menu as not installed, and the overlays and their selection are in place
    // before the Noop, so the first message installs the menu and sets its items from the finished
    // state.
    as_at_a_real_start(s);
    three_overlays(s);
    update_dispatch(s, Message::Noop{});
    return s;
}

// Place of the selected overlay counted from the top of the stack: with three overlays, 0 is the
// front, 1 the middle and 2 the back. An overlay must be selected, since the optional is
// dereferenced unchecked; an id absent from the list gives the list's size.
std::size_t stack_place(const AppState& s) {
    const auto rows = handlers::overlay_stacking::stacking_list(s.document);
    return static_cast<std::size_t>(std::find(rows.begin(), rows.end(), *s.editor.selected_overlay) - rows.begin());
}

// Only inspects the task that update returned. The tests never run it, so a file dialog or a
// browser shows up as an action of the right kind and does not open.
bool has_action(const Task& t, Kind kind) {
    for (const auto& a : t.actions())
        if (a.kind == kind) return true;
    return false;
}

// The pointer form of any_cast gives null for an action that carries something other than a
// Message, where the reference form would throw; such actions are simply passed over.
bool emits_show_editor_tour(const Task& t) {
    for (const auto& a : t.actions())
        if (const auto* m = std::any_cast<Message>(&a.message); m && get_if<Message::ShowEditorTour>(&*m)) return true;
    return false;
}

// Quit and Close Window are both judged by this: the menu is expected to ask for a close through a
// message, which leaves room for the usual close handling, and not to end the program itself.
bool emits_close_request(const Task& t) {
    for (const auto& a : t.actions())
        if (const auto* m = std::any_cast<Message>(&a.message); m && get_if<Message::CloseRequested>(&*m)) return true;
    return false;
}

// The snapshot is taken before the clip is added, so it holds the empty timeline: undo goes from
// one clip to none, and redo back to one. In the opposite order the snapshot would already contain
// the clip and undo would change nothing visible.
void one_undo_step(AppState& s) {
    handlers::undo::push_undo_snapshot(s, "Add Clip");
    s.document.timeline.clips.push_back(timeline::Clip{.id = 42});
}

// One row of the table: prepare shapes a fresh editor before the menu event, and reached judges
// the state after it together with the returned task.
struct Expectation {
    std::function<void(AppState&)> prepare;  // may be empty
    std::function<bool(const AppState&, const Task&)> reached;
};

// The installed menu lives in slots shared by the whole process, so they are reset on both sides
// of a test; otherwise one test would start with the menu another had left.
class MenuActions : public ::testing::Test {
protected:
    void SetUp() override { menu::reset_menu_slots_for_test(); }
    void TearDown() override { menu::reset_menu_slots_for_test(); }
};

TEST_F(MenuActions, EveryItemOfTheBarReachesItsAction) {
    // Rows without a setup pass this do-nothing function, because the loop calls prepare without
    // testing it and calling an empty std::function throws.
    const auto none = [](AppState&) {};
    // Keyed by the label as the bar shows it, so renaming an item means renaming its row. The
    // suffix " (unsaved work)" marks a second row for the same item under another starting state.
    const std::map<std::string, Expectation> expected = {
        {"New Project", {none, [](const AppState& s, const Task&) { return s.screen == Screen::Welcome; }}},
        {"New Project (unsaved work)",
         {[](AppState& s) { s.lifecycle.has_unsaved_changes = true; },
          [](const AppState& s, const Task&) { return s.lifecycle.show_unsaved_dialog && s.screen == Screen::Editor; }}},
        {"Open Project...", {none, [](const AppState&, const Task& t) { return has_action(t, Kind::Future); }}},
        // An untitled project asks where to save.
        {"Save", {none, [](const AppState&, const Task& t) { return has_action(t, Kind::Future); }}},
        {"Save As...", {none, [](const AppState&, const Task& t) { return has_action(t, Kind::Future); }}},
        {"Import Telemetry...", {none, [](const AppState&, const Task& t) { return has_action(t, Kind::Future); }}},
        {"Export Video...", {none, [](const AppState& s, const Task&) { return s.export_session.dialog.has_value(); }}},
        {"Quit", {none, [](const AppState&, const Task& t) { return emits_close_request(t); }}},
        {"Undo", {one_undo_step, [](const AppState& s, const Task&) { return s.document.timeline.clips.empty(); }}},
        {"Redo",
         {[](AppState& s) {
              // The step is made and then undone, which leaves the timeline empty with the clip on
              // the redo side; one clip afterwards can only come from the redo.
              one_undo_step(s);
              handlers::undo::undo(s);
          },
          [](const AppState& s, const Task&) { return s.document.timeline.clips.size() == 1; }}},
        {"Bring Forward", {none, [](const AppState& s, const Task&) { return stack_place(s) == 0; }}},
        {"Send Backward", {none, [](const AppState& s, const Task&) { return stack_place(s) == 2; }}},
        {"Bring to Front",
         {[](AppState& s) { s.editor.selected_overlay = handlers::overlay_stacking::stacking_list(s.document).back(); },
          [](const AppState& s, const Task&) { return stack_place(s) == 0; }}},
        {"Send to Back",
         {[](AppState& s) { s.editor.selected_overlay = handlers::overlay_stacking::stacking_list(s.document).front(); },
          [](const AppState& s, const Task&) { return stack_place(s) == 2; }}},
        {"Toggle Left Sidebar", {none, [](const AppState& s, const Task&) { return s.editor.left_sidebar_collapsed; }}},
        {"Toggle Right Sidebar", {none, [](const AppState& s, const Task&) { return s.editor.right_sidebar_collapsed; }}},
        {"Toggle Units (Metric/Imperial)",
         {[](AppState& s) { s.document.overlay.unit_system = 0; },
          [](const AppState& s, const Task&) { return s.document.overlay.unit_system == 1; }}},
        // Minimize and Maximize act on the window, which a headless run does not have: reaching
        // them without the missing-action warning is all that shows here.
        {"Minimize", {none, [](const AppState&, const Task&) { return true; }}},
        {"Maximize", {none, [](const AppState&, const Task&) { return true; }}},
        {"Close Window", {none, [](const AppState&, const Task& t) { return emits_close_request(t); }}},
        {"Settings...", {none, [](const AppState& s, const Task&) { return s.editor.settings_modal_open; }}},
        {"Check for Updates...", {none, [](const AppState& s, const Task&) { return s.shell.show_update_dialog; }}},
        {"What's New...",
         {none, [](const AppState& s, const Task&) { return s.shell.show_whats_new && s.shell.whats_new_version == "1.7.12"; }}},
        {"Keyboard Shortcuts...", {none, [](const AppState& s, const Task&) { return s.editor.keyboard_shortcuts_visible; }}},
        // In the editor, Show Tour asks for the editor's tour (ShowTour.* shows it running).
        {"Show Tour", {none, [](const AppState&, const Task& t) { return emits_show_editor_tour(t); }}},
        {"Copy Diagnostic Info",
         {none,
          [](const AppState& s, const Task& t) {
              // The notice is optional, so its presence is tested before its text is read.
              return has_action(t, Kind::ClipboardWrite) && s.editor.status_notice &&
                     s.editor.status_notice->text == "Diagnostic info copied to clipboard";
          }}},
        {"Open Source Licenses...", {none, [](const AppState&, const Task& t) { return has_action(t, Kind::OpenUrl); }}},
        {"About Corvanta", {none, [](const AppState& s, const Task&) { return s.editor.show_about_dialog; }}},
    };

    // Capture starts before the first dispatch, so the check after the loop covers the warnings of
    // the whole run.
    test::LogCapture log;
    // The loop walks the bar and not the table, so an item added to the menu without a row here
    // fails the lookup below.
    const auto items = all_items(menu::install_native_menu());
    // Guards against a bar that came back empty or cut short, for which the loop would pass
    // without checking much.
    ASSERT_GE(items.size(), 27u);
    for (const auto& item : items) {
        const auto e = expected.find(item.label);
        ASSERT_NE(e, expected.end()) << "no expectation for the menu item " << item.label;
        // Each label is tried plain and with the suffix. New Project has both rows and runs twice,
        // once leaving for the welcome screen and once stopped by the unsaved-changes dialog; Save
        // has no second row and skips it.
        for (const std::string& variant : {item.label, item.label + " (unsaved work)"}) {
            const auto v = expected.find(variant);
            if (v == expected.end()) continue;
            // A new editor for each row keeps one item's effect, such as a moved overlay or an
            // open dialog, from deciding the next row.
            AppState s = editor_with_three_overlays();
            v->second.prepare(s);
            Task t = update_dispatch(s, Message::MenuEvent{item.id});
            EXPECT_TRUE(v->second.reached(s, t)) << variant;
        }
    }
    // For Minimize and Maximize, whose rows accept any outcome, this is the check that counts.
    EXPECT_TRUE(log.starting_with("Menu event for an item without an action").empty());
}

TEST_F(MenuActions, AnUnknownIdIsAWarningAndChangesNothing) {
    test::LogCapture log;
    AppState s = editor_with_three_overlays();
    Task t = update_dispatch(s, Message::MenuEvent{"file.nothing_here"});
    const auto warned = log.starting_with("Menu event for an item without an action");
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned[0].level, log::Level::Warn);
    // Place 1 is the middle, where the overlay started, so nothing was moved; the dialog check
    // does the same for exports.
    EXPECT_EQ(stack_place(s), 1u);
    EXPECT_FALSE(s.export_session.dialog);
}

TEST_F(MenuActions, ArrangeItemsFollowTheSelectedOverlaysPlaceInTheStack) {
    // The two raising items share one expected value and the two lowering items the other, since
    // both items of a pair depend on the same question: is there an overlay to pass in that
    // direction?
    struct Case {
        const char* name;
        std::function<void(AppState&)> shape;
        bool raise, lower;
    };
    // Elements are stored from bottom to top, so back() is the topmost overlay and can only be
    // lowered, while front() can only be raised.
    const Case cases[] = {
        {"middle", [](AppState&) {}, true, true},
        {"top", [](AppState& s) { s.editor.selected_overlay = s.document.overlay.layout.elements.back().id; }, false, true},
        {"bottom", [](AppState& s) { s.editor.selected_overlay = s.document.overlay.layout.elements.front().id; }, true, false},
        {"nothing selected", [](AppState& s) { s.editor.selected_overlay.reset(); }, false, false},
        {"hidden selected", [](AppState& s) { s.document.overlay.layout.elements[1].visible = false; }, false, false},
        {"welcome screen", [](AppState& s) { s.screen = Screen::Welcome; }, false, false},
        // The top element is a segment banner: it does not count while there are no segments.
        {"banner above, no segments",
         [](AppState& s) {
             // The banner lands at index 3 and the selected element at index 2 lies just below it.
             // As the banner is not counted, index 2 is the top: raising is off and lowering stays
             // on. The id is read after push_back, which may move the elements.
             auto& e = s.document.overlay.layout.elements;
             e.push_back(OverlayElement::create(OverlayType::SegmentBanner));
             s.editor.selected_overlay = e[2].id;
         },
         false, true},
    };
    for (const auto& c : cases) {
        AppState s = editor_with_three_overlays();
        c.shape(s);
        // The shape changed the state directly, without a message, and the items are brought up to
        // date when a message is handled; a Noop is enough.
        update_dispatch(s, Message::Noop{});
        const auto& bar = *menu::installed_menu();
        EXPECT_EQ(bar.bring_forward.enabled, c.raise) << c.name;
        EXPECT_EQ(bar.bring_to_front.enabled, c.raise) << c.name;
        EXPECT_EQ(bar.send_backward.enabled, c.lower) << c.name;
        EXPECT_EQ(bar.send_to_back.enabled, c.lower) << c.name;
    }
}

TEST_F(MenuActions, StatefulItemsFollowTheStateAfterEveryMessage) {
    AppState s = editor_with_three_overlays();
    // Taken after the first message installed the menu, since there is nothing to dereference
    // earlier. The reference is kept through the later dispatches, which update the items in
    // place.
    const auto& bar = *menu::installed_menu();
    for (const auto* i :
         {&bar.save, &bar.save_as, &bar.export_video, &bar.toggle_left_sidebar, &bar.toggle_right_sidebar, &bar.toggle_units})
        EXPECT_TRUE(i->enabled) << i->text;
    // The overlays were written straight into the document without a snapshot, so there is nothing
    // to undo yet.
    EXPECT_FALSE(bar.undo.enabled);
    EXPECT_EQ(bar.undo.text, "Undo");

    // One step up takes the overlay from place 1 to place 0, which is why Bring Forward itself is
    // disabled right after.
    update_dispatch(s, Message::MenuEvent{bar.bring_forward.id});
    EXPECT_TRUE(bar.undo.enabled);
    EXPECT_EQ(bar.undo.text, "Undo Bring Overlay Forward");
    EXPECT_FALSE(bar.bring_forward.enabled) << "the selected overlay is on top now";

    // Undo returns the overlay to the middle, so the action's name moves from the Undo item to the
    // Redo item and Bring Forward is available again.
    update_dispatch(s, Message::Undo{});
    EXPECT_EQ(bar.undo.text, "Undo");
    EXPECT_FALSE(bar.undo.enabled);
    EXPECT_EQ(bar.redo.text, "Redo Bring Overlay Forward");
    EXPECT_TRUE(bar.redo.enabled);
    EXPECT_TRUE(bar.bring_forward.enabled);

    // Overlays and selection are still in the document here; the screen alone must switch these
    // items off.
    s.screen = Screen::Welcome;
    update_dispatch(s, Message::Noop{});
    for (const auto* i : {&bar.save, &bar.save_as, &bar.export_video, &bar.toggle_left_sidebar, &bar.toggle_right_sidebar,
                          &bar.toggle_units, &bar.bring_forward, &bar.send_backward})
        EXPECT_FALSE(i->enabled) << i->text;
}

}  // namespace
}  // namespace corvanta::app

/*
 * Runs key events through map_key_press and subscriptions::keyboard_message and compares the
 * resulting messages as text. outcome() flattens a message into describe() plus the payload that
 * matters, so a table row can state key, modifiers, selection and result in one line. The table
 * calls the mapping itself, where a key without a shortcut yields Noop. The later tests call
 * keyboard_message, which gives an empty result instead of Noop and also weighs text focus,
 * steering and whether the editor is open. some_overlay() supplies the one selected id that the
 * inputs and outcome() share.
 */
#include <gtest/gtest.h>
#include <string>

#include "app/subscriptions.h"
#include "message_access.h"

namespace corvanta::app {
namespace {

using subscriptions::map_key_press;
namespace k = ui::keys;

// Designated initializers must follow the declaration order, so shift comes before ctrl and ctrl
// before alt. Members left out keep their defaults, which the rows rely on being false.
constexpr ui::Modifiers kNone{}, kShift{.shift = true}, kCtrl{.ctrl = true}, kAlt{.alt = true},
    kCtrlShift{.shift = true, .ctrl = true}, kCtrlAlt{.ctrl = true, .alt = true}, kAltShift{.shift = true, .alt = true},
    kAll{.shift = true, .ctrl = true, .alt = true}, kLogo{.logo = true};

// Every call yields an equal id, so outcome() can build its own copy to compare with and needs no
// extra parameter for the selection.
ElementId some_overlay() {
    ElementId id;
    id.bytes[0] = 0xab;
    id.bytes[15] = 7;
    return id;
}

// describe() plus the payload the table pins, so one text compares the whole result.
std::string outcome(const Message& m) {
    // describe() gives the names, such as "Camera(PresetShot)"; the suffixes below are added just
    // for messages whose payload the rows check.
    std::string out = describe(m);
    // std::to_string prints a floating-point value with six decimals, which is why a nudge of a
    // tenth reads "0.100000" in the table.
    if (const auto* n = get_if<Message::NudgeOffset>(&m)) out += " " + std::to_string(n->seconds);
    if (const auto* s = get_if<Message::SetKeyboardShortcutsHidden>(&m)) out += s->hidden ? " hide" : " show";
    if (const auto* c = get_if<Message::Camera>(&m)) {
        // The preset is printed as its enum number, so the row for key '1' expects 0 and the row
        // for '6' expects 5.
        if (const auto* p = get_if<CameraMessage::PresetShot>(&c->message))
            out += " " + std::to_string(static_cast<int>(p->kind));
        // Slots count from zero starting at key '7': '9' is slot 2, and '0' comes after it as slot
        // 3.
        if (const auto* a = get_if<CameraMessage::AddMyMoveAtPlayhead>(&c->message)) out += " slot " + std::to_string(a->index);
    }
    if (const auto* s = get_if<Message::Sidebar>(&m)) {
        const SidebarMessage& f = s->message;
        // Stays null for sidebar messages that carry no overlay id, such as EscapePressed, and
        // then no suffix is added. Otherwise it points into m, which outlives this block.
        const ElementId* id = nullptr;
        if (auto* v = get_if<SidebarMessage::BringOverlayForward>(&f)) id = &v->id;
        if (auto* v = get_if<SidebarMessage::SendOverlayBackward>(&f)) id = &v->id;
        if (auto* v = get_if<SidebarMessage::BringOverlayToFront>(&f)) id = &v->id;
        if (auto* v = get_if<SidebarMessage::SendOverlayToBack>(&f)) id = &v->id;
        // A message carrying the wrong id reads " other", so the row fails even though the message
        // type is right.
        if (id) out += *id == some_overlay() ? " selected" : " other";
    }
    return out;
}

// Only key, modifiers and the pressed flag are set. Tests that need text focus set that field on
// the returned event.
ui::KeyEvent key_event(std::int32_t key, ui::Modifiers mods = {}, bool pressed = true) {
    ui::KeyEvent e;
    e.pressed = pressed;
    e.key = key;
    e.modifiers = mods;
    return e;
}

// One case of the table: selected decides whether some_overlay() or no selection is passed, and
// expected is the complete outcome() text, suffix included.
struct Row {
    std::int32_t key;
    ui::Modifiers mods;
    bool selected;
    const char* expected;
};

// A failure is reported at the line in this helper for whichever row caused it, so the streamed
// key, modifiers and selection are what identify the row. The key prints as a number, for example
// 122 for 'z'.
void check(const Row& r) {
    const ui::KeyEvent e = key_event(r.key, r.mods);
    // The first arm is wrapped in std::optional because a conditional expression cannot find a
    // common type for a bare ElementId and std::nullopt.
    const auto sel = r.selected ? std::optional<ElementId>(some_overlay()) : std::nullopt;
    EXPECT_EQ(outcome(map_key_press(e, sel)), r.expected)
        << "key " << r.key << " shift " << r.mods.shift << " ctrl " << r.mods.ctrl << " alt " << r.mods.alt << " logo "
        << r.mods.logo << " selected " << r.selected;
}

// Rows are grouped by modifier, and many are near misses that must stay Noop. Left alone skips
// back, with Shift it nudges by -0.1, with Alt by -1, and with Ctrl it does nothing. Ctrl and ']'
// need a selected overlay: without one the result is Noop, adding Shift also gives Noop, and
// adding Alt changes the step forward into a move to the front.
TEST(ShortcutMap, EveryRowOfTheTable) {
    const Row rows[] = {
        // no modifier
        {k::Space, kNone, false, "Playback(TogglePlayback)"},
        {'k', kNone, false, "Playback(TogglePlayback)"},
        {'j', kNone, false, "Playback(SkipBackward)"},
        {k::Left, kNone, false, "Playback(SkipBackward)"},
        {'l', kNone, false, "Playback(SkipForward)"},
        {k::Right, kNone, false, "Playback(SkipForward)"},
        {k::Home, kNone, false, "Playback(JumpToStart)"},
        {k::End, kNone, false, "Playback(JumpToEnd)"},
        {'i', kNone, false, "Playback(SetInPoint)"},
        {'o', kNone, false, "Playback(SetOutPoint)"},
        {'x', kNone, false, "Playback(ClearInOutPoints)"},
        {'[', kNone, false, "NudgeOffset -0.100000"},
        {']', kNone, false, "NudgeOffset 0.100000"},
        {'b', kNone, false, "Timeline(SplitAtPlayhead)"},
        {'c', kNone, false, "ToggleCelebration"},
        {k::Escape, kNone, false, "Sidebar(EscapePressed)"},
        {'r', kNone, false, "Camera(ToggleSteerMode)"},
        {'h', kNone, false, "Camera(ToggleHalfSpeed)"},
        {'1', kNone, false, "Camera(PresetShot) 0"},  // Me
        {'2', kNone, false, "Camera(PresetShot) 1"},
        {'6', kNone, false, "Camera(PresetShot) 5"},  // Wide
        {'7', kNone, false, "Camera(AddMyMoveAtPlayhead) slot 0"},
        {'9', kNone, false, "Camera(AddMyMoveAtPlayhead) slot 2"},
        {'0', kNone, false, "Camera(AddMyMoveAtPlayhead) slot 3"},
        {k::Up, kNone, false, "Camera(PreviousShot)"},
        {k::Down, kNone, false, "Camera(NextShot)"},
        // Shift alone
        {k::Left, kShift, false, "NudgeOffset -0.100000"},
        {k::Right, kShift, false, "NudgeOffset 0.100000"},
        {'[', kShift, false, "Noop"},
        {']', kShift, false, "Noop"},
        {'i', kShift, false, "Noop"},
        {k::Space, kShift, false, "Noop"},
        // Alt (Shift ignored)
        {k::Left, kAlt, false, "NudgeOffset -1.000000"},
        {k::Right, kAlt, false, "NudgeOffset 1.000000"},
        {k::Left, kAltShift, false, "NudgeOffset -1.000000"},
        {'i', kAlt, false, "Playback(ClearInPoint)"},
        {'o', kAlt, false, "Playback(ClearOutPoint)"},
        {'x', kAltShift, false, "Playback(ClearInOutPoints)"},
        {k::Space, kAlt, false, "Noop"},
        // Ctrl
        {'z', kCtrl, false, "Undo"},
        {'z', kCtrlShift, false, "Redo"},
        {'y', kCtrl, false, "Noop"},
        {'s', kCtrl, false, "Project(SaveProject)"},
        {'s', kCtrlShift, false, "Project(SaveProjectAs)"},
        {'n', kCtrlShift, false, "Project(NewProject)"},
        {'o', kCtrl, false, "Project(OpenProjectDialog)"},
        {'/', kCtrl, false, "SetKeyboardShortcutsHidden show"},
        {'/', kCtrlShift, false, "SetKeyboardShortcutsHidden show"},
        {'1', kCtrl, false, "Sidebar(ToggleLeftSidebar)"},
        {'2', kCtrlShift, false, "Sidebar(ToggleRightSidebar)"},
        {'\\', kCtrl, false, "Sidebar(ToggleBothSidebars)"},
        {']', kCtrl, false, "Noop"},
        {']', kCtrl, true, "Sidebar(BringOverlayForward) selected"},
        {'[', kCtrl, true, "Sidebar(SendOverlayBackward) selected"},
        {']', kCtrlShift, true, "Noop"},
        {'c', kCtrl, false, "Camera(CopySelectedShot)"},
        {'v', kCtrl, false, "Camera(PasteShotAtPlayhead)"},
        {'c', kCtrlShift, false, "Noop"},
        {'v', kCtrlShift, false, "Noop"},
        {k::Left, kCtrl, false, "Noop"},
        {k::Space, kCtrl, false, "Noop"},
        {k::Escape, kCtrl, false, "Noop"},
        // Ctrl and Alt
        {']', kCtrlAlt, true, "Sidebar(BringOverlayToFront) selected"},
        {'[', kCtrlAlt, true, "Sidebar(SendOverlayToBack) selected"},
        {']', kCtrlAlt, false, "Noop"},
        {']', kAll, true, "Noop"},
        // the logo key changes nothing
        {k::Space, kLogo, false, "Playback(TogglePlayback)"},
        {'z', {.ctrl = true, .logo = true}, false, "Undo"},
        // not shortcuts
        {'q', kNone, false, "Noop"},
        {k::F1, kNone, false, "Noop"},
        {k::Tab, kNone, false, "Noop"},
        {k::PageUp, kNone, false, "Noop"},
    };
    // check() uses EXPECT, so one wrong row does not hide the results of those after it.
    for (const auto& r : rows) check(r);
}

// The combinations include real shortcuts, such as Ctrl+Z and Ctrl+] with an overlay selected, so
// it is the release alone that makes them Noop.
TEST(ShortcutMap, ReleasesAreNoop) {
    // The braces give every element the same type; a list mixing char and the key constants would
    // not deduce one element type.
    for (std::int32_t key : {std::int32_t{k::Space}, std::int32_t{'z'}, std::int32_t{']'}, std::int32_t{k::Left}}) {
        for (ui::Modifiers mods : {kNone, kCtrl, kCtrlAlt}) {
            const ui::KeyEvent e = key_event(key, mods, false);
            EXPECT_EQ(describe(map_key_press(e, some_overlay())), "Noop") << key;
        }
    }
}

TEST(ShortcutMap, ListenerStaysQuietForTypedKeysAndNonShortcuts) {
    subscriptions::KeyContext context;
    context.selected_overlay = some_overlay();
    ui::KeyEvent space = key_event(k::Space);
    // Shows that this key and context do produce a message, so the empty result below can come
    // only from the focus flag.
    ASSERT_TRUE(subscriptions::keyboard_message(space, context));
    space.text_input_focused = true;  // the input typed the blank
    EXPECT_FALSE(subscriptions::keyboard_message(space, context));
    const ui::KeyEvent other = key_event('q');
    EXPECT_FALSE(subscriptions::keyboard_message(other, context));  // Noop never wakes the loop
    subscriptions::KeyContext steering;
    steering.steering = true;  // the steering listener sends Escape's cascade once
    EXPECT_FALSE(subscriptions::keyboard_message(key_event(k::Escape), steering));
    // The counterpart to the steering case: the same key gets through when the context is not
    // steering.
    EXPECT_TRUE(subscriptions::keyboard_message(key_event(k::Escape), context));
    const ui::KeyEvent front = key_event(']', kCtrlAlt);
    // The selection now arrives through context.selected_overlay instead of an argument, and the
    // text checks that this id ends up in the message.
    auto m = subscriptions::keyboard_message(front, context);
    ASSERT_TRUE(m);
    EXPECT_EQ(outcome(*m), "Sidebar(BringOverlayToFront) selected");
}

// Ctrl+S and Ctrl+Shift+S are refused while no editor is open, and the same events pass with a
// default context, which therefore counts as having the editor open.
TEST(ShortcutMap, SaveKeysNeedTheEditor) {
    subscriptions::KeyContext welcome;
    welcome.editor_open = false;
    const subscriptions::KeyContext editor;
    for (const ui::KeyEvent& e : {key_event('s', kCtrl), key_event('s', kCtrlShift)}) {
        EXPECT_FALSE(subscriptions::keyboard_message(e, welcome));
        EXPECT_TRUE(subscriptions::keyboard_message(e, editor));
    }
    EXPECT_TRUE(subscriptions::keyboard_message(key_event('o', kCtrl), welcome));  // opening a project still works
}

}  // namespace
}  // namespace corvanta::app

// The editor's keyboard shortcuts: one table decides every key.
#include "app/message/style_message.h"
#include "app/subscriptions.h"

namespace corvanta::app::subscriptions {

namespace {

Message playback(PlaybackMessage m) { return Message::Playback{std::move(m)}; }
Message sidebar(SidebarMessage m) { return Message::Sidebar{std::move(m)}; }
Message camera(CameraMessage m) { return Message::Camera{std::move(m)}; }
Message project(ProjectMessage m) { return Message::Project{std::move(m)}; }
Message nudge(double seconds) { return Message::NudgeOffset{seconds}; }

bool is_named(std::int32_t key) {
    return key == ui::keys::Space || key == ui::keys::Escape || key == ui::keys::Home || key == ui::keys::End ||
           key == ui::keys::Left || key == ui::keys::Right || key == ui::keys::Up || key == ui::keys::Down;
}

// No modifier held.
Message plain_key(std::int32_t key) {
    using P = PlaybackMessage;
    switch (key) {
        case ui::keys::Space:
        case 'k': return playback(P::TogglePlayback{});
        case 'j':
        case ui::keys::Left: return playback(P::SkipBackward{});
        case 'l':
        case ui::keys::Right: return playback(P::SkipForward{});
        case ui::keys::Home: return playback(P::JumpToStart{});
        case ui::keys::End: return playback(P::JumpToEnd{});
        case 'i': return playback(P::SetInPoint{});
        case 'o': return playback(P::SetOutPoint{});
        case 'x': return playback(P::ClearInOutPoints{});
        case '[': return nudge(-0.1);
        case ']': return nudge(0.1);
        case 'b': return Message::Timeline{TimelineMessage::SplitAtPlayhead{}};
        case 'c': return StyleMessage::ToggleCelebration{};
        case ui::keys::Escape: return sidebar(SidebarMessage::EscapePressed{});
        case 'r': return camera(CameraMessage::ToggleSteerMode{});
        case 'h': return camera(CameraMessage::ToggleHalfSpeed{});
        case ui::keys::Up: return camera(CameraMessage::PreviousShot{});
        case ui::keys::Down: return camera(CameraMessage::NextShot{});
        default: break;
    }
    if (key >= '1' && key <= '6') return camera(CameraMessage::PresetShot{static_cast<timeline::ShotPresetKind>(key - '1')});
    if (key >= '7' && key <= '9') return camera(CameraMessage::AddMyMoveAtPlayhead{static_cast<std::uint64_t>(key - '7')});
    if (key == '0') return camera(CameraMessage::AddMyMoveAtPlayhead{3});
    return Message::Noop{};
}

// Ctrl without Alt.
Message ctrl_key(std::int32_t key, bool shift, const std::optional<ElementId>& selected) {
    switch (key) {
        case 'z': return shift ? Message{Message::Redo{}} : Message{Message::Undo{}};
        case 's': return shift ? project(ProjectMessage::SaveProjectAs{}) : project(ProjectMessage::SaveProject{});
        case 'n': return project(ProjectMessage::NewProject{});
        case 'o': return project(ProjectMessage::OpenProjectDialog{});
        case '/': return Message::SetKeyboardShortcutsHidden{false};
        case '1': return sidebar(SidebarMessage::ToggleLeftSidebar{});
        case '2': return sidebar(SidebarMessage::ToggleRightSidebar{});
        case '\\': return sidebar(SidebarMessage::ToggleBothSidebars{});
        default: break;
    }
    if (shift) return Message::Noop{};
    switch (key) {
        case ']':
            if (selected) return sidebar(SidebarMessage::BringOverlayForward{*selected});
            return Message::Noop{};
        case '[':
            if (selected) return sidebar(SidebarMessage::SendOverlayBackward{*selected});
            return Message::Noop{};
        case 'c': return camera(CameraMessage::CopySelectedShot{});
        case 'v': return camera(CameraMessage::PasteShotAtPlayhead{});
        default: return Message::Noop{};
    }
}

// New, Open, the shortcuts panel and Escape (closing what is open) are the program's, not the
// editor's.
bool acts_outside_the_editor(const Message& m) {
    if (const auto* p = get_if<Message::Project>(&m))
        return holds<ProjectMessage::NewProject>(p->message) || holds<ProjectMessage::OpenProjectDialog>(p->message);
    if (const auto* s = get_if<Message::Sidebar>(&m)) return holds<SidebarMessage::EscapePressed>(s->message);
    return get_if<Message::SetKeyboardShortcutsHidden>(&m) != nullptr;
}

}  // namespace

Message map_key_press(const ui::KeyEvent& key, const std::optional<ElementId>& selected_overlay) {
    if (!key.pressed) return Message::Noop{};
    const std::int32_t k = key.key;
    const bool named = is_named(k);
    // Character keys are their lower-case character; anything else is no shortcut.
    if (!named && (k <= ' ' || k >= 0x7F)) return Message::Noop{};
    const auto& m = key.modifiers;  // the logo key is ignored throughout

    if (m.shift && !m.ctrl && !m.alt) {
        if (k == ui::keys::Left) return nudge(-0.1);
        if (k == ui::keys::Right) return nudge(0.1);
        return Message::Noop{};
    }
    if (m.alt && m.ctrl) {
        if (m.shift || !selected_overlay) return Message::Noop{};
        if (k == ']') return sidebar(SidebarMessage::BringOverlayToFront{*selected_overlay});
        if (k == '[') return sidebar(SidebarMessage::SendOverlayToBack{*selected_overlay});
        return Message::Noop{};
    }
    if (m.alt) {
        switch (k) {
            case ui::keys::Left: return nudge(-1.0);
            case ui::keys::Right: return nudge(1.0);
            case 'i': return playback(PlaybackMessage::ClearInPoint{});
            case 'o': return playback(PlaybackMessage::ClearOutPoint{});
            case 'x': return playback(PlaybackMessage::ClearInOutPoints{});
            default: return Message::Noop{};
        }
    }
    if (m.ctrl) {
        if (named) return Message::Noop{};
        return ctrl_key(k, m.shift, selected_overlay);
    }
    return plain_key(k);
}

std::optional<Message> keyboard_message(const ui::KeyEvent& key, const KeyContext& context) {
    // A key a focused text input has taken (a typed blank, a digit) is never a shortcut.
    if (!key.pressed || key.text_input_focused) return std::nullopt;
    // The menu bar's keys follow its items: an enabled item has acted on the key already, a grey
    // one (Save before any media, Undo with nothing to undo) means the action is not there.
    const ui::KeyPressed pressed{key.key, key.modifiers};
    for (const auto& a : context.menu_keys)
        if (ui::matches(a, pressed)) return std::nullopt;
    // While steering, the steering listener turns Escape into the cascade; a second one here
    // would run the cascade twice.
    if (key.key == ui::keys::Escape && (context.steering || context.moving_move)) return std::nullopt;
    // A dialog owns the keyboard: the editor behind it hears nothing.
    if (context.modal && (key.key != ui::keys::Escape || !context.modal->escape_closes)) return std::nullopt;
    // Delete and Backspace act on the timeline's own selection, which only the editor makes.
    if (key.key == ui::keys::Delete || key.key == ui::keys::Backspace) {
        if (key.pointer_captured || context.dragging) return std::nullopt;
        return context.timeline_delete;
    }
    Message m = map_key_press(key, context.selected_overlay);
    if (get_if<Message::Noop>(&m)) return std::nullopt;  // nothing to wake the loop for
    // The shortcuts work on the editor: on the welcome screen an In point or a nudge would land in
    // a project nobody sees. What belongs to the whole program still works there.
    if (!context.editor_open && !acts_outside_the_editor(m)) return std::nullopt;
    return m;
}

}  // namespace corvanta::app::subscriptions

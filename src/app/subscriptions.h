#pragma once
// The event sources the loop keeps running for a state: service polls, animation ticks, input
// listeners, notices, playback and autosave. Timers are keyed by name so their phase survives
// rebuilds.
#include <optional>
#include <vector>

#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/views/modal_keys.h"
#include "ui/menu.h"
#include "ui/subscription.h"

namespace corvanta::app::subscriptions {

using Subscription = ui::Subscription<Message>;

Subscription build_subscriptions(const AppState& state);

// One waiting native-menu event, else Message::Noop.
Message poll_menu_event();
// What the shortcuts need of the state, taken when the listener is rebuilt after each batch.
struct KeyContext {
    std::optional<ElementId> selected_overlay;
    // What Delete or Backspace asks of the timeline (its selected Shot, Stop or overlay bar).
    std::optional<Message> timeline_delete;
    bool dragging = false;     // the overlay list, the sidebar edge or a steering take holds the pointer
    bool steering = false;     // a steering take listens to Escape itself
    bool moving_move = false;  // so does a Move dragged from the Moves tab
    bool editor_open = true;   // the shortcuts act on the editor; elsewhere only Escape is one
    // The dialog that covers the window: it owns the keyboard, and no shortcut acts behind it.
    std::optional<views::ModalKeys> modal;
    // The menu bar's accelerators: the bar acts on these keys itself while their item is enabled,
    // and nothing does while it is grey.
    std::vector<ui::Accelerator> menu_keys;
};
KeyContext key_context(const AppState& state);
// The one table of the editor's keyboard shortcuts: a key press (key code without modifiers;
// Shift, Ctrl and Alt count, the logo key does not) and the selected overlay give a message;
// a release or a key that is no shortcut gives Message::Noop.
Message map_key_press(const ui::KeyEvent& key, const std::optional<ElementId>& selected_overlay);
// What the keyboard listener sends: nothing while a text input has the keyboard or for a key that
// is no shortcut; under a dialog only the Escape that closes it; the timeline's Delete and
// Backspace, which also wait while a drag is under way; otherwise map_key_press.
std::optional<Message> keyboard_message(const ui::KeyEvent& key, const KeyContext& context);
std::optional<Message> map_steering_input(const ui::InputEvent& event);
// A Move dragged from the Moves tab follows the pointer over the whole window, drops on release and
// is cancelled by Escape or by the pointer or focus leaving the window.
std::optional<Message> map_move_drag_input(const ui::InputEvent& event);
std::optional<Message> map_list_drag_input(const ui::InputEvent& event);
// Files dropped onto the window answer as the open dialogs do: the videos among them (and files of
// no ride's kind, which the video import refuses with its reason) as Open Video's picked files...
std::optional<Message> map_dropped_videos(const ui::InputEvent& event);
// ...and the first ride file as Import Telemetry's, which takes one; on a project that has a ride,
// as Add Telemetry's.
std::optional<Message> map_dropped_ride(const ui::InputEvent& event);
std::optional<Message> map_dropped_further_ride(const ui::InputEvent& event);
std::optional<Message> map_sidebar_resize_input(const ui::InputEvent& event);

// Whether the overlay list should scroll by itself while an entry is dragged near its edges.
bool list_autoscroll_active(const AppState& state);
// The signature of the camera-move pictures at recording time t, mirrored as the clip is.
std::uint64_t move_pictures_signature(const Path& path, double t, std::uint8_t flag,
                                      const std::vector<camera_moves::MovePreviewRequest>& moves, bool mirror_horizontal = false,
                                      bool mirror_vertical = false);
// The player poll period of a state with a video player.
std::chrono::milliseconds player_poll_period(const AppState& state);

}  // namespace corvanta::app::subscriptions

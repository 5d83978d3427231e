/*
 * Appends the messages of nine nested families by including each family's table with CV_VARIANT
 * defined to push one message per entry. A variant added to one of these tables is thus picked up
 * without a change here.
 */
#include "every_message.h"

namespace corvanta::app::testing {

// Adds to the end of the list and leaves its earlier entries alone.
void append_settings_to_canvas_messages(std::vector<Message>& all) {
// The macro ignores the arguments after the name, so each value is built with empty braces. It
// must be undefined before the next family, since redefining it with another body is an error.
#define CV_VARIANT(N, ...) all.push_back(Message::Settings{SettingsMessage::N{}});
#include "app/message/settings_message.inc"
#undef CV_VARIANT
#define CV_VARIANT(N, ...) all.push_back(Message::Preset{PresetMessage::N{}});
#include "app/message/preset_message.inc"
#undef CV_VARIANT
#define CV_VARIANT(N, ...) all.push_back(Message::Updater{UpdaterMessage::N{}});
#include "app/message/updater_message.inc"
#undef CV_VARIANT
// This family's value type is LegalAction, not named after the Message pattern of the others.
#define CV_VARIANT(N, ...) all.push_back(Message::Legal{LegalAction::N{}});
#include "app/message/legal_action.inc"
#undef CV_VARIANT
#define CV_VARIANT(N, ...) all.push_back(Message::Audio{AudioMessage::N{}});
#include "app/message/audio_message.inc"
#undef CV_VARIANT
#define CV_VARIANT(N, ...) all.push_back(Message::Camera{CameraMessage::N{}});
#include "app/message/camera_message.inc"
#undef CV_VARIANT
#define CV_VARIANT(N, ...) all.push_back(Message::Sync{SyncMessage::N{}});
#include "app/message/sync_message.inc"
#undef CV_VARIANT
#define CV_VARIANT(N, ...) all.push_back(Message::Kelvo{KelvoMessage::N{}});
#include "app/message/kelvo_message.inc"
#undef CV_VARIANT
#define CV_VARIANT(N, ...) all.push_back(Message::Canvas{CanvasMessage::N{}});
#include "app/message/canvas_message.inc"
#undef CV_VARIANT
}

}  // namespace corvanta::app::testing

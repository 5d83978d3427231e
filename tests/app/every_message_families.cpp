#include "every_message.h"

namespace corvanta::app::testing {

// Read from the family tables themselves, every value of each nested family.
void append_family_messages(std::vector<Message>& all) {
#define CV_VARIANT(N, ...) all.push_back(Message::Playback{PlaybackMessage::N{}});
#include "app/message/playback_message.inc"
#undef CV_VARIANT
#define CV_VARIANT(N, ...) all.push_back(Message::Export{ExportMessage::N{}});
#include "app/message/export_message.inc"
#undef CV_VARIANT
#define CV_VARIANT(N, ...) all.push_back(Message::Strava{StravaMessage::N{}});
#include "app/message/strava_message.inc"
#undef CV_VARIANT
#define CV_VARIANT(N, ...) all.push_back(Message::Segments{SegmentMessage::N{}});
#include "app/message/segment_message.inc"
#undef CV_VARIANT
#define CV_VARIANT(N, ...) all.push_back(Message::Project{ProjectMessage::N{}});
#include "app/message/project_message.inc"
#undef CV_VARIANT
#define CV_VARIANT(N, ...) all.push_back(Message::Sidebar{SidebarMessage::N{}});
#include "app/message/sidebar_message.inc"
#undef CV_VARIANT
#define CV_VARIANT(N, ...) all.push_back(Message::AnimationTracks{AnimationTrackMessage::N{}});
#include "app/message/animation_track_message.inc"
#undef CV_VARIANT
#define CV_VARIANT(N, ...) all.push_back(Message::Track{TrackMessage::N{}});
#include "app/message/track_message.inc"
#undef CV_VARIANT
#define CV_VARIANT(N, ...) all.push_back(Message::Compare{CompareMessage::N{}});
#include "app/message/compare_message.inc"
#undef CV_VARIANT
#define CV_VARIANT(N, ...) all.push_back(Message::Settings{SettingsMessage::N{}});
#include "app/message/settings_message.inc"
#undef CV_VARIANT
#define CV_VARIANT(N, ...) all.push_back(Message::Preset{PresetMessage::N{}});
#include "app/message/preset_message.inc"
#undef CV_VARIANT
#define CV_VARIANT(N, ...) all.push_back(Message::Updater{UpdaterMessage::N{}});
#include "app/message/updater_message.inc"
#undef CV_VARIANT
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
#define CV_VARIANT(N, ...) all.push_back(Message::Timeline{TimelineMessage::N{}});
#include "app/message/timeline_message.inc"
#undef CV_VARIANT
}

}  // namespace corvanta::app::testing

#include "every_message.h"

namespace corvanta::app::testing {

// Read from the family tables themselves, every value of each nested family. Split over three
// files by family: constructing every alternative costs the compiler memory that grows with the
// square of a family's size, and all nineteen families in one file took over a gigabyte.
void append_family_messages(std::vector<Message>& all) {
    append_playback_to_compare_messages(all);
    append_settings_to_canvas_messages(all);
    append_timeline_messages(all);
}

void append_playback_to_compare_messages(std::vector<Message>& all) {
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
}

}  // namespace corvanta::app::testing

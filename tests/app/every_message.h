#pragma once
// Every Message variant default-constructed, with every value of each nested family.
#include <utility>
#include <vector>

#include "app/message/message.h"

namespace corvanta::app::testing {

template <class Family, std::size_t... I>
std::vector<Family> every_variant(std::index_sequence<I...>) {
    return {Family(std::in_place_index<I>)...};
}
template <class Family>
std::vector<Family> every_variant() {
    return every_variant<Family>(std::make_index_sequence<variant_count<Family>>{});
}

template <class Wrapper, class Family>
void add_nested(std::vector<Message>& out) {
    for (auto& inner : every_variant<Family>()) out.push_back(Wrapper{std::move(inner)});
}

inline std::vector<Message> every_message() {
    std::vector<Message> all = every_variant<Message>();
    add_nested<Message::Playback, PlaybackMessage>(all);
    add_nested<Message::Export, ExportMessage>(all);
    add_nested<Message::Strava, StravaMessage>(all);
    add_nested<Message::Segments, SegmentMessage>(all);
    add_nested<Message::Project, ProjectMessage>(all);
    add_nested<Message::Sidebar, SidebarMessage>(all);
    add_nested<Message::AnimationTracks, AnimationTrackMessage>(all);
    add_nested<Message::Track, TrackMessage>(all);
    add_nested<Message::Compare, CompareMessage>(all);
    add_nested<Message::Settings, SettingsMessage>(all);
    add_nested<Message::Preset, PresetMessage>(all);
    add_nested<Message::Updater, UpdaterMessage>(all);
    add_nested<Message::Legal, LegalAction>(all);
    add_nested<Message::Audio, AudioMessage>(all);
    add_nested<Message::Camera, CameraMessage>(all);
    add_nested<Message::Sync, SyncMessage>(all);
    add_nested<Message::Kelvo, KelvoMessage>(all);
    add_nested<Message::Canvas, CanvasMessage>(all);
    add_nested<Message::Timeline, TimelineMessage>(all);
    return all;
}

}  // namespace corvanta::app::testing

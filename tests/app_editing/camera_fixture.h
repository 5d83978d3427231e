#pragma once
// The 360 camera editing tests' fixture: three 10 s clips cut from one 360 recording, the first
// active and paused, with helpers that send camera and lane messages through the update function.
#include <cmath>
#include <functional>

#include "app/handlers/camera.h"
#include "app/handlers/playback_controls.h"
#include "app/handlers/reframe.h"
#include "app/handlers/reframe_jobs.h"
#include "app/handlers/steer.h"
#include "app/handlers/undo.h"
#include "app/state/camera_edit_state.h"
#include "common/app_state_access.h"
#include "editing_fixture.h"
#include "panoweld/align/align.h"
#include "timeline/reframe_setup.h"
#include "ui/testing/harness.h"
#include "video/preview360/stitch_source.h"
#include "video/rig_preview/preview_source.h"

namespace corvanta::app::editing_testing {

using timeline::CameraShot;
using timeline::CameraView;
using timeline::ShotKey;
using timeline::ShotPresetKind;

namespace camera_testing {

using L = CameraLaneMessage;
using S = ShotMenuMessage;
using C = CameraMessage;

inline CameraShot shot(std::string name, double at, double hold, double swing_in = 1, double swing_out = 1) {
    CameraShot s;
    s.name = std::move(name);
    s.at = at;
    s.hold = hold;
    s.swing_in = swing_in;
    s.swing_out = swing_out;
    s.view = {-90, 0, 0, 100, 0};
    return s;
}

inline void camera(AppState& s, CameraMessage m) { update_dispatch(s, Message::Camera{std::move(m)}); }
inline void lane(AppState& s, CameraLaneMessage m) { send(s, TimelineMessage::Camera{std::move(m)}); }
inline void lane(AppState& s, ShotMenuMessage m) { send(s, TimelineMessage::ShotMenu{std::move(m)}); }

inline std::string notice(const AppState& s) { return ::corvanta::testing::status_notice(s); }
inline std::size_t undo_depth(const AppState& s) { return ::corvanta::testing::undo_depth(s); }
inline std::string undo_label(const AppState& s) { return ::corvanta::testing::undo_label(s); }

// Three 10 s clips (at 0, 10 and 20 s) cut from one 360 recording; the first is active and paused.
class Camera360 : public ThreeClips {
public:
    void SetUp() override {
        s = editor_state(opener);  // SetUp runs again for every row of a table
        ThreeClips::SetUp();
        for (auto& c : s.document.timeline.clips) c.reframe = timeline::ClipReframe{recording, {}, true, std::nullopt, {}};
        ::corvanta::testing::show_clips_on_timeline(s);
        reframe::set_same_recording({});
    }
    timeline::ClipReframe& reframe(std::size_t i) { return *s.document.timeline.clips.at(i).reframe; }
    std::vector<CameraShot>& shots(std::size_t i) { return reframe(i).shots; }
    void playhead(double t) { s.playhead_time = t; }
    void play() {
        handlers::playback::controls::toggle_playback(s);
        ASSERT_TRUE(s.is_playing());
    }
    void select(std::size_t shot_index, CameraSelectionKind kind = CameraSelectionKind::Shot, std::size_t stop = 0) {
        s.camera.selection = {id(0), shot_index, kind, stop};
    }
    void edit(ShotEdit e) { camera(s, C::EditSelectedShot{std::move(e)}); }

    const Path recording = "/rides/VID_20240601_101500_00_007.insv";
};

}  // namespace camera_testing
}  // namespace corvanta::app::editing_testing

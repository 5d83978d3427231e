// Every 360 camera and sync-to-map message acts on the editor or is a declared no-op (see
// message_effects.h).
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

#include "app/state/sync_view_state.h"
#include "app/update.h"
#include "app_editing/message_effects.h"
#include "maps/raster_service.h"

namespace corvanta::app::message_effects {
namespace {

std::vector<Message> messages(const Ids& ids) {
    std::vector<Message> all;
#define CV_VARIANT(N, ...) CV_EFFECTS_ADD(N)
    CV_EFFECTS_BEGIN(all, ids, Camera, CameraMessage)
#include "app/message/camera_message.inc"
    CV_EFFECTS_END
    CV_EFFECTS_BEGIN(all, ids, Sync, SyncMessage)
#include "app/message/sync_message.inc"
    CV_EFFECTS_END
#undef CV_VARIANT
    return all;
}

// The camera arms act on the active 360 clip; the sync arms inside the open sync modal.
void prepare(Editor& e, std::string_view name) {
    auto& s = e.s;
    const auto starts = [&](std::string_view prefix) { return name.substr(0, prefix.size()) == prefix; };
    if (starts("Camera(")) {
        for (auto& c : s.document.timeline.clips)
            c.reframe = timeline::ClipReframe{"/rides/VID_20240601_113000_00_008.insv", {}, true, std::nullopt, {}};
        s.document.active_clip = e.ids.clip;
    }
    const auto camera = [&](auto m) { (void)update_dispatch(s, family_message<Message::Camera>(std::move(m))); };
    if (name == "Camera(PointerMoved)" || name == "Camera(PointerReleased)")
        camera(CameraMessage::PointerPressed{100, 100, 700, 400});
    if (starts("Camera(MoveDrag") && name != "Camera(MoveDragBegin)") camera(CameraMessage::MoveDragBegin{});
    if (name == "Camera(MoveDragMoved)") camera(CameraMessage::MoveDragMoved{0, 0});  // where the drag starts
    if (name == "Camera(ToggleHalfSpeed)") camera(CameraMessage::ToggleSteerMode{});
    // Two Shots in the first clip, with the playhead before, between or after them.
    if (name == "Camera(CopySelectedShot)" || name == "Camera(PasteShotAtPlayhead)" || name == "Camera(PreviousShot)" ||
        name == "Camera(NextShot)" || name == "Camera(EditSelectedShot)") {
        for (const double t : {2.0, 8.0}) {
            s.playhead_time = t;
            camera(CameraMessage::PresetShot{});
        }
        s.playhead_time = name == "Camera(PreviousShot)" ? 9.8 : name == "Camera(NextShot)" ? 0.2 : 5.0;
    }
    if (name == "Camera(PasteShotAtPlayhead)") {
        camera(CameraMessage::CopySelectedShot{});
        s.playhead_time = 15;
    }
    if (starts("Sync(")) ::unsetenv("MAPBOX_API_KEY");  // no map service here
    if (starts("Sync(") && name != "Sync(EnterSyncMode)")
        (void)update_dispatch(s, family_message<Message::Sync>(SyncMessage::EnterSyncMode{e.ids.clip}));
    // The map's tiles are asked for on entering; the tick meets the tile service once its thread
    // has ended (no map key here), so it reports the missing map every time.
    if (name == "Sync(TileTick)" && s.sync_view.tile_service)
        for (int i = 0; i < 400 && !s.sync_view.tile_service->commands->is_closed(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST(MessageEffects, CameraAndSync) {
    Rules rules;
    rules.no_ops = {
        {"Camera(Wheel)", "a wheel of no steps over no picture turns nothing"},
        {"Camera(SetBaseLens)", "the value already in place: nothing changes"},
        {"Camera(ApplyMoveToOtherShots)", "no other Shot to apply the Move to"},
        {"Camera(ApplyCameraToAll360Clips)", "no other 360 clip to apply the camera to"},
        {"Camera(SteeringTick)", "no live steering take is running"},
        {"Camera(PreviewDoubleClicked)", "no camera edit belongs to a double-click on the picture; its first press aimed"},
        {"Sync(OverviewMapReady)", "a map composed for no request in flight is dropped"},
        {"Sync(PointMapReady)", "a map composed for no request in flight is dropped"},
        {"Sync(ZoomSettled)", "no zoom is settling"},
        {"Sync(ShowOverview)", "the map shows the whole route already"},
        {"Camera(ResetView)", "no Shot under the playhead and the clip looks straight ahead already"},
    };
    rules.payloads = {
        {"Camera(PointerMoved)",
         [](const Ids&) -> Message {
             return family_message<Message::Camera>(CameraMessage::PointerMoved{180, 140});
         }},
        {"Camera(PreviewMove)",
         [](const Ids&) -> Message {
             return family_message<Message::Camera>(CameraMessage::PreviewMove{{}, true});
         }},
        {"Camera(MoveDragMoved)",
         [](const Ids&) -> Message {
             return family_message<Message::Camera>(CameraMessage::MoveDragMoved{300, 200});
         }},
        {"Camera(MoveDragOverPicture)",
         [](const Ids&) -> Message { return family_message<Message::Camera>(CameraMessage::MoveDragOverPicture{true}); }},
        {"Camera(EditSelectedShot)",
         [](const Ids&) -> Message {
             return family_message<Message::Camera>(CameraMessage::EditSelectedShot{ShotEdit{ShotEdit::Rename{"Hill"}}});
         }},
        {"Camera(SetNewShotMove)",
         [](const Ids&) -> Message { return family_message<Message::Camera>(CameraMessage::SetNewShotMove{ShotCurve::Linear}); }},
        {"Sync(SelectClip)",
         [](const Ids& ids) -> Message { return family_message<Message::Sync>(SyncMessage::SelectClip{ids.other_clip}); }},
        {"Sync(WheelZoom)",
         [](const Ids&) -> Message {
             return family_message<Message::Sync>(SyncMessage::WheelZoom{1, 8.5, 47.3, 0.5, 0.5});
         }},
        {"Sync(SeekVideo)", [](const Ids&) -> Message { return family_message<Message::Sync>(SyncMessage::SeekVideo{3}); }},
        {"Sync(SetRideTime)", [](const Ids&) -> Message { return family_message<Message::Sync>(SyncMessage::SetRideTime{4}); }},
        {"Sync(SetGraphMetric)",
         [](const Ids&) -> Message {
             return family_message<Message::Sync>(SyncMessage::SetGraphMetric{SyncGraphMetric::Speed});
         }},
    };
    rules.prepare = prepare;
    expect_each_acts_or_is_declared(messages, rules);
}

}  // namespace
}  // namespace corvanta::app::message_effects

#pragma once
// The editor with a camera's 360 recording opened through Open Video, for the reframing and Move
// journeys. The file dialog is the stand-in `zenity`; the preview player is scripted and its media
// time is moved by the test as playback would move it.
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string_view>
#include <vector>

#include "app/state/camera_edit_state.h"
#include "camera_recording.h"
#include "common/app_state_access.h"
#include "editor_fixtures.h"
#include "journey_editor.h"
#include "ui/testing/harness.h"
#include "ui/traverse.h"
#include "ui/tree_query.h"

namespace corvanta::app::editor_testing {

using namespace std::chrono_literals;

struct ReframeJourney {
    std::shared_ptr<ScriptedOpener> opener = [] {
        auto o = std::make_shared<ScriptedOpener>();
        o->duration = 12;
        o->log->media_time = 0.0;
        return o;
    }();
    FakeZenity zenity;
    JourneyDriver d{journey_editor(opener)};

    // Opens the recording through Open Video and waits until its camera data has been read.
    void open(const fs::path& recording) {
        zenity.answer_video(recording);
        ASSERT_TRUE(d.click("Open Video"));
        ASSERT_TRUE(run_until(d, [&](const AppState& s) {
            return s.camera.rigs.count(recording) > 0 || s.camera.failed_recordings.count(recording) > 0;
        }));
        d.advance(100ms, 10ms);
    }
    // The Shot under `on` on the Camera lane saved as a My Move from its menu.
    void save_as_my_move(ui::Point on) {
        d.click(on, ui::MouseButton::Right);
        ui::Node* menu = d.find("timeline.context_menu");
        ASSERT_TRUE(menu);
        ui::Node* item = ui::find_by_text(*menu, "Save as My Move");
        ASSERT_TRUE(item);
        const auto chain = ui::locate(d.runtime().tree(), item->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
        ASSERT_FALSE(chain.empty());
        d.click(chain.back().rect.center());
    }
    const std::vector<timeline::CameraShot>& shots() { return d.state().document.timeline.clips.at(0).reframe->shots; }
    ui::Rect rect_of(std::string_view id) {
        ui::Node* n = d.find(id);
        EXPECT_TRUE(n) << id;
        if (!n) return {};
        auto chain = ui::locate(d.runtime().tree(), n->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
        return chain.empty() ? ui::Rect{} : chain.back().rect;
    }
    ui::Point picture() {
        const auto c = d.centre("preview.reframe");
        EXPECT_TRUE(c);
        return c.value_or(ui::Point{});
    }
    // Where the window draws timeline time `t` on the Camera lane, `dy` below the lane's top.
    ui::Point lane_at(double t, float dy = 22) {
        const ui::Rect w = rect_of("timeline.widget");
        return {w.x + ::corvanta::testing::timeline_x_of(d.state(), t), w.y + 68 + dy};
    }
    // Playback moving the media time on, a frame at a time, each frame shown by the window.
    void play_for(double seconds, const std::function<void(int)>& each_frame = {}) {
        const int frames = static_cast<int>(seconds * 30);
        for (int i = 0; i < frames; ++i) {
            *opener->log->media_time += 1.0 / 30;
            if (each_frame) each_frame(i);
            d.advance(34ms, 17ms);
            d.runtime().frame_presented(ui::Clock::now());  // the window shows the frame
            d.pump();
        }
    }
    void drag(ui::Point from, ui::Point to, int steps) {
        d.input(ui::PointerMoved{from});
        d.input(ui::PointerPressed{from, ui::MouseButton::Left});
        for (int i = 1; i <= steps; ++i)
            d.input(ui::PointerMoved{{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps}});
        d.input(ui::PointerReleased{to, ui::MouseButton::Left});
    }
    // The pointer travels from `from` through each point in turn, at most 10 px per move, as a hand moves it.
    void glide(ui::Point from, std::initializer_list<ui::Point> through) {
        for (const ui::Point to : through) {
            const float dx = to.x - from.x, dy = to.y - from.y;
            const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(dx, dy) / 10.0f)));
            for (int i = 1; i <= steps; ++i)
                d.input(ui::PointerMoved{{from.x + dx * static_cast<float>(i) / static_cast<float>(steps),
                                          from.y + dy * static_cast<float>(i) / static_cast<float>(steps)}});
            from = to;
        }
    }
};

}  // namespace corvanta::app::editor_testing

// A project saved with the playhead in its second clip reopens there, in the program's own player:
// the picture is that clip's frame under the playhead, play runs on from it and the ruler moves to
// the other clip. Each clip carries its frame numbers in its pictures (the second from 1000), so
// the test reads which clip and frame the preview shows. The save and open dialogs are answered by
// a stand-in zenity; keys reach their actions through the installed menu bar.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "app_editor/editor_fixtures.h"
#include "app_editor/menu_driving.h"
#include "app_editor/shown_frame.h"
#include "common/coded_clip.h"
#include "ui/traverse.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

template <class Pred>
bool wait_for(Driver& d, Pred done, int rounds = 150) {
    for (int i = 0; i < rounds && !done(); ++i) {
        d.settle(5ms);
        run_for(d, 20ms);
    }
    return done();
}

// The editor as the program starts it: no player opener set until something needs one.
ui::Application<AppState, Message> program_editor() {
    return menu_application(std::make_shared<ScriptedOpener>(), [](AppState& s) { s.playback.open_player = nullptr; });
}

float ruler_x(Driver& d, double t) {
    ui::Node* widget = d.find("timeline.widget");
    if (!widget) return -1;
    const auto chain = ui::locate(d.runtime().tree(), widget->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return -1;
    return chain.back().rect.x + d.state().editor.timeline_canvas.x_of(t);
}
float ruler_y(Driver& d) {
    ui::Node* widget = d.find("timeline.widget");
    if (!widget) return -1;
    const auto chain = ui::locate(d.runtime().tree(), widget->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    return chain.empty() ? -1 : chain.back().rect.y + 10;
}

TEST(ReopenAtThePlayhead, TheClipUnderTheSavedPlayheadShowsAndPlays) {
    const fs::path a = test_home() / "reopen_a.mp4", b = test_home() / "reopen_b.mp4";
    ASSERT_TRUE(corvanta::testing::write_coded_clip(a, 640, 360, 3));
    ASSERT_TRUE(corvanta::testing::write_coded_clip(b, 640, 360, 3, 1000));
    const fs::path file = test_home() / "Reopen Later Clip.cvproj";
    fs::remove(file);
    FakeZenity zenity;
    zenity.answer_videos({a, b});
    zenity.answer_save(file);
    zenity.answer_project(file);
    {
        JourneyDriver d(program_editor());
        ASSERT_TRUE(d.click("Open Video"));
        ASSERT_TRUE(wait_for(d, [&] { return d.state().document.timeline.clips.size() == 2u; }));
        ASSERT_TRUE(wait_for(d, [&] { return shown_frame(d).has_value(); }));
        d.click({ruler_x(d, 4.5), ruler_y(d)});
        ASSERT_TRUE(wait_for(d, [&] { return shown_frame(d) == 1045 || shown_frame(d) == 1044; }));
        press(d, 's', true);  // untitled: Save As, answered by the stand-in
        ASSERT_TRUE(wait_for(d, [&] { return fs::exists(file) && !d.state().lifecycle.has_unsaved_changes; }));
    }

    JourneyDriver d(program_editor());
    press(d, 'o', true);  // Open Project..., answered by the stand-in
    ASSERT_TRUE(wait_for(d, [&] { return d.state().document.timeline.clips.size() == 2 && d.state().screen == Screen::Editor; }));
    const auto& s = d.state();
    const ClipId second = s.document.timeline.clips[1].id;
    EXPECT_EQ(s.document.active_clip, second);
    EXPECT_NEAR(s.playhead_time, 4.5, 1e-6);
    EXPECT_NEAR(s.editor.timeline_canvas.position, 4.5, 1e-6);
    // The picture is the second clip's frame under the playhead, and the seek there settles.
    ASSERT_TRUE(wait_for(d, [&] { return shown_frame(d) == 1045 || shown_frame(d) == 1044; })) << shown_frame(d).value_or(-1);
    ASSERT_TRUE(wait_for(d, [&] { return !s.playback.seek.in_flight; }));
    EXPECT_NEAR(s.playhead_time, 4.5, 0.05);

    press(d, ' ');
    ASSERT_TRUE(s.is_playing());
    ASSERT_TRUE(wait_for(d, [&] { return s.playhead_time > 4.8 && shown_frame(d) > 1050; }))
        << s.playhead_time << " " << shown_frame(d).value_or(-1);
    press(d, ' ');
    ASSERT_FALSE(s.is_playing());

    // A ruler click in the first clip shows that clip.
    d.click({ruler_x(d, 1.0), ruler_y(d)});
    ASSERT_TRUE(wait_for(d, [&] { return shown_frame(d) == 30 || shown_frame(d) == 29; })) << shown_frame(d).value_or(-1);
    EXPECT_EQ(s.document.active_clip, s.document.timeline.clips[0].id);
    EXPECT_NEAR(s.playhead_time, 1.0, 0.05);
}

}  // namespace
}  // namespace corvanta::app

// The transport's buttons keep their places whatever the header shows beside them, so a click
// where Play stood still plays, whichever clip is open and whether an In/Out range is set.
#include <gtest/gtest.h>

#include "app_editor/journey_editor.h"
#include "app_editor/menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

std::optional<ui::Rect> play_at(JourneyDriver& d) {
    ui::Node* n = d.find("transport.play");
    if (!n) return std::nullopt;
    const auto chain = ui::locate(d.runtime().tree(), n->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return std::nullopt;
    return chain.back().rect;
}

TEST(TransportPlaceJourney, PlayStaysWhereItWasWhateverTheHeaderShows) {
    std::optional<ui::Rect> first;
    for (const char* name : {"a.mp4", "VID_20250716_101530_a_long_name_of_a_morning_ride.mp4"}) {
        SCOPED_TRACE(name);
        auto opener = std::make_shared<ScriptedOpener>();
        opener->duration = 20;
        FakeZenity zenity;
        JourneyDriver d(journey_editor(opener));
        zenity.answer_video(make_clip(name, 1));
        ASSERT_TRUE(d.click("Open Video"));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
        const auto opened = play_at(d);
        ASSERT_TRUE(opened);
        if (!first) first = opened;
        EXPECT_EQ(*opened, *first) << "Play moved with the clip's name";

        // An In point brings the range readout in beside the time.
        for (int i = 0; i < 30; ++i) press(d, ui::keys::Right);
        press(d, 'i');
        ASSERT_TRUE(d.find("IN:"));
        const auto ranged = play_at(d);
        ASSERT_TRUE(ranged);
        EXPECT_EQ(*ranged, *first) << "Play moved when the range appeared";

        // A click where Play stood when the clip opened plays.
        ASSERT_FALSE(d.state().is_playing());
        d.click(first->center());
        EXPECT_TRUE(d.state().is_playing()) << "the click landed on another button";
    }
}

}  // namespace
}  // namespace corvanta::app

// An editor left without a clip or a ride says how to add a video with the control it has: the
// window takes no dropped files, and the Files tab's button is "+ Load Video".
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "journey_steps.h"
#include "menu_driving.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

TEST(EmptyPreviewJourney, TheEmptyPreviewNamesTheButtonThatAddsAVideo) {
    auto opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
    JourneyDriver d(journey_editor(opener));
    zenity.answer_video(make_clip("empty_preview.mp4", 1));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));

    // The clip's menu on the timeline, Delete Clip, and the question answered Remove.
    const auto bar = clip_bar_point(d, 0);
    ASSERT_TRUE(bar);
    d.click(*bar, ui::MouseButton::Right);
    ASSERT_TRUE(d.click("Delete Clip"));
    ui::Node* card = d.find("remove_clip.card");
    ASSERT_TRUE(card);
    ui::Node* remove = ui::find_by_text(*card, "Remove");
    ASSERT_TRUE(remove);
    const auto chain = ui::locate(d.runtime().tree(), remove->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    ASSERT_FALSE(chain.empty());
    d.click(chain.back().rect.center());
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.empty(); }));

    ASSERT_TRUE(d.find("Video Preview")) << "the empty preview is not shown";
    const std::string_view hint = "Add a video with + Load Video in the Files tab";
    EXPECT_TRUE(d.find(hint));
    // The control it names is where it says, and adds the video.
    ASSERT_TRUE(d.click("rail_Files"));
    zenity.answer_video(make_clip("empty_preview_again.mp4", 1));
    ASSERT_TRUE(d.click("+ Load Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
    EXPECT_FALSE(d.find(hint));
}

}  // namespace
}  // namespace corvanta::app

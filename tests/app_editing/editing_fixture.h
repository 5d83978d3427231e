/*
 * Tests derive from the fixture, which loads its clips through the video-loading handler, then
 * pass messages to the editor's update dispatch and read the results from the public state.
 */
#pragma once
// An editor with three 10 s clips (scripted players) and helpers to send timeline messages.
#include <gtest/gtest.h>

#include "app/handlers/video_loading.h"
#include "app/update.h"
#include "app_editor/editor_fixtures.h"

namespace corvanta::app::editing_testing {

using namespace editor_testing;

// The task that update_dispatch returns is dropped, so a test sees only what the update itself
// changes.
inline void send(AppState& s, TimelineMessage m) { update_dispatch(s, Message::Timeline{std::move(m)}); }

// Clip ids in timeline order.
inline std::vector<ClipId> clip_order(const AppState& s) {
    std::vector<ClipId> ids;
    for (const auto& c : s.document.timeline.clips) ids.push_back(c.id);
    return ids;
}

class ThreeClips : public ::testing::Test {
public:
    // Must stay declared before s, whose initialiser uses it: members are initialised in
    // declaration order.
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    AppState s = editor_state(opener);

    void SetUp() override {
        video_loading::handle_video_files_selected(s,
                                                   PathList{make_clip("a.mp4", 1), make_clip("b.mp4", 1), make_clip("c.mp4", 1)});
        ASSERT_EQ(s.document.timeline.clips.size(), 3u);
        ASSERT_DOUBLE_EQ(s.document.timeline.clips.back().end(), 30.0);
    }
    ClipId id(std::size_t i) const { return s.document.timeline.clips.at(i).id; }
};

}  // namespace corvanta::app::editing_testing

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "fixture.h"

namespace corvanta::app {
namespace {

using namespace testing;

json::Value file_value(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto v = json::parse(text.str());
    if (!v) throw std::runtime_error(v.error().to_string());
    return std::move(*v);
}

std::string text_of(const json::Value& v) {
    json::Writer w;
    json::write_value(w, v);
    return w.take().value_or("<unwritable>");
}

json::Value& at(json::Value& v, std::initializer_list<const char*> keys) {
    json::Value* cur = &v;
    for (const char* k : keys) cur = cur->find(k);
    return *cur;
}

TEST(ProjectRoundTrip, OpenThenSaveKeepsTheProject) {
    auto fixture = make_fixture_project();
    auto loaded = project::Project::load(fixture.file);
    ASSERT_TRUE(loaded) << loaded.error().display();

    AppState state = fresh_state();
    project_io::apply_project(state, std::move(loaded->project), fake_services());
    state.lifecycle.project_path = fixture.file;

    // The first clip is in the player, paused at the saved position.
    ASSERT_TRUE(state.playback.player);
    EXPECT_TRUE(state.playback.player->paused());
    ASSERT_TRUE(state.document.active_clip);
    EXPECT_EQ(state.document.timeline.clips.front().id, *state.document.active_clip);
    EXPECT_EQ(state.playhead_time, 7.5);
    EXPECT_EQ(state.playback.state, PlaybackState::Paused);
    ASSERT_EQ(state.document.kept_missing_clips.size(), 1u);
    ASSERT_TRUE(state.editor.status_notice);
    EXPECT_NE(state.editor.status_notice->text.find("\u201cc.mp4\u201d"), std::string::npos);

    auto rebuilt = project_io::build_project(state);
    const auto resaved_path = fixture.folder / "resaved.cvproj";
    ASSERT_TRUE(rebuilt.save(resaved_path));

    auto before = file_value(fixture.file);
    auto after = file_value(resaved_path);

    // Where the editor rewrites the file: clip ids come from the timeline (the missing clip is
    // renumbered after them), the active clip is the first that opened. The layout stays as saved.
    auto& clips = at(after, {"timeline", "clips"}).as_array();
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[0].find("id")->as_uint(), 0u);
    EXPECT_EQ(clips[1].find("id")->as_uint(), 1u);
    EXPECT_EQ(clips[2].find("id")->as_uint(), 2u);
    auto& old_clips = at(before, {"timeline", "clips"}).as_array();
    for (std::size_t i = 0; i < 3; ++i) old_clips[i].set("id", clips[i].find("id")->as_uint());
    at(before, {"timeline", "groups"})
        .as_array()[0]
        .set("clip_ids", json::Value(json::Value::Array{json::Value(0), json::Value(1)}));
    EXPECT_EQ(at(after, {"timeline", "active_clip_id"}).as_uint(), 0u);

    // The current telemetry (the first track) is also written in the single-track form.
    const auto* legacy = after.find("telemetry");
    ASSERT_TRUE(legacy);
    EXPECT_EQ(legacy->find("file_path")->as_string(), "ride.gpx");
    after.erase("telemetry");

    // The kept ride was stored without distances: opened, it has them from its fixes (0.001
    // degree of latitude is 111.195 m), and its save keeps them.
    auto& kept = at(after, {"telemetry_v2", "tracks"}).as_array().at(1);
    auto& points = at(kept, {"embedded_data", "points"}).as_array();
    ASSERT_EQ(points.size(), 4u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto* dist = points[i].find("dist");
        ASSERT_TRUE(dist) << i;
        EXPECT_NEAR(dist->as_double(), 111.195 * static_cast<double>(i), 0.01) << i;
        points[i].erase("dist");
    }

    for (auto* v : {&before, &after}) {
        v->erase("modified_at");
        at(*v, {"timeline"}).erase("active_clip_id");
    }
    EXPECT_EQ(text_of(before), text_of(after));
}

}  // namespace
}  // namespace corvanta::app

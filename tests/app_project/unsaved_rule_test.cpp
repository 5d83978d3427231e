// The unsaved mark compares the record a save of the live document writes with the one last
// saved. It must say "unsaved" exactly when a save would write something else: each row is one
// edit of a reopened project, some that a save writes and some that it does not; and every value
// the save writes, changed one at a time, is seen.
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "app/handlers/refresh.h"
#include "app/project_io/document.h"
#include "app/state/editor_view_state.h"
#include "app/state/playback_session.h"
#include "common/saved_record.h"
#include "common/unsaved_mark.h"
#include "core/json/json.h"
#include "fixture.h"

namespace corvanta::app::testing {
namespace {

using corvanta::testing::take_as_saved;
using corvanta::testing::unsaved_after;

TEST(UnsavedRule, MarksExactlyTheEditsASaveWrites) {
    using ThemeType = compositor::segment_overlay::ThemeType;
    const struct {
        const char* name;
        void (*edit)(AppState&);
        bool written;
    } rows[] = {
        {"In point", [](AppState& s) { handlers::set_in_out(s.document, s.document.in_point + 0.5, s.document.out_point); },
         true},
        {"segment theme", [](AppState& s) { s.document.segment_theme.theme_type = ThemeType::LED; }, true},
        {"result hold", [](AppState& s) { s.document.segment_theme.result.duration_hold = 7.0f; }, true},
        {"ghost bar", [](AppState& s) { s.document.segment_theme.progress.show_ghost_bar ^= true; }, false},
        {"FTP", [](AppState& s) { s.document.overlay.ftp = 301; }, true},
        {"units", [](AppState& s) { s.document.overlay.unit_system ^= 1; }, true},
        {"layout", [](AppState& s) { s.document.overlay.layout.elements.front().position.x += 0.1f; }, true},
        {"segment filter", [](AppState& s) { s.document.segment_filter = project::SegmentFilter::All; }, true},
        {"segment list fold", [](AppState& s) { s.document.segments_collapsed ^= true; }, true},
        {"clip place",
         [](AppState& s) {
             s.document.clip_metadata[s.document.timeline.clips.front().id].location = std::pair{45.5, 8.5};
         },
         true},
        {"sidebar width", [](AppState& s) { s.editor.right_sidebar_width += 10; }, true},
        {"audio volume", [](AppState& s) { s.playback.audio_volume = 0.25f; }, true},
        {"animation clip", [](AppState& s) { s.document.animation_tracks.tracks.front().clips.front().duration = 3.0; }, true},
        {"clip sync status", [](AppState& s) { s.document.clip_sync_status[1] = timeline::SyncConfidence::High; }, false},
        {"timeline id counter", [](AppState& s) { s.document.timeline.next_clip_id += 5; }, false},
        {"animation id counter", [](AppState& s) { s.document.animation_tracks.next_clip_id += 5; }, false},
        {"playhead", [](AppState& s) { s.playhead_time += 1.5; }, false},
    };
    const auto fixture = make_fixture_project();
    for (const auto& row : rows) {
        AppState s = applied(fixture.project);
        ASSERT_FALSE(s.document.timeline.clips.empty());
        ASSERT_FALSE(s.document.overlay.layout.elements.empty());
        ASSERT_FALSE(s.document.animation_tracks.tracks.empty());
        take_as_saved(s);
        const corvanta::testing::Document saved = corvanta::testing::document_of(s);
        row.edit(s);
        const bool record_differs = !(corvanta::testing::document_of(s) == saved);
        EXPECT_EQ(record_differs, row.written) << row.name;
        EXPECT_EQ(unsaved_after(s), record_differs) << row.name;
    }
}

// The value changed as little as its kind allows: a number by one, a flag flipped, a text lengthened.
bool change(json::Value& v) {
    if (v.is_bool()) {
        v = json::Value(!v.as_bool());
    } else if (v.kind() == json::Value::Kind::UInt) {
        v = json::Value(v.as_uint() + 1);
    } else if (v.kind() == json::Value::Kind::Int) {
        v = json::Value(v.as_int() + 1);
    } else if (v.is_number()) {
        v = json::Value(v.as_double() + 1.0);
    } else if (v.is_string()) {
        v = json::Value(v.as_string() + "x");
    } else {
        return false;
    }
    return true;
}

// Calls `f` with the path of each value the text holds (the first element of a list stands for
// the others), the value changed in `root` while it runs.
void each_changed_value(json::Value& root, json::Value& v, const std::string& path,
                        const std::function<void(const std::string&)>& f) {
    if (v.is_object()) {
        for (auto& m : v.as_object()) each_changed_value(root, m.value, path + "." + m.key, f);
    } else if (v.is_array()) {
        if (!v.as_array().empty()) each_changed_value(root, v.as_array().front(), path + "[0]", f);
    } else {
        const json::Value kept = v;
        if (change(v)) f(path);
        v = kept;
    }
}

std::string written(const project::Project& p) { return project::project_to_text(p).value_or("<not written>"); }

// The record a save of the reopened fixture writes, as a value tree.
json::Value written_tree(const AppState& s) {
    auto tree = json::parse(written(project_io::build_project(s, project_io::Samples::LeftOut)));
    return tree ? std::move(*tree) : json::Value();
}

TEST(UnsavedRule, EveryValueASaveWritesComparesThroughTheRecordsTables) {
    const auto fixture = make_fixture_project();
    const AppState s = applied(fixture.project);
    const project::Project saved = project_io::build_project(s, project_io::Samples::LeftOut);
    EXPECT_TRUE(json::same_record(saved, saved));
    json::Value tree = written_tree(s);
    ASSERT_TRUE(tree.is_object());
    std::size_t seen = 0;
    each_changed_value(tree, tree, "", [&](const std::string& path) {
        auto changed = json::read_tree<project::Project>(tree);
        if (!changed || written(*changed) == written(saved)) return;  // refused, or written as before
        ++seen;
        EXPECT_FALSE(json::same_record(saved, *changed)) << path;
    });
    EXPECT_GT(seen, 0u);
}

// The written record without what the mark leaves aside: where the playhead stands, which clip
// plays, the file's own name and times.
json::Value without_aside(json::Value t) {
    for (const char* key : {"version", "name", "created_at", "modified_at"})
        if (auto* v = t.find(key)) *v = json::Value();
    if (auto* timeline = t.find("timeline"))
        for (const char* key : {"last_position", "active_clip_id"})
            if (auto* v = timeline->find(key)) *v = json::Value();
    return t;
}

// Each section of the record a save writes, one value changed and reopened: the mark sees it
// when the reopened editor writes something else.
TEST(UnsavedRule, MarksAChangeInEverySectionASaveWrites) {
    const auto fixture = make_fixture_project();
    // The record the reopened fixture writes, opened: what each changed record is compared with.
    json::Value tree = written_tree(applied(fixture.project));
    ASSERT_TRUE(tree.is_object());
    const auto reopen = [&]() -> std::optional<AppState> {
        auto record = json::read_tree<project::Project>(tree);
        if (!record) return std::nullopt;
        return applied(*record);
    };
    const std::optional<AppState> s = reopen();
    ASSERT_TRUE(s);
    const project_io::SavedDocument saved = project_io::saved_document_of(*s);
    const json::Value before = without_aside(written_tree(*s));
    EXPECT_TRUE(project_io::writes_same(saved, *reopen())) << "reopened as it was";
    std::size_t marked = 0;
    for (auto& section : tree.as_object()) {
        bool done = false;
        each_changed_value(tree, section.value, section.key, [&](const std::string& path) {
            if (done) return;
            const std::optional<AppState> reopened = reopen();
            if (!reopened || without_aside(written_tree(*reopened)) == before) return;  // refused, or not kept
            done = true;
            ++marked;
            EXPECT_FALSE(project_io::writes_same(saved, *reopened)) << path;
        });
    }
    EXPECT_GT(marked, 0u);
}

}  // namespace
}  // namespace corvanta::app::testing

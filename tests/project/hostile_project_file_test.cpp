// Project files that once loaded wrong: clips sharing an id, and a record nested deeper than any
// reader goes. Each is written here and read through Project::load.
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "hostile_projects.h"
#include "project/project.h"
#include "temp_dir.h"

namespace corvanta::project {
namespace {

using testing::TempDir;
using testing::write_bytes;
namespace hostile = test::hostile_projects;

// Twenty clips given id 0 read as twenty clips of twenty ids: the first keeps 0, and so stays the
// clip its group names.
TEST(HostileProjectFile, ClipsSharingAnIdGetIdsOfTheirOwn) {
    TempDir dir;
    const auto file = dir / "Twenty.cvproj";
    const std::string text = hostile::twenty_clips_of_id_0((dir / "clip.mp4").string());
    ASSERT_LE(text.size(), 64u * 1024u);
    write_bytes(file, text);
    auto loaded = Project::load(file);
    ASSERT_TRUE(loaded) << loaded.error().display();
    const auto& clips = loaded->project.timeline.clips;
    ASSERT_EQ(clips.size(), 20u);
    std::set<std::uint64_t> ids;
    for (const auto& c : clips) ids.insert(c.id);
    EXPECT_EQ(ids.size(), 20u);
    EXPECT_EQ(clips[0].id, 0u);
    ASSERT_EQ(loaded->project.timeline.groups.size(), 1u);
    EXPECT_EQ(loaded->project.timeline.groups[0].clip_ids, (std::vector<std::uint64_t>{0}));
}

// Nested 60,000 deep where the record is: refused in words a user reads. Under a member the reader
// does not know, a depth of 30,000 is skipped as any unknown member is.
TEST(HostileProjectFile, ARecordNestedTooDeeplySaysSo) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string text;
        const char* error;  // "ok" when it reads
    };
    const Case cases[] = {
        {"nested_at_the_top.cvproj", hostile::nested_at_the_top(),
         "Failed to parse project: the file is nested too deeply (more than 127 levels)"},
        {"nested_unknown.cvproj", hostile::nested_unknown(), "ok"},
    };
    for (const Case& c : cases) {
        EXPECT_LE(c.text.size(), 64u * 1024u) << c.name;
        write_bytes(dir / c.name, c.text);
        auto loaded = Project::load(dir / c.name);
        EXPECT_EQ(loaded ? std::string("ok") : loaded.error().display().substr(0, 300), c.error) << c.name;
    }
}

}  // namespace
}  // namespace corvanta::project

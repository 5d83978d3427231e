/*
 * Builds a small file and a FIFO in a temporary folder, then checks that reading returns the whole
 * content up to the byte cap and otherwise fails with a kind and a message. The refusals run from
 * one table, so each row fixes both the category a caller branches on and the text a user may see.
 */
#include "core/regular_file.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/process_temp_dir.h"

namespace corvanta {
namespace {

using Kind = RegularFileError::Kind;

TEST(RegularFile, ReadsOnlyRegularFilesWithinTheCap) {
    testing::ProcessTempDir tmp("corvanta_regular_file_");
    const auto file = tmp.path() / "doc.json";
    // The temporary stream is destroyed at the end of this statement, so the 8 bytes are flushed
    // and closed before anything reads them.
    std::ofstream(file, std::ios::binary) << "{\"a\": 1}";
    const auto fifo = tmp.path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    auto read = read_regular_file(file, 64);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, "{\"a\": 1}");
    // Exactly at the cap is fine.
    EXPECT_TRUE(read_regular_file(file, 8));

    struct Case {
        const char* name;
        std::filesystem::path path;
        std::uint64_t cap;
        Kind kind;
        std::string message;
    };
    // A path below a regular file counts as NotFound like a missing one, though its message
    // differs. The last row sets the cap one byte under the file's 8.
    const std::vector<Case> cases = {
        {"missing", tmp.path() / "none.json", 64, Kind::NotFound, "No such file or directory"},
        {"under a file", file / "x", 64, Kind::NotFound, "Not a directory"},
        {"directory", tmp.path(), 64, Kind::NotRegular, "Is a directory"},
        // A FIFO without a writer would block a plain open forever.
        {"fifo", fifo, 64, Kind::NotRegular, "Not a regular file"},
        // /dev/zero never ends; a character device is refused before any read.
        {"endless device", "/dev/zero", 64, Kind::NotRegular, "Not a regular file"},
        {"over the cap", file, 7, Kind::TooLarge, "file too large (8 bytes; limit 7)"},
    };
    for (const auto& c : cases) {
        auto r = read_regular_file(c.path, c.cap);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().kind, c.kind) << c.name;
        EXPECT_EQ(r.error().message, c.message) << c.name;
    }
}

}  // namespace
}  // namespace corvanta

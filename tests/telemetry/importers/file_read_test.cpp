#include "telemetry/importers/file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "telemetry/importers/gpx_parser.h"
#include "temp_dir.h"

namespace corvanta::telemetry {
namespace {

TEST(ReadTelemetryFile, OnlyRegularFilesAndNeverMoreThanTheCap) {
    test::TempDir dir;
    const auto file = dir.write("big.gpx", std::string(20, 'x'));
    EXPECT_EQ(read_file_bytes(file, false, 20).value(), std::string(20, 'x'));
    EXPECT_EQ(read_file_bytes(file, false, 10).error(), "File is too large: 20 bytes (the limit is 10 bytes)");

    // A FIFO would block a plain open; it is refused at once.
    const auto fifo = dir.path() / "pipe.gpx";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto r = gpx_parser::parse_gpx_file(fifo);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "Failed to read file: Couldn't read GPX file: Not a regular file");
    EXPECT_EQ(read_file_bytes(dir.path(), false).error(), "Is a directory");
    EXPECT_EQ(read_file_bytes(dir.write("bad.txt", "\xC3\x28"), true).error(), "stream did not contain valid UTF-8");
}

// A file longer than its stated size (here one that states none) is read on to its end, within the cap.
TEST(ReadTelemetryFile, ReadsPastTheStatedSize) {
    const auto whole = read_file_bytes("/proc/self/status", false, 1 << 20);
    ASSERT_TRUE(whole) << whole.error();
    EXPECT_NE(whole->find("\nPid:"), std::string::npos);
    EXPECT_GT(whole->size(), 100u);
    const auto capped = read_file_bytes("/proc/self/status", false, 16);
    ASSERT_FALSE(capped);
    EXPECT_EQ(capped.error().rfind("File is too large: ", 0), 0u) << capped.error();
    EXPECT_NE(capped.error().find("(the limit is 16 bytes)"), std::string::npos);
}

}  // namespace
}  // namespace corvanta::telemetry

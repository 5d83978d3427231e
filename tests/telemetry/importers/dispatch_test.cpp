/*
 * Writes small files to a temporary directory and imports them through parse_telemetry_file,
 * checking which reader the extension selects, what error comes back and what is logged. An import
 * logs one start record, then a success or a failure record. A death test runs an import in a
 * child process with little address space to see that running out of memory becomes an ordinary
 * error.
 */
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "common/log_capture.h"
#include "fit_encoder.h"
#include "spreadsheet_fixtures.h"
#include "telemetry/importers/export.h"
#include "telemetry/importers/fit_profile.h"
#include "telemetry/importers/parse_telemetry_file.h"
#include "temp_dir.h"

namespace corvanta::telemetry {
namespace {

// Two equal points with a position and no time are enough for the reader, and give the point count
// of 2 checked below.
std::string small_gpx() {
    TelemetryTrack t;
    TelemetryPoint p;
    p.latitude = 45.0;
    p.longitude = 7.0;
    t.points = {p, p};
    return *export_::write_gpx(t);
}

// One record message with a single field, which must decode to exactly one point.
std::string small_fit() {
    test::FitEncoder e;
    e.define(0, fit::mesg_num::kRecord, {{253, 4, fit::base_type::kUInt32}});
    e.data(0, {1000u});
    return e.finish();
}

TEST(ParseTelemetryFile, RoutesByLowerCasedExtension) {
    test::TempDir dir;
    corvanta::test::LogCapture logs;
    auto gpx = parse_telemetry_file(dir.write("ride.GPX", small_gpx()));
    ASSERT_TRUE(gpx) << gpx.error().display();
    // The extension is lower-cased for the choice of reader, but the source name keeps the
    // spelling of the file.
    EXPECT_EQ(gpx->source_name, "ride.GPX");
    const auto started = logs.with_message("[TELEMETRY-IMPORT] parsing telemetry file");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].field("extension"), "gpx");
    EXPECT_EQ(started[0].field("format"), "GPX");
    EXPECT_NE(started[0].field("size_bytes"), "(unknown)");
    const auto done = logs.with_message("[TELEMETRY-IMPORT] parsed successfully");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].field("point_count"), "2");

    // Just the part after the last dot counts, so `.tar` in the middle does not matter.
    auto fit = parse_telemetry_file(dir.write("ride.tar.Fit", small_fit()));
    ASSERT_TRUE(fit) << fit.error().display();
    EXPECT_EQ(fit->points.size(), 1u);

    // Every csv goes to the RaceBox reader, whatever it holds.
    auto csv = parse_telemetry_file(dir.write("notes.CSV", "a,b\n1,2\n"));
    ASSERT_FALSE(csv);
    EXPECT_EQ(csv.error().display(), "Unsupported format: CSV is not a RaceBox Telemetry Overlay export");

    auto srt = parse_telemetry_file(dir.write("clip.srt", "just words"));
    ASSERT_FALSE(srt);
    // An srt with no usable content is a parse error, not an unsupported format: the extension was
    // known and its reader did run.
    EXPECT_EQ(srt.error().kind, TelemetryImportError::Kind::ParseError);
}

TEST(ParseTelemetryFile, UnknownOrMissingExtensionsAreLoggedOnce) {
    test::TempDir dir;
    struct Case {
        std::string name;
        std::string error;
        std::string extension;
    };
    // A name that is nothing but a leading dot and a word has no extension, so `.gpx` is refused
    // like `ride`. In `ride.fit.bak` the known extension in the middle does not help.
    const Case cases[] = {
        {"track.TXT", "Unsupported format: Unknown file extension: .txt", "txt"},
        {"ride.fit.bak", "Unsupported format: Unknown file extension: .bak", "bak"},
        {"ride.xls", "Unsupported format: Unknown file extension: .xls", "xls"},
        {".gpx", "Unsupported format: File has no extension", "(none)"},
        {"ride", "Unsupported format: File has no extension", "(none)"},
    };
    for (const Case& c : cases) {
        // Created anew in each round so that the counts of one below refer to this import alone.
        corvanta::test::LogCapture logs;
        auto r = parse_telemetry_file(dir.write(c.name, "x"));
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().display(), c.error);
        const auto started = logs.with_message("[TELEMETRY-IMPORT] parsing telemetry file");
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].field("extension"), c.extension);
        EXPECT_EQ(started[0].field("format"), "unsupported");
        const auto failed = logs.with_message("[TELEMETRY-IMPORT] failed to parse telemetry file");
        ASSERT_EQ(failed.size(), 1u) << c.name;
        EXPECT_EQ(failed[0].level, log::Level::Error);
        EXPECT_EQ(failed[0].field("error"), c.error);
        // A prefix test: the debug form names the error kind, and the rest of it is left open.
        EXPECT_EQ(failed[0].field("error_debug").rfind("UnsupportedFormat(\"", 0), 0u);
    }

    corvanta::test::LogCapture logs;
    // The start record is written even when the file does not exist; its size is then logged as
    // unknown, and the failure is still logged once.
    auto missing = parse_telemetry_file(dir.path() / "gone.fit");
    ASSERT_FALSE(missing);
    EXPECT_EQ(logs.with_message("[TELEMETRY-IMPORT] parsing telemetry file")[0].field("size_bytes"), "(unknown)");
    EXPECT_EQ(logs.with_message("[TELEMETRY-IMPORT] failed to parse telemetry file").size(), 1u);
}

// Linux reports the size in kB on the `VmSize:` line; stoull skips the blanks before the number
// and stops at the unit. Gives 0 when the line is not found.
std::uint64_t address_space_in_use() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;  // kB
    return 0;
}

// Runs in the death test's child: 0 when the import fails cleanly with little memory.
int import_with_little_memory(const std::filesystem::path& path) {
    // The limit counts all address space the process has already mapped, so the 256 MiB of
    // headroom are added to what is in use now.
    const rlimit limit{address_space_in_use() + (256ull << 20), RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    const auto r = parse_telemetry_file(path);
    return !r && r.error().display() == "Failed to read file: not enough memory to import this file" ? 0 : 1;
}

// Sixteen megabytes of FIT records are a third of a gigabyte of points once decoded: with less
// memory than that, the import fails with an error instead of taking the program down.
TEST(ParseTelemetryFileDeathTest, AllocationFailureIsAnImportError) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#endif
    test::TempDir dir;
    test::FitEncoder e;
    e.define(0, fit::mesg_num::kRecord, {{253, 4, fit::base_type::kUInt32}, {7, 2, fit::base_type::kUInt16}});
    for (std::uint32_t i = 0; i < 1'400'000; ++i) e.data(0, {1'000'000'000u + i, 200u});
    // Written by the parent before the limit exists, so the import is the step that has to cope
    // with little memory.
    const auto path = dir.write("long.fit", e.finish());
    // The statement runs in a child process, so the lowered limit does not reach the other tests.
    // A crash or a signal fails the test as much as a non-zero exit code does.
    EXPECT_EXIT(std::exit(import_with_little_memory(path)), ::testing::ExitedWithCode(0), "");
}

TEST(ParseTelemetryFile, Extensions) {
    EXPECT_EQ(telemetry_extension("a/b/ride.GPX"), "gpx");
    EXPECT_EQ(telemetry_extension("RIDE.FİT"), "fi\xCC\x87t");  // full Unicode lower-casing
    // No extension comes back for a path without a file name, nor for one whose extension is not
    // valid UTF-8, such as a lone 0xFF byte.
    EXPECT_EQ(telemetry_extension(".."), std::nullopt);
    EXPECT_EQ(telemetry_extension("a/"), std::nullopt);
    EXPECT_EQ(telemetry_extension("ride.\xFF"), std::nullopt);
}

}  // namespace
}  // namespace corvanta::telemetry

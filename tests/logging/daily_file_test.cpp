/*
 * Checks a log file that changes with the UTC day: how its name is made, which old files are
 * deleted and what a failed open returns. Time comes from a clock the test moves itself, so eight
 * days pass without waiting.
 */
#include "logging/daily_file.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace corvanta::logging {
namespace {
using namespace std::chrono;

TEST(DailyFile, NameUsesUtcDate) {
    // 23:30 UTC on 5 March is already 6 March east of Greenwich; the name keeps the UTC day.
    const auto t = system_clock::time_point(seconds(1709681400));
    EXPECT_EQ(DailyFile::file_name("corvanta", "log", t), "corvanta.2024-03-05.log");
}

TEST(DailyFile, EightDaysKeepSevenNewestFiles) {
    const auto dir = std::filesystem::temp_directory_path() / ("cv_daily_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Files that are not ours stay.
    std::ofstream(dir / "notes.txt") << "x";
    // Prefix and suffix match a log file but no date stands between them, so the clean-up must
    // pass it over.
    std::ofstream(dir / "corvanta.backup.log") << "x";

    auto now = system_clock::time_point(seconds(1709683200));  // 2024-03-06 00:00 UTC
    auto file = DailyFile::open(DailyFile::Options{dir, "corvanta", "log", 7, [&] { return now; }});
    ASSERT_TRUE(file) << file.error().message;
    for (int day = 0; day < 8; ++day) {
        (*file)->write("line of day " + std::to_string(day) + "\n");
        // The clock lambda holds now by reference, so the next write sees a new day. The last step
        // reaches 14 March, but nothing is written then and no file of that date appears.
        now += hours(24);
    }
    (*file)->flush();

    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    // Eight files were written, 6 to 13 March; with a limit of 7 the one of 6 March is gone.
    const std::set<std::string> expected = {
        "corvanta.2024-03-07.log", "corvanta.2024-03-08.log", "corvanta.2024-03-09.log", "corvanta.2024-03-10.log",
        "corvanta.2024-03-11.log", "corvanta.2024-03-12.log", "corvanta.2024-03-13.log", "notes.txt",
        "corvanta.backup.log"};
    EXPECT_EQ(names, expected);
    std::filesystem::remove_all(dir);
}

TEST(DailyFile, UncreatableFileFails) {
    auto file = DailyFile::open(DailyFile::Options{"/proc/no/such/dir", "corvanta", "log", 7, {}});
    EXPECT_FALSE(file);
}

}  // namespace
}  // namespace corvanta::logging

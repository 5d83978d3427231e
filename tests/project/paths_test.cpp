/*
 * Checks the path rules a project file depends on: shortening a path against a base folder,
 * joining it back, and answering questions about a path's folder, existence and format. The tables
 * hold an input and its expected result per row, with one loop applying the rule, so a new case is
 * a new row. The rewriting functions change their argument in place; both loops therefore work on
 * a copy of the row.
 */
#include "project/paths.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace corvanta::project::paths {
namespace {

namespace fs = std::filesystem;

TEST(ProjectPaths, MakeRelative) {
    struct Case {
        std::string path, base, expected;
    };
    // A path that begins with the base but has `..` after it is left whole, and a path equal to
    // the base becomes empty text.
    const Case cases[] = {
        {"/P/media/c.mp4", "/P", "media/c.mp4"},
        {"/P/media/c.mp4", "/P/", "media/c.mp4"},
        {"/Rides/2024/clip.mp4", "/Rides", "2024/clip.mp4"},
        {"/Ridesalt/clip.mp4", "/Rides", "/Ridesalt/clip.mp4"},  // names compared whole
        {"/E/c.mp4", "/P", "/E/c.mp4"},
        {"/P", "/P", ""},
        {"media/c.mp4", "/P", "media/c.mp4"},
        {"/P/../Q/c.mp4", "/P", "/P/../Q/c.mp4"},
        {"D:\\Rides\\c.mp4", "/P", "D:\\Rides\\c.mp4"},
        {"\\\\nas\\P\\c.mp4", "\\\\nas\\P", "\\\\nas\\P\\c.mp4"},
        {"/P/a\\b.mp4", "/P", "a\\b.mp4"},  // a backslash in a Linux name
    };
    for (const auto& c : cases) {
        std::string text = c.path;
        make_relative_in_place(text, c.base);
        EXPECT_EQ(text, c.expected) << c.path << " under " << c.base;
        // The fs::path overload is compared by its native text, because fs::path equality goes by
        // components and would let a doubled separator pass.
        fs::path p = c.path;
        make_relative_in_place(p, c.base);
        EXPECT_EQ(p.native(), c.expected) << c.path;
    }
}

TEST(ProjectPaths, Resolve) {
    struct Case {
        std::string path, base, expected;
    };
    // Resolving also normalizes: "a/../../x.mp4" under "/Q/R" loses `a/..`, then the next `..`
    // removes R, leaving "/Q/x.mp4". Empty text gives the base itself, the reverse of the empty
    // result above.
    const Case cases[] = {
        {"media/c.mp4", "/Q", "/Q/media/c.mp4"},
        {"media/c.mp4", "/Q/", "/Q/media/c.mp4"},
        {"/E/c.mp4", "/Q", "/E/c.mp4"},
        {"/E/./x/../c.mp4", "/Q", "/E/c.mp4"},
        {"", "/Q", "/Q"},
        {"a/../../x.mp4", "/Q/R", "/Q/x.mp4"},
        {"D:\\Rides\\c.mp4", "/Q", "D:\\Rides\\c.mp4"},
        {"2024\\clip.mp4", "/Q", "/Q/2024\\clip.mp4"},
        {"\\\\nas\\rides\\c.mp4", "/Q", "\\\\nas\\rides\\c.mp4"},
        {"C:/x.mp4", "/Q", "C:/x.mp4"},
        {"media/c.mp4", ".", "media/c.mp4"},
    };
    for (const auto& c : cases) {
        std::string text = c.path;
        resolve_in_place(text, c.base);
        EXPECT_EQ(text, c.expected) << c.path << " against " << c.base;
    }
    // A round trip through both rules.
    std::string p = "/Rides/2024/clip.mp4";
    make_relative_in_place(p, "/Rides");
    resolve_in_place(p, "/Rides");
    EXPECT_EQ(p, "/Rides/2024/clip.mp4");
}

// The bytes of a text path are kept (the project file escapes what is not UTF-8).
TEST(ProjectPaths, TextPathsKeepTheirBytes) {
    std::string text = "/P/r\xff.gpx";
    make_relative_in_place(text, "/P");
    EXPECT_EQ(text, "r\xff.gpx");
    resolve_in_place(text, "/P");
    EXPECT_EQ(text, "/P/r\xff.gpx");
    // Importing is stricter than the rewriting above: the same byte is refused here, while valid
    // multi-byte UTF-8 passes.
    EXPECT_FALSE(check_importable_path("/v/clip\xff.mp4"));
    EXPECT_NE(check_importable_path("/v/clip\xff.mp4").error().message.find("not valid UTF-8"), std::string::npos);
    EXPECT_TRUE(check_importable_path("/v/Zürich.mp4"));
}

TEST(ProjectPaths, FolderAndForeignPaths) {
    EXPECT_EQ(project_folder("/P/a.cvproj"), fs::path("/P"));
    EXPECT_EQ(project_folder("a.cvproj"), fs::path("."));
    EXPECT_EQ(project_folder("/"), fs::path("."));
    EXPECT_FALSE(file_exists("C:\\Windows"));
    EXPECT_TRUE(file_exists("/"));
    EXPECT_FALSE(file_exists("/no/such/file/here"));
    EXPECT_FALSE(file_exists("\\\\nas\\rides"));
    testing::TempDir dir;
    // Here the backslash is part of a real file name, so the file must be found, unlike the drive
    // and share texts.
    testing::write_bytes(dir / "a\\b.mp4", "video");
    EXPECT_TRUE(file_exists(dir / "a\\b.mp4"));
}

TEST(ProjectPaths, FormatFromExtension) {
    using telemetry::TelemetryFileFormat;
    struct Case {
        const char* name;
        std::optional<TelemetryFileFormat> format;
    };
    // The last extension decides, in either case: "archive.tar.csv" goes by "csv". A name that is
    // all extension, such as ".gpx", has no format.
    const Case cases[] = {
        {"ride.GPX", TelemetryFileFormat::Gpx},
        {"lap.Xlsx", TelemetryFileFormat::Xlsx},
        {"data.xls", std::nullopt},
        {"archive.tar.csv", TelemetryFileFormat::RaceBoxCsv},
        {".gpx", std::nullopt},
        {"ride.", std::nullopt},
        {"/a/b/x.fit", TelemetryFileFormat::Fit},
        {"x.vbo", TelemetryFileFormat::Vbo},
        {"x.srt", TelemetryFileFormat::Srt},
        {"noext", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(format_from_extension(c.name), c.format) << c.name;
}

}  // namespace
}  // namespace corvanta::project::paths

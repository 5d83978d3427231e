/*
 * Exercises saving, loading, listing and deleting user presets as files, with the real folder
 * lookup pointed at a temporary directory. Storing goes to the Documents folder first and to app
 * data when that fails; loading and listing look in both. Captured log events confirm what the
 * storage reports, since a corrupt file or a fallback shows up there and not as an error to the
 * caller. The last tests need no folders and check how file names and extensions are formed.
 */
#include "compositor/presets/preset_storage.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "compositor/overlay_records/layout_records.h"
#include "logging/capture_sink.h"

namespace corvanta::compositor::layout::preset::storage {
namespace {

namespace fs = std::filesystem;

// Redirects the home, data and config folders to a private directory for each test, so the user's
// own presets are neither read nor changed. The environment belongs to the whole process, hence
// the restore afterwards.
class PresetStorage : public ::testing::Test {
protected:
    void SetUp() override {
        // A random UUID in the name keeps tests running at the same time out of each other's
        // files.
        root_ = fs::temp_directory_path() / ("cv_presets_" + telemetry::Uuid::new_v4().to_string());
        fs::create_directories(root_);
        for (const char* var : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            // Copied into a string before the setenv calls below, which may invalidate the pointer
            // that getenv returned.
            const char* old = std::getenv(var);
            saved_.emplace_back(var, old ? std::optional<std::string>(old) : std::nullopt);
        }
        setenv("HOME", root_.c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    }
    // Runs after a failed assertion too. A variable that was unset is removed again, because
    // setting it to an empty string would be a different state.
    void TearDown() override {
        for (const auto& [var, value] : saved_) {
            if (value)
                setenv(var.c_str(), value->c_str(), 1);
            else
                unsetenv(var.c_str());
        }
        fs::remove_all(root_);
    }

    fs::path documents() const { return root_ / "Documents" / "Corvanta" / "Presets"; }
    fs::path app_data() const { return root_ / "data" / "Corvanta" / "Presets"; }

    // Holds one element, so tests can index the list and compare its id before and after a load.
    static LayoutPreset preset(const char* name) {
        OverlayLayout l = OverlayLayout::empty();
        l.elements.push_back(OverlayElement::create(OverlayType::Power));
        return LayoutPreset::create(name, std::move(l));
    }

    static void write_text(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test reads the file.
        std::ofstream(p) << text;
    }

    fs::path root_;
    // Each variable with its former value; nullopt records that it was not set.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The order of the bases is the order of the folders, and a missing base is skipped without
// leaving a gap.
TEST(PresetFolders, OrderAndMissingBases) {
    using Bases = std::vector<std::optional<fs::path>>;
    EXPECT_EQ(preset_folders(Bases{fs::path("/d"), fs::path("/a")}),
              (std::vector<fs::path>{"/d/Corvanta/Presets", "/a/Corvanta/Presets"}));
    EXPECT_EQ(preset_folders(Bases{std::nullopt, fs::path("/a")}), (std::vector<fs::path>{"/a/Corvanta/Presets"}));
    EXPECT_TRUE(preset_folders(Bases{std::nullopt, std::nullopt}).empty());
}

TEST_F(PresetStorage, StoreLoadListDelete) {
    // Set up before the first store, so that both the save and the delete events are caught.
    testing::ScopedCapture capture;
    const LayoutPreset p = preset("Race");
    auto path = store_user_preset(p);
    ASSERT_TRUE(path) << path.error().display();
    // The file is named after the id, not after the preset's name, so two presets may share a
    // name.
    EXPECT_EQ(*path, documents() / (p.id + ".cvlayout"));

    auto loaded = load_user_preset(p.id);
    ASSERT_TRUE(loaded) << loaded.error().display();
    EXPECT_EQ(loaded->name, "Race");
    EXPECT_EQ(loaded->created_at, p.created_at);
    EXPECT_EQ(loaded->layout.elements.at(0).overlay_type, OverlayType::Power);
    EXPECT_EQ(loaded->id, p.id);
    EXPECT_NE(loaded->layout.elements.at(0).id, p.layout.elements.at(0).id);  // fresh element ids

    const auto listed = list_user_presets();
    ASSERT_EQ(listed.size(), 1u);
    // Listing reads the file again and so gives other element ids than the load above; they cannot
    // be used to match elements between the two.
    EXPECT_NE(listed[0].layout.elements[0].id, loaded->layout.elements[0].id);

    ASSERT_TRUE(delete_user_preset(p.id));
    EXPECT_FALSE(fs::exists(*path));
    const auto gone = load_user_preset(p.id);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().display(), "Preset not found: " + p.id);
    // Deleting twice is reported as an error rather than accepted silently.
    EXPECT_EQ(delete_user_preset(p.id).error().kind, PresetError::Kind::NotFound);

    int saved = 0, deleted = 0;
    for (const auto& ev : capture.events()) {
        // Each comparison adds 0 or 1, which makes this a count of the matching events.
        saved += ev.message == "Saved layout preset" && ev.field("preset_name") == "Race";
        deleted += ev.message == "Deleted layout preset" && ev.field("preset_id") == p.id;
    }
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(deleted, 1);
}

TEST_F(PresetStorage, FallsBackToAppDataWhenDocumentsIsUnusable) {
    // A regular file where the folder should be makes creating anything below it fail, and does so
    // whatever rights the test runs with.
    write_text(root_ / "Documents", "not a folder");
    testing::ScopedCapture capture;
    const LayoutPreset p = preset("Fallback");
    auto path = store_user_preset(p);
    ASSERT_TRUE(path) << path.error().display();
    EXPECT_EQ(path->parent_path(), app_data());
    bool warned = false;
    for (const auto& ev : capture.events()) {
        if (ev.message == "Documents presets folder not writable, saved preset to app data folder") {
            warned = true;
            EXPECT_TRUE(ev.field("error").starts_with("Directory error: Failed to create presets directory: "))
                << ev.field("error");
        }
    }
    EXPECT_TRUE(warned);
    // Loading by id must find the preset in the second folder as well.
    EXPECT_TRUE(load_user_preset(p.id));
}

TEST_F(PresetStorage, ListingRulesAndCorruptFiles) {
    LayoutPreset older = preset("Older");
    // An hour's difference makes the order certain, as the list puts the most recently modified
    // preset first.
    older.modified_at -= std::chrono::hours(1);
    const LayoutPreset newer = preset("Newer");
    fs::create_directories(documents());
    ASSERT_TRUE(save_user_preset(older, documents() / (older.id + ".cvlayout")));
    ASSERT_TRUE(save_user_preset(newer, documents() / (newer.id + ".cvlayout")));
    // The same id in both folders lists once, with the Documents copy.
    LayoutPreset shadow = older;
    shadow.name = "App data copy";
    fs::create_directories(app_data());
    ASSERT_TRUE(save_user_preset(shadow, app_data() / (older.id + ".cvlayout")));
    // Not presets: hidden, upper-case extension, a folder, a symbolic link.
    const LayoutPreset other = preset("Other");
    ASSERT_TRUE(save_user_preset(other, documents() / ".hidden.cvlayout"));
    ASSERT_TRUE(save_user_preset(other, documents() / "x.CVLAYOUT"));
    fs::create_directories(documents() / "y.cvlayout");
    fs::create_symlink(documents() / (newer.id + ".cvlayout"), documents() / "link.cvlayout");
    write_text(documents() / "broken.cvlayout", "{\"id\": ");

    // Begins after the files are written, so the warnings counted below come from listing alone.
    testing::ScopedCapture capture;
    const auto listed = list_user_presets();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].name, "Newer");
    EXPECT_EQ(listed[1].name, "Older");

    std::vector<std::string> warnings;
    for (const auto& ev : capture.events())
        if (ev.level == log::Level::Warn) warnings.push_back(ev.message);
    // Only the broken file is worth a warning; the hidden file, the folder, the link and the
    // second copy are passed over silently.
    ASSERT_EQ(warnings.size(), 1u);
    const std::string broken = (documents() / "broken.cvlayout").string();
    EXPECT_TRUE(warnings[0].starts_with("Failed to load preset '" + broken + "': Corrupted preset: Failed to parse preset '" +
                                        broken + "': "))
        << warnings[0];
}

// Names are compared without regard to case: "race 2" and "RACE 3" use up those numbers, so "Race"
// becomes "Race 4". "Rac" is free, since a shared beginning does not count.
TEST_F(PresetStorage, UniqueNames) {
    for (const char* name : {"Race", "race 2", "RACE 3"}) ASSERT_TRUE(store_user_preset(preset(name)));
    EXPECT_EQ(unique_preset_name("Race"), "Race 4");
    EXPECT_EQ(unique_preset_name("Ride"), "Ride");
    EXPECT_EQ(unique_preset_name("Rac"), "Rac");
}

TEST_F(PresetStorage, AllNumberedNamesTakenGivesTheUtcTime) {
    for (int n = 1; n <= 100; ++n)
        ASSERT_TRUE(store_user_preset(preset((n == 1 ? std::string("Loop") : fmt::format("Loop {}", n)).c_str())));
    // 2026-03-01 23:59:30 UTC: a zone east of UTC would show the next day's 01:59.
    const char* old_tz = std::getenv("TZ");
    // Kept as a copy, because the setenv below may invalidate old_tz. The fixture does not restore
    // TZ, so this test does it itself.
    const std::string saved = old_tz ? old_tz : "";
    setenv("TZ", "Europe/Athens", 1);
    // Makes the C library take up the new TZ value.
    tzset();
    const std::chrono::system_clock::time_point at{std::chrono::seconds(1'772'409'570)};
    EXPECT_EQ(unique_preset_name("Loop", at), "Loop (23:59)");
    // The match ignores case, but the result keeps the spelling that was asked for.
    EXPECT_EQ(unique_preset_name("loop", at), "loop (23:59)");
    if (old_tz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(PresetStorage, IdsThatAreNotUuidsNeverNameFiles) {
    // This is the file that "../x" would reach from the Presets folder; it must still exist after
    // the delete attempts.
    write_text(root_ / "Documents" / "Corvanta" / "x.cvlayout", "{}");
    // The fourth id has the length of a UUID but ends in a slash, so checking the length alone
    // would let it through.
    for (const char* bad : {"../x", "..", "", "00000000-0000-0000-0000-00000000000/", "a/b"}) {
        SCOPED_TRACE(bad);
        LayoutPreset p = preset("Bad");
        p.id = bad;
        EXPECT_FALSE(store_user_preset(p));
        EXPECT_EQ(load_user_preset(bad).error().kind, PresetError::Kind::NotFound);
        EXPECT_EQ(delete_user_preset(bad).error().kind, PresetError::Kind::NotFound);
    }
    EXPECT_TRUE(fs::exists(root_ / "Documents" / "Corvanta" / "x.cvlayout"));
    EXPECT_TRUE(is_valid_preset_id("00000000-0000-0000-0000-000000000001"));
}

TEST_F(PresetStorage, FailedSaveLeavesNoTemporary) {
    fs::create_directories(documents() / "target.cvlayout");  // a folder cannot be replaced by a file
    const auto saved = save_user_preset(preset("X"), documents() / "target.cvlayout");
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().kind, PresetError::Kind::Io);
    EXPECT_TRUE(saved.error().display().starts_with("I/O error: Failed to save preset: "));
    // The target folder must be the sole entry left, so a temporary file beside it would fail
    // here.
    for (const auto& entry : fs::directory_iterator(documents())) EXPECT_EQ(entry.path().filename(), "target.cvlayout");
}

TEST_F(PresetStorage, LoadRefusesWhatIsNotASmallRegularFile) {
    EXPECT_EQ(load_preset_file(root_ / "missing.cvlayout").error().kind, PresetError::Kind::NotFound);
    EXPECT_EQ(load_preset_file(root_).error().kind, PresetError::Kind::Io);
    // One byte over kMaxPresetFileBytes, the smallest size that has to be refused.
    const fs::path big = root_ / "big.cvlayout";
    fs::create_directories(root_);
    { std::ofstream(big) << std::string(kMaxPresetFileBytes + 1, ' '); }
    const auto r = load_preset_file(big);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().kind, PresetError::Kind::Io);
    // These bytes are not valid UTF-8, which counts as a read error and not as a corrupted preset.
    write_text(root_ / "bad.cvlayout", "\xff\xfe");
    EXPECT_EQ(load_preset_file(root_ / "bad.cvlayout").error().kind, PresetError::Kind::Io);
}

TEST_F(PresetStorage, LoadGivesFreshIdsAndTheCallerTexts) {
    LayoutPreset p = preset("Race");
    p.layout.elements.back().style.accent_color = "#123456";
    const std::string text = overlay_records::write_layout_preset(p).value();
    write_text(root_ / "good.cvlayout", text);
    auto loaded = load_preset_file(root_ / "good.cvlayout");
    ASSERT_TRUE(loaded) << loaded.error().display();
    ASSERT_EQ(loaded->layout.elements.size(), p.layout.elements.size());
    EXPECT_NE(loaded->layout.elements.back().id, p.layout.elements.back().id);
    EXPECT_EQ(loaded->layout.elements.back().style, p.layout.elements.back().style);

    const fs::path bad = root_ / "bad.cvlayout";
    // The appended text leaves the JSON itself valid, so the error has to come from the check for
    // trailing characters.
    write_text(bad, text + " x");
    auto corrupted = load_preset_file(bad);
    ASSERT_FALSE(corrupted);
    // The number of newlines plus one is the last line. It holds the closing brace, a space and
    // the x, which puts the x at column 3.
    const std::size_t last_line = std::count(text.begin(), text.end(), '\n') + 1;
    EXPECT_EQ(corrupted.error().display(), "Corrupted preset: Failed to parse preset '" + bad.string() +
                                               "': trailing characters at line " + std::to_string(last_line) + " column 3");
    const fs::path missing = root_ / "missing.cvlayout";
    EXPECT_EQ(load_preset_file(missing).error().display(), "Preset not found: " + missing.string());
    EXPECT_EQ(load_preset_file(root_).error().display().substr(0, 11), "I/O error: ");
}

TEST(PresetFileNames, Extensions) {
    EXPECT_TRUE(has_preset_extension("a/x.cvlayout"));
    EXPECT_TRUE(has_preset_extension("x.CVLAYOUT"));
    // A name that is just ".cvlayout" is a hidden file without an extension to std::filesystem.
    for (const char* none : {"x", ".cvlayout", "..", "x.cvlayoutx", "x.json"}) EXPECT_FALSE(has_preset_extension(none)) << none;
    // An extension that already matches keeps its case; another one is replaced, and a missing one
    // is added.
    EXPECT_EQ(with_preset_extension("a/x.CvLayout"), fs::path("a/x.CvLayout"));
    EXPECT_EQ(with_preset_extension("a/x.json"), fs::path("a/x.cvlayout"));
    EXPECT_EQ(with_preset_extension("a/x"), fs::path("a/x.cvlayout"));
}

TEST(PresetFileNames, Stems) {
    // Characters that cannot stay become underscores, runs collapse, and spaces, dots and
    // underscores go from the ends. The accented word thus shrinks to "t", and a name with nothing
    // left becomes "preset". In "a/-/b" the slash after the hyphen leaves no underscore.
    const std::pair<const char*, const char*> cases[] = {
        {"Ride/Race", "Ride_Race"},
        {"a__b", "a_b"},
        {"  Morning spin.  ", "Morning spin"},
        {"___", "preset"},
        {"\xC3\x89t\xC3\xA9", "t"},
        {"Race - Day (2)", "Race - Day (2)"},
        {"", "preset"},
        {"a/-/b", "a_-b"},
    };
    for (const auto& [name, stem] : cases) EXPECT_EQ(preset_file_stem(name), stem) << name;
}

}  // namespace
}  // namespace corvanta::compositor::layout::preset::storage

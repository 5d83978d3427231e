/*
 * Follows autosave copies from their file name through claiming and offering to recovery, using
 * real files, locks and child processes. find_recoverable_autosave returns an offer together with
 * its claim, so the copy stays held for as long as the returned object lives, and resetting it
 * frees the copy for the next caller. The newest copy that can be claimed wins, so tests set
 * modification times explicitly. The fixture redirects the state folder and time zone through
 * environment variables of the whole process and puts them back afterwards.
 */
#include "project/autosave.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/process_watch.h"
#include "core/json/date_time.h"
#include "project/project.h"
#include "temp_dir.h"

namespace corvanta::project {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_bytes;

// Points the per-user state folder at a temporary folder and reads times in UTC.
class AutosaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old values are saved before either variable is overwritten, or the temporary ones
        // would be what TearDown restores.
        save_env("XDG_STATE_HOME", state_);
        save_env("TZ", tz_);
        ::setenv("XDG_STATE_HOME", dir_.path().c_str(), 1);
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override {
        // The C library keeps the zone it has read, so restoring TZ has to be followed by tzset to
        // take effect.
        restore_env("XDG_STATE_HOME", state_);
        restore_env("TZ", tz_);
        ::tzset();
    }

    // Spelled out by hand instead of asking autosave_folder(), so the tests compare that function
    // with an independent value.
    fs::path folder() const { return dir_ / "corvanta" / "autosave"; }

    // Files written in quick succession may carry times too close to rely on, so the order is
    // fixed here in whole seconds. A failed assertion leaves only this helper, and the calling
    // test goes on.
    static void set_mtime(const fs::path& p, std::time_t secs) {
        const struct timespec times[2] = {{secs, 0}, {secs, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
    }

    TempDir dir_;

private:
    static void save_env(const char* name, std::optional<std::string>& slot) {
        // Copied into a string at once, since a later setenv may invalidate the pointer from
        // getenv. A variable that is not set leaves the slot empty.
        if (const char* v = std::getenv(name)) slot = v;
    }
    static void restore_env(const char* name, const std::optional<std::string>& slot) {
        // An empty slot means the variable was not set before, so it is removed again, which is
        // not the same as setting it to an empty text.
        if (slot)
            ::setenv(name, slot->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::optional<std::string> state_, tz_;
};

// Only the last extension is replaced, so `alpine.tour.cvproj` keeps `alpine.tour`. In `.cvproj`
// the leading dot starts the name and not an extension, so the whole name stays. No project, or a
// path such as `..` that names no file, falls back to "untitled".
TEST_F(AutosaveTest, FileNames) {
    EXPECT_EQ(autosave_folder(), folder());
    EXPECT_EQ(autosave_file_path(fs::path("/Rides/Morning loop.cvproj")), folder() / "Morning loop.autosave");
    EXPECT_EQ(autosave_file_path(std::nullopt), folder() / "untitled.autosave");
    EXPECT_EQ(autosave_file_path(fs::path("/Rides/.cvproj")), folder() / ".cvproj.autosave");
    EXPECT_EQ(autosave_file_path(fs::path("/Rides/alpine.tour.cvproj")), folder() / "alpine.tour.autosave");
    EXPECT_EQ(autosave_file_path(fs::path("..")), folder() / "untitled.autosave");
}

TEST(LastSavedText, EnglishTwelveHourClockWithPaddedHour) {
    std::tm t{};
    // tm counts years from 1900 and months from 0, so month 2 is March.
    t.tm_year = 2025 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 15;
    t.tm_min = 7;
    // The hour is padded with a blank to two places: 15 becomes " 3", which gives two blanks after
    // "at". Hours 0 and 12 both show as 12, told apart by AM and PM.
    EXPECT_EQ(format_last_saved(t), "Last saved: March 05, 2025 at  3:07 PM");
    t.tm_hour = 0;
    t.tm_min = 30;
    EXPECT_EQ(format_last_saved(t), "Last saved: March 05, 2025 at 12:30 AM");
    t.tm_hour = 12;
    t.tm_mon = 11;
    EXPECT_EQ(format_last_saved(t), "Last saved: December 05, 2025 at 12:30 PM");
}

TEST_F(AutosaveTest, OfferPicksOnlyAutosaveNamesAndTheNewest) {
    EXPECT_FALSE(find_recoverable_autosave());  // no folder yet
    // A name with nothing before the extension, one in capitals and one with a further extension:
    // none of them counts as an autosave.
    for (const char* name : {".autosave", "x.AUTOSAVE", "x.autosave.bak"}) write_bytes(folder() / name, "{}");
    EXPECT_FALSE(find_recoverable_autosave());

    write_bytes(folder() / "old.autosave", "{}");
    write_bytes(folder() / "new.autosave", "{}");
    set_mtime(folder() / "old.autosave", 1'700'000'000);
    set_mtime(folder() / "new.autosave", 1'741'187'220);  // 2025-03-05 15:07 UTC
    auto offered = find_recoverable_autosave();
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->offer.path, folder() / "new.autosave");
    EXPECT_EQ(offered->offer.text, "Last saved: March 05, 2025 at  3:07 PM");
    // The offer is still alive at this point, and its claim is what makes the copy count as held.
    EXPECT_TRUE(autosave_is_held(folder() / "new.autosave"));
}

// An autosave's name or its lock's given to something else (a pipe, a folder, a link) holds no
// start and is never offered: the older real copy is.
TEST_F(AutosaveTest, WhatIsNoFileAtAnAutosavesNameIsNotOffered) {
    write_bytes(folder() / "real.autosave", "{}");
    set_mtime(folder() / "real.autosave", 1'700'000'000);
    const struct {
        const char* name;
        fs::path planted;
        std::function<void(const fs::path&)> plant;
    } cases[] = {
        {"a pipe", folder() / "pipe.autosave", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a folder", folder() / "folder.autosave", [](const fs::path& p) { fs::create_directories(p); }},
        {"a link", folder() / "link.autosave", [this](const fs::path& p) { fs::create_symlink(folder() / "real.autosave", p); }},
        {"a pipe at a lock's name", folder() / "locked.autosave",
         [this](const fs::path& p) {
             // The autosave is a regular file this time. What blocks it is its lock, whose name is
             // a dot, the autosave's name and `.lock`.
             write_bytes(p, "{}");
             ASSERT_EQ(::mkfifo((folder() / ".locked.autosave.lock").c_str(), 0600), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant(c.planted);
        // Newer than the real copy: a listing that took it would offer it first.
        if (fs::is_regular_file(fs::symlink_status(c.planted))) set_mtime(c.planted, 1'741'187'220);
        ::alarm(10);  // a listing held by the pipe ends the test here
        auto offered = find_recoverable_autosave();
        ASSERT_TRUE(offered);
        EXPECT_EQ(offered->offer.path, folder() / "real.autosave");
        EXPECT_FALSE(autosave_is_held(c.planted));
        ::alarm(0);
        // Lets go of the claim on the real copy. Kept any longer, the next round would find that
        // copy held and offer nothing.
        offered.reset();
        std::error_code ec;
        // Removes what was planted under that name. For a link this is the link alone, so the real
        // copy it points to stays for the next round.
        fs::remove(c.planted, ec);
    }
}

// Each start claims the copy it offers, so a second start offers the next copy, and a copy no
// editor can claim (its lock cannot be made) is never offered.
TEST_F(AutosaveTest, EachStartOffersOnlyACopyItCouldClaim) {
    write_bytes(folder() / "old.autosave", "{}");
    write_bytes(folder() / "new.autosave", "{}");
    write_bytes(folder() / "newest.autosave", "{}");
    set_mtime(folder() / "old.autosave", 1'700'000'000);
    set_mtime(folder() / "new.autosave", 1'741'187'220);
    set_mtime(folder() / "newest.autosave", 1'741'190'000);
    // A folder under the lock's name keeps the lock from being made, so the newest copy is passed
    // over rather than offered without a claim.
    fs::create_directories(folder() / ".newest.autosave.lock");  // in the way of its lock

    auto first = find_recoverable_autosave();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->offer.path, folder() / "new.autosave");
    auto second = find_recoverable_autosave();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->offer.path, folder() / "old.autosave");
    // `first` and `second` still hold the two copies that can be claimed, and the third has no
    // lock to take, so nothing is left to offer.
    EXPECT_FALSE(find_recoverable_autosave()) << "a copy offered by two starts at once";

    first.reset();  // that editor closed without taking the copy up
    auto third = find_recoverable_autosave();
    ASSERT_TRUE(third);
    // The released copy is offered again, while `second` still holds the older one.
    EXPECT_EQ(third->offer.path, folder() / "new.autosave");
}

// A child process that claims an autosave and writes it, as a running editor does, then waits to
// be killed.
pid_t editor_autosaving_to(const fs::path& autosave) {
    std::optional<AutosaveClaim> claim;  // held in the child until it is killed
    // The claim lives outside the callback, so it is not given up when the callback returns, and
    // the child goes on holding it while it waits.
    const auto child = corvanta::testing::child_holding([&] {
        claim = AutosaveClaim::take(autosave);
        if (!claim) return false;
        write_bytes(autosave, "{}");
        return true;
    });
    // A child that started but could not claim is killed and reaped here, and the caller gets -1.
    // On success the caller takes over the process and has to kill and reap it.
    if (child.pid > 0 && !child.held) {
        ::kill(child.pid, SIGKILL);
        ::waitpid(child.pid, nullptr, 0);
    }
    return child.held ? child.pid : -1;
}

// An autosave a running editor holds is neither offered back nor claimed by another; once that
// editor is killed its work is offered at the next start, and this run can claim the name.
TEST_F(AutosaveTest, ARunningEditorsAutosaveIsNeitherOfferedNorClaimedUntilItIsKilled) {
    const fs::path untitled = *autosave_file_path(std::nullopt);
    fs::create_directories(untitled.parent_path());
    const fs::path project_file = dir_ / "Ride.cvproj";
    write_bytes(project_file, "{}");
    // Older than the autosave the child writes, so for the named copy the running editor's hold is
    // the reason newer_autosave_for returns nothing.
    set_mtime(project_file, 1'700'000'000);
    const fs::path named = *autosave_file_path(project_file);
    for (const fs::path& autosave : {untitled, named}) {
        SCOPED_TRACE(autosave.filename().string());
        const pid_t running = editor_autosaving_to(autosave);
        ASSERT_GT(running, 0);
        EXPECT_TRUE(autosave_is_held(autosave));
        EXPECT_FALSE(find_recoverable_autosave()) << "a running editor's work offered as a crash's";
        EXPECT_FALSE(newer_autosave_for(project_file));
        EXPECT_FALSE(AutosaveClaim::take(autosave)) << "two editors writing one autosave";

        ::kill(running, SIGKILL);
        int status = 0;
        ::waitpid(running, &status, 0);
        // Checked only after waitpid: kill merely sends the signal, and the lock is sure to be
        // gone once the child has ended.
        EXPECT_FALSE(autosave_is_held(autosave));
        auto offered = find_recoverable_autosave();
        ASSERT_TRUE(offered);
        EXPECT_EQ(offered->offer.path, autosave);
        EXPECT_TRUE(autosave_is_held(autosave));
        offered.reset();  // a clean close leaves no lock behind
        auto claim = AutosaveClaim::take(autosave);
        ASSERT_TRUE(claim);
        EXPECT_TRUE(autosave_is_held(autosave));
        claim.reset();
        EXPECT_FALSE(autosave_is_held(autosave));
        // One entry means that the autosave itself is all there is, with no lock file left beside
        // it.
        EXPECT_EQ(std::distance(fs::directory_iterator(untitled.parent_path()), fs::directory_iterator()), 1);
        // Cleared for the next round, where a leftover copy could be offered in place of the one
        // under test and would spoil the count of entries.
        fs::remove(autosave);
    }
}

TEST_F(AutosaveTest, RecoverAProjectWhoseAutosaveIsNewer) {
    const fs::path project_file = dir_ / "Rides" / "Morning loop.cvproj";
    fs::create_directories(project_file.parent_path());
    Project p = Project::create(*json::parse_rfc3339("2025-03-05T14:00:00Z"));
    p.name = "Morning loop";
    ASSERT_TRUE(p.save(project_file));
    set_mtime(project_file, 1'741'183'200);  // 14:00
    EXPECT_FALSE(newer_autosave_for(project_file));

    // The autosave tick writes the unsaved changes later.
    p.name = "Morning loop (edited)";
    auto autosave = autosave_file_path(p.project_path);
    ASSERT_TRUE(autosave);
    fs::create_directories(autosave->parent_path());
    // Saving works on a copy so that `p` is not touched by being written to the autosave's path.
    // The first save gave `p` its project path, from which the autosave's name was derived.
    Project copy = p;
    ASSERT_TRUE(copy.save(*autosave));
    set_mtime(*autosave, 1'741'187'220);  // 15:07

    auto offer = newer_autosave_for(project_file);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->path, folder() / "Morning loop.autosave");
    EXPECT_EQ(offer->text, "Last saved: March 05, 2025 at  3:07 PM");
    // Both ways of asking must agree on path and text. The offer from newer_autosave_for is still
    // around here, yet the copy can be claimed, so that call leaves it unheld.
    if (auto offered = find_recoverable_autosave()) {
        EXPECT_EQ(offered->offer, *offer);
    } else {
        ADD_FAILURE() << "the newer autosave is not offered at start";
    }
    auto recovered = Project::load(offer->path);
    ASSERT_TRUE(recovered) << recovered.error().display();
    EXPECT_EQ(recovered->project.name, "Morning loop (edited)");
    EXPECT_EQ(recovered_missing_text(recovered->missing_files.size()), "Recovered project has 0 missing file(s)");

    write_bytes(offer->path, "not json");
    auto broken = Project::load(offer->path);
    ASSERT_FALSE(broken);
    // rfind with position 0 matches only at the very start, so the opening words are fixed while
    // the parser's own detail after them may vary.
    EXPECT_EQ(recovery_failed_text(broken.error().display()).rfind("Failed to recover: Failed to parse project: ", 0), 0u);
}

TEST_F(AutosaveTest, OtherPerUserFolders) {
    auto tiles = map_tile_cache_folder();
    // Two things are checked: that the call succeeded and that it gave a disk cache. The folder
    // itself must exist by the time the call returns.
    ASSERT_TRUE(tiles && *tiles);
    EXPECT_EQ((*tiles)->folder, dir_ / "corvanta" / "map-tiles");
    EXPECT_TRUE(fs::is_directory((*tiles)->folder));
    // 524,288,000 bytes is 500 times 1024 times 1024, and 2,592,000 seconds is 30 days. The time
    // in TileCache below, 43,200 seconds, is 12 hours.
    EXPECT_EQ((*tiles)->max_total_bytes, 524'288'000u);
    EXPECT_EQ((*tiles)->max_age_seconds, 2'592'000u);
    const TileCache cache = TileCache::create();
    EXPECT_TRUE(cache.disk);
    EXPECT_EQ(cache.limit, 100u);
    EXPECT_EQ(cache.time_seconds, 43'200u);

    auto presets = kelvo_presets_folder();
    ASSERT_TRUE(presets);
    // Only the last two parts of the path are compared, which leaves the folder above them open.
    EXPECT_EQ(presets->filename(), "Kelvo Presets");
    EXPECT_EQ(presets->parent_path().filename(), "Corvanta");
}

}  // namespace
}  // namespace corvanta::project

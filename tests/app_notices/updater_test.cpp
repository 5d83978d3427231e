// The updater's side of the program: checks and downloads on worker threads, their events drained
// by the poll into the dialog's status, refusals, and the What's New bookkeeping.
#include "app/handlers/updater.h"

#include <chrono>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <latch>

#include "app/handlers/menu_events.h"
#include "app/state/app_shell_state.h"
#include "app/update.h"
#include "app/updater/worker_threads.h"
#include "menu/native_menu.h"
#include "notices_fixture.h"
#include "preferences/preferences_file.h"

namespace corvanta::app {
namespace {

using namespace notices_testing;
using namespace std::chrono_literals;
using handlers::updater::handle_updater_message;
namespace st = update_status;

std::string describe(const UpdateStatus& status) {
    return std::visit(
        [](const auto& s) -> std::string {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, st::Idle>)
                return "Idle";
            else if constexpr (std::is_same_v<S, st::Checking>)
                return "Checking";
            else if constexpr (std::is_same_v<S, st::UpToDate>)
                return "UpToDate";
            else if constexpr (std::is_same_v<S, st::Available>)
                return fmt::format("Available {} notes={}", s.version, s.release_notes.value_or("-"));
            else if constexpr (std::is_same_v<S, st::Downloading>)
                return fmt::format("Downloading {}", s.percent);
            else if constexpr (std::is_same_v<S, st::Ready>)
                return "Ready " + s.version;
            else
                return "Error " + s.message;
        },
        status);
}

// The first message of the run starts the silent check.
void boot(AppState& s) {
    menu::reset_menu_slots_for_test();
    s.preferences.last_seen_version = std::string(kAppVersion);
    update_dispatch(s, Message::Noop{});
    menu::reset_menu_slots_for_test();
}

// Waits for the worker threads, then runs the poll the timer would send.
void settle(AppState& s) {
    EXPECT_EQ(updater::join_workers(5000ms).still_running, 0u);
    handle_updater_message(s, UpdaterMessage::Poll{});
}

updater::ReleaseDescriptor release(std::string version, std::string notes = {}) {
    return {std::move(version), std::move(notes), "opaque"};
}

TEST(Updater, CheckResultsByWhoAsked) {
    struct Case {
        const char* name;
        Result<std::optional<updater::ReleaseDescriptor>> found;
        bool user;
        std::string status;
        bool dialog;
    };
    const Case cases[] = {
        {"silent, nothing found", std::optional<updater::ReleaseDescriptor>{}, false, "UpToDate", false},
        {"user, nothing found", std::optional<updater::ReleaseDescriptor>{}, true, "UpToDate", true},
        {"silent, found", std::optional(release("1.8.0", "Faster export")), false, "Available 1.8.0 notes=Faster export", true},
        {"user, found without notes", std::optional(release("1.8.0")), true, "Available 1.8.0 notes=-", true},
        {"silent, offline", fail("offline"), false, "Error Update check failed: offline", false},
        {"user, offline", fail("offline"), true, "Error Update check failed: offline", true},
    };
    for (const auto& c : cases) {
        AppState s = fresh_state();
        auto manager = std::make_shared<FakeUpdateManager>();
        manager->check_result = c.found;
        install_updater(s, manager);
        if (c.user)
            handle_updater_message(s, UpdaterMessage::CheckForUpdates{});
        else
            boot(s);
        EXPECT_EQ(describe(s.shell.update_status), "Checking") << c.name;
        EXPECT_EQ(s.shell.show_update_dialog, c.user) << c.name;
        settle(s);
        EXPECT_EQ(describe(s.shell.update_status), c.status) << c.name;
        EXPECT_EQ(s.shell.show_update_dialog, c.dialog) << c.name;
        const bool found = c.found && c.found->has_value();
        EXPECT_EQ(s.shell.updater->pending_release().has_value(), found) << c.name;
    }
}

TEST(Updater, RefusalsWithoutAManager) {
    AppState s = fresh_state();
    install_updater(s, nullptr);
    handle_updater_message(s, UpdaterMessage::CheckForUpdates{});
    EXPECT_EQ(describe(s.shell.update_status), "Error Updates not available in development mode");
    EXPECT_TRUE(s.shell.show_update_dialog);

    // The program's own updater on this platform: the start-up check never runs.
    AppState booted = fresh_state();
    ASSERT_TRUE(booted.shell.updater);
    EXPECT_FALSE(booted.shell.updater->has_update_manager());
    boot(booted);
    EXPECT_EQ(describe(booted.shell.update_status), "Idle");
    EXPECT_FALSE(booted.shell.show_update_dialog);

    AppState none = fresh_state();
    none.shell.updater.reset();
    handle_updater_message(none, UpdaterMessage::CheckForUpdates{});
    EXPECT_EQ(describe(none.shell.update_status), "Error Updates not available");
}

TEST(Updater, WithoutAManagerEveryRequestIsRefusedOnTheChannelAndNoThreadStarts) {
    (void)updater::join_workers(5000ms);
    auto events = std::make_shared<updater::EventChannel>();
    updater::Updater u(events);
    u.start_check();
    u.start_check();
    u.set_pending_release(release("1.8.0"));
    u.start_download();
    u.apply_update_and_restart();
    EXPECT_EQ(updater::join_workers(100ms).joined, 0u);
    std::vector<std::string> texts;
    while (auto e = events->try_recv()) {
        auto* failed = std::get_if<updater::event::Failed>(&*e);
        texts.push_back(failed ? failed->message : "other");
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Updates not available in development mode",
                                               "Updates not available in development mode", "Updates not available"}));
}

TEST(Updater, DownloadWithoutAFoundReleaseIsRefused) {
    AppState s = fresh_state();
    install_updater(s, std::make_shared<FakeUpdateManager>());
    handle_updater_message(s, UpdaterMessage::CheckForUpdates{});
    settle(s);
    handle_updater_message(s, UpdaterMessage::DownloadUpdate{});
    EXPECT_EQ(describe(s.shell.update_status), "Downloading 0");
    settle(s);
    EXPECT_EQ(describe(s.shell.update_status), "Error No update available to download");
    EXPECT_TRUE(s.shell.show_update_dialog);
}

TEST(Updater, DownloadReportsClampedProgressThenReady) {
    AppState s = fresh_state();
    auto manager = std::make_shared<FakeUpdateManager>();
    manager->check_result = std::optional(release("1.8.0"));
    manager->progress = {-3, 40, 250};
    install_updater(s, manager);
    boot(s);
    settle(s);
    handle_updater_message(s, UpdaterMessage::DownloadUpdate{});
    ASSERT_EQ(updater::join_workers(5000ms).still_running, 0u);

    // Every progress value arrives before the end of the download, in order.
    std::vector<std::string> seen;
    while (auto e = s.shell.updater_events->try_recv()) {
        if (auto* p = std::get_if<updater::event::DownloadProgress>(&*e))
            seen.push_back(std::to_string(p->percent));
        else if (auto* d = std::get_if<updater::event::Downloaded>(&*e))
            seen.push_back("downloaded " + d->version);
        else
            seen.push_back("other");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "40", "100", "downloaded 1.8.0"}));

    s.shell.updater_events->try_send(updater::event::DownloadProgress{40});
    handle_updater_message(s, UpdaterMessage::Poll{});
    EXPECT_EQ(describe(s.shell.update_status), "Downloading 40");
    s.shell.updater_events->try_send(updater::event::Downloaded{"1.8.0"});
    handle_updater_message(s, UpdaterMessage::Poll{});
    EXPECT_EQ(describe(s.shell.update_status), "Ready 1.8.0");
}

TEST(Updater, DownloadFailureAndApplyFailureShowTheirTexts) {
    AppState s = fresh_state();
    auto manager = std::make_shared<FakeUpdateManager>();
    manager->check_result = std::optional(release("1.8.0"));
    manager->download_result = fail("disk full");
    manager->apply_result = fail("signature mismatch");
    install_updater(s, manager);
    handle_updater_message(s, UpdaterMessage::CheckForUpdates{});
    settle(s);
    handle_updater_message(s, UpdaterMessage::DownloadUpdate{});
    settle(s);
    EXPECT_EQ(describe(s.shell.update_status), "Error Download failed: disk full");

    handle_updater_message(s, UpdaterMessage::RestartToUpdate{});
    EXPECT_EQ(manager->applied, std::vector<std::string>{"1.8.0"});
    EXPECT_EQ(describe(s.shell.update_status), "Error Failed to apply update: signature mismatch");
}

TEST(Updater, RestartWithoutAReleaseDoesNothing) {
    AppState s = fresh_state();
    auto manager = std::make_shared<FakeUpdateManager>();
    install_updater(s, manager);
    s.shell.update_status = st::UpToDate{};
    handle_updater_message(s, UpdaterMessage::RestartToUpdate{});
    EXPECT_TRUE(manager->applied.empty());
    EXPECT_EQ(describe(s.shell.update_status), "UpToDate");
}

TEST(Updater, EventsOfTwoChecksApplyInArrivalOrderAndClosingKeepsTheStatus) {
    AppState s = fresh_state();
    auto manager = std::make_shared<FakeUpdateManager>();
    install_updater(s, manager);
    handle_updater_message(s, UpdaterMessage::CheckForUpdates{});
    ASSERT_EQ(updater::join_workers(5000ms).still_running, 0u);
    manager->check_result = std::optional(release("1.9.0"));
    handle_updater_message(s, UpdaterMessage::CheckForUpdates{});
    settle(s);  // UpToDate, then Available
    EXPECT_EQ(describe(s.shell.update_status), "Available 1.9.0 notes=-");

    handle_updater_message(s, UpdaterMessage::DismissUpdateDialog{});
    EXPECT_FALSE(s.shell.show_update_dialog);
    EXPECT_EQ(describe(s.shell.update_status), "Available 1.9.0 notes=-");
}

TEST(Updater, ThePollTimerRunsOnlyWhileTheUpdaterWorks) {
    const std::pair<UpdateStatus, bool> cases[] = {
        {st::Idle{}, false},        {st::Checking{}, true},  {st::UpToDate{}, false}, {st::Available{"1", {}}, false},
        {st::Downloading{3}, true}, {st::Ready{"1"}, false}, {st::Error{"x"}, false},
    };
    for (const auto& [status, busy] : cases) EXPECT_EQ(updater_busy(status), busy) << describe(status);
}

TEST(Updater, HelpMenuItems) {
    AppState s = fresh_state();  // the program's own updater: no manager on this platform
    // The items act once the first message has installed the menu, as in the running program.
    (void)update_dispatch(s, Message::MenuEvent{"help.check_for_updates"});
    EXPECT_TRUE(s.shell.show_update_dialog);
    EXPECT_TRUE(s.shell.update_check_user_initiated);
    EXPECT_EQ(describe(s.shell.update_status), "Error Updates not available in development mode");

    s.shell.show_whats_new = false;
    (void)update_dispatch(s, Message::MenuEvent{"help.whats_new"});
    EXPECT_TRUE(s.shell.show_whats_new);
    EXPECT_EQ(s.shell.whats_new_version, std::optional<std::string>("1.7.12"));
}

TEST(UpdaterThreads, ShutdownLeavesAWorkerThatOutlivesTheLimit) {
    std::latch release_worker(1);
    std::atomic<bool> finished = false;
    updater::spawn_worker([&] {
        release_worker.wait();
        finished = true;
    });
    const auto first = updater::join_workers(50ms);
    EXPECT_EQ(first.still_running, 1u);
    EXPECT_EQ(first.joined, 0u);
    release_worker.count_down();
    for (int i = 0; i < 200 && !finished; ++i) std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(finished);

    updater::spawn_worker([] {});
    const auto second = updater::join_workers(5000ms);
    EXPECT_EQ(second.still_running, 0u);
    EXPECT_EQ(second.joined, 1u);
}

TEST(WhatsNewBookkeeping, DismissRecordsTheVersionAndTheNextStartShowsNothing) {
    AppState s = fresh_state();
    s.shell.show_whats_new = true;
    s.shell.whats_new_version = "1.7.12";
    s.preferences.last_seen_version = "1.7.11";
    for (int i = 0; i < 2; ++i) {
        handle_updater_message(s, UpdaterMessage::DismissWhatsNew{});
        EXPECT_FALSE(s.shell.show_whats_new);
        auto reread = preferences::load_preferences();
        ASSERT_TRUE(reread);
        EXPECT_EQ(reread->last_seen_version, "1.7.12");
    }

    AppState next = fresh_state(*preferences::load_preferences());
    boot(next);
    EXPECT_FALSE(next.shell.show_whats_new);

    // Without a version the running build's is recorded.
    s.shell.whats_new_version.reset();
    s.preferences.last_seen_version = "1.0.0";
    handle_updater_message(s, UpdaterMessage::DismissWhatsNew{});
    EXPECT_EQ(s.preferences.last_seen_version, "1.7.12");
}

TEST(WhatsNewBookkeeping, OnlyAnHttpsChangelogAddressIsOpened) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://corvanta.example/changelog", "https://corvanta.example/changelog"},
        {"", nullptr},
        {"http://corvanta.example/changelog", nullptr},
        {"file:///etc/passwd", nullptr},
        {"-https://x", nullptr},
        {"https://x\" --new-window", nullptr},
    };
    for (const auto& [address, opened] : cases) {
        AppState s = fresh_state();
        s.shell.show_whats_new = true;
        s.shell.changelog_address = address;
        Task t = handle_updater_message(s, UpdaterMessage::OpenChangelog{});
        EXPECT_TRUE(s.shell.show_whats_new) << address;
        if (!opened) {
            EXPECT_TRUE(t.is_none()) << address;
            continue;
        }
        ASSERT_EQ(t.actions().size(), 1u) << address;
        EXPECT_EQ(t.actions()[0].kind, ui::detail::TaskAction::Kind::OpenUrl);
        EXPECT_EQ(t.actions()[0].text, opened);
    }
}

}  // namespace
}  // namespace corvanta::app

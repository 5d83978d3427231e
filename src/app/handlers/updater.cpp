/*
 * Turns updater messages and channel events into the shell's update status, its dialog flag and,
 * for the changelog, a task. A check or download sets a first status and starts the updater;
 * poll_updater later drains the channel and apply_event writes what came of it into the shell.
 * Dismissing the what's-new notice is the one path that also touches the preferences.
 */
#include "app/handlers/updater.h"

#include <vector>

#include "app/handlers/exhaustive.h"
#include "app/handlers/legal.h"
#include "app/state/app_shell_state.h"
#include "app/update.h"
#include "core/log.h"
#include "preferences/preferences_file.h"

namespace corvanta::app::handlers::updater {

namespace {

constexpr std::string_view kTarget = "corvanta::app::handlers::updater";

namespace ev = app::updater::event;
namespace st = update_status;

// Moves the payload out of the event, so an event can be applied only once. Progress leaves the
// dialog flag alone: a dialog closed during the download stays closed until a later event, such as
// Downloaded, opens it.
void apply_event(AppShellState& shell, app::updater::UpdaterEvent& event) {
    std::visit(
        [&](auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, ev::UpToDate>) {
                shell.update_status = st::UpToDate{};
                // A check the user did not start ends without a dialog here, and failures follow
                // the same rule; an available or downloaded update opens it either way.
                if (shell.update_check_user_initiated) shell.show_update_dialog = true;
            } else if constexpr (std::is_same_v<E, ev::Available>) {
                shell.update_status = st::Available{std::move(e.version), std::move(e.release_notes)};
                shell.show_update_dialog = true;
            } else if constexpr (std::is_same_v<E, ev::UpdateFound>) {
                if (shell.updater) shell.updater->set_pending_release(std::move(e.release));
            } else if constexpr (std::is_same_v<E, ev::DownloadProgress>) {
                shell.update_status = st::Downloading{e.percent};
            } else if constexpr (std::is_same_v<E, ev::Downloaded>) {
                shell.update_status = st::Ready{std::move(e.version)};
                shell.show_update_dialog = true;
            } else if constexpr (std::is_same_v<E, ev::Failed>) {
                shell.update_status = st::Error{std::move(e.message)};
                if (shell.update_check_user_initiated) shell.show_update_dialog = true;
            }
        },
        event);
}

void dismiss_whats_new(AppState& state) {
    state.shell.show_whats_new = false;
    // Without a what's-new version the running version counts as seen. The value changes in memory
    // first, so a failed save is only logged.
    state.preferences.last_seen_version = state.shell.whats_new_version.value_or(std::string(kAppVersion));
    if (auto saved = preferences::save_preferences(state.preferences); !saved)
        log::debug(kTarget, "could not record the version seen: {}", saved.error().display());
}

Task open_changelog(const AppShellState& shell) {
    // Only a configured https address goes to the browser.
    if (shell.changelog_address.starts_with("https://"))
        if (auto url = legal::legal_page_address(shell.changelog_address)) return Task::open_url(*url);
    log::debug(kTarget, "no https changelog address is set; nothing opened");
    return Task::none();
}

}  // namespace

void check_for_updates(AppShellState& shell) {
    // Must be set before the check starts: apply_event reads it to decide whether an up-to-date or
    // failed result is shown.
    shell.update_check_user_initiated = true;
    shell.update_status = st::Checking{};
    shell.show_update_dialog = true;
    // The dialog is already open, so each early return replaces Checking with an error the user
    // sees; otherwise it would show Checking with no check running.
    if (!shell.updater) {
        shell.update_status = st::Error{"Updates not available"};
        return;
    }
    if (!shell.updater->has_update_manager()) {
        shell.update_status = st::Error{"Updates not available in development mode"};
        return;
    }
    shell.updater->start_check();
}

void poll_updater(AppShellState& shell) {
    if (!shell.updater_events) return;
    // The channel is emptied before the first event is applied, so events arriving meanwhile wait
    // for the next poll.
    std::vector<app::updater::UpdaterEvent> events;
    while (auto e = shell.updater_events->try_recv()) events.push_back(std::move(*e));
    for (auto& e : events) apply_event(shell, e);
}

// Whole state: the shell's updater and, for the version seen, the preferences.
Task handle_updater_message(AppState& state, UpdaterMessage message) {
    using U = UpdaterMessage;
    return visit(
        [&](const auto& m) -> Task {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, U::CheckForUpdates>) {
                check_for_updates(state.shell);
            } else if constexpr (std::is_same_v<T, U::DownloadUpdate>) {
                state.shell.update_status = st::Downloading{0};
                if (state.shell.updater) state.shell.updater->start_download();
            } else if constexpr (std::is_same_v<T, U::RestartToUpdate>) {
                // A failed apply reports on the channel; no poll runs in the Ready state, so drain now.
                if (state.shell.updater) {
                    state.shell.updater->apply_update_and_restart();
                    poll_updater(state.shell);
                }
            } else if constexpr (std::is_same_v<T, U::DismissUpdateDialog>) {
                state.shell.show_update_dialog = false;
            } else if constexpr (std::is_same_v<T, U::Poll>) {
                poll_updater(state.shell);
            } else if constexpr (std::is_same_v<T, U::DismissWhatsNew>) {
                dismiss_whats_new(state);
            } else if constexpr (std::is_same_v<T, U::OpenChangelog>) {
                return open_changelog(state.shell);
            } else {
                // The condition depends on T, so the build fails only when a message type without
                // an arm reaches this branch.
                static_assert(kNoArmFor<T>, "every updater message needs its arm");
            }
            return Task::none();
        },
        message);
}

}  // namespace corvanta::app::handlers::updater

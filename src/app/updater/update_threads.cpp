/*
 * Runs update checks and downloads on worker threads and reports how they went as events on the
 * updater channel. A start call answers Failed at once when it lacks a manager or a release;
 * otherwise it gives the worker its own copies, so the thread never touches the Updater. A check
 * does not store what it finds: the release travels in UpdateFound, and set_pending_release must
 * have been called before a download or an apply can use it.
 */
#include "app/updater/update_threads.h"

#include <system_error>
#include <thread>

#include "app/updater/progress_forwarder.h"
#include "app/updater/worker_threads.h"
#include "core/panic.h"

namespace corvanta::app::updater {

void check_thread(std::shared_ptr<UpdateManager> manager, EventSender events) {
    auto found = manager->check_for_updates();
    if (!found) {
        (void)events->try_send(event::Failed{"Update check failed: " + found.error().message});
        return;
    }
    if (!*found) {
        (void)events->try_send(event::UpToDate{});
        return;
    }
    // Two layers come off here: the Result, known to hold a value, then the optional, known to
    // hold a release.
    const ReleaseDescriptor& release = **found;
    std::optional<std::string> notes;
    if (!release.notes.empty()) notes = release.notes;
    (void)events->try_send(event::Available{release.version, std::move(notes)});
    (void)events->try_send(event::UpdateFound{release});
}

void download_thread(ReleaseDescriptor release, std::shared_ptr<UpdateManager> manager, EventSender events) {
    auto progress = std::make_shared<ProgressChannel>();
    // The forwarder ends when the progress channel closes below; it is joined before this returns
    // so no progress can arrive after Downloaded.
    std::jthread forwarder;
    try {
        forwarder = std::jthread(forward_download_progress, progress, events);
    } catch (const std::system_error&) {
        panic("failed to spawn thread");
    }
    auto result = manager->download(release, progress);
    // Closes after a failed download too: the forwarder loops until the channel closes, so joining
    // first would wait forever.
    progress->close();
    forwarder.join();
    if (result)
        (void)events->try_send(event::Downloaded{release.version});
    else
        (void)events->try_send(event::Failed{"Download failed: " + result.error().message});
}

void Updater::start_check() {
    if (!manager_) {
        (void)sender_->try_send(event::Failed{"Updates not available in development mode"});
        return;
    }
    spawn_worker([manager = manager_, events = sender_] { check_thread(manager, events); });
}

void Updater::start_download() {
    if (!manager_) {
        (void)sender_->try_send(event::Failed{"Updates not available"});
        return;
    }
    if (!pending_) {
        (void)sender_->try_send(event::Failed{"No update available to download"});
        return;
    }
    // The release is copied, so a later set_pending_release does not change a download under way.
    spawn_worker([release = *pending_, manager = manager_, events = sender_] { download_thread(release, manager, events); });
}

// Works on the caller's thread, unlike the two starts, and blocks it while the manager applies the
// release.
void Updater::apply_update_and_restart() {
    if (!manager_ || !pending_) return;
    if (auto applied = manager_->apply_and_restart(*pending_); !applied)
        (void)sender_->try_send(event::Failed{"Failed to apply update: " + applied.error().message});
}

}  // namespace corvanta::app::updater

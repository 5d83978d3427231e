#pragma once
// The application updater: the release found last, the sending end of the updater channel and
// the update manager (absent here: no installed-copy manager exists on this platform, so every
// check ends in development mode). Checks and downloads run on registered worker threads.
#include <memory>
#include <optional>

#include "app/updater/update_manager.h"
#include "app/updater/update_status.h"
#include "core/channel.h"

namespace corvanta::app::updater {

using EventChannel = Channel<UpdaterEvent>;
using EventSender = std::shared_ptr<EventChannel>;

class Updater {
public:
    explicit Updater(EventSender sender, std::shared_ptr<UpdateManager> manager = nullptr)
        : sender_(std::move(sender)), manager_(std::move(manager)) {}

    [[nodiscard]] bool has_update_manager() const { return manager_ != nullptr; }

    // Starts a check thread; without a manager sends Failed at once.
    void start_check();
    // Starts a download thread for the release found last; refusals arrive as Failed.
    void start_download();
    // Applies the release found last and restarts; a failure arrives as Failed "Failed to apply
    // update: ...". Nothing at all without a manager or release.
    void apply_update_and_restart();

    void set_pending_release(ReleaseDescriptor release) { pending_ = std::move(release); }
    [[nodiscard]] const std::optional<ReleaseDescriptor>& pending_release() const { return pending_; }

private:
    EventSender sender_;
    std::shared_ptr<UpdateManager> manager_;
    std::optional<ReleaseDescriptor> pending_;
};

}  // namespace corvanta::app::updater

#pragma once
// The application updater. There is no installer framework on this platform, so it never has an
// update manager: checks are not started and its poll never runs.
#include <cstdint>
#include <memory>

#include "core/channel.h"
#include "app/pending_types.h"

namespace corvanta::app::updater {

struct UpdaterStatus {
    UpdateStatus status = UpdateStatus::Idle;
    std::uint8_t percent = 0;  // Downloading: 0..100
};

using StatusSender = std::shared_ptr<Channel<UpdaterStatus>>;

class Updater {
public:
    explicit Updater(StatusSender sender) : sender_(std::move(sender)) {}
    bool has_update_manager() const { return false; }
    void start_check() {}

private:
    StatusSender sender_;
};

}  // namespace corvanta::app::updater

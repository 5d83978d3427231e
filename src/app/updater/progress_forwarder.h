#pragma once
// Moves an update download's progress from its blocking channel to the updater's status channel,
// which the UI drains on its 100 ms poll.
#include <cstdint>
#include <memory>

#include "app/updater/updater.h"
#include "core/channel.h"

namespace corvanta::app::updater {

using ProgressReceiver = std::shared_ptr<Channel<std::int16_t>>;

// Thread body: forwards each percentage, clamped to 0..100, as a Downloading status until the
// download closes the progress channel. A closed status channel only drops the values.
void forward_download_progress(ProgressReceiver progress, StatusSender status);

}  // namespace corvanta::app::updater

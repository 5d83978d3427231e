#pragma once
// Moves an update download's progress from its private channel to the updater channel, which the
// UI drains on its 100 ms poll.
#include <memory>

#include "app/updater/update_manager.h"
#include "app/updater/updater.h"

namespace corvanta::app::updater {

using ProgressReceiver = std::shared_ptr<ProgressChannel>;

// Thread body: forwards each percentage, clamped to 0..100, as DownloadProgress until the
// download closes the progress channel. A closed updater channel only drops the values.
void forward_download_progress(ProgressReceiver progress, EventSender events);

}  // namespace corvanta::app::updater

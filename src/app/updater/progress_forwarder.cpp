#include "app/updater/progress_forwarder.h"

#include <algorithm>

namespace corvanta::app::updater {

void forward_download_progress(ProgressReceiver progress, StatusSender status) {
    while (auto value = progress->recv()) {
        const auto percent = static_cast<std::uint8_t>(std::clamp<std::int16_t>(*value, 0, 100));
        // The UI may be gone; the download must go on regardless.
        (void)status->try_send(UpdaterStatus{UpdateStatus::Downloading, percent});
    }
}

}  // namespace corvanta::app::updater

#include "app/updater/progress_forwarder.h"

#include <algorithm>

namespace corvanta::app::updater {

void forward_download_progress(ProgressReceiver progress, EventSender events) {
    while (auto value = progress->recv()) {
        const auto percent = static_cast<std::uint8_t>(std::clamp<std::int32_t>(*value, 0, 100));
        // The UI may be gone; the download must go on regardless.
        (void)events->try_send(event::DownloadProgress{percent});
    }
}

}  // namespace corvanta::app::updater

#pragma once
// The installed-copy update manager behind one small interface: it checks the release feed,
// downloads a release and applies it with a restart. This platform has none (the updater runs in
// development mode); tests put a fake here. A real one must fetch over HTTPS only and check a
// signature against a pinned key before applying.
#include <cstdint>
#include <memory>
#include <optional>

#include "app/updater/update_status.h"
#include "core/channel.h"
#include "core/result.h"

namespace corvanta::app::updater {

// Integer percentages of a download as the library reports them (not clamped).
using ProgressChannel = Channel<std::int32_t>;

class UpdateManager {
public:
    virtual ~UpdateManager() = default;
    // A release newer than this build, nothing when there is none (or the feed is empty), or the error.
    virtual Result<std::optional<ReleaseDescriptor>> check_for_updates() = 0;
    // Blocks until the release is downloaded; reports percentages on `progress` when given.
    virtual Status download(const ReleaseDescriptor& release, std::shared_ptr<ProgressChannel> progress) = 0;
    // Does not return on success: the program is replaced.
    virtual Status apply_and_restart(const ReleaseDescriptor& release) = 0;
};

}  // namespace corvanta::app::updater

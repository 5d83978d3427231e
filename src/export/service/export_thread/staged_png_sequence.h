#pragma once
// A PNG sequence written in a folder of its own inside its target and moved in once whole: a
// sequence replacing an earlier one leaves the old frames in place until every new frame is
// written, and a cancelled or failed export leaves the folder as it found it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/file_descriptor.h"
#include "export/export_error.h"

namespace corvanta::export_::service::export_thread::overlay {

class StagedPngSequence {
public:
    // Makes the target folder (and the folders above it) when missing, as open as `file_mode` with
    // the right to list it where the frames may be read, and the staging folder inside it. A
    // staging folder another export still writes is refused; one left by an export that was
    // killed is cleared first.
    [[nodiscard]] static ExportOutcome<std::unique_ptr<StagedPngSequence>> create(const std::filesystem::path& target,
                                                                                  std::optional<unsigned> file_mode);
    // Without a commit: the frames written go with the staging folder, and the target too when
    // this export made it and nothing else is in it.
    ~StagedPngSequence();
    StagedPngSequence(const StagedPngSequence&) = delete;
    StagedPngSequence& operator=(const StagedPngSequence&) = delete;

    // Where the frames are written.
    [[nodiscard]] const std::filesystem::path& folder() const { return staging_; }

    // Moves the `count` frames (named with `pad` digits) into the target, each over an earlier
    // frame of its name, then removes the earlier sequence's other frames. Files that are not
    // frames stay. Nothing is moved when a folder stands at a frame's name.
    [[nodiscard]] ExportResult commit(std::uint64_t count, std::uint32_t pad);

private:
    StagedPngSequence(std::filesystem::path target, bool made_target);

    std::filesystem::path target_;
    std::filesystem::path staging_;
    bool made_target_ = false;
    bool committed_ = false;
    FileDescriptor lock_;  // held while the sequence is written: another export sees it taken
};

}  // namespace corvanta::export_::service::export_thread::overlay

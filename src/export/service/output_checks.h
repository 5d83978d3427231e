#pragma once
// Guards around the output file: the disk-space check before it is created, the temporary file
// an export writes into, its removal after a failure, and the native-encoder header check.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"
#include "export/export_error.h"
#include "platform/files.h"

namespace corvanta::export_::service {

struct DiskInfo {
    std::filesystem::path mount_point;
    std::uint64_t available_bytes = 0;
    std::uint64_t block_bytes = 4096;  // the least a file takes there
};

// Mount points of the running system (/proc/self/mountinfo); empty when unreadable.
[[nodiscard]] std::vector<std::filesystem::path> mount_points();

// The nearest ancestor of `path` (itself first) that is one of `mounts`, compared component by
// component; "/" when none is.
[[nodiscard]] std::filesystem::path volume_of(const std::filesystem::path& path, std::span<const std::filesystem::path> mounts);

// The disk holding `path` with its free bytes, or nothing when it cannot be measured.
[[nodiscard]] std::optional<DiskInfo> output_disk(const std::filesystem::path& path);

// Fails with InsufficientDiskSpace when the volume of `output` has fewer than `required` bytes
// available. A path on no known disk passes.
ExportResult check_disk_space(const std::filesystem::path& output, std::uint64_t required);
// The same against a given disk list.
ExportResult check_disk_space(const std::filesystem::path& output, std::uint64_t required, std::span<const DiskInfo> disks);

// Fails with OutputFile when the folder that receives `output` cannot be written (a read-only
// disk, a folder without write access): a probe file is made there and removed again. A PNG
// sequence (`folder_output`) is written into `output` itself when it exists, else beside it.
ExportResult check_output_writable(const std::filesystem::path& output, bool folder_output);

// What an export has written against the space its disk had when it began: the bytes written so
// far and the frames still to come at the rate of those written must fit. The rate is the least of
// the whole so far and of each of the last two twentieths of the frames (at least 30 frames each):
// a few heavy first frames decide nothing, and an export that cannot fit is refused a tenth of the
// way in. Before that only what was written must fit. A form whose size cannot be told before its
// frames are drawn is checked this way from its first frame, before the disk fills.
class SpaceProjection {
public:
    // `disk` nothing: the space could not be measured, and every frame fits.
    SpaceProjection(std::optional<DiskInfo> disk, std::uint64_t total_frames, bool file_per_frame);
    // One frame of `bytes` more (a file of its own with `file_per_frame`); InsufficientDiskSpace
    // once the projected total passes the space.
    ExportResult add_frame(std::uint64_t bytes);
    // All that is written after `frames` frames (one growing file).
    ExportResult written(std::uint64_t bytes, std::uint64_t frames);
    // The total the frames so far project, in bytes (what is written, while the rate is unknown).
    [[nodiscard]] std::uint64_t projected_bytes() const;

private:
    ExportResult check();
    std::optional<DiskInfo> disk_;
    std::uint64_t total_frames_ = 0;
    bool file_per_frame_ = false;
    std::uint64_t frames_ = 0;
    std::uint64_t bytes_ = 0;
    // Where the window under way began, and the rates (bytes a frame) of the last two windows.
    std::uint64_t mark_frames_ = 0, mark_bytes_ = 0;
    std::optional<double> last_rate_, rate_before_;
};

// The temporary file beside `target` that an export writes; it is renamed over the target only
// once the file is complete, so a file the user chose to overwrite survives a failed export.
[[nodiscard]] std::filesystem::path partial_output_path(const std::filesystem::path& target);

// Deletes a regular file at `path` (never a folder; a symbolic link itself, not its target).
// Every error is ignored.
void remove_partial_output(const std::filesystem::path& path);

// Makes the temporary at `write_path` (partial_output_path of the target) for this export, as open
// as the target will be: `mode` (before the umask), or the system's default for a new file when
// none; a leftover there is removed first and a link at the name is never followed. The file is
// locked for as long as the returned descriptor is held, which tells a running export's temporary
// from a killed one's.
[[nodiscard]] Result<platform::OpenFile> create_partial_output(const std::filesystem::path& write_path,
                                                               std::optional<unsigned> mode);

// The temporaries of exports that were killed, in `folder`: regular files named as
// partial_output_path names them that no running export holds and that were last written before
// `started` (the start of the running editor). They are removed; the paths of those removed and of
// those that could not be are returned, so that the log can say where they are.
struct LeftoverOutputs {
    std::vector<std::filesystem::path> removed;
    std::vector<std::filesystem::path> kept;  // could not be removed
};
[[nodiscard]] LeftoverOutputs remove_leftover_partial_outputs(const std::filesystem::path& folder,
                                                              std::chrono::system_clock::time_point started);

// Compares the header the muxer was opened with and the native encoder's header. Returns the
// error text, or nothing when they are byte-identical and non-empty.
[[nodiscard]] std::optional<std::string> check_native_extradata(std::span<const std::uint8_t> primary,
                                                                std::span<const std::uint8_t> native);

}  // namespace corvanta::export_::service

/*
 * Finds the disk under an output path, judges whether an export fits on it, and looks after the
 * temporary file the export writes. output_disk matches the path against the mount table and
 * measures the free space; the result feeds both the check against a known size and
 * SpaceProjection, which extrapolates from the frames written so far. A non-blocking flock links
 * the temporary's creation with the later sweep: a lock that cannot be taken marks a file some
 * export is still writing. The extradata comparison at the end stands apart from the rest.
 */
#include "export/service/output_checks.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>

#include "core/numeric.h"

namespace corvanta::export_::service {

namespace fs = std::filesystem;

namespace {

// Decodes the octal escapes (\040 for a space ...) of a mountinfo path.
std::string unescape_mount_path(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size()) {
            const std::string oct = s.substr(i + 1, 3);
            if (oct.size() == 3 && std::all_of(oct.begin(), oct.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                // "\040" is octal 40, so 32, a space. The step of 3 here and the loop's own step
                // pass over all four characters.
                out.push_back(static_cast<char>(std::stoi(oct, nullptr, 8)));
                i += 3;
                continue;
            }
        }
        // A backslash without three octal digits after it is kept as it stands.
        out.push_back(s[i]);
    }
    return out;
}

// Path without "." / ".." and without a trailing separator, for component-wise comparison.
fs::path normalized(const fs::path& p) {
    fs::path n = p.lexically_normal();
    // "/media/usb/" normalizes with an empty last component, which would make it differ from
    // "/media/usb"; taking the parent drops it. The root has no relative part and stays "/".
    if (n.has_relative_path() && !n.has_filename()) n = n.parent_path();
    return n;
}

// A relative path is resolved against the working directory; if that fails, the path is returned
// unchanged.
fs::path absolute_of(const fs::path& p) {
    std::error_code ec;
    fs::path a = fs::absolute(p, ec);
    return ec ? p : a;
}

}  // namespace

std::vector<fs::path> mount_points() {
    std::vector<fs::path> out;
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, parent, devno, root, mount;
        // The mount point is the fifth field. Splitting at blanks works because blanks inside a
        // path are escaped, so unescaping has to come after the split. Shorter lines are skipped.
        if (fields >> id >> parent >> devno >> root >> mount) out.emplace_back(unescape_mount_path(mount));
    }
    return out;
}

fs::path volume_of(const fs::path& path, std::span<const fs::path> mounts) {
    fs::path current = normalized(absolute_of(path));
    while (true) {
        // Whole paths are compared at every step up, not prefixes: with "/" and "/media/usb"
        // mounted, "/media/usb2/a.mp4" climbs to "/" and is not taken for a file on "/media/usb".
        for (const fs::path& m : mounts)
            if (normalized(m) == current) return current;
        if (!current.has_relative_path()) break;
        current = current.parent_path();
    }
    return "/";
}

std::optional<DiskInfo> output_disk(const fs::path& path) {
    const std::vector<fs::path> mounts = mount_points();
    const fs::path volume = volume_of(path, mounts);
    // volume_of also answers "/" when nothing matched, so the result counts only if it really is
    // in the mount table, for example not when the table could not be read.
    const bool known = std::any_of(mounts.begin(), mounts.end(), [&](const fs::path& m) { return normalized(m) == volume; });
    if (!known) return std::nullopt;
    struct statvfs st {};
    if (::statvfs(volume.c_str(), &st) != 0) return std::nullopt;
    // f_bavail is what an unprivileged user may still take, counted in units of f_frsize. The
    // block size is kept at 1 or more because add_frame divides by it.
    return DiskInfo{volume, static_cast<std::uint64_t>(st.f_bavail) * static_cast<std::uint64_t>(st.f_frsize),
                    std::max<std::uint64_t>(1, st.f_frsize)};
}

ExportResult check_disk_space(const fs::path& output, std::uint64_t required, std::span<const DiskInfo> disks) {
    std::vector<fs::path> mounts;
    mounts.reserve(disks.size());
    for (const DiskInfo& d : disks) mounts.push_back(d.mount_point);
    const fs::path volume = volume_of(output, mounts);
    for (const DiskInfo& d : disks) {
        if (normalized(d.mount_point) != volume) continue;
        // Exactly the required size still passes. The error carries both sizes in units of 1e9
        // bytes.
        if (d.available_bytes < required) {
            return export_fail(ExportError::InsufficientDiskSpace{static_cast<double>(required) / 1e9,
                                                                  static_cast<double>(d.available_bytes) / 1e9});
        }
        return {};
    }
    return {};
}

ExportResult check_disk_space(const fs::path& output, std::uint64_t required) {
    const std::optional<DiskInfo> disk = output_disk(output);
    if (!disk) return {};
    const DiskInfo disks[] = {*disk};
    return check_disk_space(output, required, disks);
}

ExportResult check_output_writable(const fs::path& output, bool folder_output) {
    std::error_code ec;
    // The folder itself is probed only if it already exists; otherwise the probe goes to its
    // parent. A bare file name has an empty parent, which stands for the working directory.
    fs::path folder = folder_output && fs::is_directory(output, ec) ? output : output.parent_path();
    if (folder.empty()) folder = ".";
    // The nearest folder that exists: the export makes the missing ones below it.
    while (!fs::exists(folder, ec) && folder.has_relative_path() && folder.has_parent_path() && folder.parent_path() != folder)
        folder = folder.parent_path();
    // mkstemp replaces the X's in this buffer with the name it chose, so the same string later
    // serves to unlink the probe.
    std::string probe = (folder / ".cvexport-probe-XXXXXX").native();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        // Saved first, since the calls that build the message may change errno.
        const int err = errno;
        return export_fail(
            ExportError::output_file(fmt::format("{} cannot be written: {}", folder.string(), std::strerror(err))));
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

SpaceProjection::SpaceProjection(std::optional<DiskInfo> disk, std::uint64_t total_frames, bool file_per_frame)
    : disk_(std::move(disk)), total_frames_(total_frames), file_per_frame_(file_per_frame) {}

ExportResult SpaceProjection::add_frame(std::uint64_t bytes) {
    if (file_per_frame_ && disk_) {
        // Each file takes whole blocks of the disk.
        const std::uint64_t b = disk_->block_bytes;
        // Rounds up to whole blocks, an empty file counting as one: with 4096-byte blocks, 5000
        // becomes 8192, 4096 stays and 0 becomes 4096.
        bytes = bytes / b * b + (bytes % b != 0 || bytes == 0 ? b : 0);
    }
    ++frames_;
    // Stops at the largest value instead of wrapping to a small total that would seem to fit.
    bytes_ = bytes_ > UINT64_MAX - bytes ? UINT64_MAX : bytes_ + bytes;
    return check();
}

// Replaces the totals rather than adding to them, so the caller passes running counts.
ExportResult SpaceProjection::written(std::uint64_t bytes, std::uint64_t frames) {
    bytes_ = bytes;
    frames_ = frames;
    return check();
}

ExportResult SpaceProjection::check() {
    // 2400 frames give windows of 120, while 300 frames give 30 because 15 would be too few.
    const std::uint64_t window = std::max<std::uint64_t>(30, total_frames_ / 20);
    if (frames_ >= mark_frames_ + window) {
        // The older rate moves back before the new one is stored. After the first window it is
        // still empty, so the projection starts only when the second closes, at frame 240 of 2400.
        rate_before_ = last_rate_;
        // The min turns a total that went down into a rate of 0 instead of a huge unsigned
        // difference.
        last_rate_ = static_cast<double>(bytes_ - std::min(bytes_, mark_bytes_)) / static_cast<double>(frames_ - mark_frames_);
        mark_frames_ = frames_;
        mark_bytes_ = bytes_;
    }
    const std::uint64_t need = projected_bytes();
    if (disk_ && need > disk_->available_bytes)
        return export_fail(ExportError::InsufficientDiskSpace{static_cast<double>(need) / 1e9,
                                                              static_cast<double>(disk_->available_bytes) / 1e9});
    return {};
}

std::uint64_t SpaceProjection::projected_bytes() const {
    if (frames_ == 0 || !last_rate_ || !rate_before_) return bytes_;
    const double average = static_cast<double>(bytes_) / static_cast<double>(frames_);
    // With 240 of 2400 frames done, 180 MB in the first window and 60 MB in the second, the rates
    // are 1.5 and 0.5 MB and the average 1 MB. The least, 0.5 MB, over 2160 frames adds 1080 MB to
    // the 240 written: 1320 MB.
    const double per_frame = std::min({average, *last_rate_, *rate_before_});
    const double left = total_frames_ > frames_ ? static_cast<double>(total_frames_ - frames_) : 0.0;
    return saturating_cast<std::uint64_t>(static_cast<double>(bytes_) + left * per_frame);
}

namespace {

// Used both to name temporaries and to recognise leftovers; files under a former suffix would no
// longer be swept.
constexpr std::string_view kPartialSuffix = ".cvexport.tmp";

// The lock a running export holds on its temporary.
bool lock_held(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK; }

}  // namespace

fs::path partial_output_path(const fs::path& target) {
    fs::path p = target;
    // Appended to the full name, "ride.mp4" becoming "ride.mp4.cvexport.tmp", so the temporary
    // stays in the target's folder.
    p += std::string(kPartialSuffix);
    return p;
}

void remove_partial_output(const fs::path& path) {
    std::error_code ec;
    // Looks at the name itself without following a link, so a link is judged as a link.
    const fs::file_status st = fs::symlink_status(path, ec);
    if (ec) return;
    if (st.type() != fs::file_type::regular && st.type() != fs::file_type::symlink) return;
    fs::remove(path, ec);
}

Result<platform::OpenFile> create_partial_output(const fs::path& write_path, std::optional<unsigned> mode) {
    // A temporary another export still writes (a second editor exporting to the same file) is
    // left to it; one nobody holds is a leftover of an earlier crash.
    if (const int fd = ::open(write_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
        const platform::OpenFile held(fd);
        if (lock_held(fd)) return fail(fmt::format("{} is being written by another export", write_path.string()));
    }
    remove_partial_output(write_path);
    // O_EXCL is there so that a file put at the name after the removal is not opened as ours.
    auto file = platform::open_work_file(write_path, mode.value_or(0666), O_EXCL);
    if (!file) return file;
    if (::flock(file->fd(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        remove_partial_output(write_path);
        return fail(fmt::format("cannot lock {}: {}", write_path.string(), std::strerror(error)));
    }
    return file;
}

LeftoverOutputs remove_leftover_partial_outputs(const fs::path& folder, std::chrono::system_clock::time_point started) {
    LeftoverOutputs out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        if (name.size() <= kPartialSuffix.size() || !name.ends_with(kPartialSuffix)) continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;  // a link, or nothing this user may read
        const platform::OpenFile file(fd);
        struct stat st {
        }, named{};
        // Type and time are read from the open descriptor, so they belong to the very file whose
        // lock is tested.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const auto written =
            std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
        // The time is tested first, so a newer file is never locked here; even a brief lock could
        // make the flock of an export just starting fail.
        if (written >= started || lock_held(fd)) continue;
        // Still the file looked at, not one put at its name since.
        if (::lstat(path.c_str(), &named) != 0 || named.st_ino != st.st_ino || named.st_dev != st.st_dev) continue;
        if (::unlink(path.c_str()) == 0)
            out.removed.push_back(path);
        else
            out.kept.push_back(path);
    }
    return out;
}

std::optional<std::string> check_native_extradata(std::span<const std::uint8_t> primary, std::span<const std::uint8_t> native) {
    // The empty cases come first because two empty headers would compare equal. The comparison
    // below takes both ends, so a header that is only the beginning of the other does not match.
    if (primary.empty()) return "primary h264_nvenc global-header extradata is empty";
    if (native.empty()) return "native D3D h264_nvenc global-header extradata is empty";
    if (std::equal(primary.begin(), primary.end(), native.begin(), native.end())) return std::nullopt;
    return "native D3D h264_nvenc extradata does not match the muxer header";
}

}  // namespace corvanta::export_::service

#include "crash/crash_marker.h"

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/folders.h"

namespace corvanta::crash {
namespace {

namespace fs = std::filesystem;

// This run's marker and the descriptor whose lock says the run is alive; the lock goes with the
// process, however it ends.
struct HeldMarker {
    fs::path path;
    int fd = -1;
    void release() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        path.clear();
    }
    ~HeldMarker() { release(); }
};

HeldMarker& held() {
    static HeldMarker marker;
    return marker;
}

bool is_ours(const fs::path& path) { return held().fd >= 0 && held().path == path; }

// Whether a running editor holds the marker: a lock on it cannot be had.
bool held_by_another(const fs::path& path) {
    if (is_ours(path)) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return busy;
}

bool take_marker(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return false;
    if (is_ours(path) || held_by_another(path)) return false;
    fs::remove(path, ec);
    return true;
}

}  // namespace

std::optional<std::filesystem::path> crash_lock_path() {
    const std::filesystem::path base = platform::local_data_dir();
    if (base.empty()) return std::nullopt;
    return base / "corvanta" / ".crash_lock";
}

bool take_crash_lock(const std::filesystem::path& path) { return take_marker(path); }

void write_crash_lock(const std::filesystem::path& path) {
    // In a folder the user's alone, never reached through a link out of their state folder.
    auto opened = platform::open_private_file(path, platform::local_data_dir());
    if (!opened) return;
    const int fd = opened->release();
    // Locked before it is emptied: a marker another editor holds is left as it is.
    if (!is_ours(path) && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    static constexpr char kRunning[] = "running";
    (void)!::ftruncate(fd, 0);
    (void)!::write(fd, kRunning, sizeof kRunning - 1);
    if (is_ours(path)) {
        ::close(fd);  // the run's own descriptor keeps the lock
        return;
    }
    held().release();
    held().path = path;
    held().fd = fd;
}

void remove_crash_lock(const std::filesystem::path& path) {
    if (is_ours(path)) held().release();
    std::error_code ec;
    fs::remove(path, ec);
}

bool take_crash_lock() {
    const auto p = crash_lock_path();
    if (!p) return false;
    bool crashed = take_marker(*p);
    // The markers of editors that ran beside another one.
    std::error_code ec;
    const std::string own = p->filename().string() + "-";
    for (fs::directory_iterator it(p->parent_path(), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with(own)) crashed |= take_marker(it->path());
    return crashed;
}

void write_crash_lock() {
    const auto p = crash_lock_path();
    if (!p) return;
    if (is_ours(*p) || !held_by_another(*p)) return write_crash_lock(*p);
    write_crash_lock(p->parent_path() / (p->filename().string() + "-" + std::to_string(::getpid())));
}

void remove_crash_lock() {
    if (held().fd >= 0) return remove_crash_lock(fs::path(held().path));
    if (auto p = crash_lock_path(); p && !held_by_another(*p)) remove_crash_lock(*p);
}

bool check_and_set_crash_marker() {
    const bool crashed = take_crash_lock();
    write_crash_lock();
    return crashed;
}

}  // namespace corvanta::crash

#include "crash/crash_marker.h"

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_descriptor.h"
#include "core/regular_file.h"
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

// Whether what is at the path is a regular file (a marker), not followed when it is a link.
bool is_marker_file(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Whether a running editor holds the marker: a lock on it cannot be had. Opened without waiting:
// a pipe at the name would hold the start for ever.
bool held_by_another(const fs::path& path) {
    if (is_ours(path)) return false;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    struct stat st {};
    if (!fd || ::fstat(fd.fd(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return ::flock(fd.fd(), LOCK_EX | LOCK_NB) != 0;
}

bool take_marker(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || is_ours(path)) return false;
    if (!S_ISREG(st.st_mode)) {
        // No marker of ours (a pipe, a link, a folder put at its name): it tells of no crash. Its
        // name goes, so this run's marker can take it; a folder stays.
        note_set_aside(path);
        if (!S_ISDIR(st.st_mode)) ::unlink(path.c_str());
        return false;
    }
    if (held_by_another(path)) return false;
    ::unlink(path.c_str());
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
    if (is_marker_file(path)) ::unlink(path.c_str());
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
    if (is_ours(*p)) return write_crash_lock(*p);
    if (!held_by_another(*p)) {
        write_crash_lock(*p);
        if (is_ours(*p)) return;  // else a folder holds the name: this run keeps a marker of its own
    }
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

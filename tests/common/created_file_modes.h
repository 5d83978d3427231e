#pragma once
// The permission bits every file created in a folder has the moment it appears there, seen by a
// thread woken by inotify: how open a temporary is while it is being written.
#include <atomic>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace corvanta::testing {

class CreatedFileModes {
public:
    explicit CreatedFileModes(const std::filesystem::path& folder) : folder_(folder), fd_(::inotify_init1(IN_CLOEXEC)) {
        if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE);
        watcher_ = std::thread([this] { watch(); });
    }
    ~CreatedFileModes() { stop(); }
    CreatedFileModes(const CreatedFileModes&) = delete;
    CreatedFileModes& operator=(const CreatedFileModes&) = delete;

    // Each file created so far with its permission bits when first seen (those gone before they
    // could be looked at are left out).
    std::vector<std::pair<std::string, unsigned>> stop() {
        stopping_ = true;
        if (watcher_.joinable()) watcher_.join();
        if (fd_ >= 0) ::close(fd_), fd_ = -1;
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    void watch() {
        alignas(inotify_event) char buf[4096];
        while (!stopping_ && fd_ >= 0) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                if (e->len > 0) {
                    struct stat st {};
                    if (::lstat((folder_ / e->name).c_str(), &st) == 0) {
                        std::lock_guard lock(mutex_);
                        seen_.emplace_back(e->name, st.st_mode & 07777);
                    }
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
    }

    std::filesystem::path folder_;
    int fd_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<std::pair<std::string, unsigned>> seen_;  // guarded by mutex_
    std::thread watcher_;
};

}  // namespace corvanta::testing

#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace corvanta::platform {
namespace {
std::atomic<bool> inject_failure{false};
std::atomic<std::uint64_t> temp_counter{0};
constexpr int kTempAttempts = 100;

std::string err_text() { return std::strerror(errno); }
}  // namespace

void test_hooks::fail_next_atomic_write_before_rename() { inject_failure = true; }
std::uint64_t test_hooks::next_atomic_temp_number() { return temp_counter.load(); }

std::filesystem::path atomic_temp_path(const std::filesystem::path& target, std::string_view temp_suffix, std::uint64_t n) {
    auto p = target;
    p += fmt::format("{}.{}.{}", temp_suffix, ::getpid(), n);
    return p;
}

Status atomic_write(const std::filesystem::path& target, std::string_view bytes, std::string_view temp_suffix,
                    unsigned mode, bool sync) {
    // A name of our own; whatever already sits at a name (another run's leftover, a planted link)
    // is neither followed nor removed: the next number is tried.
    std::filesystem::path tmp;
    int fd = -1;
    for (int attempt = 0; attempt < kTempAttempts && fd < 0; ++attempt) {
        tmp = atomic_temp_path(target, temp_suffix, temp_counter.fetch_add(1));
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(fmt::format("Failed to create {}: {}", tmp.string(), err_text()));

    auto abandon = [&](std::string why) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return fail(std::move(why));
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            return abandon(fmt::format("Failed to write {}: {}", tmp.string(), err_text()));
        }
        done += static_cast<std::size_t>(w);
    }
    if (sync && ::fsync(fd) != 0) return abandon(fmt::format("Failed to flush {}: {}", tmp.string(), err_text()));
    if (inject_failure.exchange(false)) return abandon(fmt::format("Failed to replace {}: injected failure", target.string()));
    if (::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return fail(fmt::format("Failed to write {}: {}", tmp.string(), err_text()));
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        auto why = fmt::format("Failed to replace {}: {}", target.string(), err_text());
        ::unlink(tmp.c_str());
        return fail(why);
    }
    if (!sync) return ok();
    // Make the rename itself durable.
    auto dir = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    if (int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return ok();
}

Result<std::uint64_t> free_disk_space(const std::filesystem::path& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    if (ec) p = path;
    while (!p.empty() && !std::filesystem::exists(p, ec)) {
        auto parent = p.parent_path();
        if (parent == p) break;
        p = parent;
    }
    struct statvfs vfs{};
    if (::statvfs(p.c_str(), &vfs) != 0) return fail(fmt::format("Cannot read free space of {}: {}", path.string(), err_text()));
    return static_cast<std::uint64_t>(vfs.f_bavail) * static_cast<std::uint64_t>(vfs.f_frsize);
}

Result<std::string> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(fmt::format("Cannot open {}: {}", path.string(), err_text()));
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return fail(fmt::format("Cannot read {}", path.string()));
    return std::move(ss).str();
}

}  // namespace corvanta::platform

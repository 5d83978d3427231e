/*
 * Replaces files by writing a uniquely named temporary beside them and renaming it into place, and
 * keeps the program's private files and folders closed to other users. A write goes through
 * write_replacing, which creates a TempFile, fills it and calls replace; leaving early at any
 * point lets the destructor remove the temporary. The name of a temporary carries host, process
 * and number, and remove_stale_temporaries reads these back to judge whether its writer can still
 * be running. The private variants first walk the folder chain with make_private_folders and then
 * write or open the file. The number counter, the host name and the test failure switch are shared
 * by the whole process.
 */
#include "platform/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

namespace corvanta::platform {
namespace {
std::atomic<bool> inject_failure{false};
// Shared by the process's threads, so no two attempts get the same number. It starts at 0 in each
// process; the pid in the name separates processes.
std::atomic<std::uint64_t> temp_counter{0};
constexpr int kTempAttempts = 100;

// Reads errno at the time of the call, so nothing that may change errno should come between the
// failure and this.
std::string err_text() { return std::strerror(errno); }
}  // namespace

void test_hooks::fail_next_atomic_write_before_rename() { inject_failure = true; }
std::uint64_t test_hooks::next_atomic_temp_number() { return temp_counter.load(); }

namespace {
std::filesystem::path with_suffix(const std::filesystem::path& target, std::string_view suffix) {
    auto p = target;
    p += std::string(suffix);
    return p;
}

// The host's name as it stands in temporaries' names: letters, digits and '-' only, so it holds
// no dot and no separator.
std::string host_token() {
    char name[256] = {};
    // One byte less than the buffer, which is zeroed, so a truncated name still ends in a null.
    if (::gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
    std::string out;
    // Cut at 64 characters to keep file names short; "my.host" becomes "my_host". temp_owner
    // splits at dots and relies on the host having none.
    for (const char* c = name; *c && out.size() < 64; ++c) {
        const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '-';
        out.push_back(plain ? *c : '_');
    }
    return out.empty() ? std::string("host") : out;
}

// For base "a.json.tmp", host "pc", pid 41 and n 7 this gives "a.json.tmp.pc.41.7". temp_owner
// parses this form, so the two must change together.
std::filesystem::path numbered(const std::filesystem::path& base, std::uint64_t n) {
    auto p = base;
    p += fmt::format(".{}.{}.{}", temp_host_name(), ::getpid(), n);
    return p;
}

// A rename is durable only once the folder holding the entry is flushed. This is best effort: the
// rename has already happened, so a failure here is not reported.
void sync_folder_of(const std::filesystem::path& target) {
    auto dir = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    if (int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

bool all_digits(std::string_view s) {
    // At most 18 digits, which always fit in 64 bits.
    return !s.empty() && s.size() <= 18 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct TempOwner {
    std::string_view host;  // empty in the form of earlier versions, which was always this host's
    long pid = 0;           // 0: the name is not a temporary's
};

// The owner in a name "<base>.<host>.<pid>.<n>" (or "<base>.<pid>.<n>").
TempOwner temp_owner(std::string_view rest) {
    if (rest.empty() || rest.front() != '.') return {};
    rest.remove_prefix(1);
    const auto last = rest.rfind('.');
    if (last == std::string_view::npos || !all_digits(rest.substr(last + 1))) return {};
    rest = rest.substr(0, last);
    const auto dot = rest.rfind('.');
    const std::string_view pid_text = dot == std::string_view::npos ? rest : rest.substr(dot + 1);
    const std::string_view host = dot == std::string_view::npos ? std::string_view() : rest.substr(0, dot);
    // Nine digits stay below the limit of a 32-bit pid_t, so the cast in process_alive cannot
    // change the value.
    if (!all_digits(pid_text) || pid_text.size() > 9) return {};
    if (dot != std::string_view::npos && (host.empty() || host.find('.') != std::string_view::npos)) return {};
    long pid = 0;
    for (const char c : pid_text) pid = pid * 10 + (c - '0');
    return {host, pid};
}

// Signal 0 delivers nothing and only checks that the process exists. EPERM means it does, but
// belongs to another user.
bool process_alive(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }
}  // namespace

std::filesystem::path atomic_temp_path(const std::filesystem::path& target, std::string_view temp_suffix, std::uint64_t n) {
    return numbered(with_suffix(target, temp_suffix), n);
}

tl::expected<TempFile, TempFile::Failure> TempFile::create(const std::filesystem::path& base, unsigned mode,
                                                           const std::filesystem::path& replacing) {
    struct stat target {};
    // False when `replacing` is empty, missing or not a regular file; `mode` applies then.
    const bool keep = !replacing.empty() && ::stat(replacing.c_str(), &target) == 0 && S_ISREG(target.st_mode);
    // Made private, then given the replaced file's owner and mode before its first byte: it is
    // never more open than the file it replaces, not even for a moment.
    const mode_t opened_mode = keep ? 0600 : static_cast<mode_t>(mode);
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        auto path = numbered(base, temp_counter.fetch_add(1));
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, opened_mode);
        if (fd < 0) {
            // Only a taken name is worth another number; a missing folder or a full disk would
            // fail the same way each time.
            if (errno != EEXIST) return tl::unexpected(Failure{Step::Create, errno});
            continue;
        }
        // From here the file has an owner, so the error return below also closes and removes it.
        TempFile file(fd, std::move(path));
        if (keep) {
            // The owner first: a change of owner clears the set-id bits, which the mode gives back.
            if (::fchown(fd, target.st_uid, target.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), target.st_gid);
            if (::fchmod(fd, target.st_mode & 07777) != 0) return tl::unexpected(Failure{Step::Create, errno});
        }
        return file;
    }
    return tl::unexpected(Failure{Step::Create, EEXIST});
}

// The source must end up with no descriptor and an empty path, or its destructor would close and
// unlink the file that now belongs to this object. A moved-from path is not guaranteed to be
// empty, hence the clear.
TempFile::TempFile(TempFile&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
    other.fd_ = -1;
    other.path_.clear();
}

TempFile::~TempFile() { discard(); }

// May run twice: the descriptor and the path are reset once handled. An empty path means there is
// nothing to remove, as after a move or a successful replace.
void TempFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!path_.empty()) ::unlink(path_.c_str());
    path_.clear();
}

tl::expected<void, TempFile::Failure> TempFile::replace(const std::filesystem::path& target, bool sync) {
    // `err` is copied at the call, before discard's close and unlink can overwrite errno.
    auto failed = [&](Step step, int err) {
        discard();
        return tl::unexpected(Failure{step, err});
    };
    // Also met by a second replace, as the first one gave up the descriptor.
    if (fd_ < 0) return failed(Step::Close, EBADF);
    // The content must reach the disk before the rename, or a power cut could leave the new name
    // on an incomplete file.
    if (sync && ::fsync(fd_) != 0) return failed(Step::Flush, errno);
    // Given up before the close, because a descriptor must not be closed again even when close
    // reports an error.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return failed(Step::Close, errno);
    if (::rename(path_.c_str(), target.c_str()) != 0) return failed(Step::Rename, errno);
    path_.clear();  // it is the target now
    if (sync) sync_folder_of(target);
    return {};
}

// `base` is the temporaries' base, such as "a.json.tmp", and not the file being saved: a regular
// file named exactly `base` is removed without asking for an owner. A folder that cannot be listed
// ends the loop, and the count so far is returned.
std::size_t remove_stale_temporaries(const std::filesystem::path& base) {
    const auto folder = base.parent_path().empty() ? std::filesystem::path(".") : base.parent_path();
    const std::string name = base.filename().string();
    const long self = ::getpid();
    const std::string& host = temp_host_name();
    const auto now = std::chrono::system_clock::now();
    std::size_t removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (!entry.starts_with(name)) continue;
        const std::string_view rest = std::string_view(entry).substr(name.size());
        struct stat st {};
        // lstat looks at the entry itself, so a link is skipped and not judged by what it leads
        // to.
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (!rest.empty()) {
            const TempOwner owner = temp_owner(rest);
            // The prefix also matches unrelated names: "a.json.tmpx" leaves "x", which has no
            // owner and stays.
            if (owner.pid == 0) continue;
            if (owner.host.empty() || owner.host == host) {
                if (owner.pid == self || process_alive(owner.pid)) continue;
            } else {
                // Another machine's process cannot be asked; its save is long over after a day.
                const auto changed = std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec);
                // Last changed 23 hours ago it stays, 25 hours ago it goes. A time in the future
                // gives a negative age and keeps the file.
                if (now - changed < kForeignTemporaryAge) continue;
            }
        }
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

const std::string& temp_host_name() {
    // Worked out once, on first use, so temporaries keep matching this process even if the host is
    // renamed while it runs.
    static const std::string host = host_token();
    return host;
}

std::filesystem::path write_destination(const std::filesystem::path& target) {
    std::filesystem::path at = target;
    // As many links as the system follows in one path.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        // A name that does not exist is no link either, so a link to a missing file yields the
        // place where the file will be created.
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(at, ec))) return at;
        auto next = std::filesystem::read_symlink(at, ec);
        if (ec) return at;
        // A relative link counts from the folder of the link, not from the working directory:
        // "/a/b" pointing to "c" leads to "/a/c".
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return at;
}

namespace {

// `dest` is the entry the rename replaces, and the temporary is made beside it because rename
// cannot cross file systems. `target` is the name the caller knows and serves the messages. With
// `keep_mode` the new file takes over the permissions of `dest`.
Status write_replacing(const std::filesystem::path& target, const std::filesystem::path& dest, std::string_view bytes,
                       std::string_view temp_suffix, unsigned mode, bool sync, bool keep_mode) {
    auto tmp = TempFile::create(with_suffix(dest, temp_suffix), mode, keep_mode ? dest : std::filesystem::path());
    if (!tmp) {
        errno = tmp.error().error;
        return fail(fmt::format("Failed to create {}: {}", with_suffix(target, temp_suffix).string(), err_text()));
    }
    std::size_t done = 0;
    // write may take fewer bytes than asked: if 4 of 10 are accepted, the next call offers the
    // remaining 6 from offset 4. A signal that interrupts it before any byte is written only means
    // trying again.
    while (done < bytes.size()) {
        ssize_t w = ::write(tmp->fd(), bytes.data() + done, bytes.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            return fail(fmt::format("Failed to write {}: {}", tmp->path().string(), err_text()));
        }
        done += static_cast<std::size_t>(w);
    }
    // The exchange disarms the switch, so one write fails per request; a write that fails earlier
    // leaves it armed.
    if (inject_failure.exchange(false)) return fail(fmt::format("Failed to replace {}: injected failure", target.string()));
    // Copied now, because a failing replace clears the path the message needs.
    const std::string tmp_name = tmp->path().string();
    if (auto replaced = tmp->replace(dest, sync); !replaced) {
        errno = replaced.error().error;
        switch (replaced.error().step) {
            case TempFile::Step::Flush: return fail(fmt::format("Failed to flush {}: {}", tmp_name, err_text()));
            case TempFile::Step::Rename: return fail(fmt::format("Failed to replace {}: {}", target.string(), err_text()));
            case TempFile::Step::Create:
            case TempFile::Step::Write:
            case TempFile::Step::Close: return fail(fmt::format("Failed to write {}: {}", tmp_name, err_text()));
        }
    }
    return ok();
}

}  // namespace

Status atomic_write(const std::filesystem::path& target, std::string_view bytes, std::string_view temp_suffix, unsigned mode,
                    bool sync) {
    return write_replacing(target, write_destination(target), bytes, temp_suffix, mode, sync, true);
}

Status atomic_write_private(const std::filesystem::path& target, std::string_view bytes, unsigned mode, bool sync) {
    // Passes `target` unresolved: rename replaces the entry itself, so a link there gives way to
    // the file and what it led to is not touched.
    return write_replacing(target, target, bytes, ".tmp", mode, sync, false);
}

// Walks `folder` from the root down. With `within` "/h/u/share" and `folder`
// "/h/u/share/app/logs", "/h" and "/h/u" are only required to exist or be made, "share" is checked
// but keeps its mode, and "app" and "logs" are checked and closed to others. Folders made before a
// failure stay.
Status make_private_folders(const std::filesystem::path& folder, const std::filesystem::path& within) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Without a known folder to keep to, folders are only made: nothing there is known to be ours.
    const bool bounded = within.is_absolute();
    const fs::path home = bounded ? fs::weakly_canonical(within, ec) : fs::path();
    const auto relative_to_home = [&](const fs::path& p) {
        // Compares the paths as written. The result is "." for `within` itself, starts with ".."
        // for what lies above or beside it, and is empty when there is no known folder.
        return bounded ? p.lexically_relative(within.lexically_normal()) : fs::path();
    };
    // Each folder under the known folder is looked at before anything is made in it: a link there
    // that leads elsewhere would have the next folder made where it leads.
    fs::path built;
    for (const auto& part : folder.lexically_normal()) {
        built /= part;
        struct stat st {};
        if (::lstat(built.c_str(), &st) != 0) {
            // Only a missing entry is made; another lstat error, such as a denied search, is
            // reported as it is.
            if (errno != ENOENT || ::mkdir(built.c_str(), 0700) != 0)
                return fail(fmt::format("cannot create {}: {}", built.string(), std::strerror(errno)));
            continue;
        }
        const fs::path rel = relative_to_home(built);
        if (rel.empty() || *rel.begin() == "..") continue;
        const fs::path real = fs::canonical(built, ec);
        if (ec) {
            // A link that leads nowhere: named by where it points.
            std::error_code link_ec;
            const fs::path target = fs::read_symlink(built, link_ec);
            return fail(fmt::format("{} leads to {}, which is not there", built.string(),
                                    link_ec ? std::string("nothing that can be read") : target.string()));
        }
        // Both sides are resolved here, since `within` may itself be reached through a link. If
        // "/h/cfg" leads to "/data/cfg", then "/data/cfg/app" counts as "app" and is accepted. A
        // link that ends elsewhere inside the known folder passes too.
        const auto real_rel = real.lexically_relative(home);
        if (real_rel.empty() || *real_rel.begin() == "..")
            return fail(fmt::format("{} leads to {}, outside {}", built.string(), real.string(), within.string()));
        if (!fs::is_directory(real, ec)) return fail(fmt::format("{} is not a folder", built.string()));
        // A folder of ours below the known folder that others may open; never through a link.
        if (rel != "." && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0 &&
            ::chmod(built.c_str(), 0700) != 0)
            return fail(fmt::format("cannot make {} private: {}", built.string(), std::strerror(errno)));
    }
    return ok();
}

Result<OpenFile> open_work_file(const std::filesystem::path& path, unsigned mode, int flags) {
    // Non-blocking so that a pipe at the name fails at once instead of waiting for a reader.
    OpenFile file(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | flags, static_cast<mode_t>(mode)));
    // A pipe without a reader refuses a writer that will not wait (ENXIO).
    if (!file) return fail(fmt::format("cannot open {}: {}", path.string(), errno == ENXIO ? "not a regular file" : err_text()));
    struct stat st {};
    // Asks the open descriptor and not the name, so the answer is about the very file that will be
    // written.
    if (::fstat(file.fd(), &st) != 0) return fail(fmt::format("cannot open {}: {}", path.string(), err_text()));
    if (!S_ISREG(st.st_mode)) return fail(fmt::format("cannot open {}: not a regular file", path.string()));
    // The flag was only needed for the open; later writes should block as usual.
    if (const int fl = ::fcntl(file.fd(), F_GETFL); fl >= 0) (void)::fcntl(file.fd(), F_SETFL, fl & ~O_NONBLOCK);
    // The bits the file has beyond `mode`: 0644 against 0600 leaves 0044, and taking these away
    // gives 0600. A file owned by someone else keeps its bits.
    const mode_t wider = st.st_mode & 0777 & ~static_cast<mode_t>(mode);
    if (wider != 0 && st.st_uid == ::geteuid() && ::fchmod(file.fd(), st.st_mode & 07777 & ~wider) != 0)
        return fail(fmt::format("cannot make {} private: {}", path.string(), err_text()));
    return file;
}

Status write_private_file(const std::filesystem::path& target, std::string_view bytes, const std::filesystem::path& within,
                          bool sync) {
    // The folders come first, so no byte is written when the chain leads outside `within`.
    if (auto made = make_private_folders(target.parent_path(), within); !made) return made;
    return atomic_write_private(target, bytes, 0600, sync);
}

Result<OpenFile> open_private_file(const std::filesystem::path& path, const std::filesystem::path& within, int flags) {
    if (auto made = make_private_folders(path.parent_path(), within); !made) return tl::unexpected(made.error());
    // A link in the program's own folder is replaced by the file, as a whole write replaces it.
    struct stat st {};
    // ENOENT means the link went away in the meantime, which is just as good. open_work_file does
    // not follow links, so one that appears afterwards makes the open fail.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(path.c_str()) != 0 && errno != ENOENT)
        return fail(fmt::format("cannot replace the link {}: {}", path.string(), err_text()));
    return open_work_file(path, 0600, flags);
}

Result<std::uint64_t> free_disk_space(const std::filesystem::path& path) {
    std::error_code ec;
    // An absolute path lets the climb below end at the root; a bare relative name would run out of
    // parents.
    auto p = std::filesystem::absolute(path, ec);
    if (ec) p = path;
    while (!p.empty() && !std::filesystem::exists(p, ec)) {
        auto parent = p.parent_path();
        // The root is its own parent, and without this the loop would not end there.
        if (parent == p) break;
        p = parent;
    }
    struct statvfs vfs {};
    if (::statvfs(p.c_str(), &vfs) != 0) return fail(fmt::format("Cannot read free space of {}: {}", path.string(), err_text()));
    // f_bavail leaves out the blocks reserved for root and is counted in units of f_frsize: 1000
    // blocks of 4096 bytes are 4096000. Both are widened first so that the product is computed in
    // 64 bits.
    return static_cast<std::uint64_t>(vfs.f_bavail) * static_cast<std::uint64_t>(vfs.f_frsize);
}

Result<std::string> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(fmt::format("Cannot open {}: {}", path.string(), err_text()));
    std::ostringstream ss;
    // An empty file sets the fail bit on `ss`, not on `in`, so it comes back as an empty string
    // and not as an error.
    ss << in.rdbuf();
    if (in.bad()) return fail(fmt::format("Cannot read {}", path.string()));
    return std::move(ss).str();
}

}  // namespace corvanta::platform

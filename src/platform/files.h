#pragma once
// File helpers: atomic replacement of a file's content, free disk space.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "core/file_descriptor.h"
#include "core/result.h"

namespace corvanta::platform {

// Writes `bytes` to a temporary file beside `target` (opened with O_NOFOLLOW | O_EXCL), fsyncs it,
// then renames it over `target`; through a symbolic link, over the file the link leads to. On failure the old content stays and the temporary is removed.
// Every write has a temporary of its own (see atomic_temp_path), so two writers of one target never
// rename each other's half-written file; an existing entry at a temporary's name is left alone.
// `mode` is a new file's permission bits (before the umask); a replaced file keeps its own, and so
// does the temporary from its first byte. `sync` false skips the flushes to disk, for caches whose
// loss after a power cut costs only a miss.
Status atomic_write(const std::filesystem::path& target, std::string_view bytes, std::string_view temp_suffix = ".tmp",
                    unsigned mode = 0644, bool sync = true);

// The program's own private files (caches, the device id): the entry at `target` itself is
// replaced, never a file a planted link leads to, and the new file has exactly `mode`.
Status atomic_write_private(const std::filesystem::path& target, std::string_view bytes, unsigned mode = 0600, bool sync = true);

// The temporary of write number `n` of this process: target + suffix + "." + host + "." + pid +
// "." + n, where host is temp_host_name().
std::filesystem::path atomic_temp_path(const std::filesystem::path& target, std::string_view temp_suffix, std::uint64_t n);

// A new file of this write's own, named `base` + "." + host + "." + pid + "." + n, for writers that fill the
// file themselves (several threads at once, say). Whatever already sits at a name is neither
// followed nor removed: the next number is tried. Dropped before `replace` succeeded, the file
// is closed and removed.
class TempFile {
public:
    enum class Step { Create, Write, Flush, Close, Rename };
    struct Failure {
        Step step = Step::Create;
        int error = 0;  // errno
    };

    // `mode` is the new file's permission bits (before the umask). When `replacing` names a regular
    // file, the temporary instead takes that file's permission bits, and its owner and group as
    // far as this user may give them, before anything is written to it: a save of a private file
    // is private from its first byte, also when it is killed half-way.
    [[nodiscard]] static tl::expected<TempFile, Failure> create(const std::filesystem::path& base, unsigned mode = 0644,
                                                                const std::filesystem::path& replacing = {});
    TempFile(TempFile&& other) noexcept;
    TempFile& operator=(TempFile&&) = delete;
    TempFile(const TempFile&) = delete;
    ~TempFile();

    [[nodiscard]] int fd() const { return fd_; }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

    // Flushes the content to disk (when `sync`), closes the file and renames it over `target`, then
    // flushes the folder entry. On failure the file is gone and the target untouched.
    [[nodiscard]] tl::expected<void, Failure> replace(const std::filesystem::path& target, bool sync = true);

private:
    TempFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    void discard();
    int fd_ = -1;
    std::filesystem::path path_;
};

// Removes the temporaries of `base` (as TempFile names them) that no running writer can own: this
// host's whose process has ended, other hosts' (a project on a shared folder) unchanged for
// kForeignTemporaryAge, and the bare `base` itself (the fixed name earlier versions wrote). Names
// without a host (earlier versions) count as this host's. Only regular files are removed; this
// process's own are left to it. Returns how many went.
inline constexpr std::chrono::hours kForeignTemporaryAge{24};
std::size_t remove_stale_temporaries(const std::filesystem::path& base);

// This host's name as temporaries carry it (letters, digits, '-' and '_').
const std::string& temp_host_name();

// The file a write of `target` replaces: `target`, or where its chain of symbolic links ends (a
// link's own entry is never replaced by a file).
std::filesystem::path write_destination(const std::filesystem::path& target);

// The folders of the program's own files that hold or name the user's work (autosaves, logs,
// preferences, crash reports), `folder` being one of them and `within` the known folder it lies in
// (the data, state or configuration folder): every missing folder is made with mode 0700, and those
// below `within` that this user owns and others may open (made so by earlier versions) are closed
// to them; `within` itself and the folders above it keep their modes. Fails when `folder` is no
// folder, or when it lies outside `within` once its links are followed: a folder of the user's
// work that is a link is not followed out of the user's own folder.
Status make_private_folders(const std::filesystem::path& folder, const std::filesystem::path& within);

// An open file descriptor, closed with its holder. Move-only.
using OpenFile = FileDescriptor;

// Opens for writing a file that holds or names the user's work, in the folder it belongs in
// (make_private_folders for the program's own, the user's chosen one for an export): O_WRONLY |
// O_CREAT and `flags` (O_APPEND, O_TRUNC, O_EXCL). A link at its name is never followed and only a
// regular file is opened. A new file gets `mode` (before the umask); one already there that this
// user owns loses the permission bits `mode` does not give, as earlier versions left their files
// more open.
Result<OpenFile> open_work_file(const std::filesystem::path& path, unsigned mode, int flags = 0);

// The program's own files of the user's work, in folders made private under `within` (see
// make_private_folders) and with mode 0600. A whole file is written beside and renamed over the
// entry at `target` (atomic_write_private); a file kept open (a log, a marker) is opened with
// open_work_file. Either way a link at the file's name is replaced, never followed.
Status write_private_file(const std::filesystem::path& target, std::string_view bytes, const std::filesystem::path& within,
                          bool sync = true);
Result<OpenFile> open_private_file(const std::filesystem::path& path, const std::filesystem::path& within, int flags = 0);

// Bytes available to an unprivileged user on the file system holding `path` (or its nearest existing parent).
Result<std::uint64_t> free_disk_space(const std::filesystem::path& path);

// Reads a whole file.
Result<std::string> read_file(const std::filesystem::path& path);

namespace test_hooks {
// Makes the next atomic_write fail after the temporary is written, before the rename (tests only).
void fail_next_atomic_write_before_rename();
// The number the next temporary will try first.
std::uint64_t next_atomic_temp_number();
}  // namespace test_hooks

}  // namespace corvanta::platform

/*
 * Reads regular files through raw descriptors, either whole into a string or line by line in
 * blocks. Both ways begin with open_regular and hand the descriptor to a guard that closes it on
 * every return. Interrupted reads are repeated; other read errors end the call with the system's
 * message.
 */
#include "panoweld/insv/file_read.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace panoweld::insv {

using corvanta::fail;

namespace {
// Must not be copied: each copy would close the same descriptor.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};
std::string os_error(int err) { return std::strerror(err); }
}  // namespace

// On success the caller owns the descriptor and has to close it.
corvanta::Result<int> open_regular(const std::filesystem::path& path) {
    // Without O_NONBLOCK, opening a fifo would wait for a writer before the type check below could
    // refuse it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail("open " + path.string() + ": " + os_error(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // close() may overwrite errno, so it is saved first.
        int err = errno;
        ::close(fd);
        return fail(os_error(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("open " + path.string() + ": not a regular file");
    }
    return fd;
}

corvanta::Result<std::string> read_small_file(const std::filesystem::path& path, std::size_t cap) {
    auto opened = open_regular(path);
    if (!opened) return tl::unexpected(opened.error());
    Fd fd{*opened};
    struct stat st {};
    if (::fstat(fd.fd, &st) != 0) return fail(os_error(errno));
    if (static_cast<std::uint64_t>(st.st_size) > cap) return fail(fmt::format("{} is larger than {} bytes", path.string(), cap));
    std::string out;
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // read() may deliver less than asked for. If the file shrank after fstat, the loop ends at n
    // == 0 and the resize below trims the string.
    while (got < out.size()) {
        ssize_t n = ::read(fd.fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(os_error(errno));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return out;
}

corvanta::Status for_each_line(const std::filesystem::path& path, const std::function<corvanta::Status(std::string_view)>& line) {
    auto opened = open_regular(path);
    if (!opened) return tl::unexpected(opened.error());
    Fd fd{*opened};
    constexpr std::size_t kBlock = 1 << 20;
    auto block = std::make_unique<char[]>(kBlock);
    // Start of a line whose end lies in a later block: "ab\ncd" then "e\n" passes "ab" straight
    // from the block and "cde" from here. The callback's view is valid only during the call.
    std::string carry;
    for (;;) {
        ssize_t n = ::read(fd.fd, block.get(), kBlock);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(os_error(errno));
        if (n == 0) break;
        std::string_view chunk(block.get(), static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (std::size_t nl = chunk.find('\n'); nl != std::string_view::npos; nl = chunk.find('\n', start)) {
            std::string_view piece = chunk.substr(start, nl - start);
            corvanta::Status st = corvanta::ok();
            if (!carry.empty()) {
                carry.append(piece);
                st = line(carry);
                carry.clear();
            } else {
                st = line(piece);
            }
            if (!st) return st;
            start = nl + 1;
        }
        carry.append(chunk.substr(start));
        // Bounds the memory used on a file without line ends.
        if (carry.size() > (64u << 20)) return fail("line longer than 64 MiB in " + path.string());
    }
    if (!carry.empty()) return line(carry);
    return corvanta::ok();
}

}  // namespace panoweld::insv

#include "project/mapped_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <tbb/parallel_for.h>
#include <utility>

#include "core/regular_file.h"

namespace corvanta::project {

namespace {

// Below this a read costs less than setting up a mapping.
constexpr std::uint64_t kMapFromBytes = 1 << 20;

std::string error_text(const RegularFileError& e) {
    if (e.kind == RegularFileError::Kind::TooLarge)
        return fmt::format("File is too large: {} bytes (the limit is {} bytes)", e.size, e.limit);
    return e.message;
}

// The pages are mapped before the reading, in slices on the pool: one page fault after another
// costs more than the reading, and mapping them all on this thread is the longest step of an open.
void populate(void* map, std::size_t size) {
    constexpr std::size_t kSlice = std::size_t{4} << 20;
    const std::size_t slices = (size + kSlice - 1) / kSlice;
    tbb::parallel_for(std::size_t{0}, slices, [&](std::size_t k) {
        char* const from = static_cast<char*>(map) + k * kSlice;
        (void)::madvise(from, std::min(kSlice, size - k * kSlice), MADV_POPULATE_READ);
    });
}

}  // namespace

tl::expected<MappedText, std::string> MappedText::open(const std::filesystem::path& path, std::uint64_t max_bytes) {
    auto file = open_regular_file(path);
    if (!file) return tl::unexpected(error_text(file.error()));
    struct stat st {};
    if (::fstat(file->fd(), &st) != 0) return tl::unexpected(std::string(std::strerror(errno)));
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > max_bytes) return tl::unexpected(error_text({RegularFileError::Kind::TooLarge, {}, size, max_bytes}));
    MappedText out;
    if (size >= kMapFromBytes) {
        void* map = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, file->fd(), 0);
        if (map != MAP_FAILED) {
            populate(map, static_cast<std::size_t>(size));
            out.map_ = map;
            out.size_ = static_cast<std::size_t>(size);
            return out;
        }
    }
    auto bytes = file->read_all(max_bytes);
    if (!bytes) return tl::unexpected(error_text(bytes.error()));
    out.read_ = std::move(*bytes);
    return out;
}

MappedText::MappedText(MappedText&& o) noexcept
    : map_(std::exchange(o.map_, nullptr)), size_(std::exchange(o.size_, 0)), read_(std::move(o.read_)) {}

MappedText& MappedText::operator=(MappedText&& o) noexcept {
    if (this != &o) {
        if (map_) ::munmap(map_, size_);
        map_ = std::exchange(o.map_, nullptr);
        size_ = std::exchange(o.size_, 0);
        read_ = std::move(o.read_);
    }
    return *this;
}

MappedText::~MappedText() {
    if (map_) ::munmap(map_, size_);
}

}  // namespace corvanta::project

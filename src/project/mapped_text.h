#pragma once
// A project file's bytes for reading: a large file is mapped where the system already holds it,
// so opening a project fills and frees no buffer of its own; a small one is read.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace corvanta::project {

class MappedText {
public:
    // Only a regular file, at most max_bytes; the error's text otherwise.
    [[nodiscard]] static tl::expected<MappedText, std::string> open(const std::filesystem::path& path, std::uint64_t max_bytes);

    MappedText(MappedText&& o) noexcept;
    MappedText& operator=(MappedText&& o) noexcept;
    MappedText(const MappedText&) = delete;
    MappedText& operator=(const MappedText&) = delete;
    ~MappedText();

    [[nodiscard]] std::string_view text() const noexcept {
        return map_ ? std::string_view(static_cast<const char*>(map_), size_) : std::string_view(read_);
    }

private:
    MappedText() = default;
    void* map_ = nullptr;
    std::size_t size_ = 0;
    std::string read_;
};

}  // namespace corvanta::project

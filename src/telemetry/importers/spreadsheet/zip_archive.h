#pragma once
// Read-only zip archive with limits on the number of entries and the inflated size of each.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <tl/expected.hpp>

struct zip;

namespace corvanta::telemetry::spreadsheet {

class ZipArchive {
public:
    [[nodiscard]] static tl::expected<ZipArchive, std::string> open(const std::filesystem::path& path);

    [[nodiscard]] bool contains(const std::string& name) const;
    // The inflated entry; an error when it is missing, too large or broken.
    [[nodiscard]] tl::expected<std::string, std::string> read(const std::string& name) const;

private:
    struct Closer {
        void operator()(zip* z) const;
    };
    std::unique_ptr<zip, Closer> zip_;
};

}  // namespace corvanta::telemetry::spreadsheet

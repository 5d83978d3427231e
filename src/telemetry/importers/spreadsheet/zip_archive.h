#pragma once
// Read-only zip archive with limits on the number of entries, the compression methods (the two
// spreadsheet writers use: stored and deflate), the inflated size of each entry and the inflated
// size of all entries read, tied to the archive's own size.
#include <cstdint>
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
    // The inflated entry; an error when it is missing, too large, packed with another method or
    // broken, or when it would take the archive's reads past inflated_allowance().
    [[nodiscard]] tl::expected<std::string, std::string> read(const std::string& name) const;

    // What all reads of this archive may inflate to: kInflatePerArchiveByte times its size, at
    // least kMinInflateAllowance.
    [[nodiscard]] std::uint64_t inflated_allowance() const;
    // Content bytes a sheet's cell budget may count: what was inflated, but never more than the
    // archive's size could hold in a real spreadsheet, so a bomb does not buy itself a budget.
    [[nodiscard]] std::uint64_t budget_content(std::uint64_t inflated) const;

    // Sheet XML packs 5 to 20 times; nothing a spreadsheet program writes comes near this.
    static constexpr std::uint64_t kInflatePerArchiveByte = 256;
    static constexpr std::uint64_t kMinInflateAllowance = 16ull << 20;
    static constexpr std::uint64_t kBudgetContentPerArchiveByte = 32;

private:
    struct Closer {
        void operator()(zip* z) const;
    };
    std::unique_ptr<zip, Closer> zip_;
    std::uint64_t archive_bytes_ = 0;
    mutable std::uint64_t inflated_ = 0;  // by every read so far
};

}  // namespace corvanta::telemetry::spreadsheet

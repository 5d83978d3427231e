/*
 * Opens a zip file through libzip and hands out whole entries as strings while bounding how much
 * they may inflate to. open() checks the file before libzip sees it and records its size, from
 * which the later allowances are derived. Successful read() calls add to one running total, so an
 * entry's limit depends on what was read before it, even though read() is const. Errors come back
 * as text, not exceptions.
 */
#include "telemetry/importers/spreadsheet/zip_archive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "telemetry/importers/file_read.h"
#include "telemetry/importers/spreadsheet/workbook.h"

namespace corvanta::telemetry::spreadsheet {

// Discarding closes the handle without writing anything back to the file.
void ZipArchive::Closer::operator()(zip* z) const { zip_discard(z); }

tl::expected<ZipArchive, std::string> ZipArchive::open(const std::filesystem::path& path) {
    // Only regular files: a FIFO or device would block or never end.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return tl::unexpected(std::string(std::strerror(errno)));
    if (!S_ISREG(st.st_mode)) return tl::unexpected(std::string("Not a regular file"));
    if (static_cast<std::uint64_t>(st.st_size) > kMaxTelemetryFileBytes)
        return tl::unexpected(
            fmt::format("File is too large: {} bytes (the limit is {} bytes)", st.st_size, kMaxTelemetryFileBytes));
    int err = 0;
    zip* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (!z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        // The message is copied into a string before zip_error_fini releases the error object it
        // belongs to.
        std::string text = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return tl::unexpected(text);
    }
    ZipArchive a;
    // Ownership passes to `a` before the entry count is checked, so the early return below also
    // closes the archive.
    a.zip_.reset(z);
    a.archive_bytes_ = static_cast<std::uint64_t>(st.st_size);
    const zip_int64_t entries = zip_get_num_entries(z, 0);
    if (entries < 0 || static_cast<std::uint64_t>(entries) > kMaxArchiveEntries)
        return tl::unexpected(fmt::format("archive has too many entries ({})", entries));
    return a;
}

bool ZipArchive::contains(const std::string& name) const { return zip_name_locate(zip_.get(), name.c_str(), 0) >= 0; }

tl::expected<std::string, std::string> ZipArchive::read(const std::string& name) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(zip_.get(), name.c_str(), 0, &st) != 0) return tl::unexpected(fmt::format("missing {} in the archive", name));
    // Excel and LibreOffice store or deflate; other methods (bzip2, deflate64, LZMA, ...) only
    // widen what a crafted file can make the reader do.
    if (!(st.valid & ZIP_STAT_COMP_METHOD) || (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE))
        return tl::unexpected(fmt::format("{} is packed with compression method {}, which spreadsheets do not use", name,
                                          (st.valid & ZIP_STAT_COMP_METHOD) ? std::to_string(st.comp_method) : "unknown"));
    // The inner min keeps the unsigned subtraction from wrapping below zero. A 100,000-byte
    // archive may inflate to 25,600,000 bytes in all; after 20,000,000 are read, the next entry
    // gets at most 5,600,000, or kMaxEntryBytes if that is smaller.
    const std::uint64_t limit = std::min(kMaxEntryBytes, inflated_allowance() - std::min(inflated_, inflated_allowance()));
    const auto too_large = [&] {
        return tl::unexpected(
            fmt::format("{} inflates to more than {} bytes, too much for an archive of {} bytes", name, limit, archive_bytes_));
    };
    // Refusing a stated size over the limit here also bounds the reserve() below, which allocates
    // by that stated size.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > limit) return too_large();
    zip_file_t* f = zip_fopen(zip_.get(), name.c_str(), 0);
    if (!f) return tl::unexpected(fmt::format("cannot open {}: {}", name, zip_strerror(zip_.get())));
    std::string out;
    out.reserve((st.valid & ZIP_STAT_SIZE) ? static_cast<std::size_t>(st.size) : 0);
    char buf[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(f, buf, sizeof buf);
        if (n < 0) {
            // The text belongs to the open entry, so it is copied before zip_fclose.
            std::string text = zip_file_strerror(f);
            zip_fclose(f);
            return tl::unexpected(fmt::format("cannot read {}: {}", name, text));
        }
        if (n == 0) break;
        // The stated size may lie: the cap holds for what actually inflates.
        if (out.size() + static_cast<std::size_t>(n) > limit) {
            zip_fclose(f);
            return too_large();
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    zip_fclose(f);
    // Charged once the entry has been read to its end; the limit of the next read shrinks by this
    // much.
    inflated_ += out.size();
    return out;
}

std::uint64_t ZipArchive::inflated_allowance() const {
    // The floor applies up to 65,536 archive bytes, where 256 times the size reaches 16 MiB.
    return std::max(kMinInflateAllowance, archive_bytes_ * kInflatePerArchiveByte);
}

std::uint64_t ZipArchive::budget_content(std::uint64_t inflated) const {
    // The floor here is 1 MiB, passed once the archive exceeds 32 KiB. For a 100,000-byte archive
    // the cap is 3,200,000, so 5,000,000 inflated bytes count as 3,200,000.
    return std::min(inflated, std::max(kMinInflateAllowance / 16, archive_bytes_ * kBudgetContentPerArchiveByte));
}

}  // namespace corvanta::telemetry::spreadsheet

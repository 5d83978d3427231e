#pragma once
// The crash-safety copy of the open project and the other per-user folders: where the autosave
// file lives, which one the start-up offers back and how that offer reads; the Kelvo presets
// folder and the map-tile disk cache folder.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "core/result.h"

namespace corvanta::project {

// <local app data>/corvanta/autosave; not created here. Nothing when the known folder is unknown.
[[nodiscard]] std::optional<std::filesystem::path> autosave_folder();

// The autosave folder joined with "<project stem>.autosave", or "untitled.autosave" for a project
// that has no file (or whose name has no stem).
[[nodiscard]] std::optional<std::filesystem::path> autosave_file_path(const std::optional<std::filesystem::path>& project_path);

// A running editor's hold on one autosave file: a lock on the hidden ".<name>.lock" beside it,
// which the system drops with the process however it ends. Another editor neither writes to a
// held autosave nor offers it back, so two editors never share one; a killed editor's autosave is
// free again and offered at the next start. Move-only.
class AutosaveClaim {
public:
    // Nothing when another running editor holds it (or its lock cannot be made).
    [[nodiscard]] static std::optional<AutosaveClaim> take(const std::filesystem::path& autosave);
    AutosaveClaim(AutosaveClaim&& o) noexcept;
    AutosaveClaim& operator=(AutosaveClaim&& o) noexcept;
    AutosaveClaim(const AutosaveClaim&) = delete;
    AutosaveClaim& operator=(const AutosaveClaim&) = delete;
    ~AutosaveClaim();
    [[nodiscard]] const std::filesystem::path& autosave() const { return autosave_; }

private:
    AutosaveClaim(std::filesystem::path autosave, std::filesystem::path lock, int fd);
    void release();
    std::filesystem::path autosave_, lock_;
    int fd_ = -1;
};

// Whether a running editor (this one included) holds the autosave.
[[nodiscard]] bool autosave_is_held(const std::filesystem::path& autosave);

struct RecoveryOffer {
    std::filesystem::path path;
    std::string text;  // "Last saved: March 05, 2025 at  3:07 PM"
    bool operator==(const RecoveryOffer&) const = default;
};

// The autosave a starting editor offers back, with that editor's claim on it.
struct ClaimedRecovery {
    RecoveryOffer offer;
    AutosaveClaim claim;
};

// The autosave to offer at start-up: among the files named "<something>.autosave" in the
// autosave folder, the one written last that this editor can claim. The claim is taken before the
// copy is offered, so of two editors starting together only one offers it; a copy held by another
// running editor, or whose lock cannot be made, is passed over for the next.
[[nodiscard]] std::optional<ClaimedRecovery> find_recoverable_autosave();
[[nodiscard]] std::optional<ClaimedRecovery> find_recoverable_autosave_in(const std::filesystem::path& folder);

// The autosave of a saved project when it was written after the project file itself and no
// running editor holds it.
[[nodiscard]] std::optional<RecoveryOffer> newer_autosave_for(const std::filesystem::path& project_path);

// "Last saved: " and the local time as "%B %d, %Y at %l:%M %p", always in English.
[[nodiscard]] std::string format_last_saved(const std::tm& local);
// The same for a file's last-write time in the computer's time zone; nothing when unreadable.
[[nodiscard]] std::optional<std::string> last_saved_text(const std::filesystem::path& file);

// Notices of the recovery handler.
[[nodiscard]] std::string recovery_failed_text(const std::string& error_text);  // "Failed to recover: ..."
[[nodiscard]] std::string recovered_missing_text(std::size_t missing);          // "Recovered project has N missing file(s)"

// <documents>/Corvanta/Kelvo Presets, or "Could not determine documents directory".
[[nodiscard]] Result<std::filesystem::path> kelvo_presets_folder();

struct TileCacheDiskConfig {
    std::filesystem::path folder;
    std::uint64_t max_total_bytes = 524'288'000;  // 500 MiB
    std::uint64_t max_age_seconds = 2'592'000;    // 30 days
    bool operator==(const TileCacheDiskConfig&) const = default;
};

// Creates <local app data>/corvanta/map-tiles with its parents; nothing when the known folder is
// unknown, the creation's error when it fails.
[[nodiscard]] std::optional<Result<TileCacheDiskConfig>> map_tile_cache_folder();

// The record the map-tile service starts from.
struct TileCache {
    std::optional<TileCacheDiskConfig> disk;  // absent when the folder cannot be prepared
    std::uint64_t counter = 0;
    bool flag = false;
    // The in-memory table belongs to the map-tile service.
    std::uint64_t limit = 100;
    std::uint64_t time_seconds = 43'200;  // 12 hours

    [[nodiscard]] static TileCache create();
};

}  // namespace corvanta::project

#pragma once
// Kelvo presets: overlay documents stored as files below preset root folders. Listing builds a
// catalog and records every problem instead of stopping; saving writes a new file that never
// replaces an existing one and is complete before it can be listed.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "kelvo/overlay_dsl/loader.h"

namespace kelvo::presets {

namespace dsl = ::kelvo::overlay_dsl;

enum class PresetSource : std::uint8_t { Bundled, User };

struct PresetRoot {
    std::string id;
    std::filesystem::path path;
    PresetSource source = PresetSource::User;
};

struct PresetThumbnail {
    std::string relative_path;
    std::filesystem::path path;
};

struct PresetEntry {
    std::string id;
    std::string name;
    std::optional<std::string> description;
    std::string category;
    std::string category_label;
    std::vector<std::string> tags;
    std::string picker_group;
    std::string picker_group_label;
    std::optional<PresetThumbnail> thumbnail;
    std::string document_hash;
    PresetSource source = PresetSource::User;
    std::string root_id;
    std::filesystem::path root_path;
    std::filesystem::path relative_path;
    std::filesystem::path path;
    dsl::OverlayDocumentFormat format = dsl::OverlayDocumentFormat::Yaml;
    dsl::LoadedOverlayDocument document;
};

struct PresetLoadFailure {
    enum class Kind : std::uint8_t { NotADirectory, ReadDirectory, ReadDirectoryEntry, ReadFile, InvalidDocument, DuplicateId };
    Kind kind = Kind::ReadFile;
    std::string message;
    std::string root_id;
    std::filesystem::path path;
    std::string id;  // DuplicateId
};

struct PresetCatalog {
    std::vector<PresetEntry> entries;
    std::vector<PresetRoot> missing_roots;
    std::vector<PresetLoadFailure> failures;
};

struct PresetSaveRequest {
    std::string name;
    dsl::OverlayDslDocument document;
    std::optional<std::string> description;
    std::optional<std::string> category;
};

struct PresetSaveOutcome {
    PresetEntry entry;
    PresetCatalog catalog;
};

// The walk's limits: links may loop and folders may be huge, and a listing must end. Links are
// followed only where they stay inside the preset folder: one to "/" would walk the whole disk.
inline constexpr int kMaxFolderDepth = 16;
inline constexpr std::size_t kMaxCandidates = 10'000;
inline constexpr std::size_t kMaxWalkEntries = 100'000;  // entries of all folders of one root

// What one listing keeps of all its presets once read (their documents as compact JSON, with the
// names and tags the entries copy): a valid preset of a few kilobytes whose aliases repeat a long
// text stands for megabytes, far past what a folder of hand-made presets holds. A preset that
// would take the listing past it is skipped, like a file above the per-file limit.
inline constexpr std::size_t kMaxListedPresetBytes = 32u * 1024u * 1024u;

// Before a preset's document is built: a YAML preset naming more aliases than this is skipped (a
// hand-written preset names a few dozen), and one whose text once its aliases are repeated would
// take the listing past its total is skipped by that alone, file by file as they are read.
inline constexpr std::size_t kMaxPresetAliases = 1'000;

// A listing read a few files at a time, so the one who asked can show what is read so far. The
// folders are walked when it is made (names only); each step reads the next files.
class PresetListing {
public:
    explicit PresetListing(std::vector<PresetRoot> roots);
    // Reads up to `max_files` more preset files: the entries they gave (a preset whose id an
    // earlier one has is a DuplicateId failure), their failures, and with the first step the
    // roots that are missing and the walk's failures. Entries come in the order files are read.
    PresetCatalog next(std::size_t max_files);
    [[nodiscard]] bool done() const { return at_ == files_.size(); }

private:
    std::vector<PresetRoot> roots_;
    std::vector<std::pair<std::size_t, std::filesystem::path>> files_;  // root index, file
    std::size_t at_ = 0;
    std::size_t listed_bytes_ = 0;
    std::vector<std::string> ids_;
    PresetCatalog walked_;  // handed over with the first step
    bool first_ = true;
};

// The entries in the catalog's order: source, category, name (ASCII case ignored), id.
void sort_entries(std::vector<PresetEntry>& entries);

std::string normalize_preset_key(std::string_view text);
std::string normalize_relative_path(const std::filesystem::path& path);
std::string slugify(std::string_view text, std::string_view fallback);
std::string preset_id(const PresetRoot& root, const std::filesystem::path& relative_path);
std::string category_label(std::string_view category_key);
// 16 lower-case hex digits of the 64-bit FNV-1a hash.
std::string fnv1a_hex(std::string_view bytes);

// Every root read whole (a PresetListing to its end), the entries sorted.
PresetCatalog list_presets(const std::vector<PresetRoot>& roots);

// Errors read "could not prepare preset folder '...': ...", "saved preset would be invalid: ...",
// "could not serialize preset: ...", "could not write preset '...': ..." or
// "saved preset '...' could not be rediscovered".
corvanta::Result<PresetSaveOutcome> save_preset(const PresetRoot& root, const PresetSaveRequest& request);

}  // namespace kelvo::presets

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

std::string normalize_preset_key(std::string_view text);
std::string normalize_relative_path(const std::filesystem::path& path);
std::string slugify(std::string_view text, std::string_view fallback);
std::string preset_id(const PresetRoot& root, const std::filesystem::path& relative_path);
std::string category_label(std::string_view category_key);
// 16 lower-case hex digits of the 64-bit FNV-1a hash.
std::string fnv1a_hex(std::string_view bytes);

PresetCatalog list_presets(const std::vector<PresetRoot>& roots);

// Errors read "could not prepare preset folder '...': ...", "saved preset would be invalid: ...",
// "could not serialize preset: ...", "could not write preset '...': ..." or
// "saved preset '...' could not be rediscovered".
corvanta::Result<PresetSaveOutcome> save_preset(const PresetRoot& root, const PresetSaveRequest& request);

}  // namespace kelvo::presets

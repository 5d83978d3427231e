#pragma once
// The Kelvo overlays of a project as stored in its overlay section. The Kelvo document and its
// timeline clip are read once, when the project opens, into the Kelvo library's records and written
// back from them; the parameter values stay order-keeping JSON values.
//
// The two lists are read leniently: legacy keys are renamed, an entry that cannot be read or
// fails its checks is left out of the list (with a warning in the log) and kept aside as the value
// it was, so the next save writes it back instead of losing it; an id seen before is such an
// entry too. A list that is not an array is ignored with a warning.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compositor/overlay_records/kelvo_lists.h"
#include "core/json/enum_table.h"
#include "core/json/value.h"
#include "core/json/writer.h"
#include "kelvo/overlay_dsl/document.h"

namespace corvanta::compositor::overlay_records {

// Where an overlay came from when it was made from a preset. Any key outside these eight makes
// the record unreadable.
struct ProjectKelvoOverlayPresetSource {
    std::string preset_id;
    std::string preset_name;
    ProjectKelvoOverlayPresetMode mode = ProjectKelvoOverlayPresetMode::CopiedSnapshot;
    ProjectKelvoPresetSourceKind source = ProjectKelvoPresetSourceKind::Bundled;
    std::string root_id;
    std::string relative_path;  // "/" separators
    std::uint32_t schema_version = 0;
    std::optional<std::string> document_hash;
    bool operator==(const ProjectKelvoOverlayPresetSource&) const = default;
};

struct ProjectKelvoOverlayConfig {
    std::string id;
    std::optional<std::string> name;
    bool enabled = true;
    std::optional<ProjectKelvoOverlayPresetSource> preset_source;
    ::kelvo::overlay_dsl::OverlayDslDocument definition;
    std::map<std::string, json::Value> parameter_overrides;  // by parameter id
    bool operator==(const ProjectKelvoOverlayConfig&) const = default;
};

struct ProjectKelvoTimelineClip {
    std::string overlay_id;
    bool enabled = true;
    ::kelvo::overlay_dsl::TimelineClip clip;
    bool operator==(const ProjectKelvoTimelineClip&) const = default;
};

// Checks a Kelvo document that has been read; returns whether it has no problem. Until the editor
// installs the Kelvo library's validator, every document that reads passes.
using KelvoDocumentValidator = std::function<bool(const ::kelvo::overlay_dsl::OverlayDslDocument& definition)>;
void set_kelvo_document_validator(KelvoDocumentValidator validator);

// ---- reading ------------------------------------------------------------------------------------

// When `new_key` is absent and `old_key` present on an object, the member moves to `new_key`.
void rename_key(json::Value& object, std::string_view old_key, std::string_view new_key);
// Brings one stored overlay value to the current key names before it is read.
void normalize_kelvo_overlay_value(json::Value& value);
// A non-blank id and a document without problems.
[[nodiscard]] bool is_loadable_kelvo_overlay(const ProjectKelvoOverlayConfig& overlay);

// The values of "kelvo_overlays" / "kelvo_timeline_clips" (null gives an empty list).
[[nodiscard]] KelvoOverlayList read_kelvo_overlays(json::Value value);
[[nodiscard]] KelvoClipList read_kelvo_timeline_clips(json::Value value);

// Record readers from a parsed value; the error text when the value is no such record.
[[nodiscard]] json::ReadResult<ProjectKelvoOverlayPresetSource> read_preset_source(const json::Value& value);
[[nodiscard]] json::ReadResult<ProjectKelvoOverlayConfig> read_kelvo_overlay(const json::Value& value);
[[nodiscard]] json::ReadResult<ProjectKelvoTimelineClip> read_kelvo_timeline_clip(const json::Value& value);

// ---- writing ------------------------------------------------------------------------------------

void write_kelvo_overlay(json::Writer& w, const ProjectKelvoOverlayConfig& v);
void write_kelvo_timeline_clip(json::Writer& w, const ProjectKelvoTimelineClip& v);
// The kept entries, then the set-aside values as they were read.
void write_kelvo_overlays(json::Writer& w, const KelvoOverlayList& list);
void write_kelvo_timeline_clips(json::Writer& w, const KelvoClipList& list);

// ---- building from a preset ---------------------------------------------------------------------

struct KelvoPresetRecord {
    std::string id;
    std::string name;
    ::kelvo::overlay_dsl::OverlayDslDocument document;
    std::string document_hash;
    std::string root_id;
    std::filesystem::path relative_path;
    ProjectKelvoPresetSourceKind source = ProjectKelvoPresetSourceKind::Bundled;
    std::uint32_t schema_version = 0;
};

// The preset's relative path with "/" separators: only plain name components (no drive, root,
// "." or ".." and no component that is not UTF-8); "\" also separates.
[[nodiscard]] std::string preset_relative_path_text(const std::filesystem::path& path);
[[nodiscard]] ProjectKelvoOverlayPresetSource kelvo_preset_source(const KelvoPresetRecord& preset,
                                                                  ProjectKelvoOverlayPresetMode mode);
[[nodiscard]] ProjectKelvoOverlayConfig kelvo_overlay_from_preset(std::string id, const KelvoPresetRecord& preset,
                                                                  ProjectKelvoOverlayPresetMode mode,
                                                                  std::map<std::string, json::Value> overrides);
// Stores the value; false when the same value (same kind, equal; NaN never equal) was stored.
bool set_parameter_override(ProjectKelvoOverlayConfig& overlay, const std::string& name, json::Value value);

}  // namespace corvanta::compositor::overlay_records

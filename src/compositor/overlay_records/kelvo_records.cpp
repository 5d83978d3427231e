/*
 * Reads a project's Kelvo overlays and timeline clips from JSON values and writes them back
 * together with the entries that failed. Each list reader walks its array once: it copies an entry
 * that renaming or normalizing will alter, reads the entry into its record, runs the checks, and
 * puts it in items or in set_aside. The writers put out items first and the set-aside values after
 * them. Overlay checks go through one validator slot behind a mutex, so the validator has to be
 * installed before a project is read for its verdict to count.
 */
#include "compositor/overlay_records/kelvo_records.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <utility>

#include "compositor/overlay_records/kelvo_raw_entry.h"
#include "core/json/record.h"
#include "core/log.h"

namespace corvanta::compositor::overlay_records {

namespace {

namespace dsl = ::kelvo::overlay_dsl;
using json::field;
using enum json::Missing;
using enum json::Written;

constexpr std::string_view kLogTarget = "project";

struct ValidatorSlot {
    std::mutex mutex;  // guards validator
    KelvoDocumentValidator validator;
};

ValidatorSlot& validator_slot() {
    static ValidatorSlot slot;
    return slot;
}

bool document_is_valid(const dsl::OverlayDslDocument& definition) {
    // The validator is copied under the lock and called after the lock is released, so a slow
    // check blocks no other thread and a validator that itself calls set_kelvo_document_validator
    // does not deadlock. An empty function accepts every document.
    KelvoDocumentValidator v;
    {
        std::lock_guard lock(validator_slot().mutex);
        v = validator_slot().validator;
    }
    return !v || v(definition);
}

// A number beyond a float's range read into a float member becomes an infinity, which the writer
// puts down as null and which then leaves the entry unreadable at the next open. Only a stored
// value holding such a number can give one, so the costly check of writing the record and reading
// it again runs only then.
bool holds_beyond_float(const json::Value& v) {
    // Only the Float kind is tested: 1e39 is over the float maximum of about 3.4e38 and counts,
    // while 0.1, which merely loses precision, does not.
    if (v.kind() == json::Value::Kind::Float) return std::fabs(v.as_double()) > std::numeric_limits<float>::max();
    if (v.is_array()) {
        for (const auto& e : v.as_array())
            if (holds_beyond_float(e)) return true;
    } else if (v.is_object()) {
        for (const auto& m : v.as_object())
            if (holds_beyond_float(m.value)) return true;
    }
    return false;
}

// `stored` is the member's value as read, or null when the entry was written as an array.
template <typename T>
bool reads_back(const T& record, const json::Value* stored) {
    // The short-circuit saves the round trip for ordinary entries. A null `stored` leaves nothing
    // to scan, so the record is then always written to a tree and read again.
    return (stored && !holds_beyond_float(*stored)) || dsl::read_value<T>(dsl::value_tree(record)).has_value();
}

const json::Value* member(const json::Value& v, std::string_view key) { return v.is_object() ? v.find(key) : nullptr; }

bool is_blank(std::string_view s) { return s.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos; }

// A record whose keys are closed: any other key fails with the list of accepted keys.
template <typename T>
bool reject_unknown_keys(json::TreeReader& t, const json::Value& v, const json::RecordSpec<T>& spec) {
    if (!v.is_object()) return true;
    for (const auto& m : v.as_object()) {
        if (spec.find(m.key) >= 0) continue;
        std::vector<std::string_view> keys;
        for (const auto& f : spec.fields()) keys.push_back(f.key);
        return t.fail(json::unknown_field(m.key, keys));
    }
    return true;
}

// The key check runs before the field read, so a misspelt key is reported as unknown rather than
// as a missing field. Both steps share one TreeReader, which holds the error of whichever failed.
template <typename T>
json::ReadResult<T> read_closed(const json::Value& v, const json::RecordSpec<T>& spec) {
    json::TreeReader t;
    T out{};
    if (!reject_unknown_keys(t, v, spec) || !json::read_record_tree(t, v, spec, out)) return tl::unexpected(t.take_error());
    return out;
}

// NaN and infinities would be saved as null, which no parameter reads back; they stay out of the
// model.
bool holds_non_finite(const json::Value& v) {
    if (v.is_number()) return !std::isfinite(v.as_double());
    if (v.is_array()) {
        for (const auto& e : v.as_array())
            if (holds_non_finite(e)) return true;
    } else if (v.is_object()) {
        for (const auto& m : v.as_object())
            if (holds_non_finite(m.value)) return true;
    }
    return false;
}

std::string entry_label(const json::Value& v, std::string_view key) {
    const json::Value* id = v.is_object() ? v.find(key) : nullptr;
    return id && id->is_string() ? "\"" + id->as_string() + "\"" : std::string("without id");
}

}  // namespace

// The unnamed pointer only selects the overload by its type. document_hash is the one key that may
// be missing; normalize_kelvo_overlay_value fills in mode beforehand for stored entries that lack
// it.
const json::RecordSpec<ProjectKelvoOverlayPresetSource>& record_spec(const ProjectKelvoOverlayPresetSource*) {
    using P = ProjectKelvoOverlayPresetSource;
    static const json::RecordSpec<P> spec{"ProjectKelvoOverlayPresetSource",
                                          {
                                              field<&P::preset_id>("preset_id"),
                                              field<&P::preset_name>("preset_name"),
                                              field<&P::mode>("mode"),
                                              field<&P::source>("source"),
                                              field<&P::root_id>("root_id"),
                                              field<&P::relative_path>("relative_path"),
                                              field<&P::schema_version>("schema_version"),
                                              field<&P::document_hash>("document_hash", defaulted, omit_when_absent),
                                          }};
    return spec;
}

// Only id and definition have to be present. preset_source is read as part of this record, so an
// unreadable one would fail the whole overlay; normalizing removes it first.
const json::RecordSpec<ProjectKelvoOverlayConfig>& record_spec(const ProjectKelvoOverlayConfig*) {
    using O = ProjectKelvoOverlayConfig;
    static const json::RecordSpec<O> spec{"ProjectKelvoOverlayConfig",
                                          {
                                              field<&O::id>("id"),
                                              field<&O::name>("name", defaulted),
                                              field<&O::enabled>("enabled", defaulted),
                                              field<&O::preset_source>("preset_source", defaulted, omit_when_absent),
                                              field<&O::definition>("definition"),
                                              field<&O::parameter_overrides>("parameter_overrides", defaulted),
                                          }};
    return spec;
}

const json::RecordSpec<ProjectKelvoTimelineClip>& record_spec(const ProjectKelvoTimelineClip*) {
    using C = ProjectKelvoTimelineClip;
    static const json::RecordSpec<C> spec{"ProjectKelvoTimelineClip",
                                          {
                                              field<&C::overlay_id>("overlay_id"),
                                              field<&C::enabled>("enabled", defaulted),
                                              field<&C::clip>("clip"),
                                          }};
    return spec;
}

// Takes effect for later checks only: overlays already in a list are not checked again. Passing an
// empty function goes back to accepting every document.
void set_kelvo_document_validator(KelvoDocumentValidator validator) {
    std::lock_guard lock(validator_slot().mutex);
    validator_slot().validator = std::move(validator);
}

// The member is renamed where it stands, which keeps its place in the object. If both names are
// present nothing changes, so the current name wins and the old one stays as an extra key.
void rename_key(json::Value& object, std::string_view old_key, std::string_view new_key) {
    if (!object.is_object() || object.find(new_key) || !object.find(old_key)) return;
    for (auto& m : object.as_object()) {
        if (m.key == old_key) {
            m.key = std::string(new_key);
            return;
        }
    }
}

namespace {

using Renames = std::span<const std::pair<std::string_view, std::string_view>>;

// Order is precedence where two old names share a target: with both overrides and parameters
// present, overrides becomes parameter_overrides and parameters is left as it is.
constexpr std::pair<std::string_view, std::string_view> kOverlayRenames[] = {
    {"display_name", "name"},
    {"overlay_definition", "definition"},
    {"document", "definition"},
    {"overrides", "parameter_overrides"},
    {"parameters", "parameter_overrides"},
    {"preset", "preset_source"},
    {"source_preset", "preset_source"},
};
// Leftover old names matter here because the record is closed: in a source holding both path and
// file, path becomes relative_path, file stays, and read_preset_source then refuses the source.
constexpr std::pair<std::string_view, std::string_view> kSourceRenames[] = {
    {"id", "preset_id"},       {"name", "preset_name"},      {"kind", "source"},
    {"source_kind", "source"}, {"root", "root_id"},          {"path", "relative_path"},
    {"file", "relative_path"}, {"schema", "schema_version"}, {"hash", "document_hash"},
};
constexpr std::pair<std::string_view, std::string_view> kClipRenames[] = {
    {"target_overlay_id", "overlay_id"},
    {"target_kelvo_overlay", "overlay_id"},
    {"timeline_clip", "clip"},
};

// Has to state the same condition as rename_key. Testing the pairs against the unchanged object is
// enough, because no new name in a table is also an old name in that table, so one rename never
// triggers another. `v` must be an object.
bool renames_apply(const json::Value& v, Renames renames) {
    for (const auto& [from, to] : renames)
        if (v.find(from) && !v.find(to)) return true;
    return false;
}

// Whether normalizing changes the entry (so its stored form must be kept apart first).
bool overlay_needs_normalizing(const json::Value& value) {
    // Must return true for every change normalize_kelvo_overlay_value can make, or a set-aside
    // entry would be saved in its altered form. A step added there needs its test here.
    if (!value.is_object()) return false;
    if (renames_apply(value, kOverlayRenames)) return true;
    if (const json::Value* d = value.find("definition"); d && d->is_object() && !d->find("schema_version")) return true;
    const json::Value* source = value.find("preset_source");
    if (!source) return false;
    // A source that is no object may turn out to read or may be dropped; a needless true costs
    // only a copy.
    if (!source->is_object()) return true;
    return renames_apply(*source, kSourceRenames) || !source->find("mode") || !read_preset_source(*source);
}

bool clip_needs_normalizing(const json::Value& value) { return value.is_object() && renames_apply(value, kClipRenames); }

}  // namespace

// Renaming comes first so that the lookups below find definition and preset_source under their
// current names. A second run changes nothing.
void normalize_kelvo_overlay_value(json::Value& value) {
    if (!value.is_object()) return;
    for (const auto& [from, to] : kOverlayRenames) rename_key(value, from, to);
    if (json::Value* definition = value.find("definition");
        definition && definition->is_object() && !definition->find("schema_version"))
        definition->set("schema_version", json::Value(1));
    json::Value* source = value.find("preset_source");
    if (source && source->is_object()) {
        for (const auto& [from, to] : kSourceRenames) rename_key(*source, from, to);
        if (!source->find("mode")) source->set("mode", json::Value("copied_snapshot"));
    }
    if (source) {
        // The overlay loads without its origin rather than failing over it. `source` points into
        // the object, so it must not be used after the erase.
        auto readable = read_preset_source(*source);
        if (!readable) {
            log::warn(kLogTarget, "Kelvo overlay {}: preset source dropped: {}", entry_label(value, "id"),
                      readable.error().message);
            value.erase("preset_source");
        }
    }
}

bool is_loadable_kelvo_overlay(const ProjectKelvoOverlayConfig& overlay) {
    return !is_blank(overlay.id) && document_is_valid(overlay.definition);
}

json::ReadResult<ProjectKelvoOverlayPresetSource> read_preset_source(const json::Value& value) {
    return read_closed(value, json::spec_of<ProjectKelvoOverlayPresetSource>());
}

json::ReadResult<ProjectKelvoOverlayConfig> read_kelvo_overlay(const json::Value& value) {
    return json::read_tree<ProjectKelvoOverlayConfig>(value);
}

json::ReadResult<ProjectKelvoTimelineClip> read_kelvo_timeline_clip(const json::Value& value) {
    return read_closed(value, json::spec_of<ProjectKelvoTimelineClip>());
}

// Takes the array by value because entries are altered in place and then moved into the result. An
// entry that fails does not stop the others from being read.
KelvoOverlayList read_kelvo_overlays(json::Value value) {
    KelvoOverlayList list;
    if (value.is_null()) return list;
    if (!value.is_array()) {
        log::warn(kLogTarget, "kelvo_overlays is {}, not a list; ignored", value.describe());
        return list;
    }
    // Holds the ids of kept overlays only, because insert is the last check in the chain. If the
    // first of two entries with the id "a" fails validation, the second can still be kept; if the
    // first is kept, the second is set aside.
    std::set<std::string> ids;
    for (auto& v : value.as_array()) {
        // Entries are read in place; the stored form of one that normalizing changes is kept, in
        // case the entry is set aside.
        std::optional<json::Value> copy;
        if (overlay_needs_normalizing(v)) copy = v;
        const json::Value& stored = copy ? *copy : v;
        normalize_kelvo_overlay_value(v);
        auto overlay = read_kelvo_overlay(v);
        std::string reason;
        if (!overlay) {
            // Name the document when it is what does not read.
            const json::Value* definition = member(v, "definition");
            // Reads the document a second time by itself, only to get a more precise message; when
            // it does read, the fault lies in another field and the overlay's own error is used.
            auto doc = definition ? dsl::read_value<dsl::OverlayDslDocument>(*definition)
                                  : json::ReadResult<dsl::OverlayDslDocument>(tl::unexpected(overlay.error()));
            reason = definition && !doc ? "its document does not read: " + doc.error().message : overlay.error().message;
        } else if (!is_loadable_kelvo_overlay(*overlay))
            reason = is_blank(overlay->id) ? "blank id" : "its document does not validate";
        else if (!reads_back(overlay->definition, member(v, "definition")))
            reason = "its document holds a number that cannot be saved";
        else if (!ids.insert(overlay->id).second)
            reason = "an earlier overlay has the same id";
        if (reason.empty()) {
            list.items.push_back(std::move(*overlay));
        } else {
            // Logged before the move below, as `stored` refers to the same value that set_aside
            // takes.
            log::warn(kLogTarget, "Kelvo overlay {} left out: {}", entry_label(stored, "id"), reason);
            list.set_aside.push_back(copy ? std::move(*copy) : std::move(v));
        }
    }
    return list;
}

KelvoClipList read_kelvo_timeline_clips(json::Value value) {
    KelvoClipList list;
    if (value.is_null()) return list;
    if (!value.is_array()) {
        log::warn(kLogTarget, "kelvo_timeline_clips is {}, not a list; ignored", value.describe());
        return list;
    }
    // These are clip ids, not overlay ids: several clips may point to one overlay. Whether that
    // overlay exists is not checked here.
    std::set<std::string> ids;
    for (auto& v : value.as_array()) {
        std::optional<json::Value> copy;
        if (clip_needs_normalizing(v)) copy = v;
        const json::Value& stored = copy ? *copy : v;
        for (const auto& [from, to] : kClipRenames) rename_key(v, from, to);
        auto clip = read_kelvo_timeline_clip(v);
        // The isfinite tests below are needed because NaN compares false in both range tests and
        // would slip through. A start of 0 with a duration of 0.5 passes; a start of -1 or a
        // duration of 0 sets the clip aside.
        std::string reason;
        if (!clip) {
            const json::Value* stored_clip = member(v, "clip");
            auto typed = stored_clip ? dsl::read_value<dsl::TimelineClip>(*stored_clip)
                                     : json::ReadResult<dsl::TimelineClip>(tl::unexpected(clip.error()));
            reason = stored_clip && !typed ? "its clip does not read: " + typed.error().message : clip.error().message;
        } else if (is_blank(clip->overlay_id))
            reason = "blank overlay id";
        else if (is_blank(clip->clip.id))
            reason = "blank clip id";
        // -0.0 is a start at zero.
        else if (!std::isfinite(clip->clip.start_seconds) || clip->clip.start_seconds < 0.0)
            reason = "start is not a time";
        else if (!std::isfinite(clip->clip.duration_seconds) || clip->clip.duration_seconds <= 0.0)
            reason = "duration is not positive";
        else if (!reads_back(clip->clip, member(v, "clip")))
            reason = "its clip holds a number that cannot be saved";
        else if (!ids.insert(clip->clip.id).second)
            reason = "an earlier clip has the same id";
        if (reason.empty()) {
            list.items.push_back(std::move(*clip));
        } else {
            log::warn(kLogTarget, "Kelvo timeline clip of overlay {} left out: {}", entry_label(stored, "overlay_id"), reason);
            list.set_aside.push_back(copy ? std::move(*copy) : std::move(v));
        }
    }
    return list;
}

void write_kelvo_overlay(json::Writer& w, const ProjectKelvoOverlayConfig& v) {
    // Overrides can hold NaN although set_parameter_override refuses it, since the map is a public
    // member and kelvo_overlay_from_preset takes one unchecked. The warning does not stop the
    // write.
    for (const auto& [name, value] : v.parameter_overrides)
        if (holds_non_finite(value))
            log::warn(kLogTarget, "Kelvo overlay \"{}\": parameter {} is not a finite number; written as null", v.id, name);
    json::Codec<ProjectKelvoOverlayConfig>::write(w, v);
}
void write_kelvo_timeline_clip(json::Writer& w, const ProjectKelvoTimelineClip& v) {
    json::Codec<ProjectKelvoTimelineClip>::write(w, v);
}

namespace {
// Entries kept as text go back as they were read.
void write_set_aside(json::Writer& w, const std::vector<json::Value>& set_aside) {
    for (const auto& v : set_aside) {
        // Raw text must be recognised first: write_value would put out the wrapper object with its
        // marker key instead of the entry.
        if (const auto text = raw_entry_text(v))
            w.raw_value(*text);
        else
            json::write_value(w, v);
    }
}
}  // namespace

// Set-aside entries move to the end: a file with A, bad, B is saved as A, B, bad. A duplicate
// therefore still follows the entry that took its id, and the next read makes the same choice.
void write_kelvo_overlays(json::Writer& w, const KelvoOverlayList& list) {
    w.begin_array();
    for (const auto& o : list.items) write_kelvo_overlay(w, o);
    write_set_aside(w, list.set_aside);
    w.end_array();
}

void write_kelvo_timeline_clips(json::Writer& w, const KelvoClipList& list) {
    w.begin_array();
    for (const auto& c : list.items) write_kelvo_timeline_clip(w, c);
    write_set_aside(w, list.set_aside);
    w.end_array();
}

// As an example, C:\presets\..\a.json gives presets/a.json: C: goes as the drive, and .. is
// dropped, not resolved, so presets stays. A path with no usable component gives an empty string.
std::string preset_relative_path_text(const std::filesystem::path& path) {
    const std::string text = path.generic_string();
    std::string out;
    std::size_t start = 0;
    bool first = true;
    // With `<=` an empty path also goes through once, as one empty part; after the last part, end
    // + 1 passes the size and ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("/\\", start);
        if (end == std::string::npos) end = text.size();
        const std::string_view part(text.data() + start, end - start);
        const bool drive = first && part.size() == 2 && part[1] == ':';
        first = false;
        if (!part.empty() && part != "." && part != ".." && !drive && json::is_valid_utf8(part)) {
            if (!out.empty()) out += '/';
            out += part;
        }
        start = end + 1;
    }
    return out;
}

ProjectKelvoOverlayPresetSource kelvo_preset_source(const KelvoPresetRecord& preset, ProjectKelvoOverlayPresetMode mode) {
    ProjectKelvoOverlayPresetSource s;
    s.preset_id = preset.id;
    s.preset_name = preset.name;
    s.mode = mode;
    s.source = preset.source;
    s.root_id = preset.root_id;
    s.relative_path = preset_relative_path_text(preset.relative_path);
    s.schema_version = preset.schema_version;
    s.document_hash = preset.document_hash;
    return s;
}

// Neither the id nor the overrides are checked here: an overlay with a blank id would be set aside
// the next time the saved list is read.
ProjectKelvoOverlayConfig kelvo_overlay_from_preset(std::string id, const KelvoPresetRecord& preset,
                                                    ProjectKelvoOverlayPresetMode mode,
                                                    std::map<std::string, json::Value> overrides) {
    ProjectKelvoOverlayConfig o;
    o.id = std::move(id);
    o.name = preset.name;
    o.enabled = true;
    // A full copy in either mode, so later changes to the preset record do not reach the overlay.
    o.definition = preset.document;
    o.parameter_overrides = std::move(overrides);
    o.preset_source = kelvo_preset_source(preset, mode);
    return o;
}

bool set_parameter_override(ProjectKelvoOverlayConfig& overlay, const std::string& name, json::Value value) {
    // False covers this refusal as well as an unchanged value; only the log tells them apart. The
    // check comes first so that a NaN does not reach the map through this function.
    if (holds_non_finite(value)) {
        log::warn(kLogTarget, "Kelvo overlay \"{}\": parameter {} not set: the value is not a finite number", overlay.id, name);
        return false;
    }
    auto it = overlay.parameter_overrides.find(name);
    // Value equality keeps integer and float kinds apart and never finds NaN equal.
    if (it != overlay.parameter_overrides.end() && it->second == value) return false;
    overlay.parameter_overrides.insert_or_assign(name, std::move(value));
    return true;
}

}  // namespace corvanta::compositor::overlay_records

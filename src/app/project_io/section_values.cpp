/*
 * Turns three project sections from JSON values into typed records and back. Reading goes through
 * one template, which takes the section's codec and answers a failed read with a warning and no
 * record. Writing the overlay and segment overlay goes through JSON text and a second parse, while
 * the Strava section has a writer of its own that gives the value directly.
 */
#include "app/project_io/section_values.h"

#include "core/json/json.h"
#include "core/log.h"

namespace corvanta::app::project_io::sections {

namespace {
constexpr std::string_view kTarget = "corvanta::app::project_io";

// The codec defaults to the record type's own; the overlay names a separate one, and must name the
// same one for reading and writing. The section text serves only the log line.
template <typename T, typename C = json::Codec<T>>
std::optional<T> from_value(const json::Value& v, std::string_view section) {
    auto read = json::read_tree<T, C>(v);
    if (read) return std::move(*read);
    log::event(log::Level::Warn, kTarget, "project section does not read as its record",
               {{"section", section}, {"error", read.error().to_string()}});
    return std::nullopt;
}

// These sections hold no paths, so writing cannot fail and the text parses back.
template <typename T, typename C = json::Codec<T>>
json::Value to_value(const T& record) {
    // Either failure, in writing or in parsing back, gives an empty object, so callers get an
    // object and no sign of the error.
    auto text = json::write_document<T, C>(record);
    if (!text) return json::Value::object();
    auto v = json::parse(*text);
    return v ? std::move(*v) : json::Value::object();
}
}  // namespace

std::optional<project::overlay::ProjectOverlay> overlay_from_value(const json::Value& v) {
    return from_value<project::overlay::ProjectOverlay, project::overlay::ProjectOverlayCodec>(v, "overlay");
}
json::Value overlay_to_value(const project::overlay::ProjectOverlay& overlay) {
    return to_value<project::overlay::ProjectOverlay, project::overlay::ProjectOverlayCodec>(overlay);
}

std::optional<strava::ProjectStrava> strava_from_value(const json::Value& v) {
    return from_value<strava::ProjectStrava>(v, "strava");
}
json::Value strava_to_value(const strava::ProjectStrava& section) { return strava::project_strava_to_value(section); }

std::optional<compositor::segment_overlay::ProjectSegmentOverlay> segment_overlay_from_value(const json::Value& v) {
    return from_value<compositor::segment_overlay::ProjectSegmentOverlay>(v, "segment_overlay");
}
json::Value segment_overlay_to_value(const compositor::segment_overlay::ProjectSegmentOverlay& section) {
    return to_value<compositor::segment_overlay::ProjectSegmentOverlay>(section);
}

}  // namespace corvanta::app::project_io::sections

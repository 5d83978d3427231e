/*
 * Maps the preferences records to and from JSON through one table per record, which pairs each
 * member with its key and, for most, marks it as allowed to be missing. The tables are built on
 * first use and shared from then on. Reading turns a parse error into plain text, while writing
 * first replaces certain non-finite floats in a copy, so that the saved document can be read
 * again.
 */
#include "preferences/app_preferences.h"

#include <cmath>

#include "core/log.h"

namespace corvanta::preferences {

using json::field;
using enum json::Missing;

// The unnamed pointer is never read; its type alone picks the overload. A member added to
// UiPreferences needs a row here to be stored. The strings are the keys on disk, so renaming one
// makes the value saved under the old key go unread and the member fall back to its default.
const json::RecordSpec<UiPreferences>& record_spec(const UiPreferences*) {
    using S = UiPreferences;
    static const json::RecordSpec<S> spec{
        "UiPreferences",
        {
            field<&S::left_sidebar_width>("left_sidebar_width", defaulted),
            field<&S::right_sidebar_width>("right_sidebar_width", defaulted),
            field<&S::unit_system>("unit_system", defaulted),
            field<&S::show_playhead_centiseconds>("show_playhead_centiseconds", defaulted),
            field<&S::camera_keyframes>("camera_keyframes", defaulted),
            field<&S::steer_feel>("steer_feel", defaulted),
            field<&S::ftp>("ftp", defaulted),
            field<&S::cp>("cp", defaulted),
            field<&S::w_prime>("w_prime", defaulted),
            field<&S::max_hr>("max_hr", defaulted),
            field<&S::max_hr_offset>("max_hr_offset", defaulted),
            field<&S::rider_weight_kg>("rider_weight_kg", defaulted),
            field<&S::accent_color_hex>("accent_color_hex", defaulted),
            field<&S::custom_accent_color_hex>("custom_accent_color_hex", defaulted),
            field<&S::gradient_accent_color_hex>("gradient_accent_color_hex", defaulted),
            field<&S::custom_gradient_accent_color_hex>("custom_gradient_accent_color_hex", defaulted),
            field<&S::welcome_tour_completed>("welcome_tour_completed", defaulted),
            field<&S::editor_tour_completed>("editor_tour_completed", defaulted),
            field<&S::sync_tour_completed>("sync_tour_completed", defaulted),
            field<&S::auto_sync_hint_seen>("auto_sync_hint_seen", defaulted),
            field<&S::auto_sync_failure_hint_seen>("auto_sync_failure_hint_seen", defaulted),
            field<&S::auto_sync_on_import>("auto_sync_on_import", defaulted),
            field<&S::auto_enable_strava_segments_on_import>("auto_enable_strava_segments_on_import", defaulted),
        }};
    return spec;
}

// With all three keys missing, the record reads as not accepted, with no time and an empty
// version.
const json::RecordSpec<LegalAcceptance>& record_spec(const LegalAcceptance*) {
    using S = LegalAcceptance;
    static const json::RecordSpec<S> spec{"LegalAcceptance",
                                          {
                                              field<&S::accepted>("accepted", defaulted),
                                              field<&S::accepted_at>("accepted_at", defaulted),
                                              field<&S::accepted_version>("accepted_version", defaulted),
                                          }};
    return spec;
}

const json::RecordSpec<LabsSettings>& record_spec(const LabsSettings*) {
    using S = LabsSettings;
    static const json::RecordSpec<S> spec{"LabsSettings",
                                          {
                                              field<&S::multi_track_telemetry>("multi_track_telemetry", defaulted),
                                          }};
    return spec;
}

// These rows omit the `defaulted` argument that the other records pass, so the default rule of
// `field` decides what a missing key does to an entry.
const json::RecordSpec<RecentProject>& record_spec(const RecentProject*) {
    using S = RecentProject;
    static const json::RecordSpec<S> spec{"RecentProject",
                                          {
                                              field<&S::path>("path"),
                                              field<&S::name>("name"),
                                              field<&S::last_opened>("last_opened"),
                                          }};
    return spec;
}

// Defaults apply level by level: without "ui" the whole UiPreferences is default, while a "ui"
// holding only "ftp" keeps that value and defaults the rest. A document without "version" reads as
// kPreferencesVersion, so it looks the same as a current one.
const json::RecordSpec<AppPreferences>& record_spec(const AppPreferences*) {
    using S = AppPreferences;
    static const json::RecordSpec<S> spec{"AppPreferences",
                                          {
                                              field<&S::version>("version", defaulted),
                                              field<&S::ui>("ui", defaulted),
                                              field<&S::export_>("export", defaulted),
                                              field<&S::labs>("labs", defaulted),
                                              field<&S::legal>("legal", defaulted),
                                              field<&S::recent_projects>("recent_projects", defaulted),
                                              field<&S::last_seen_version>("last_seen_version", defaulted),
                                              // Written even when empty, like the other lists; a
                                              // file without it reads as no saved shots.
                                              field<&S::my_shots>("my_shots", defaulted),
                                          }};
    return spec;
}

// Values are passed on as parsed: no ranges are checked and the version is not compared here.
Result<AppPreferences> read_preferences(std::string_view json) {
    auto r = json::read_document<AppPreferences>(json);
    if (!r) return fail(r.error().to_string());
    return std::move(*r);
}

namespace {

// A non-finite float would be written as null, which these non-optional members refuse on the next
// reading, and one bad member makes the whole file unreadable. Such a value goes out as its default.
void keep_finite(float& v, float fallback, const char* key) {
    // NaN and both infinities are replaced; any finite value passes, however large or negative.
    // `key` serves only the log message.
    if (std::isfinite(v)) return;
    log::warn("corvanta::preferences", "non-finite {} replaced by its default before saving", key);
    v = fallback;
}

}  // namespace

// The caller's object is never changed, so a bad value still held there is replaced and logged
// again on the next save. For example, a left width of NaN with a right width of 300 is written as
// 280 and 300.
Result<std::string> write_preferences(const AppPreferences& prefs) {
    // Points at the caller's object unless a repair is needed, which spares the usual save a full
    // copy. `cleaned` is declared at this level so that it outlives the repair block and `out`
    // stays valid for the final write.
    const AppPreferences* out = &prefs;
    AppPreferences cleaned;
    const UiPreferences ui_defaults;
    // Keep this test in step with the keep_finite calls below: a float repaired there but not
    // tested here would slip through whenever the others are finite. rider_weight_kg is left out
    // because it is optional, so a null reads back as no value. Absent export settings count as
    // finite, and that check must come before the dereference.
    bool finite = std::isfinite(prefs.ui.left_sidebar_width) && std::isfinite(prefs.ui.right_sidebar_width) &&
                  (!prefs.export_.last_settings || std::isfinite(prefs.export_.last_settings->audio_volume));
    if (!finite) {
        cleaned = prefs;
        keep_finite(cleaned.ui.left_sidebar_width, ui_defaults.left_sidebar_width, "left_sidebar_width");
        keep_finite(cleaned.ui.right_sidebar_width, ui_defaults.right_sidebar_width, "right_sidebar_width");
        // The widths follow their member defaults through ui_defaults, but this 1.0 is a literal
        // and has to be edited by hand.
        if (cleaned.export_.last_settings) keep_finite(cleaned.export_.last_settings->audio_volume, 1.0f, "audio_volume");
        out = &cleaned;
    }
    return json::write_document(*out);
}

}  // namespace corvanta::preferences

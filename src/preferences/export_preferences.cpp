/*
 * Ties the export settings structs to their JSON keys through one static table per struct. The
 * strings are the names used in the saved file, while the members may be renamed freely as long as
 * the strings stay. Each field is listed as defaulted, so a member added later needs the same mark
 * if preferences saved without its key are to go on loading.
 */
#include "preferences/export_preferences.h"

namespace corvanta::preferences {

using json::field;
using enum json::Missing;

// The pointer has no name and is never read; its type alone picks the overload, so a null pointer
// of the right type is enough.
const json::RecordSpec<LastExportSettings>& record_spec(const LastExportSettings*) {
    using S = LastExportSettings;
    // Built on the first call, which the language makes thread-safe, then shared; the returned
    // reference stays valid until the program's static objects are destroyed.
    static const json::RecordSpec<S> spec{"LastExportSettings",
                                          {
                                              field<&S::format>("format", defaulted),
                                              field<&S::quality>("quality", defaulted),
                                              field<&S::quality_level>("quality_level", defaulted),
                                              field<&S::use_trim_points>("use_trim_points", defaulted),
                                              field<&S::hardware_acceleration>("hardware_acceleration", defaulted),
                                              field<&S::custom_bitrate>("custom_bitrate", defaulted),
                                              field<&S::include_map>("include_map", defaulted),
                                              field<&S::map_orientation>("map_orientation", defaulted),
                                              field<&S::overlay_fps>("overlay_fps", defaulted),
                                              field<&S::preserve_hdr>("preserve_hdr", defaulted),
                                              field<&S::audio_volume>("audio_volume", defaulted),
                                              field<&S::audio_muted>("audio_muted", defaulted),
                                              field<&S::speed>("speed", defaulted),
                                          }};
    return spec;
}

const json::RecordSpec<ExportPreferences>& record_spec(const ExportPreferences*) {
    using S = ExportPreferences;
    static const json::RecordSpec<S> spec{"ExportPreferences",
                                          {
                                              field<&S::output_dir>("output_dir", defaulted),
                                              field<&S::last_settings>("last_settings", defaulted),
                                              field<&S::graphics_backend>("graphics_backend", defaulted),
                                          }};
    return spec;
}

}  // namespace corvanta::preferences

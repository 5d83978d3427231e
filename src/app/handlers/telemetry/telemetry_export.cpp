#include "app/handlers/telemetry/telemetry_export.h"

#include <cctype>
#include <locale.h>
#include <wctype.h>

#include "app/handlers/notices.h"
#include "app/handlers/telemetry.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/tasks/file_dialogs.h"
#include "core/shown_name.h"
#include "platform/files.h"
#include "project/paths.h"
#include "telemetry/importers/export.h"

namespace corvanta::app::handlers::telemetry::tracks {

namespace {
// One UTF-8 sequence starting at `i`: its code point and length (a bad byte counts as itself).
std::pair<char32_t, std::size_t> decode(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    if (len == 1 || i + len > s.size()) return {b, 1};
    char32_t cp = b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return {0xFFFD, 1};
        cp = (cp << 6) | (c & 0x3F);
    }
    return {cp, len};
}

// Unicode letters and digits whatever the process locale is.
bool is_alphanumeric(char32_t cp) {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (utf8) return iswalnum_l(static_cast<wint_t>(cp), utf8) != 0;
    // Without that locale: Latin letters with accents, Greek, Cyrillic and the CJK ideographs.
    return (cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7) || (cp >= 0x370 && cp <= 0x52F) ||
           (cp >= 0x4E00 && cp <= 0x9FFF);
}

std::string_view file_stem(std::string_view name) {
    const auto sep = name.find_last_of("/\\");
    std::string_view last = sep == std::string_view::npos ? name : name.substr(sep + 1);
    const auto dot = last.rfind('.');
    if (dot != std::string_view::npos && dot > 0) last = last.substr(0, dot);
    return last.empty() ? name : last;
}
}  // namespace

std::string telemetry_export_base_name(std::string_view name) {
    const std::string_view stem = file_stem(name);
    std::string out;
    for (std::size_t i = 0; i < stem.size();) {
        const auto [cp, len] = decode(stem, i);
        const bool keep =
            cp < 0x80 ? (std::isalnum(static_cast<int>(cp)) != 0 || cp == '-') : (cp != 0xFFFD && is_alphanumeric(cp));
        if (keep)
            out.append(stem.substr(i, len));
        else
            out += '_';
        i += len;
    }
    const auto first = out.find_first_not_of('_');
    if (first == std::string::npos) return "telemetry";
    return out.substr(first, out.find_last_not_of('_') - first + 1);
}

// Whole state: the name comes from the document's track, the format from the editor.
Task request_export_track_dialog(AppState& state) {
    const bool csv = state.editor.telemetry_export_as_csv;
    std::string name = "telemetry";
    if (state.document.telemetry_track) {
        if (state.document.telemetry_track->name && !state.document.telemetry_track->name->empty())
            name = *state.document.telemetry_track->name;
        else if (state.document.telemetry_track->source_name && !state.document.telemetry_track->source_name->empty())
            name = *state.document.telemetry_track->source_name;
    }
    auto spec = tasks::export_telemetry_track_dialog(csv, std::nullopt, std::nullopt);
    spec.dialog.default_name = telemetry_export_base_name(name) + (csv ? ".csv" : ".gpx");
    return tasks::dialog_task<Message>(std::move(spec), [](std::optional<Path> path) {
        return Message::Track{TrackMessage::TelemetryExportPathSelected{std::move(path)}};
    });
}

// Whole state: writes the document's track in the editor's format; the outcome is a notice.
void finish_telemetry_export(AppState& state, std::optional<Path> path) {
    if (!path) return;
    if (!state.document.telemetry_track) {
        notices::set_notice(state, "No telemetry track to export", NoticeKind::Error);
        return;
    }
    std::string text;
    if (state.editor.telemetry_export_as_csv) {
        text = corvanta::telemetry::export_::write_csv(*state.document.telemetry_track);
    } else {
        auto gpx = corvanta::telemetry::export_::write_gpx(*state.document.telemetry_track);
        if (!gpx) {
            notices::set_notice(state, "Failed to export telemetry: " + gpx.error(), NoticeKind::Error);
            return;
        }
        text = std::move(*gpx);
    }
    // A failed write must not leave a cut-off file over the user's old one; a new file is as
    // private as the project whose ride it holds.
    const unsigned mode = corvanta::project::paths::work_file_mode(state.lifecycle.project_path).value_or(0644) | 0600;
    if (auto written = platform::atomic_write(*path, text, ".tmp", mode); !written) {
        notices::set_notice(state, "Failed to export telemetry: " + written.error().message, NoticeKind::Error);
        return;
    }
    notices::set_notice(state, "Exported telemetry to " + shown_name(path->native(), kShownPathChars), NoticeKind::Success);
}

}  // namespace corvanta::app::handlers::telemetry::tracks

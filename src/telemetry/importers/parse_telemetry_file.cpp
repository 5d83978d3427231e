/*
 * Picks a telemetry reader by file extension, runs it, and passes its track through admission
 * before returning it. The extension is looked up in a fixed table of readers; a missing or
 * unknown one becomes an error without a reader being called. Running out of memory inside a
 * reader is turned into a read error. One log event is written before parsing and one after
 * admission, so the second reports the final outcome.
 */
#include "telemetry/importers/parse_telemetry_file.h"

#include <new>
#include <stdexcept>
#include <system_error>

#include "core/log.h"
#include "telemetry/admission.h"
#include "telemetry/importers/dji_srt.h"
#include "telemetry/importers/fit_parser.h"
#include "telemetry/importers/gpx_parser.h"
#include "telemetry/importers/racebox_csv_parser.h"
#include "telemetry/importers/text.h"
#include "telemetry/importers/vbo_parser.h"
#include "telemetry/importers/xlsx_parser.h"

namespace corvanta::telemetry {

namespace {

constexpr std::string_view kTarget = "corvanta::telemetry";

using Reader = ImportResult<TelemetryTrack> (*)(const std::filesystem::path&);

struct Format {
    std::string_view extension;
    std::string_view label;
    Reader reader;
};

// Has exactly the Reader signature, so the table below can hold its address.
ImportResult<TelemetryTrack> read_srt(const std::filesystem::path& p) { return dji_srt::import_dji_srt_file(p); }

// Extensions must be in lower case, since they are compared with the lowered result of
// telemetry_extension. A new format needs one row here; the label goes to the log.
constexpr Format kFormats[] = {
    {"xlsx", "Excel", &xlsx_parser::parse_xlsx_file},      {"gpx", "GPX", &gpx_parser::parse_gpx_file},
    {"fit", "FIT", &fit_parser::parse_fit_file},           {"csv", "RaceBox CSV", &racebox_csv_parser::parse_racebox_csv},
    {"vbo", "RaceLogic VBO", &vbo_parser::parse_vbo_file}, {"srt", "DJI SRT", &read_srt},
};

// Readers size their buffers from the file; a hostile or huge file may ask for more memory than
// there is. That is a failed import, not a dead program.
ImportResult<TelemetryTrack> read_guarded(Reader reader, const std::filesystem::path& path) {
    // A container asked for more than its maximum size throws length_error, not bad_alloc, so both
    // are caught. Other exceptions pass through to the caller.
    try {
        return reader(path);
    } catch (const std::bad_alloc&) {
        return import_fail(TelemetryImportError::read_error("not enough memory to import this file"));
    } catch (const std::length_error&) {
        return import_fail(TelemetryImportError::read_error("not enough memory to import this file"));
    }
}

}  // namespace

std::optional<std::string> telemetry_extension(const std::filesystem::path& path) {
    const std::string name = path.filename().native();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    // The last dot counts: "ride.tar.GPX" gives "gpx". A name ending in a dot gives an empty
    // extension, which is present but matches no format.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return std::nullopt;
    const std::string_view ext = std::string_view(name).substr(dot + 1);
    if (!text::is_valid_utf8(ext)) return std::nullopt;
    return text::to_lower(ext);
}

ImportResult<TelemetryTrack> parse_telemetry_file(const std::filesystem::path& path) {
    const std::optional<std::string> ext = telemetry_extension(path);
    const Format* format = nullptr;
    if (ext)
        for (const Format& f : kFormats)
            if (f.extension == *ext) format = &f;
    const std::string_view label = format ? format->label : std::string_view("unsupported");

    // The error_code overload does not throw for a missing file; the size is logged as unknown and
    // opening the file is left to the reader.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    log::event(log::Level::Info, kTarget, "[TELEMETRY-IMPORT] parsing telemetry file",
               {{"path", path.string()},
                {"extension", ext ? *ext : std::string("(none)")},
                {"format", label},
                {"size_bytes", ec ? std::string("(unknown)") : std::to_string(size)}});

    // The order of the tests matters: ext is dereferenced once it is known to be present, and
    // format once it is known to be found.
    ImportResult<TelemetryTrack> result =
        !ext      ? import_fail(TelemetryImportError::unsupported_format("File has no extension"))
        : !format ? import_fail(TelemetryImportError::unsupported_format("Unknown file extension: ." + *ext))
                  : read_guarded(format->reader, path);
    if (result) {
        // A refusal by admission becomes a parse error, whose payload import_error_message shows
        // to the user word for word. A path without a usable file name is called "The file".
        auto admitted = admit_track(std::move(*result), text::file_name(path).value_or("The file"));
        if (admitted)
            result = std::move(*admitted);
        else
            result = import_fail(TelemetryImportError::parse_error(std::move(admitted.error().message)));
    }

    if (result) {
        log::event(log::Level::Info, kTarget, "[TELEMETRY-IMPORT] parsed successfully",
                   {{"path", path.string()}, {"format", label}, {"point_count", result->points.size()}});
    } else {
        // Covers a missing extension, an unknown format, a failed reader and a refused track
        // alike, since all of them end in result.
        log::event(log::Level::Error, kTarget, "[TELEMETRY-IMPORT] failed to parse telemetry file",
                   {{"path", path.string()},
                    {"format", label},
                    {"error", result.error().display()},
                    {"error_debug", result.error().debug()}});
    }
    return result;
}

}  // namespace corvanta::telemetry

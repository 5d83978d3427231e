/*
 * Turns an export error into the pipeline stage it is reported under, and a stage into its
 * lower-case name. The variant of the error settles the stage, except for encoding errors, whose
 * text is searched for keywords. Nothing here keeps state, so the result depends on the argument
 * alone.
 */
#include "export/service/failure_stage.h"

#include <array>
#include <string>
#include <string_view>

#include "core/text_helpers.h"

namespace corvanta::export_::service {

std::string_view failure_stage_name(ExportFailureStage stage) {
    switch (stage) {
        case ExportFailureStage::Tiles: return "tiles";
        case ExportFailureStage::Decode: return "decode";
        case ExportFailureStage::Composite: return "composite";
        case ExportFailureStage::Encode: return "encode";
        case ExportFailureStage::Mux: return "mux";
        case ExportFailureStage::Other: return "other";
    }
    return "other";
}

namespace {

// Groups with fewer than six keywords are filled up with empty views. The search has to skip
// those, because an empty string is found in every text.
struct KeywordGroup {
    std::array<std::string_view, 6> keywords;
    ExportFailureStage stage;
};

// Order matters: muxing before decoding, decoding before the GPU, the GPU before tiles, tiles before encoding.
constexpr std::array<KeywordGroup, 5> kGroups{{
    {{"write trailer", "write header", "final write", "audio write error", "audio mux", "mux"}, ExportFailureStage::Mux},
    {{"decoder", "decode", "codec parameters", "input stream"}, ExportFailureStage::Decode},
    {{"gpu", "shader", "renderer", "iosurface"}, ExportFailureStage::Composite},
    {{"tile", "mapbox"}, ExportFailureStage::Tiles},
    {{"encoder", "encode", "videotoolbox", "x264", "nvenc", "prores"}, ExportFailureStage::Encode},
}};

ExportFailureStage classify_encoding_text(std::string_view text) {
    // Only the text is lowered, so a keyword with a capital letter in the table would never match.
    const std::string lower = ascii_lower(text);
    // The first group with a hit wins, however many later ones match too: "GPU encoder lost" gives
    // Composite, since "gpu" is tried before "encoder".
    for (const KeywordGroup& group : kGroups)
        for (std::string_view kw : group.keywords)
            if (!kw.empty() && lower.find(kw) != std::string::npos) return group.stage;
    return ExportFailureStage::Other;
}

}  // namespace

std::optional<ExportFailureStage> classify_failure_stage(const ExportError& error) {
    if (error.is<ExportError::OutputFile>()) return ExportFailureStage::Mux;
    if (const auto* e = error.get_if<ExportError::Encoding>()) return classify_encoding_text(e->text);
    if (error.is<ExportError::HardwareAcceleration>()) return ExportFailureStage::Encode;
    // No stage at all, which callers can tell apart from Other.
    if (error.is<ExportError::Cancelled>()) return std::nullopt;
    return ExportFailureStage::Other;  // disk space, service init
}

}  // namespace corvanta::export_::service

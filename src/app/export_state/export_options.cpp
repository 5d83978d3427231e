/*
 * Turns the export dialog's enum values and indexes into labels, file extensions, frame sizes and
 * encoder numbers. Most lookups cast the enum to its position and read a table through pick, so
 * table order is tied to the enum's numeric order. Frame sizes, tiers and extensions come from
 * switches instead. encoding_choice combines the dialog's quality, format, HDR and level settings
 * into the values for one encode.
 */
#include "app/export_state/export_options.h"

#include "app/export_state/export_state.h"

#include <algorithm>
#include <array>

namespace corvanta::app {

namespace {

// An index past the end reads the last entry instead of running off the table. The tables need at
// least one entry, as N - 1 would wrap for an empty one. The result refers into the table, which
// lives as long as the program.
template <class T, std::size_t N>
const T& pick(const std::array<T, N>& table, std::size_t i) {
    return table[std::min(i, N - 1)];
}

// Entries are found by numeric enum value, so inserting or reordering a format means changing this
// table in step. The same holds for the other enum tables below.
constexpr std::array<std::string_view, 5> kFormatLabels = {"MP4 (H.264)", "MP4 (H.265/HEVC)", "MOV (ProRes)",
                                                           "Overlay Only - ProRes 4444 (Alpha)",
                                                           "Overlay Only - PNG Sequence (Alpha)"};
constexpr std::array<std::string_view, 5> kQualityLabels = {"Low (720p)", "Medium (1080p)", "High (1080p)", "High (1440p)",
                                                            "Ultra (4K)"};
constexpr std::array<std::uint64_t, 5> kQualityBitrates = {8'000'000, 12'000'000, 20'000'000, 30'000'000, 40'000'000};
constexpr std::array<std::string_view, 5> kLevelLabels = {"Smallest", "Small", "Balanced", "High", "Maximum"};
constexpr std::array<std::string_view, 5> kLevelHints = {
    "Smallest file \u2014 fastest to upload", "Small file \u2014 good for quick social posts",
    "Recommended for YouTube, Instagram & TikTok", "High quality with extra editing headroom",
    "Best possible quality \u2014 largest file"};
// Multipliers for the bit rate rather than bit rates themselves; encoding_choice applies them.
constexpr std::array<double, 5> kLevelFactors = {0.2, 0.32, 0.5, 0.72, 1.0};
constexpr std::array<std::string_view, 5> kFpsLabels = {"24 fps", "25 fps", "30 fps", "50 fps", "60 fps"};
// Must stay parallel to kFpsLabels, as the label and the value are looked up separately with the
// same index. The speed labels and factors are paired in the same way.
constexpr std::array<double, 5> kFpsValues = {24.0, 25.0, 30.0, 50.0, 60.0};
constexpr std::array<std::string_view, 5> kSpeedLabels = {"1x", "2x", "4x", "8x", "16x"};
constexpr std::array<double, 5> kSpeedFactors = {1, 2, 4, 8, 16};
constexpr std::array<std::string_view, 3> kBackendWords = {"auto", "dx12", "vulkan"};

}  // namespace

bool is_overlay_only(ExportFormat f) noexcept {
    return f == ExportFormat::OverlayOnlyProRes4444 || f == ExportFormat::OverlayOnlyPngSequence;
}

// Names wrap where labels clamp: a value of 5 would read the first name here but the last label in
// format_label.
std::string_view format_name(ExportFormat f) noexcept { return project::kExportFormatTexts[static_cast<std::size_t>(f) % 5]; }
std::string_view format_label(ExportFormat f) noexcept { return pick(kFormatLabels, static_cast<std::size_t>(f)); }

std::string_view format_extension(ExportFormat f) noexcept {
    switch (f) {
        case ExportFormat::Mp4H264:
        case ExportFormat::Mp4H265: return "mp4";
        case ExportFormat::MovProRes:
        case ExportFormat::OverlayOnlyProRes4444: return "mov";
        // A PNG sequence is a folder, so a caller building a path has to cope with an empty
        // extension.
        case ExportFormat::OverlayOnlyPngSequence: return "";
    }
    // Reached only by a value outside the enum.
    return "mp4";
}

std::string_view quality_name(ExportQuality q) noexcept { return project::kExportQualityTexts[static_cast<std::size_t>(q) % 5]; }
std::string_view quality_label(ExportQuality q) noexcept { return pick(kQualityLabels, static_cast<std::size_t>(q)); }
std::uint64_t quality_nominal_bitrate(ExportQuality q) noexcept { return pick(kQualityBitrates, static_cast<std::size_t>(q)); }

export_::ExportResolution quality_resolution(ExportQuality q) noexcept {
    switch (q) {
        case ExportQuality::Low720p: return export_::ExportResolution::custom(1280, 720);
        case ExportQuality::Medium1080p:
        // Both 1080p qualities share a frame size and differ in quality_tier, 1 for medium and 2
        // for high.
        case ExportQuality::High1080p: return export_::ExportResolution::fhd1080();
        case ExportQuality::High1440p: return export_::ExportResolution::qhd1440();
        case ExportQuality::Ultra4K: return export_::ExportResolution::uhd2160();
    }
    return export_::ExportResolution::fhd1080();
}

std::uint8_t quality_tier(ExportQuality q) noexcept {
    switch (q) {
        case ExportQuality::Low720p: return 0;
        case ExportQuality::Medium1080p: return 1;
        // High1080p and everything above it share the top tier.
        default: return 2;
    }
}

std::string_view quality_level_label(ExportQualityLevel l) noexcept { return pick(kLevelLabels, static_cast<std::size_t>(l)); }
std::string_view quality_level_hint(ExportQualityLevel l) noexcept { return pick(kLevelHints, static_cast<std::size_t>(l)); }
double quality_level_factor(ExportQualityLevel l) noexcept { return pick(kLevelFactors, static_cast<std::size_t>(l)); }

std::string_view overlay_fps_label(OverlayFps f) noexcept { return pick(kFpsLabels, static_cast<std::size_t>(f)); }
double overlay_fps_value(OverlayFps f) noexcept { return pick(kFpsValues, static_cast<std::size_t>(f)); }

std::string_view speed_label(std::uint8_t index) noexcept { return pick(kSpeedLabels, index); }
double speed_factor(std::uint8_t index) noexcept { return pick(kSpeedFactors, index); }

std::uint8_t speed_index(double factor) noexcept {
    // Exact comparison works because the offered factors are small whole numbers, which a double
    // holds exactly. 4.0 gives index 2, while 3.0 matches nothing and falls back to 0.
    for (std::size_t i = 0; i < kSpeedFactors.size(); ++i)
        if (kSpeedFactors[i] == factor) return static_cast<std::uint8_t>(i);
    return 0;
}

std::string_view graphics_backend_word(project::ExportGraphicsBackend b) noexcept {
    return pick(kBackendWords, static_cast<std::size_t>(b));
}

EncodingChoice encoding_choice(const ExportDialogState& d, bool has_360_clip) {
    EncodingChoice c;
    // These cases repeat the sizes and tiers of quality_resolution and quality_tier, so a change
    // to one must be made in the other as well.
    switch (d.quality) {
        case ExportQuality::Low720p:
            c.resolution = export_::ExportResolution::custom(1280, 720);
            c.quality_tier = 0;
            break;
        case ExportQuality::Medium1080p:
            c.resolution = export_::ExportResolution::fhd1080();
            c.quality_tier = 1;
            break;
        case ExportQuality::High1080p:
            c.resolution = export_::ExportResolution::fhd1080();
            c.quality_tier = 2;
            break;
        case ExportQuality::High1440p:
            c.resolution = export_::ExportResolution::qhd1440();
            c.quality_tier = 2;
            break;
        case ExportQuality::Ultra4K:
            c.resolution = export_::ExportResolution::uhd2160();
            c.quality_tier = 2;
            break;
    }
    // Tiers 0, 1 and 2 map to presets 0, 3 and 6.
    c.nvenc_preset = c.quality_tier == 0 ? 0 : c.quality_tier == 1 ? 3 : 6;
    // This has to follow the general mapping because it overrides it: 4K H.264 without preserved
    // HDR drops from 6 to 5, while 4K H.265 stays at 6.
    if (d.quality == ExportQuality::Ultra4K && d.format == ExportFormat::Mp4H264 && !d.preserve_hdr) c.nvenc_preset = 5;
    // Footage with a 360 clip gets 1.4 times the rate on top of the level's factor: Balanced gives
    // 0.5 normally and 0.7 with such a clip, and Maximum reaches 1.4.
    c.bitrate_scale = quality_level_factor(d.quality_level) * (has_360_clip ? 1.4 : 1.0);
    return c;
}

}  // namespace corvanta::app

/*
 * Turns an export job into an ordered list of FFmpeg encoder names, and works out the input pixel
 * format and the H.264 profile and level for a choice. job_encoder_candidates takes either the HDR
 * table or encoder_candidates, which narrows to software H.264 on one Intel adapter and otherwise
 * uses the table for the format. Both ways pass through filter_available_encoders. The adapter
 * test compares a normalised name, built with a small UTF-8 decoder and a white-space check. No
 * state is kept between calls.
 */
#include "export/service/encoder_candidates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/log.h"

namespace corvanta::export_::service {

namespace {
constexpr std::string_view kJobTarget = "corvanta::export::service::export_thread::job";
}

EncoderList base_encoder_candidates(ExportFormat format, bool hardware_acceleration) {
    switch (format) {
        case ExportFormat::Mp4H264:
            if (hardware_acceleration) return {"h264_nvenc", "h264_amf", "h264_qsv", "h264_vaapi", "libx264"};
            return {"libx264"};
        case ExportFormat::Mp4H265:
            if (hardware_acceleration) return {"hevc_nvenc", "hevc_amf", "hevc_qsv", "hevc_vaapi", "libx265"};
            return {"libx265"};
        case ExportFormat::MovProRes:
        case ExportFormat::OverlayOnlyProRes4444: return {"prores_ks"};
        case ExportFormat::OverlayOnlyPngSequence: return {"png"};
    }
    return {"libx264"};
}

EncoderList hdr_encoder_candidates() { return {"hevc_nvenc", "hevc_amf", "hevc_qsv", "hevc_vaapi", "libx265"}; }

EncoderList filter_available_encoders(const EncoderList& names) {
    EncoderList out;
    for (const std::string& name : names)
        if (avcodec_find_encoder_by_name(name.c_str()) != nullptr) out.push_back(name);
    // The result is empty only when the input was, so a caller with a non-empty table has at least
    // one name to try.
    if (out.empty()) return names;
    return out;
}

namespace {

// Decodes one UTF-8 code point at s[i]; invalid bytes decode as themselves (never white space).
char32_t decode_utf8(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // Gives the low six bits of the byte k places on, or -1 when that byte lies past the end or is
    // not of the form 10xxxxxx. A sequence cut short therefore never reads beyond the view.
    auto cont = [&](std::size_t k) -> int {
        if (i + k >= s.size()) return -1;
        const auto b = static_cast<unsigned char>(s[i + k]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    if ((b0 & 0xE0) == 0xC0) {
        const int c1 = cont(1);
        if (c1 >= 0) {
            i += 2;
            // Bytes C2 A0 give (0x02 << 6) | 0x20 = 0xA0, the no-break space.
            return static_cast<char32_t>(((b0 & 0x1F) << 6) | c1);
        }
    } else if ((b0 & 0xF0) == 0xE0) {
        const int c1 = cont(1), c2 = cont(2);
        if (c1 >= 0 && c2 >= 0) {
            i += 3;
            return static_cast<char32_t>(((b0 & 0x0F) << 12) | (c1 << 6) | c2);
        }
    } else if ((b0 & 0xF8) == 0xF0) {
        const int c1 = cont(1), c2 = cont(2), c3 = cont(3);
        if (c1 >= 0 && c2 >= 0 && c3 >= 0) {
            i += 4;
            return static_cast<char32_t>(((b0 & 0x07) << 18) | (c1 << 12) | (c2 << 6) | c3);
        }
    }
    // Only one byte is consumed, so decoding resumes at the next one. Each call moves i forward,
    // which the loop in normalize_adapter_name needs in order to end.
    ++i;
    return 0xFFFD;
}

// The Unicode White_Space property.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::string normalize_adapter_name(std::string_view name) {
    std::string out;
    std::string piece;
    // Joins the finished word to the result. An empty piece adds nothing, so leading, trailing and
    // repeated white space leave no trace: "  Intel(R)   HD " ends as "intel(r) hd".
    auto flush = [&] {
        if (piece.empty()) return;
        if (!out.empty()) out.push_back(' ');
        out += piece;
        piece.clear();
    };
    std::size_t i = 0;
    while (i < name.size()) {
        const std::size_t start = i;
        const char32_t c = decode_utf8(name, i);
        if (is_white_space(c)) {
            flush();
        } else {
            // The source bytes are copied, not the decoded value, so invalid sequences and
            // non-ASCII letters stay as they were.
            piece.append(name.substr(start, i - start));
        }
    }
    // The last word usually has no white space after it to trigger the flush.
    flush();
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool is_intel_hd_5500_adapter(const ExportJob& job, const std::optional<std::string>& adapter_name) {
    if (!adapter_name) return false;
    if (job.hdr) return false;
    if (job.format != ExportFormat::Mp4H264) return false;
    // The literal must itself be in normalised form: lower case, single spaces.
    return normalize_adapter_name(*adapter_name) == "intel(r) hd graphics 5500";
}

EncoderList encoder_candidates(const ExportJob& job, const std::optional<std::string>& adapter_name) {
    if (is_intel_hd_5500_adapter(job, adapter_name)) return filter_available_encoders({"libx264"});
    return filter_available_encoders(base_encoder_candidates(job.format, job.hardware_acceleration));
}

EncoderList job_encoder_candidates(const ExportJob& job, std::uint32_t output_width, std::uint32_t output_height,
                                   double source_fps) {
    if (is_intel_hd_5500_adapter(job, job.adapter_name)) {
        log::event(log::Level::Info, kJobTarget, "Applying Intel HD 5500 H.264 export mitigation (libx264 + NV12)",
                   {{"adapter_name", job.adapter_name.value_or("<unknown>")}});
    }
    EncoderList list = job.hdr ? filter_available_encoders(hdr_encoder_candidates()) : encoder_candidates(job, job.adapter_name);
    // The codec text is looked up by the enum's numeric value, so kExportFormatTexts must keep the
    // order of ExportFormat.
    log::event(log::Level::Info, kJobTarget, "Selected video encoder candidates",
               {{"codec", project::kExportFormatTexts[static_cast<std::size_t>(job.format)]},
                {"hdr", job.hdr},
                {"hardware_acceleration", job.hardware_acceleration},
                {"output_width", output_width},
                {"output_height", output_height},
                {"source_fps", source_fps},
                {"candidate_count", list.size()},
                {"candidates", fmt::format("{}", fmt::join(list, ","))}});
    return list;
}

EncoderPixelFormat encoder_pixel_format(std::string_view encoder_name, bool nv12_mitigation) {
    // Tested first, so a ProRes encoder gets 4:2:2 10-bit input even when the NV12 mitigation is
    // on.
    if (encoder_name.find("prores") != std::string_view::npos) return EncoderPixelFormat::Yuv422p10le;
    if (nv12_mitigation) return EncoderPixelFormat::Nv12;
    if (encoder_name == "h264_qsv" || encoder_name == "hevc_qsv") return EncoderPixelFormat::Nv12;
    return EncoderPixelFormat::Yuv420p;
}

H264ProfileLevel h264_level_for(std::uint32_t width, std::uint32_t height, double fps) {
    // Pixels to 16-pixel macroblocks, rounded up: 1080 gives 1095 / 16 = 68. Zero counts as one
    // pixel, and the sum is capped before it can wrap.
    auto mb = [](std::uint32_t v) -> std::uint64_t {
        const std::uint32_t x = std::max<std::uint32_t>(v, 1);
        const std::uint32_t sum =
            x > std::numeric_limits<std::uint32_t>::max() - 15 ? std::numeric_limits<std::uint32_t>::max() : x + 15;
        return sum / 16;
    };
    const std::uint64_t frame_size = mb(width) * mb(height);
    std::uint64_t rate = 30;
    // Fractions round up, so 29.97 counts as 30. NaN, infinite, zero and negative rates keep the
    // default of 30, and anything above 240 counts as 240.
    if (std::isfinite(fps) && fps > 0) rate = static_cast<std::uint64_t>(std::clamp(std::ceil(fps), 1.0, 240.0));
    // Fits in 64 bits: each side is below 2^28 macroblocks and the rate is at most 240.
    const std::uint64_t mb_rate = frame_size * rate;

    struct Row {
        std::string_view level;
        std::uint64_t max_frame;
        std::uint64_t max_rate;
    };
    // Limits must not fall from row to row, because the first match wins. 1920x1080 is 120 * 68 =
    // 8160 macroblocks: at 30 fps that is 244800 a second and gives 4.0, at 60 fps it is 489600
    // and gives 4.2.
    static constexpr std::array<Row, 10> kLevels{{
        {"3.1", 3600, 108000},
        {"3.2", 5120, 216000},
        {"4.0", 8192, 245760},
        {"4.2", 8704, 522240},
        {"5.0", 22080, 589824},
        {"5.1", 36864, 983040},
        {"5.2", 36864, 2073600},
        {"6.0", 139264, 4177920},
        {"6.1", 139264, 8355840},
        {"6.2", 139264, 16711680},
    }};
    // Stays in force when the picture exceeds even the last row.
    std::string_view level = "6.2";
    for (const Row& row : kLevels) {
        if (frame_size <= row.max_frame && mb_rate <= row.max_rate) {
            level = row.level;
            break;
        }
    }
    const std::string_view profile = std::max(width, height) >= 1920 ? "high" : "main";
    return {profile, level};
}

}  // namespace corvanta::export_::service

#pragma once
// The preview player's pure rules: file URLs, filter chains, seek text, the render fallback.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/result.h"

namespace corvanta::video::mpv {

// A local path from a file URL ("file:///a/b%20c.mp4", "file://localhost/..."); percent-escapes
// decoded, query and fragment dropped. Other schemes and remote hosts fail with
// "Invalid file URL - must be file:// scheme"; a path that is not UTF-8 with
// "Path contains invalid UTF-8".
[[nodiscard]] Result<std::string> file_url_to_path(std::string_view url);

// The file URL of an absolute path, escaping everything a URL would read otherwise ("#", "?", "%", spaces).
[[nodiscard]] std::string path_to_file_url(std::string_view path);

// "[vid1][vid2]hstack[vo]" for dual-lens recordings (extension "insv", any case), else "".
[[nodiscard]] std::string lavfi_complex_for(std::string_view path);

// The "vf" entry that has the player read the lenses of a dual-lens recording as the export's
// stitch reads them: BT.709, chroma centred between its luma samples, and the recording's own range
// (the side-by-side join drops the lens streams' colour tags, after which the player would guess).
[[nodiscard]] std::string lens_format_entry(bool full_range);

// Degrees into 0..359.
[[nodiscard]] int normalise_rotation(int degrees);

// (horizontal, vertical) flips present in a "vf" chain.
[[nodiscard]] std::pair<bool, bool> flips_in(std::string_view vf);

// The new "vf" chain for the requested flips: the old format and scale entries kept, flips
// exchanged at 90/270.
[[nodiscard]] std::string flip_chain(std::string_view current_vf, int rotation, bool horizontal, bool vertical);

// Height of a picture scaled to `max_width`, computed in single precision and truncated.
[[nodiscard]] std::uint32_t scaled_height(std::uint32_t width, std::uint32_t height, std::uint32_t max_width);

// The current chain's format entry, "scale=W:H", then the flips (horizontal, vertical) the chain
// holds, as MpvVideo::current_flips reads them.
[[nodiscard]] std::string scale_chain(std::uint32_t width, std::uint32_t height, std::string_view current_vf,
                                      std::pair<bool, bool> flips);

// Seconds as the seek command wants them: shortest plain decimal, never an exponent ("12.5", "5").
[[nodiscard]] std::string format_seek_seconds(double seconds);

enum class PreviewFallback : std::uint8_t { Keep, ReopenHwdecOff, ReopenSoftware };

// Whether to reopen the clip after a render error of the current back-end, and with which.
[[nodiscard]] PreviewFallback preview_fallback_decision(bool hwdec_off, bool is_software, std::string_view error);

// The analytics class of a render error text: "mpv_render_failed", "opengl_error", "readback_failed", "unknown".
[[nodiscard]] std::string classify_preview_error(std::string_view error);

}  // namespace corvanta::video::mpv

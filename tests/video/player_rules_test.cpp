// The preview player's pure rules: URLs, filter chains, seek text, strides, fallbacks, driver check.
#include <gtest/gtest.h>

#include "video/mpv/driver_check.h"
#include "video/mpv/filters.h"
#include "video/mpv/renderer.h"

namespace corvanta::video::mpv {
namespace {

// The scheme is matched in either case, the host may be empty or localhost, a fragment is dropped
// and percent escapes are decoded. An escaped NUL counts as an invalid URL, while decoded bytes
// that are not UTF-8 get a message of their own.
TEST(FileUrl, DecodesLocalUrlsAndRejectsOthers) {
    struct Row {
        const char* url;
        const char* path_or_error;
        bool ok;
    };
    const Row rows[] = {
        {"file:///home/a/clip.mp4", "/home/a/clip.mp4", true},
        {"file://localhost/tmp/x.mp4", "/tmp/x.mp4", true},
        {"FILE:///tmp/x.mp4", "/tmp/x.mp4", true},
        {"file:///tmp/a%20b%23c%3Fd%25e.mp4", "/tmp/a b#c?d%e.mp4", true},
        {"file:///tmp/caf%C3%A9.mp4", "/tmp/caf\xC3\xA9.mp4", true},
        {"file:///tmp/x.mp4#frag", "/tmp/x.mp4", true},
        {"http://example.com/x.mp4", "Invalid file URL - must be file:// scheme", false},
        {"/tmp/x.mp4", "Invalid file URL - must be file:// scheme", false},
        {"file://server/share/x.mp4", "Invalid file URL - must be file:// scheme", false},
        {"file:///tmp/a%00b.mp4", "Invalid file URL - must be file:// scheme", false},
        {"file:///tmp/%FF%FE.mp4", "Path contains invalid UTF-8", false},
    };
    for (const auto& r : rows) {
        auto p = file_url_to_path(r.url);
        ASSERT_EQ(p.has_value(), r.ok) << r.url;
        // The second column holds the path or the error text, depending on the row's `ok`.
        EXPECT_EQ(r.ok ? *p : p.error().message, r.path_or_error) << r.url;
    }
}

// These names hold characters with a meaning in URLs. Left unescaped, '#' would start a fragment
// and cut the name short, and '%' would be read as the start of an escape.
TEST(FileUrl, PathsRoundTripThroughUrls) {
    for (const char* path : {"/tmp/a b#c?d%e.mp4", "/tmp/plain.mp4", "/tmp/caf\xC3\xA9/x;y&z.mov"}) {
        auto back = file_url_to_path(path_to_file_url(path));
        ASSERT_TRUE(back) << path;
        EXPECT_EQ(*back, path);
    }
}

// The graph joins the two video tracks side by side. It depends on the extension alone, in either
// case; "/v/.insv" is a bare name without an extension and "/v/insv" has no dot. Empty text means
// no graph.
TEST(PreviewFilters, DualLensGraphOnlyForInsv) {
    EXPECT_EQ(lavfi_complex_for("/v/clip.INSV"), "[vid1][vid2]hstack[vo]");
    EXPECT_EQ(lavfi_complex_for("/v/clip.insv"), "[vid1][vid2]hstack[vo]");
    for (const char* path : {"/v/x.insv2", "/v/x.ins", "/v/.insv", "/v/clip.mp4", "/v/insv"})
        EXPECT_EQ(lavfi_complex_for(path), "") << path;
}

// The flips are asked for as the viewer sees them, but the filters work on the unturned picture,
// so a quarter turn swaps them: at -270, which is 90, a vertical flip becomes hflip. Old flips and
// the crop entry are dropped from the incoming chain, while the format and scale entries stay
// ahead of the new flips.
TEST(PreviewFilters, FlipsFollowRotationAndKeepTheScaleEntry) {
    struct Row {
        const char* vf;
        int rotation;
        bool h, v;
        const char* chain;
    };
    const Row rows[] = {
        {"", 0, true, false, "hflip"},
        {"", 90, true, false, "vflip"},
        {"", -270, false, true, "hflip"},
        {"", 450, true, true, "hflip,vflip"},
        {"scale=2560:1440,hflip", 0, false, false, "scale=2560:1440"},
        {"crop=10:10,scale=1280:720,vflip", 180, true, false, "scale=1280:720,hflip"},
        // A dual-lens recording's colour entry stays first.
        {"format=colorlevels=full,scale=1280:720", 0, false, true, "format=colorlevels=full,scale=1280:720,vflip"},
        {"hflip,format=colorlevels=limited", 0, false, false, "format=colorlevels=limited"},
    };
    for (const auto& r : rows) EXPECT_EQ(flip_chain(r.vf, r.rotation, r.h, r.v), r.chain) << r.vf << " " << r.rotation;
    // Angles are brought into 0 to 359, so -90 becomes 270 and two full turns become 0.
    EXPECT_EQ(normalise_rotation(-90), 270);
    EXPECT_EQ(normalise_rotation(720), 0);
}

TEST(PreviewFilters, ScaledHeightTruncatesAndScaleKeepsFlips) {
    EXPECT_EQ(scaled_height(3840, 2160, 2560), 1440u);
    // 1520 * 2560 / 2704 is 1439.05, kept as 1439: the height is not rounded to an even number.
    EXPECT_EQ(scaled_height(2704, 1520, 2560), 1439u);
    EXPECT_EQ(scale_chain(2560, 1440, "", flips_in("")), "scale=2560:1440");
    EXPECT_EQ(scale_chain(2560, 1440, "vflip", flips_in("vflip")), "scale=2560:1440,vflip");
    // The old scale entry is replaced, not added to, and the flips read from the old chain follow
    // the new one.
    EXPECT_EQ(scale_chain(2560, 1439, "scale=1:1,hflip,vflip", flips_in("scale=1:1,hflip,vflip")), "scale=2560:1439,hflip,vflip");
    EXPECT_EQ(scale_chain(2560, 1280, "format=colorlevels=full,scale=1:1", flips_in("format=colorlevels=full,scale=1:1")),
              "format=colorlevels=full,scale=2560:1280");
}

// The text never uses an exponent and carries no needless zeros, yet keeps nine decimals on a
// position ten hours in.
TEST(PreviewFilters, SeekTextIsAPlainDecimal) {
    EXPECT_EQ(format_seek_seconds(12.5), "12.5");
    EXPECT_EQ(format_seek_seconds(5.0), "5");
    EXPECT_EQ(format_seek_seconds(0.1), "0.1");
    // Common default formatting would write this as 1e-07.
    EXPECT_EQ(format_seek_seconds(1e-7), "0.0000001");
    EXPECT_EQ(format_seek_seconds(36000.000000001), "36000.000000001");
}

// A pixel takes 4 bytes: 1000 pixels are 4000 bytes, rounded up to 63 * 64 = 4032, while 1920
// pixels are 7680, already 120 * 64.
TEST(SoftwareTarget, StrideRoundsRowsTo64Bytes) {
    EXPECT_EQ(software_stride(1000), 4032u);
    EXPECT_EQ(software_stride(1920), 7680u);
    EXPECT_EQ(software_stride(1), 64u);
}

// The software back-end is the last resort and is kept whatever the error. Readback and OpenGL
// errors lead straight to it. A failed mpv render first turns hardware decoding off and moves to
// software only if it was off already. Other errors get the hardware decoding step once, then
// nothing changes.
TEST(PreviewFallback, DecisionTable) {
    struct Row {
        bool software, hwdec_off;
        const char* error;
        PreviewFallback decision;
    };
    const Row rows[] = {
        {true, false, "mpv render failed: x", PreviewFallback::Keep},
        {false, false, "glMapBufferRange returned null during frame readback", PreviewFallback::ReopenSoftware},
        {false, false, "OpenGL error after mpv render: 0x505", PreviewFallback::ReopenSoftware},
        {false, true, "mpv render failed: x", PreviewFallback::ReopenSoftware},
        {false, false, "mpv render failed: x", PreviewFallback::ReopenHwdecOff},
        {false, true, "something else", PreviewFallback::Keep},
        {false, false, "something else", PreviewFallback::ReopenHwdecOff},
    };
    // The call takes hwdec_off before software, the reverse of the row's order; both are bool, so
    // a swap would still compile.
    for (const auto& r : rows) EXPECT_EQ(preview_fallback_decision(r.hwdec_off, r.software, r.error), r.decision) << r.error;
}

// Matching ignores case, and the OpenGL rule is tried before the readback one, so text that fits
// both gets opengl_error.
TEST(PreviewFallback, ErrorCodesByFirstMatchingRule) {
    const std::pair<const char*, const char*> cases[] = {
        {"glClientWaitSync failed during frame readback", "readback_failed"},
        {"GLMAPBUFFERRANGE returned null", "readback_failed"},
        {"OpenGL Error 0x505", "opengl_error"},
        {"opengl error while waiting in glClientWaitSync", "opengl_error"},  // the earlier rule wins
        {"MPV render failed: -1", "mpv_render_failed"},
        {"", "unknown"},
    };
    for (const auto& [text, code] : cases) EXPECT_EQ(classify_preview_error(text), code) << text;
}

// The Intel rule needs the vendor spelled exactly "Intel", a readable major.minor version and the
// "- Build" text; 3.1 and 3.2 fall under it and 4.6 does not. Software GL is told by the renderer
// name instead, whatever the version.
TEST(DriverCheck, OldIntelRuleAndSoftwareGl) {
    using R = SoftwarePreviewReason;
    struct Row {
        const char* version;
        const char* vendor;
        const char* renderer;
        R reason;
    };
    // The signed "+3.+1" still reads as 3.1, while "3" without a minor part and "x.1" do not count
    // as versions and so give None.
    const Row rows[] = {
        {"3.1.0 - Build 9.17.10.4459", "Intel", "HD", R::OldIntelDriver},
        {"3.2.0 - Build 8.15.10.2900", "Intel", "HD", R::OldIntelDriver},
        {"4.6.0 - Build 31.0.101.2111", "Intel", "HD", R::None},
        {"3.1.0 - Build 9.17.10.4459", "INTEL", "HD", R::None},
        {"3.1 Mesa 23.0", "Intel", "Mesa Intel(R) HD", R::None},
        {"+3.+1 - Build 1", "Intel", "HD", R::OldIntelDriver},
        {"3 - Build 1", "Intel", "HD", R::None},
        {"x.1 - Build 1", "Intel", "HD", R::None},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", "Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", R::SoftwareGl},
        {"4.5 Mesa", "Mesa", "softpipe", R::SoftwareGl},
        {"4.6.0 NVIDIA 535", "NVIDIA Corporation", "NVIDIA GeForce", R::None},
    };
    for (const auto& r : rows)
        EXPECT_EQ(software_preview_reason(r.version, r.vendor, r.renderer), r.reason) << r.version << " / " << r.vendor;
}

}  // namespace
}  // namespace corvanta::video::mpv

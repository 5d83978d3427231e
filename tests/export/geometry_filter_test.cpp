#include <cmath>
#include <gtest/gtest.h>
#include <utility>

#include "export/service/export_thread/output_geometry.h"
#include "export/service/export_thread/overlay_only.h"
#include "export/service/utils/filter_utils.h"

namespace corvanta::export_::service {
namespace {

using export_thread::job::compute_output_geometry;
using export_thread::job::OutputGeometry;
using A = ExportAspectRatio;

TEST(OutputGeometryTest, CropRotationAndOutputSize) {
    struct Case {
        const char* name;
        std::uint32_t sw, sh, dw, dh;
        std::int32_t rotation;
        A aspect;
        float rx;
        ExportResolution res;
        OutputGeometry expect;
    };
    const Case cases[] = {
        {"4K to 9:16 centred",
         3840,
         2160,
         3840,
         2160,
         0,
         A::Portrait9x16,
         0.5F,
         ExportResolution::fhd1080(),
         {true, 1216, 2160, 1312, 0, 1216, 2160, 1080, 1920, 1312.5, 0, 1215, 2160}},
        // Turned upright, a 16:9 recording already is 9:16: kept whole, not a strip of it stretched.
        {"4K rotated 90 to 9:16",
         3840,
         2160,
         2160,
         3840,
         90,
         A::Portrait9x16,
         0.5F,
         ExportResolution::fhd1080(),
         {true, 3840, 2160, 0, 0, 2160, 3840, 1080, 1920, 0, 0, 3840, 2160}},
        // The shown picture's square, its height centred: the stored frame's columns 840-3000.
        {"4K rotated 270 to 1:1",
         3840,
         2160,
         2160,
         3840,
         270,
         A::Square1x1,
         0.5F,
         ExportResolution::fhd1080(),
         {true, 2160, 2160, 840, 0, 2160, 2160, 1080, 1080, 840, 0, 2160, 2160}},
        {"wide original fits by width",
         1920,
         803,
         1920,
         803,
         0,
         A::Original,
         0.5F,
         ExportResolution::fhd1080(),
         {false, 1920, 803, 0, 0, 1920, 803, 1920, 800}},
        {"4:3 original fits by height",
         1440,
         1080,
         1440,
         1080,
         0,
         A::Original,
         0.5F,
         ExportResolution::fhd1080(),
         {false, 1440, 1080, 0, 0, 1440, 1080, 1440, 1080}},
        {"odd original width rounds down to 8",
         1437,
         1080,
         1437,
         1080,
         0,
         A::Original,
         0.5F,
         ExportResolution::uhd2160(),
         {false, 1437, 1080, 0, 0, 1437, 1080, 2872, 2160}},
        {"upright original at 1080 lines",
         1080,
         1920,
         1080,
         1920,
         0,
         A::Original,
         0.5F,
         ExportResolution::fhd1080(),
         {false, 1080, 1920, 0, 0, 1080, 1920, 600, 1080}},
        {"upright original keeps its shape at 720p",
         1080,
         1920,
         1080,
         1920,
         0,
         A::Original,
         0.5F,
         ExportResolution::custom(1280, 720),
         {false, 1080, 1920, 0, 0, 1080, 1920, 400, 720}},
        {"square original at 720p",
         1080,
         1080,
         1080,
         1080,
         0,
         A::Original,
         0.5F,
         ExportResolution::custom(1280, 720),
         {false, 1080, 1080, 0, 0, 1080, 1080, 720, 720}},
        {"landscape original at 720p",
         640,
         360,
         640,
         360,
         0,
         A::Original,
         0.5F,
         ExportResolution::custom(1280, 720),
         {false, 640, 360, 0, 0, 640, 360, 1280, 720}},
        {"custom 720p square",
         1920,
         1080,
         1920,
         1080,
         0,
         A::Square1x1,
         0.0F,
         ExportResolution::custom(1280, 720),
         {true, 1080, 1080, 0, 0, 1080, 1080, 720, 720, 0, 0, 1080, 1080}},
        {"custom larger kept",
         1920,
         1080,
         1920,
         1080,
         0,
         A::Square1x1,
         1.0F,
         ExportResolution::custom(1920, 1080),
         {true, 1080, 1080, 840, 0, 1080, 1080, 1920, 1080, 840, 0, 1080, 1080}},
        {"tall source to 16:9 crops height",
         1080,
         1920,
         1080,
         1920,
         0,
         A::Landscape16x9,
         0.5F,
         ExportResolution::qhd1440(),
         {true, 1080, 608, 0, 656, 1080, 608, 2560, 1440, 0, 656.25, 1080, 607.5}},
        {"4:5 family",
         1920,
         1080,
         1920,
         1080,
         0,
         A::Portrait4x5,
         0.5F,
         ExportResolution::uhd2160(),
         {true, 864, 1080, 528, 0, 864, 1080, 2160, 2700, 528, 0, 864, 1080}},
        {"-270 does not swap",
         1920,
         1080,
         1920,
         1080,
         -270,
         A::Landscape16x9,
         0.5F,
         ExportResolution::fhd1080(),
         {true, 1920, 1080, 0, 0, 1920, 1080, 1920, 1080, 0, 0, 1920, 1080}},
        // A small first clip: its window of the output's shape is kept to the fraction of its
        // pixel; the crop is the even pixels that hold it.
        {"small clip to 9:16",
         640,
         360,
         640,
         360,
         0,
         A::Portrait9x16,
         0.5F,
         ExportResolution::fhd1080(),
         {true, 204, 360, 218, 0, 204, 360, 1080, 1920, 218.75, 0, 202.5, 360}},
        {"small clip to 1:1 off centre",
         640,
         360,
         640,
         360,
         0,
         A::Square1x1,
         0.3F,
         ExportResolution::fhd1080(),
         {true, 360, 360, 84, 0, 360, 360, 1080, 1080, 84, 0, 360, 360}},
        {"small clip to 9:16 off centre",
         640,
         360,
         640,
         360,
         0,
         A::Portrait9x16,
         0.25F,
         ExportResolution::fhd1080(),
         {true, 204, 360, 108, 0, 204, 360, 1080, 1920, 109.375, 0, 202.5, 360}},
    };
    for (const Case& c : cases) {
        const OutputGeometry g = compute_output_geometry(c.sw, c.sh, c.dw, c.dh, c.rotation, c.aspect, c.rx, 0.5F, c.res);
        OutputGeometry got = g;
        // The kept window to a thousandth of a pixel (the focus is a float).
        for (auto [kept, want] : {std::pair{&got.kept_x, c.expect.kept_x},
                                  {&got.kept_y, c.expect.kept_y},
                                  {&got.kept_width, c.expect.kept_width},
                                  {&got.kept_height, c.expect.kept_height}})
            if (std::abs(*kept - want) < 1e-3) *kept = want;
        EXPECT_EQ(got, c.expect) << c.name << ": got crop " << g.crop_width << "x" << g.crop_height << "@" << g.crop_x << ","
                                 << g.crop_y << " display " << g.display_width << "x" << g.display_height << " out "
                                 << g.output_width << "x" << g.output_height << " kept " << g.kept_width << "x" << g.kept_height
                                 << "@" << g.kept_x << "," << g.kept_y;
    }
}

// Every resolution with every aspect writes the size the dialog names, the video over a 1920 x 1080
// source and the overlay-only pass alike (4:5 at 1080 lines is 1350 high, not a multiple of 4).
TEST(OutputGeometryTest, EveryResolutionAndAspectGivesTheNamedSize) {
    using Size = std::pair<std::uint32_t, std::uint32_t>;
    struct Row {
        const char* name;
        ExportResolution res;
        Size sizes[5];  // Original, 16:9, 9:16, 1:1, 4:5
    };
    const Row rows[] = {
        {"1080", ExportResolution::fhd1080(), {{1920, 1080}, {1920, 1080}, {1080, 1920}, {1080, 1080}, {1080, 1350}}},
        {"1440", ExportResolution::qhd1440(), {{2560, 1440}, {2560, 1440}, {1440, 2560}, {1440, 1440}, {1440, 1800}}},
        {"2160", ExportResolution::uhd2160(), {{3840, 2160}, {3840, 2160}, {2160, 3840}, {2160, 2160}, {2160, 2700}}},
        {"720", ExportResolution::custom(1280, 720), {{1280, 720}, {1280, 720}, {720, 1280}, {720, 720}, {720, 900}}},
        {"custom larger",
         ExportResolution::custom(2000, 1000),
         {{2000, 1000}, {2000, 1000}, {2000, 1000}, {2000, 1000}, {2000, 1000}}},
    };
    const A aspects[] = {A::Original, A::Landscape16x9, A::Portrait9x16, A::Square1x1, A::Portrait4x5};
    for (const Row& row : rows)
        for (std::size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(::testing::Message() << row.name << " aspect " << i);
            const OutputGeometry g = compute_output_geometry(1920, 1080, 1920, 1080, 0, aspects[i], 0.5F, 0.5F, row.res);
            EXPECT_EQ(Size(g.output_width, g.output_height), row.sizes[i]);
            EXPECT_EQ(export_thread::overlay::overlay_output_size(row.res, aspects[i], 1920, 1080), row.sizes[i]);
            EXPECT_EQ(export_thread::overlay::overlay_output_size(row.res, aspects[i], 0, 0), row.sizes[i]) << "no clip";
        }
}

TEST(FilterSpecTest, Chains) {
    using utils::filter_utils::build_filter_spec;
    using utils::filter_utils::CropParams;
    using utils::filter_utils::FilterSpecInputs;
    using utils::filter_utils::Window;
    const std::string tone =
        "setparams=color_primaries=bt2020:color_trc=arib-std-b67:colorspace=bt2020nc:range=tv,zscale=t=linear:npl=100,"
        "format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=hable:desat=0,zscale=t=bt709:m=bt709:r=tv";
    const std::string sdr = "format=yuv420p:color_spaces=bt709:color_ranges=tv";
    const std::string scale = "scale=1920:1080:flags=lanczos+accurate_rnd+full_chroma_int";
    struct Case {
        const char* name;
        FilterSpecInputs in;
        std::string expect;
    };
    const Case cases[] = {
        {"plain", {std::nullopt, 1920, 1080, 0}, scale + "," + sdr},
        {"rotated 90 portrait", {std::nullopt, 1080, 1920, 90}, scale + ",transpose=1," + sdr},
        {"rotated 270", {std::nullopt, 1080, 1920, 270}, scale + ",transpose=2," + sdr},
        {"rotated -90", {std::nullopt, 1080, 1920, -90}, scale + ",transpose=2," + sdr},
        {"180 with flip", {std::nullopt, 1920, 1080, 180, false, false, true}, scale + ",vflip,hflip,hflip," + sdr},
        {"-270 adds nothing", {std::nullopt, 1920, 1080, -270}, scale + "," + sdr},
        {"crop first",
         {CropParams{1214, 2160, 1312, 0}, 1080, 1920, 0},
         "crop=1214:2160:1312:0,scale=1080:1920:flags=lanczos+accurate_rnd+full_chroma_int," + sdr},
        // The crop's pixels scaled so that the window of the output's shape fills the frame, then
        // cut out there: a 640 x 360 clip's 202.5 pixels are the 1080 of the frame.
        {"small clip's window cut out at the output's size",
         {CropParams{204, 360, 218, 0}, 1080, 1920, 0, false, false, false, false, false, false, Window{218.75, 0, 202.5, 360}},
         "crop=204:360:218:0,scale=1088:1920:flags=lanczos+accurate_rnd+full_chroma_int,crop=1080:1920:4:0:exact=1," + sdr},
        {"a window within a pixel of the crop is only scaled",
         {CropParams{1216, 2160, 1312, 0}, 1080, 1920, 0, false, false, false, false, false, false,
          Window{1312.5, 0, 1215, 2160}},
         "crop=1216:2160:1312:0,scale=1080:1920:flags=lanczos+accurate_rnd+full_chroma_int," + sdr},
        {"gpu transform drops geometry", {CropParams{1, 2, 3, 4}, 1080, 1920, 90, false, true, true, true}, sdr},
        {"gpu transform with tone mapping",
         {std::nullopt, 1920, 1080, 0, false, true, false, false, true, false},
         tone + "," + sdr},
        {"hdr export keeps hdr", {std::nullopt, 1920, 1080, 0, false, true, false, false, true, true}, "format=yuv420p10le"},
        {"tone mapping before crop",
         {std::nullopt, 1920, 1080, 0, false, false, false, true, true, false},
         tone + "," + scale + ",vflip," + sdr},
        {"422 for prores", {std::nullopt, 1920, 1080, 0, true}, scale + ",format=yuv422p:color_spaces=bt709:color_ranges=tv"},
    };
    for (const Case& c : cases) EXPECT_EQ(build_filter_spec(c.in), c.expect) << c.name;
}

// A later clip's pictures brought into the first clip's frame: scaled where the shapes match,
// else fitted inside with black bars, the picture centred on even pixels.
TEST(FilterSpecTest, FitsAnotherClipIntoTheFirstClipsFrame) {
    using utils::filter_utils::fit_filter;
    const std::string flags = ":flags=lanczos+accurate_rnd+full_chroma_int";
    struct Case {
        const char* name;
        std::uint32_t fw, fh, tw, th;
        std::string expect;
    };
    const Case cases[] = {
        {"same shape, smaller", 1280, 720, 1920, 1080, "scale=1920:1080" + flags},
        {"same shape, larger", 3840, 2160, 1920, 1080, "scale=1920:1080" + flags},
        {"4:3 into 16:9: bars left and right", 1440, 1080, 1920, 1080,
         "scale=1440:1080" + flags + ",pad=1920:1080:240:0:color=black"},
        {"16:9 into 4:3: bars above and below", 1920, 1080, 1440, 1080,
         "scale=1440:810" + flags + ",pad=1440:1080:0:134:color=black"},
        {"portrait into landscape", 1080, 1920, 1920, 1080, "scale=606:1080" + flags + ",pad=1920:1080:656:0:color=black"},
    };
    for (const Case& c : cases) EXPECT_EQ(fit_filter(c.fw, c.fh, c.tw, c.th), c.expect) << c.name;
}

}  // namespace
}  // namespace corvanta::export_::service

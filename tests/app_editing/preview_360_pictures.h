#pragma once
// What the 360 preview journeys look at: a two-lens recording made here from a scene (both lenses as
// coded streams, the camera's records at its end), the picture the preview's video primitive draws
// from the program's own player (on a headless GL context of the test), and a frame of an export
// made through Ctrl+E and the dialog's Export button.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app_editor/journey_editor.h"
#include "gpu/context.h"
#include "gpu/resources.h"
#include "panoweld/scene/scene.h"

namespace corvanta::app::preview360 {

using namespace editor_testing;

inline constexpr std::uint32_t L = 480;    // the lens pictures' side
inline constexpr int kW = 1280, kH = 720;  // the pictures compared, the export's size

// How the recording's streams are coded: BT.709 either way, in video range or in full range.
enum class Levels { Video, Full };

// Both lenses of `scene`, looped for `seconds`, with the ideal lens calibration and the frame times
// in the records at the recording's end; the path, or empty when ffmpeg failed. Made once per name.
fs::path two_lens_recording(std::string_view name, const panoweld::scene::SceneFn& scene, Levels levels, int seconds = 4);

// Both lenses a flat grey that brightens frame by frame, for `seconds` at 30 fps with a key frame
// every 8 s, and the records of two_lens_recording. Made once per name.
fs::path brightening_recording(std::string_view name, int seconds);

// RGB rows, top first, kW x kH.
struct Picture {
    std::vector<std::uint8_t> rgb;
    const std::uint8_t* at(int x, int y) const { return &rgb[(std::size_t(y) * kW + x) * 3]; }
};

double luma(const std::uint8_t* p);

// What the preview's video primitive draws, over a kW x kH target of a headless GL context.
class PreviewReader {
public:
    PreviewReader();
    std::optional<Picture> read(Driver& d);

private:
    std::unique_ptr<gpu::HeadlessContext> ctx_;
    std::optional<gpu::Texture> target_;
    std::optional<gpu::Framebuffer> fb_;
};

// The editor on the program's own player, its quick export remembered into `exports`.
struct Editor360 {
    explicit Editor360(const fs::path& exports);
    // Open Video on the recording, until the preview stitches it.
    [[nodiscard]] bool open(const fs::path& recording);

    PreviewReader reader;
    FakeZenity zenity;
    JourneyDriver d;
};

// Lets the real player work until the preview holds a picture of both lenses that stays for 300 ms.
bool lenses_shown(Driver& d);
// The recording opened, its camera data read and its lenses lined up, the preview stitching it.
bool ready(Driver& d, const fs::path& recording);

// The frame at `t` of a video file, as ffmpeg turns it into RGB at kW x kH.
Picture frame_at(const fs::path& file, double t);
// Ctrl+E and the dialog's Export button; the frame at 0.5 s of the file made, the dialog closed.
std::optional<Picture> export_frame(Driver& d);
// The same, the frames at `times` of the file made; empty when one could not be read.
std::vector<Picture> export_frames(Driver& d, const std::vector<double>& times);

// Both pictures side by side, for a person to look at (only with CORVANTA_TEST_PNG_DIR set).
void review(std::string_view name, const Picture& left, const Picture& right);

}  // namespace corvanta::app::preview360

#pragma once
// The library of camera moves for 360 clips: the sixteen built-in moves with their groups and
// texts, the key under which per-move data is kept, and the per-move step of the preview
// renderer (the picture of a move's view on the rider's own footage).
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "timeline/camera_types.h"
#include "timeline/clip_reframe.h"
#include "ui/image.h"

namespace corvanta::app::camera_moves {

using MoveKind = timeline::NamedMove;

// A built-in move by its kind, or one of the user's saved moves by its number.
struct MoveKey {
    enum class Source : std::uint8_t { Builtin, Saved };
    Source source = Source::Builtin;
    std::uint64_t number = 0;

    static MoveKey builtin(MoveKind kind) { return {Source::Builtin, static_cast<std::uint64_t>(kind)}; }
    static MoveKey saved(std::uint64_t index) { return {Source::Saved, index}; }
    auto operator<=>(const MoveKey&) const = default;
};

inline constexpr std::size_t kMoveCategories = 5;
[[nodiscard]] std::uint8_t move_category(MoveKind kind);
[[nodiscard]] std::string_view move_category_title(std::uint8_t category);
[[nodiscard]] std::string_view move_description(MoveKind kind);
// Every kind in value order.
[[nodiscard]] const std::vector<MoveKind>& all_move_kinds();
// Length in seconds of the move's Shot built from a neutral view (it begins at 0 s).
[[nodiscard]] double move_length(MoveKind kind);

// The renderer's preview pictures: the view each move is drawn from, and the result.
inline constexpr int kMovePreviewWidth = 144, kMovePreviewHeight = 80;
struct MovePreviewRequest {
    MoveKey key;
    timeline::CameraView view;
};
struct MovePreviewResult {
    MoveKey key;
    ui::ImageHandle image;  // RGBA pixels with their own image id; the texture is made on the UI thread
};

// The picture of a view from the prepared 360 frame: width x height RGB bytes, or nothing when
// it cannot be drawn. The stitcher of the 360 pipeline is reached only through this seam.
using StitchView =
    std::function<std::optional<std::vector<std::uint8_t>>(const timeline::CameraView& view, int width, int height)>;

// One request: stitched, widened to RGBA with alpha 255 and given a fresh image id. Nothing when
// the stitcher gives nothing or a picture of the wrong size.
[[nodiscard]] std::optional<MovePreviewResult> move_preview_thumbnail(const MovePreviewRequest& request, const StitchView& stitch,
                                                                      int width, int height);

// The requests of the built-in moves for a clip whose base view is `base`: each move's Shot view.
[[nodiscard]] std::vector<MovePreviewRequest> builtin_move_requests(const timeline::CameraView& base,
                                                                    const std::optional<timeline::MeDirection>& me);

}  // namespace corvanta::app::camera_moves

/*
 * Holds the table of built-in camera moves and turns it into texts, lengths and preview pictures.
 * The lookups go through one table indexed by the move's numeric value, so table order and enum
 * order must agree. For previews, builtin_move_requests works out a view per move, and
 * move_preview_thumbnail later draws one such request through the stitcher it is given. The
 * request's key travels into the result, which lets a picture be matched to its move.
 */
#include "app/camera_moves/move_library.h"

#include <array>

#include "timeline/camera_moves.h"

namespace corvanta::app::camera_moves {

namespace {

struct MoveRow {
    std::uint8_t category;
    std::string_view description;
};

// Row i belongs to the kind with value i. Too many rows fail to compile, but missing ones are
// silently filled with category 0 and no description, so a new move needs its row at the matching
// place.
constexpr std::array<MoveRow, timeline::named_move_count> kMoves{{
    {0, "A quick look to the side and straight back."},
    {0, "Turns right round to see who's behind you."},
    {0, "Swings round to you, holds, then back."},
    {0, "Tilts slowly down to your legs and bike."},
    {0, "A slow, wide pan across the scenery."},
    {1, "Stays ahead but opens right out."},
    {1, "Tilts up to the sky and back to the road."},
    {1, "Pulls up into a tiny planet and drops back."},
    {2, "Drops to the road by your front wheel, wide, for speed."},
    {2, "A quick burst wide and back, for a sprint or an attack."},
    {2, "Slowly closes in on the road ahead, then lets go."},
    {3, "One steady 360\xC2\xB0 sweep of everything around you."},
    {3, "A tiny planet that turns a full circle."},
    {3, "Rolls the whole picture once round."},
    {4, "Tiny planet out of one clip, into the next."},
    {4, "Dives into the road at the cut, rises after."},
}};

constexpr std::array<std::string_view, kMoveCategories> kTitles{
    "Look around", "Reveals", "Speed", "SHOWPIECES \xC2\xB7 USE SPARINGLY", "TRANSITIONS \xC2\xB7 ACROSS A CUT"};

// The modulo keeps the index inside the table: with 16 rows, a value of 17 reads row 1 instead of
// memory past the end.
const MoveRow& row(MoveKind kind) { return kMoves[static_cast<std::size_t>(kind) % kMoves.size()]; }

}  // namespace

std::uint8_t move_category(MoveKind kind) { return row(kind).category; }
// Valid categories are 0 to 4; from 5 up the fallback literal is returned and kTitles is not read.
std::string_view move_category_title(std::uint8_t category) { return category < kTitles.size() ? kTitles[category] : ""; }
std::string_view move_description(MoveKind kind) { return row(kind).description; }

const std::vector<MoveKind>& all_move_kinds() {
    // Built once on the first call, so the returned reference stays valid for later callers. The
    // cast relies on kinds being numbered from 0 without gaps.
    static const std::vector<MoveKind> kinds = [] {
        std::vector<MoveKind> out;
        for (std::size_t i = 0; i < timeline::named_move_count; ++i) out.push_back(static_cast<MoveKind>(i));
        return out;
    }();
    return kinds;
}

double move_length(MoveKind kind) {
    const auto shot =
        timeline::camera::build_move_shot(kind, timeline::CameraView{0, 0, 0, 100, 0}, std::nullopt, timeline::MoveSide::Left);
    return shot.at + shot.hold + shot.swing_out;
}

std::optional<MovePreviewResult> move_preview_thumbnail(const MovePreviewRequest& request, const StitchView& stitch, int width,
                                                        int height) {
    // Checked before the casts below, where a negative size would turn into a huge one; calling an
    // empty std::function would throw.
    if (!stitch || width <= 0 || height <= 0) return std::nullopt;
    const auto rgb = stitch(request.view, width, height);
    const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The loop reads without bounds checks, so the size must match exactly: 144 x 80 is 11520
    // pixels, 34560 bytes in and 46080 out.
    if (!rgb || rgb->size() != pixels * 3) return std::nullopt;
    std::vector<std::uint8_t> rgba(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        rgba[4 * i] = (*rgb)[3 * i];
        rgba[4 * i + 1] = (*rgb)[3 * i + 1];
        rgba[4 * i + 2] = (*rgb)[3 * i + 2];
        rgba[4 * i + 3] = 255;
    }
    return MovePreviewResult{request.key, ui::ImageHandle::from_rgba(width, height, std::move(rgba))};
}

std::vector<MovePreviewRequest> builtin_move_requests(const timeline::CameraView& base,
                                                      const std::optional<timeline::MeDirection>& me) {
    std::vector<MovePreviewRequest> out;
    out.reserve(timeline::named_move_count);
    for (MoveKind kind : all_move_kinds())
        out.push_back({MoveKey::builtin(kind), timeline::camera::build_move_shot(kind, base, me, timeline::MoveSide::Left).view});
    return out;
}

}  // namespace corvanta::app::camera_moves

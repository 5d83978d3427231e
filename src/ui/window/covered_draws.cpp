#include "ui/window/covered_draws.h"

#include <algorithm>
#include <optional>

namespace corvanta::ui::window {

namespace {
// A command cut into more parts than this is drawn whole: every part replays its triangles.
constexpr std::size_t kMostParts = 8;

bool empty(const ImVec4& r) { return r.z <= r.x || r.w <= r.y; }

bool same(const ImVec4& a, const ImVec4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// What of `whole` none of the boxes covers; nullopt once that takes more than kMostParts parts.
std::optional<std::vector<ImVec4>> cut_out(const ImVec4& whole, const std::vector<Rect>& boxes) {
    std::vector<ImVec4> parts{whole};
    for (const Rect& box : boxes) {
        std::vector<ImVec4> next;
        for (const ImVec4& p : parts)
            for (const ImVec4& q : uncovered_parts(p, box)) next.push_back(q);
        parts = std::move(next);
        if (parts.size() > kMostParts) return std::nullopt;
    }
    return parts;
}
}  // namespace

std::vector<ImVec4> uncovered_parts(const ImVec4& clip, const Rect& cover) {
    if (empty(clip)) return {};
    const float cx0 = cover.x, cy0 = cover.y, cx1 = cover.right(), cy1 = cover.bottom();
    if (cover.width <= 0 || cover.height <= 0 || cx0 >= clip.z || cx1 <= clip.x || cy0 >= clip.w || cy1 <= clip.y) return {clip};
    std::vector<ImVec4> out;
    const float y0 = std::max(clip.y, cy0), y1 = std::min(clip.w, cy1);
    if (cy0 > clip.y) out.push_back({clip.x, clip.y, clip.z, cy0});  // above
    if (cy1 < clip.w) out.push_back({clip.x, cy1, clip.z, clip.w});  // below
    if (cx0 > clip.x) out.push_back({clip.x, y0, cx0, y1});          // left
    if (cx1 < clip.z) out.push_back({cx1, y0, clip.z, y1});          // right
    return out;
}

std::vector<ImVec4> uncleared_parts(const Rect& area, const std::vector<OpaqueDraw>& covers) {
    const ImVec4 whole{area.x, area.y, area.right(), area.bottom()};
    std::vector<Rect> boxes;
    for (const OpaqueDraw& d : covers) boxes.push_back(d.box);
    return cut_out(whole, boxes).value_or(std::vector<ImVec4>{whole});
}

CoveredDrawSkip::CoveredDrawSkip(ImDrawData* data, const std::vector<OpaqueDraw>& covers) {
    if (!data || covers.empty()) return;
    for (int l = 0; l < data->CmdListsCount; ++l) {
        ImDrawList* list = data->CmdLists[l];
        const ImVector<ImDrawCmd>& cmds = list->CmdBuffer;
        // The covers drawn after the command being looked at, walking from the end.
        std::vector<Rect> ahead;
        std::vector<std::vector<ImDrawCmd>> replaced(static_cast<std::size_t>(cmds.Size));
        bool changed = false;
        for (int i = cmds.Size - 1; i >= 0; --i) {
            const ImDrawCmd& cmd = cmds[i];
            if (cmd.UserCallback) {
                for (const OpaqueDraw& d : covers)
                    if (d.callback_data == cmd.UserCallbackData) ahead.push_back(d.box);
                replaced[static_cast<std::size_t>(i)].push_back(cmd);
                continue;
            }
            const auto parts = cut_out(cmd.ClipRect, ahead);
            auto& out = replaced[static_cast<std::size_t>(i)];
            if (!parts || (parts->size() == 1 && same(parts->front(), cmd.ClipRect))) {
                out.push_back(cmd);
                continue;
            }
            changed = true;
            for (const ImVec4& p : *parts) {
                ImDrawCmd piece = cmd;
                piece.ClipRect = p;
                out.push_back(piece);
            }
        }
        if (!changed) continue;
        ImVector<ImDrawCmd> rebuilt;
        for (const auto& group : replaced)
            for (const ImDrawCmd& c : group) rebuilt.push_back(c);
        saved_.emplace_back(list, ImVector<ImDrawCmd>{});
        saved_.back().second.swap(list->CmdBuffer);
        list->CmdBuffer.swap(rebuilt);
    }
}

CoveredDrawSkip::~CoveredDrawSkip() {
    for (auto& [list, cmds] : saved_) list->CmdBuffer.swap(cmds);
}

}  // namespace corvanta::ui::window

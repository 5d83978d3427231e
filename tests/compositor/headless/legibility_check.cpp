#include "legibility_check.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <numeric>
#include <utility>

#include "compositor/headless/headless_renderer.h"
#include "core/text_probe.h"

namespace corvanta::compositor::headless::legibility {

namespace {

using drawing::PixelBox;

// A change of more than this (of 255, in any channel) between the two drawings is a text's.
constexpr int kTextChange = 32;
// A step of more than this between neighbouring pixels of the drawing without texts is an edge.
constexpr int kEdgeStep = 64;
constexpr double kLeastContrast = 3.0;
// The share of a text's edge that may read weaker than the least contrast.
constexpr double kWeakEdgeShare = 0.2;
// A pixel a letter covers this much of (of 255) is ink to the eye.
constexpr int kInk = 26;
// Texts fainter than this are decoration (unlit cells behind a value), not read.
constexpr float kLeastReadAlpha = 0.3f;
// A GPU text's lit letters are this opaque (of 255) or more.
constexpr int kOpaqueLetter = 192;
// A lit letter's colour, as a share of full lightness (the pale digits, a gold caption).
constexpr double kLitLetter = 0.45;

struct Probe final : text_probe::Probe {
    std::vector<text_probe::DrawnText> texts;
    void drawn(text_probe::DrawnText t) override { texts.push_back(std::move(t)); }
};

int area(const PixelBox& b) { return b.empty() ? 0 : int(b.x1 - b.x0) * int(b.y1 - b.y0); }

PixelBox meet(const PixelBox& a, const PixelBox& b) {
    PixelBox m{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    return m.empty() ? PixelBox{} : m;
}

PixelBox grown(const PixelBox& b, int by, int width, int height) {
    return {std::uint32_t(std::max(0, int(b.x0) - by)), std::uint32_t(std::max(0, int(b.y0) - by)),
            std::uint32_t(std::min(width, int(b.x1) + by)), std::uint32_t(std::min(height, int(b.y1) + by))};
}

std::uint8_t coverage_at(const SeenText& t, int x, int y) {
    if (x < int(t.box.x0) || y < int(t.box.y0) || x >= int(t.box.x1) || y >= int(t.box.y1)) return 0;
    return t.coverage[std::size_t(y - int(t.box.y0)) * (t.box.x1 - t.box.x0) + std::size_t(x - int(t.box.x0))];
}

// The 2-D texts the probe saw, each once: a copy drawn under a text (its shadow) is its rim.
std::vector<SeenText> drawn_texts(std::vector<text_probe::DrawnText> seen, int width, int height) {
    std::vector<SeenText> out;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        auto& t = seen[i];
        if (t.colour[3] < kLeastReadAlpha || t.coverage.empty()) continue;
        if (*std::max_element(t.coverage.begin(), t.coverage.end()) < 64) continue;
        const PixelBox box{std::uint32_t(std::max(t.x0, 0)), std::uint32_t(std::max(t.y0, 0)),
                           std::uint32_t(std::min(t.x1, width)), std::uint32_t(std::min(t.y1, height))};
        if (box.empty()) continue;
        const PixelBox whole{std::uint32_t(t.x0), std::uint32_t(t.y0), std::uint32_t(t.x1), std::uint32_t(t.y1)};
        bool under = false;
        for (std::size_t j = i + 1; j < seen.size() && !under; ++j) {
            const auto& u = seen[j];
            const PixelBox other{std::uint32_t(u.x0), std::uint32_t(u.y0), std::uint32_t(u.x1), std::uint32_t(u.y1)};
            under = u.content == t.content && std::fabs(u.size - t.size) < 0.01f * t.size &&
                    2 * area(meet(whole, other)) >= area(whole);
        }
        if (under) continue;
        SeenText s;
        s.content = std::move(t.content);
        s.cap_height = t.cap_height;
        s.box = box;
        const int w = t.x1 - t.x0;
        s.coverage.resize(std::size_t(area(box)));
        for (std::uint32_t y = box.y0; y < box.y1; ++y)
            for (std::uint32_t x = box.x0; x < box.x1; ++x)
                s.coverage[std::size_t(y - box.y0) * (box.x1 - box.x0) + (x - box.x0)] =
                    t.coverage[std::size_t(int(y) - t.y0) * w + std::size_t(int(x) - t.x0)];
        out.push_back(std::move(s));
    }
    return out;
}

// The letters of a text seen in the pixels: of the pixels it changed, split by `value` (their
// lightness) into a lighter and a darker half where they differ most, the half lying deeper inside,
// far from the pixels it left alone (in steps to any side or corner). A rim or a casing, however
// wide, lies round the letters; a plain text's soft edge round its fill.
template <class Changed, class Value>
std::vector<std::pair<int, int>> letter_pixels(const PixelBox& box, const Changed& changed, const Value& value) {
    const int w = int(box.x1 - box.x0), h = int(box.y1 - box.y0);
    std::vector<int> depth(std::size_t(w) * h, 0);
    const auto at = [&](int x, int y) -> int& { return depth[std::size_t(y) * w + x]; };
    const auto get = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? 0 : at(x, y); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (changed(int(box.x0) + x, int(box.y0) + y))
                at(x, y) = 1 + std::min({get(x - 1, y), get(x, y - 1), get(x - 1, y - 1), get(x + 1, y - 1)});
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x)
            if (at(x, y) > 0)
                at(x, y) =
                    std::min({at(x, y), 1 + get(x + 1, y), 1 + get(x, y + 1), 1 + get(x + 1, y + 1), 1 + get(x - 1, y + 1)});
    struct Px {
        int x, y, depth;
        double v;
    };
    std::vector<Px> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y) > 0) px.push_back({int(box.x0) + x, int(box.y0) + y, at(x, y), value(int(box.x0) + x, int(box.y0) + y)});
    if (px.empty()) return {};
    std::sort(px.begin(), px.end(), [](const Px& l, const Px& r) { return l.v < r.v; });
    // The split that parts the two halves most (Otsu's).
    double total = 0;
    for (const auto& p : px) total += p.v;
    double below = 0, best = -1;
    std::size_t cut = px.size();
    for (std::size_t i = 1; i < px.size(); ++i) {
        below += px[i - 1].v;
        if (px[i].v == px[i - 1].v) continue;
        const double n0 = double(i), n1 = double(px.size() - i);
        const double m0 = below / n0, m1 = (total - below) / n1;
        const double between = n0 * n1 * (m0 - m1) * (m0 - m1);
        if (between > best) best = between, cut = i;
    }
    const auto mean_depth = [&](std::size_t from, std::size_t to) {
        double d = 0;
        for (std::size_t i = from; i < to; ++i) d += px[i].depth;
        return to > from ? d / double(to - from) : 0.0;
    };
    std::size_t from = 0, to = px.size();
    if (cut < px.size()) {
        if (mean_depth(0, cut) > mean_depth(cut, px.size()))
            to = cut;
        else
            from = cut;
    }
    std::vector<std::pair<int, int>> out;
    for (std::size_t i = from; i < to; ++i) out.emplace_back(px[i].x, px[i].y);
    return out;
}

// The texts no probe saw (a GPU look's): the pixels that changed with the texts, away from every
// 2-D text and its rim, in pieces that touch, grouped into words.
std::vector<SeenText> texts_in_pixels(const SeenFrame& f, const std::vector<text_probe::DrawnText>& drawn) {
    const int W = f.width, H = f.height;
    std::vector<std::uint8_t> changed(std::size_t(W) * H, 0);
    for (std::size_t i = 0; i < changed.size(); ++i) {
        int d = 0;
        for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(f.with[4 * i + c]) - int(f.without[4 * i + c])));
        changed[i] = d > kTextChange;
    }
    // Every copy a 2-D text drew of itself (shadow, outline, casing) lies close around its letters.
    for (const auto& t : drawn) {
        const int reach = 3 + int(std::ceil(0.12f * t.size));
        for (int y = std::max(0, t.y0 - reach); y < std::min(H, t.y1 + reach); ++y)
            for (int x = std::max(0, t.x0 - reach); x < std::min(W, t.x1 + reach); ++x) changed[std::size_t(y) * W + x] = 0;
    }
    // A figure's floor reflection, its glow, its shadow and the soft edge of either change with it
    // but are not read. A letter is the opaque part of what changed; a piece that nowhere reaches
    // a light opaque colour and lies about a figure (beside it or below it within its height, above
    // it within half) is such an effect of it, not a text of its own.
    const auto lit_at = [&](std::uint32_t i) {
        const auto* c = &f.with[std::size_t(i) * 4];
        return c[3] >= kOpaqueLetter && (0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]) >= kLitLetter * c[3];
    };
    const auto lit = [&](const Piece& p) { return std::any_of(p.pixels.begin(), p.pixels.end(), lit_at); };
    std::vector<std::uint8_t> opaque(changed.size(), 0);
    for (std::size_t i = 0; i < changed.size(); ++i) opaque[i] = changed[i] && f.with[4 * i + 3] >= kOpaqueLetter;
    const auto* named = f.laid_out_at.size() == changed.size() ? &f.laid_out_at : nullptr;
    auto pieces = pieces_of(opaque, W, H, named);
    for (std::size_t i = 0; i < changed.size(); ++i) changed[i] = changed[i] && !opaque[i];
    for (auto& p : pieces_of(std::move(changed), W, H, named)) pieces.push_back(std::move(p));
    // A named text's effects are of its own figures only.
    std::vector<std::pair<PixelBox, std::uint16_t>> figures;
    for (const auto& p : pieces)
        if (lit(p)) figures.emplace_back(p.box, p.text);
    std::erase_if(pieces, [&](const Piece& p) {
        if (lit(p)) return false;
        return std::any_of(figures.begin(), figures.end(), [&](const auto& figure) {
            const auto& [q, text] = figure;
            if (p.text != 0 && text != p.text) return false;
            const int qh = int(q.y1 - q.y0);
            const PixelBox about{std::uint32_t(std::max(0, int(q.x0) - qh)), std::uint32_t(std::max(0, int(q.y0) - qh / 2)),
                                 q.x1 + std::uint32_t(qh), q.y1 + std::uint32_t(qh)};
            return !meet(about, p.box).empty();
        });
    });
    // Words: pieces side by side on one line, of like heights, less than half the taller's height
    // apart (a value and its unit, once their glows no longer join them); a dot (":", ".") joins
    // the letters beside it.
    std::vector<std::size_t> parent(pieces.size());
    std::iota(parent.begin(), parent.end(), 0);
    const auto root = [&](std::size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            // Two texts the look laid out apart are two words, however close they stand.
            if (pieces[i].text != pieces[j].text) continue;
            const auto &a = pieces[i].box, &b = pieces[j].box;
            const int ha = int(a.y1 - a.y0), hb = int(b.y1 - b.y0);
            const int lo = std::min(ha, hb), hi = std::max(ha, hb);
            const int overlap_y = std::min(int(a.y1), int(b.y1)) - std::max(int(a.y0), int(b.y0));
            const int gap_x = std::max(int(a.x0), int(b.x0)) - std::min(int(a.x1), int(b.x1));
            const auto& small = ha < hb ? a : b;
            const auto& tall = ha < hb ? b : a;
            // A point or a comma between figures (a comma hangs below their line): half their
            // height or less, a faint row of its soft edge over (at 8 px a comma's tail shows 5
            // rows or 6 by where it falls, an 11-row "1" beside it).
            const bool dot = lo * 2 <= hi + 1 && int(small.x1 - small.x0) * 2 <= lo * 3;
            // A comma's top stands on the figures' line, though the foot of a flat-bottomed figure
            // ("4", "7") may end a row above a round one's and leave it a single row beside it.
            const bool on_line = dot && overlap_y >= 1 && small.y0 >= tall.y0;
            if ((overlap_y * (dot ? 3 : 2) < lo && !on_line) || 2 * gap_x > hi) continue;
            if (hi * 10 > lo * 17 && !dot) continue;
            parent[root(i)] = root(j);
        }
    std::vector<SeenText> out;
    std::vector<std::uint16_t> text_of;  // each word's named text
    std::vector<std::size_t> word_of(pieces.size(), ~std::size_t{0});
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::size_t r = root(i);
        if (word_of[r] == ~std::size_t{0}) {
            word_of[r] = out.size();
            out.emplace_back();
            out.back().from_pixels = true;
            const std::uint16_t text = pieces[i].text;
            if (text > 0 && text <= f.laid_out.size()) out.back().content = f.laid_out[text - 1u];
            text_of.push_back(text);
        }
        auto& t = out[word_of[r]];
        t.box.add(pieces[i].box);
        // The tallest letter, less its rim and soft edge, two pixels deep on either side.
        t.cap_height = std::fmax(t.cap_height, float(pieces[i].box.y1 - pieces[i].box.y0) - 4.0f);
    }
    for (auto& t : out) t.coverage.assign(std::size_t(area(t.box)), 0);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        auto& t = out[word_of[root(i)]];
        const std::uint32_t bw = t.box.x1 - t.box.x0;
        for (const auto p : pieces[i].pixels)
            t.coverage[std::size_t(p / std::uint32_t(W) - t.box.y0) * bw + (p % std::uint32_t(W) - t.box.x0)] = 255;
    }
    // A piece lying within a word's box (a point between its figures) is of it.
    for (std::size_t i = 0; i < out.size(); ++i)
        for (std::size_t j = 0; j < out.size(); ++j) {
            if (i == j || out[j].box.empty() || text_of[i] != text_of[j]) continue;
            const auto &a = out[i].box, &b = out[j].box;
            if (b.x0 >= a.x0 && b.x1 <= a.x1 && b.y0 >= a.y0 && b.y1 <= a.y1 && area(b) < area(a)) {
                const std::uint32_t aw = a.x1 - a.x0, bw = b.x1 - b.x0;
                for (std::uint32_t y = b.y0; y < b.y1; ++y)
                    for (std::uint32_t x = b.x0; x < b.x1; ++x)
                        out[i].coverage[std::size_t(y - a.y0) * aw + (x - a.x0)] |=
                            out[j].coverage[std::size_t(y - b.y0) * bw + (x - b.x0)];
                out[j].box = {};
            }
        }
    // A word's capitals: the height of its letters' fill, the pixels of about the colour of its
    // middle (a rim or a shadow under them is no part of it).
    for (auto& t : out) {
        if (t.box.empty()) continue;
        const std::uint32_t bw = t.box.x1 - t.box.x0;
        const auto in = [&](std::uint32_t x, std::uint32_t y) {
            return x >= t.box.x0 && y >= t.box.y0 && x < t.box.x1 && y < t.box.y1 &&
                   t.coverage[std::size_t(y - t.box.y0) * bw + (x - t.box.x0)] != 0;
        };
        std::array<std::vector<int>, 4> channels;
        for (std::uint32_t y = t.box.y0; y < t.box.y1; ++y)
            for (std::uint32_t x = t.box.x0; x < t.box.x1; ++x)
                if (in(x, y) && in(x - 1, y) && in(x + 1, y) && in(x, y - 1) && in(x, y + 1))
                    for (int c = 0; c < 4; ++c) channels[c].push_back(f.with[(std::size_t(y) * W + x) * 4 + c]);
        if (channels[0].empty()) continue;
        std::array<int, 4> middle{};
        for (int c = 0; c < 4; ++c) {
            auto& v = channels[c];
            std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
            middle[c] = v[v.size() / 2];
        }
        const auto apart = [&](std::uint32_t x, std::uint32_t y) {
            int d = 0;
            for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(f.with[(std::size_t(y) * W + x) * 4 + c]) - middle[c]));
            return d;
        };
        // What the letters stand in (their rim, or the clear frame at their soft edge): the text's
        // pixel least like their fill. A pixel between the two is covered by a letter in proportion;
        // letters of one colour throughout cover every row they reach.
        int most = 0;
        for (std::uint32_t y = t.box.y0; y < t.box.y1; ++y)
            for (std::uint32_t x = t.box.x0; x < t.box.x1; ++x)
                if (in(x, y)) most = std::max(most, apart(x, y));
        if (most <= 48) most = 255;
        // Each row's share of a letter: its most covered pixel's. The rows covered half or more are
        // the letters' body; the row either side of it counts by the share it holds, so an edge
        // falling between rows reads where it falls.
        std::vector<float> rows;
        for (std::uint32_t y = t.box.y0; y < t.box.y1; ++y) {
            float share = 0.0f;
            for (std::uint32_t x = t.box.x0; x < t.box.x1; ++x)
                if (in(x, y)) share = std::fmax(share, 1.0f - float(apart(x, y)) / float(most));
            rows.push_back(share);
        }
        const auto first = std::find_if(rows.begin(), rows.end(), [](float s) { return s >= 0.5f; });
        if (first == rows.end()) continue;
        const auto last = std::find_if(rows.rbegin(), rows.rend(), [](float s) { return s >= 0.5f; }).base();
        const auto from = first == rows.begin() ? first : first - 1, to = last == rows.end() ? last : last + 1;
        t.cap_height = std::accumulate(from, to, 0.0f);
    }
    // Specks are no words.
    std::erase_if(out, [](const SeenText& t) { return t.box.x1 - t.box.x0 < 3 || t.box.y1 - t.box.y0 < 3; });
    return out;
}

std::string name_of(const SeenText& t) {
    return fmt::format("{} at {}..{} x {}..{}", t.content.empty() ? std::string("a GPU text") : fmt::format("\"{}\"", t.content),
                       t.box.x0, t.box.x1, t.box.y0, t.box.y1);
}

double luminance_of(const std::array<std::uint8_t, 3>& rgb) {
    const auto lin = [](std::uint8_t v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(rgb[0]) + 0.7152 * lin(rgb[1]) + 0.0722 * lin(rgb[2]);
}

double contrast(double a, double b) { return (std::fmax(a, b) + 0.05) / (std::fmin(a, b) + 0.05); }

double lum_at(const SeenFrame& f, ls::Backdrop b, int x, int y) {
    const std::size_t i = (std::size_t(y) * f.width + x) * 4;
    return luminance_of(ls::over(&f.with[i], ls::backdrop_at(b, x, y, f.width, f.height)));
}

// The spacing of a text's letters: of the runs of inkless columns between them, the middle one,
// the widest left out for each space the text holds (a word's gap is no letter's). 0 for one letter.
int letter_spacing(const SeenText& t) {
    const int w = int(t.box.x1 - t.box.x0), h = int(t.box.y1 - t.box.y0);
    std::vector<int> gaps;
    int run = -1;
    for (int x = 0; x < w; ++x) {
        bool ink = false;
        for (int y = 0; y < h && !ink; ++y) ink = t.coverage[std::size_t(y) * w + x] >= kInk;
        if (!ink) {
            if (run >= 0) ++run;
        } else {
            if (run > 0) gaps.push_back(run);
            run = 0;
        }
    }
    std::sort(gaps.begin(), gaps.end());
    gaps.resize(gaps.size() - std::min(gaps.size(), std::size_t(std::count(t.content.begin(), t.content.end(), ' '))));
    return gaps.empty() ? 0 : gaps[gaps.size() / 2];
}

// (a): no two texts too close, no other ink in a text's letters.
void spacing_faults(const SeenFrame& f, std::vector<std::string>& out) {
    const auto& texts = f.texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const auto &a = texts[i].box, &b = texts[j].box;
            const int over_x = std::min(int(a.x1), int(b.x1)) - std::max(int(a.x0), int(b.x0));
            const int over_y = std::min(int(a.y1), int(b.y1)) - std::max(int(a.y0), int(b.y0));
            const float cap = std::fmin(texts[i].cap_height, texts[j].cap_height);
            if (over_x > 0 && over_y > 0) {
                out.push_back(fmt::format("{} overlaps {}", name_of(texts[i]), name_of(texts[j])));
            } else if (over_y > 0) {
                // Side by side: a space between them; a sign set after its number ("%", "°") is part
                // of it and only keeps clear.
                const auto sign = [](const std::string& c) { return c == "%" || c == "°"; };
                const bool signed_number = sign(texts[i].content) || sign(texts[j].content);
                const float least = signed_number ? 1.0f : std::fmax(2.0f, 0.3f * cap);
                // Two texts of one size on one line read as one word where the space between them is
                // little wider than their letters stand apart: it takes half as much again to part them. A text
                // known by its pixels alone may hold words of its own; the pieces of one named text
                // are its words.
                const float taller = std::fmax(texts[i].cap_height, texts[j].cap_height);
                const int lower = std::min(int(a.y1 - a.y0), int(b.y1 - b.y0));
                const bool known = !texts[i].content.empty() && !texts[j].content.empty() &&
                                   !(texts[i].from_pixels && texts[j].from_pixels && texts[i].content == texts[j].content);
                const bool one_line = known && taller <= 1.3f * cap && 5 * over_y >= 4 * lower;
                const int letters = one_line && !signed_number ? std::max(letter_spacing(texts[i]), letter_spacing(texts[j])) : 0;
                if (float(-over_x) < least)
                    out.push_back(fmt::format("{} stands {} px from {} (a space is {:.0f})", name_of(texts[i]), -over_x,
                                              name_of(texts[j]), least));
                else if (2 * -over_x < 3 * letters)
                    out.push_back(fmt::format("{} stands {} px from {}, its letters {} px apart: they read as one word",
                                              name_of(texts[i]), -over_x, name_of(texts[j]), letters));
            } else if (over_x > 0) {
                // One above another: a clear row of pixels between their ink.
                if (-over_y < 1)
                    out.push_back(
                        fmt::format("{} stands {} px above or below {}", name_of(texts[i]), -over_y, name_of(texts[j])));
            }
        }
    // Letters that touch read as one: every two texts' ink keeps a clear gap all round, diagonals too.
    const int gap = least_gap(std::min(f.width, f.height));
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const auto& a = texts[i];
            const auto& b = texts[j];
            const PixelBox near = meet(grown(a.box, gap, f.width, f.height), b.box);
            if (near.empty()) continue;
            const PixelBox reach = grown(near, gap, f.width, f.height);
            int closest = gap + 1;
            for (int y = int(reach.y0); y < int(reach.y1) && closest > 0; ++y)
                for (int x = int(reach.x0); x < int(reach.x1) && closest > 0; ++x) {
                    if (coverage_at(a, x, y) < kInk) continue;
                    for (int dy = -gap; dy <= gap; ++dy)
                        for (int dx = -gap; dx <= gap; ++dx)
                            if (coverage_at(b, x + dx, y + dy) >= kInk)
                                closest = std::min(closest, std::max(std::abs(dx), std::abs(dy)) - 1);
                }
            if (closest < gap)
                out.push_back(fmt::format("{} keeps {} px of its ink from {} (a gap is {})", name_of(a), std::max(closest, 0),
                                          name_of(b), gap));
        }
    // Other ink: a step between neighbouring pixels of the drawing without texts, in a text's letters
    // (a pixel around them included).
    for (const auto& t : texts) {
        const PixelBox around = grown(t.box, 1, f.width, f.height);
        int edges = 0, ex = 0, ey = 0;
        for (int y = int(around.y0); y < int(around.y1); ++y)
            for (int x = int(around.x0); x < int(around.x1); ++x) {
                bool letter = false;
                for (int dy = -1; dy <= 1 && !letter; ++dy)
                    for (int dx = -1; dx <= 1 && !letter; ++dx) letter = coverage_at(t, x + dx, y + dy) >= 26;
                if (!letter) continue;
                const std::size_t p = (std::size_t(y) * f.width + x) * 4;
                int step = 0;
                for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                    if (x + dx >= f.width || y + dy >= f.height) continue;
                    const std::size_t q = (std::size_t(y + dy) * f.width + x + dx) * 4;
                    for (int c = 0; c < 4; ++c) step = std::max(step, std::abs(int(f.without[p + c]) - int(f.without[q + c])));
                }
                if (step > kEdgeStep && edges++ == 0) ex = x, ey = y;
            }
        if (edges >= 3)
            out.push_back(fmt::format("{} has other ink in its letters ({} px, first at {},{})", name_of(t), edges, ex, ey));
    }
}

// (c) for a 2-D text over one backdrop: the contrast that all but the weakest fifth of its edge
// reaches, between its letters and the pixels just outside them (their rim, or what lies behind).
std::optional<double> weakest_pixel_edge(const SeenFrame& f, const SeenText& t, ls::Backdrop b);

std::optional<double> weakest_edge(const SeenFrame& f, const SeenText& t, ls::Backdrop b) {
    if (t.from_pixels) return weakest_pixel_edge(f, t, b);
    const PixelBox region = grown(t.box, 3, f.width, f.height);
    const auto cov = [&](int x, int y) { return int(coverage_at(t, x, y)); };
    std::vector<double> core;
    int most = 0;
    for (std::uint8_t c : t.coverage) most = std::max(most, int(c));
    for (int y = int(t.box.y0); y < int(t.box.y1); ++y)
        for (int x = int(t.box.x0); x < int(t.box.x1); ++x)
            if (cov(x, y) * 4 >= most * 3) core.push_back(lum_at(f, b, x, y));
    if (core.empty()) return std::nullopt;
    std::nth_element(core.begin(), core.begin() + std::ptrdiff_t(core.size() / 2), core.end());
    const double fill = core[core.size() / 2];
    std::vector<double> edge;
    for (int y = int(region.y0); y < int(region.y1); ++y)
        for (int x = int(region.x0); x < int(region.x1); ++x) {
            if (cov(x, y) >= 13) continue;
            bool beside = false;
            for (int dy = -1; dy <= 1 && !beside; ++dy)
                for (int dx = -1; dx <= 1 && !beside; ++dx) beside = cov(x + dx, y + dy) >= 128;
            if (beside) edge.push_back(contrast(lum_at(f, b, x, y), fill));
        }
    if (edge.empty()) return std::nullopt;
    const auto k = std::ptrdiff_t(kWeakEdgeShare * double(edge.size()));
    std::nth_element(edge.begin(), edge.begin() + k, edge.end());
    return edge[std::size_t(k)];
}

// (c) for a text seen in the pixels alone, over one backdrop. Its letters are the pixels it
// changed that are about as light as those lying deepest inside it (letter_pixels); all round
// their edge, the most contrasting band a little way out (its rim, or the picture where it has
// none; a faint glow or a cast shadow does not count against it) is what sets them off. A rim
// counts only where it is wide enough to carry the letter's shape to the eye: a square of the
// least gap's side (2 px at 1080 lines) that fits in it, all of it contrasting; a hairline rim
// between pale letters and bright footage reads as no rim.
std::optional<double> weakest_pixel_edge(const SeenFrame& f, const SeenText& t, ls::Backdrop b) {
    // How far out to look: past a rim, a glow or the shadow a modelled glyph casts beside it.
    constexpr int kReach = 5;
    const int band = least_gap(std::min(f.width, f.height));
    const PixelBox region = grown(t.box, kReach + band, f.width, f.height);
    const int rw = int(region.x1 - region.x0), rh = int(region.y1 - region.y0);
    const auto at = [&](int x, int y) { return std::size_t(y - int(region.y0)) * rw + std::size_t(x - int(region.x0)); };
    std::vector<double> lum(std::size_t(rw) * rh);
    for (int y = int(region.y0); y < int(region.y1); ++y)
        for (int x = int(region.x0); x < int(region.x1); ++x) lum[at(x, y)] = lum_at(f, b, x, y);
    const auto changed = [&](int x, int y) { return coverage_at(t, x, y) > 0; };
    std::vector<double> core;
    for (const auto& [x, y] : letter_pixels(t.box, changed, [&](int x, int y) { return lum[at(x, y)]; }))
        core.push_back(lum[at(x, y)]);
    if (core.empty()) return std::nullopt;
    std::nth_element(core.begin(), core.begin() + std::ptrdiff_t(core.size() / 2), core.end());
    const double fill = core[core.size() / 2];
    const auto letter = [&](int x, int y) {
        return x >= int(region.x0) && y >= int(region.y0) && x < int(region.x1) && y < int(region.y1) && changed(x, y) &&
               contrast(lum[at(x, y)], fill) < 1.5;
    };
    // Each pixel's contrast with the letters (none on a letter), then the least of it over the
    // band-wide square whose top left corner the pixel is.
    std::vector<double> apart(lum.size(), 1.0);
    for (int y = int(region.y0); y < int(region.y1); ++y)
        for (int x = int(region.x0); x < int(region.x1); ++x)
            if (!letter(x, y)) apart[at(x, y)] = contrast(lum[at(x, y)], fill);
    std::vector<double> square(lum.size(), 1.0);
    for (int y = int(region.y0); y + band <= int(region.y1); ++y)
        for (int x = int(region.x0); x + band <= int(region.x1); ++x) {
            double least = apart[at(x, y)];
            for (int sy = 0; sy < band; ++sy)
                for (int sx = 0; sx < band; ++sx) least = std::fmin(least, apart[at(x + sx, y + sy)]);
            square[at(x, y)] = least;
        }
    std::vector<double> edge;
    for (int y = int(t.box.y0); y < int(t.box.y1); ++y)
        for (int x = int(t.box.x0); x < int(t.box.x1); ++x) {
            if (!letter(x, y) || (letter(x - 1, y) && letter(x + 1, y) && letter(x, y - 1) && letter(x, y + 1))) continue;
            double best = 1.0;
            // Every square that lies within reach of the pixel, one touching it included.
            for (int dy = -kReach - band + 1; dy <= kReach; ++dy)
                for (int dx = -kReach - band + 1; dx <= kReach; ++dx) {
                    const int qx = x + dx, qy = y + dy;
                    if (qx < int(region.x0) || qy < int(region.y0) || qx >= int(region.x1) || qy >= int(region.y1)) continue;
                    best = std::fmax(best, square[at(qx, qy)]);
                }
            edge.push_back(best);
        }
    if (edge.empty()) return std::nullopt;
    const auto k = std::ptrdiff_t(kWeakEdgeShare * double(edge.size()));
    std::nth_element(edge.begin(), edge.begin() + k, edge.end());
    return edge[std::size_t(k)];
}

}  // namespace

std::vector<Piece> pieces_of(std::vector<std::uint8_t> changed, int W, int H, const std::vector<std::uint16_t>* texts) {
    std::vector<Piece> pieces;
    std::vector<std::uint32_t> stack;
    for (std::uint32_t start = 0; start < changed.size(); ++start) {
        if (changed[start] != 1) continue;
        Piece p;
        p.text = texts ? (*texts)[start] : 0;
        changed[start] = 2;
        stack.push_back(start);
        while (!stack.empty()) {
            const std::uint32_t i = stack.back();
            stack.pop_back();
            p.pixels.push_back(i);
            const int x = int(i % std::uint32_t(W)), y = int(i / std::uint32_t(W));
            p.box.add({std::uint32_t(x), std::uint32_t(y), std::uint32_t(x + 1), std::uint32_t(y + 1)});
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= W || ny >= H) continue;
                    const std::size_t n = std::size_t(ny) * W + nx;
                    if (changed[n] == 1 && (!texts || (*texts)[n] == p.text)) changed[n] = 2, stack.push_back(std::uint32_t(n));
                }
        }
        if (p.pixels.size() >= 4) pieces.push_back(std::move(p));
    }
    return pieces;
}

float least_cap_height(int lines) { return 9.0f * float(lines) / 1080.0f; }

// The least cap height on an upright file 540 to 720 wide.
constexpr float kNarrowFileCapHeight = 8.0f;

float least_file_cap_height(int width, int height) {
    const int lines = std::min(width, height);
    if (height >= width && width >= 720) return std::max(least_cap_height(lines), 8.0f);
    if (height > width && width >= 540) return std::max(least_cap_height(lines), kNarrowFileCapHeight);
    return least_cap_height(lines);
}

int least_gap(int lines) { return int(std::ceil(2.0 * double(lines) / 1080.0 - 1e-9)); }

Result<std::vector<std::uint16_t>> named_texts_at(
    std::size_t n, const std::vector<std::uint8_t>& with, const std::vector<std::uint8_t>& without,
    const std::function<Result<std::vector<std::uint8_t>>(const std::string&, const std::function<bool(std::size_t)>&)>&
        draw_leaving_out) {
    const std::size_t pixels = with.size() / 4;
    const auto apart = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, std::size_t i) {
        int d = 0;
        for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(a[4 * i + c]) - int(b[4 * i + c])));
        return d > kTextChange;
    };
    std::vector<std::uint16_t> at(pixels, 0);
    // A pixel of one text changes in exactly one drawing of each pair; one that changes in both or
    // in neither shows more than one text (their glows meeting) or none named.
    std::vector<std::uint8_t> shared(pixels, 0);
    for (unsigned bit = 0; (std::size_t{1} << bit) <= n; ++bit) {
        const auto has = [bit](std::size_t text) { return (text >> bit & 1u) != 0; };
        auto some = draw_leaving_out(fmt::format("bit {} of {} named", bit, n), has);
        if (!some) return tl::unexpected(some.error());
        auto rest = draw_leaving_out(fmt::format("not bit {} of {} named", bit, n), [&](std::size_t text) { return !has(text); });
        if (!rest) return tl::unexpected(rest.error());
        if (some->size() != with.size() || rest->size() != with.size())
            return tl::unexpected(Error{"a drawing leaving out some texts is of another size"});
        for (std::size_t i = 0; i < pixels; ++i) {
            const bool gone = apart(with, *some, i);
            if (gone) at[i] |= std::uint16_t(1u << bit);
            if (gone == apart(with, *rest, i)) shared[i] = 1;
        }
    }
    for (std::size_t i = 0; i < pixels; ++i)
        if (shared[i] || at[i] > n || !apart(with, without, i)) at[i] = 0;
    return at;
}

Result<SeenFrame> look_at(const overlay::OverlayCanvas& canvas, const ls::Ride& ride, ls::Shape shape) {
    // One renderer draws both pictures: the GPU looks' pipelines, most of a frame's time on a
    // software GPU, are made once.
    headless::RendererSettings settings;
    settings.output_width = settings.source_width = std::uint32_t(shape.width);
    settings.output_height = settings.source_height = std::uint32_t(shape.height);
    auto renderer = headless::create_headless_renderer(settings, ls::drawing_inputs(canvas, ride));
    if (!renderer) return tl::unexpected(renderer.error());
    headless::SegmentStateRef segments;
    const auto inputs = ls::frame_inputs(canvas, ride, segments);
    const auto draw = [&](Probe& probe) {
        const text_probe::Scope scope(probe);
        return (*renderer)->render_frame_to_rgba(inputs);
    };
    // A GPU look asks by name whether to leave each text out: asked to leave out none, it names
    // them all.
    std::vector<std::string> laid_out;
    Probe seen;
    seen.hide = true;
    seen.picking = "none";
    seen.picks = [&](std::string_view content) {
        if (!content.empty() && std::find(laid_out.begin(), laid_out.end(), content) == laid_out.end())
            laid_out.emplace_back(content);
        return false;
    };
    auto with = draw(seen);
    if (!with) return tl::unexpected(with.error());
    seen.picks = nullptr;
    Probe blind;
    blind.hide = true;
    auto without = draw(blind);
    if (!without) return tl::unexpected(without.error());
    SeenFrame f;
    f.width = shape.width;
    f.height = shape.height;
    f.with = std::move(with->pixels);
    f.without = std::move(without->pixels);
    // Each named text is 1 + its index; a few more drawings, leaving out texts by the bits of
    // their numbers, tell which text each pixel is of.
    const std::size_t n = std::min<std::size_t>(laid_out.size(), 0xfffe);
    if (n > 0) {
        const auto leaving_out = [&](const std::string& picking,
                                     const std::function<bool(std::size_t)>& leaves_out) -> Result<std::vector<std::uint8_t>> {
            Probe some;
            some.hide = true;
            some.picking = picking;
            some.picks = [&](std::string_view content) {
                const auto at = std::find(laid_out.begin(), laid_out.begin() + std::ptrdiff_t(n), content);
                return at != laid_out.begin() + std::ptrdiff_t(n) && leaves_out(std::size_t(at - laid_out.begin()) + 1);
            };
            auto part = draw(some);
            if (!part) return tl::unexpected(part.error());
            return std::move(part->pixels);
        };
        auto at = named_texts_at(n, f.with, f.without, leaving_out);
        if (!at) return tl::unexpected(at.error());
        f.laid_out_at = std::move(*at);
        // A look may lay out a text and take it back (a title tried at a size or in a shorter
        // form that did not fit); it was named but no pixel shows it, and it is no text drawn.
        std::vector<std::size_t> shown(n + 1, 0);
        for (const auto t : f.laid_out_at) ++shown[t];
        std::vector<std::uint16_t> renamed(n + 1, 0);
        for (std::size_t t = 1; t <= n; ++t)
            if (shown[t] > 0) {
                f.laid_out.push_back(std::move(laid_out[t - 1]));
                renamed[t] = std::uint16_t(f.laid_out.size());
            }
        for (auto& t : f.laid_out_at) t = renamed[t];
    }
    auto gpu = texts_in_pixels(f, seen.texts);
    f.texts = drawn_texts(std::move(seen.texts), f.width, f.height);
    for (auto& t : gpu) f.texts.push_back(std::move(t));
    return f;
}

std::vector<std::string> layout_faults(const SeenFrame& f) {
    std::vector<std::string> out;
    spacing_faults(f, out);
    const float least = least_file_cap_height(f.width, f.height);
    for (const auto& t : f.texts)
        if (t.cap_height + 0.05f < least) out.push_back(fmt::format("{} has capitals {:.1f} px tall", name_of(t), t.cap_height));
    return out;
}

std::vector<SeenText> texts_in_pixels(const SeenFrame& f) { return texts_in_pixels(f, {}); }

std::optional<double> edge_contrast(const SeenFrame& f, const SeenText& t, ls::Backdrop b) { return weakest_edge(f, t, b); }

std::vector<std::string> faults(const SeenFrame& f) {
    std::vector<std::string> out = layout_faults(f);
    for (const auto& t : f.texts) {
        for (const auto b : ls::kBackdrops) {
            const auto c = edge_contrast(f, t, b);
            if (c && *c < kLeastContrast)
                out.push_back(fmt::format("{} reads at {:.2f}:1 over {}", name_of(t), *c, ls::kBackdropNames[std::size_t(b)]));
        }
    }
    return out;
}

}  // namespace corvanta::compositor::headless::legibility

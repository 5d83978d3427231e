#include "kelvo/instruments/apex_chronograph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/text_helpers.h"
#include "kelvo/instruments/apex_gauges.h"
#include "kelvo/instruments/apex_text.h"

namespace kelvo::apex_chronograph {

using apex_instruments::code_points;
using apex_instruments::place_glyph;
using apex_instruments::place_monospace_text;

float effective_maximum(float maximum) { return maximum > 0.0f && std::isfinite(maximum) ? maximum : 60.0f; }

std::string speed_text(std::optional<float> speed) {
    if (!speed || !std::isfinite(*speed)) return "--.-";
    return corvanta::fixed(*speed > 0.0f ? *speed : 0.0f, 1);
}

std::string scale_label_text(double value) {
    if (value == std::floor(value)) return apex_instruments::whole_number(value);
    std::string s = corvanta::fixed(value, 2);
    while (s.ends_with('0')) s.pop_back();
    if (s.ends_with('.')) s.pop_back();
    return s;
}

std::vector<std::uint64_t> needle_entries(const scene::RenderableScene& scene) {
    std::vector<std::uint64_t> out;
    for (std::size_t p = 0; p < scene.meshes.size(); ++p) {
        const auto& m = scene.meshes[p];
        for (const auto& n : scene.nodes)
            if (n.id == m.node) {
                if (n.name && *n.name == "Needle") out.push_back(p);
                break;
            }
    }
    return out;
}

tl::expected<void, std::string> place_dial_text(scene::RenderableScene& scene, const scene::RenderableScene& model,
                                                const std::string& speed, const std::string& unit, float maximum, float least,
                                                float pixel) {
    // Its light bezel keeps a dark rim over a bright picture, as the gauges' do.
    apex_instruments::outline_body(scene, "Bezel", apex_instruments::rim_width(0.05f, least, pixel), 0.002f);
    const auto dot = speed.find('.');
    const auto integer = code_points(std::string_view(speed).substr(0, dot));
    auto decimals = dot == std::string::npos ? std::vector<char32_t>{} : code_points(std::string_view(speed).substr(dot + 1));
    const auto n = static_cast<float>(integer.size());
    const float k = std::min(1.8f / std::max(n, 1.0f), 1.0f);
    // A unit raised to stay legible grows up from its baseline, which rises to keep its shadow clear
    // of the window's foot (-1.56); the figures give it the room, their tops kept, their baseline
    // raised and their size cut by as much, about the point.
    const float unit_scale = std::max(0.18f, least / apex_instruments::kGlyphCapHeight);
    const float unit_y = std::max(-1.45f, -1.56f + 0.75f * least);
    const float grown = (unit_scale - 0.18f) * apex_instruments::kGlyphCapHeight + (unit_y + 1.45f);
    const float q = std::max(1.0f - grown / (1.1845f * apex_instruments::kGlyphCapHeight), 0.3f);
    const float y = -1.14f + (1.0f - q) * 1.1845f * apex_instruments::kGlyphCapHeight;
    const auto at = [&](float x) { return 0.1295f + (x - 0.1295f) * q; };
    // Squeezed into cells of 0.6325 k, a wide figure's ink reaches into the next cell or onto the
    // point: raised to stay legible, the figures are narrowed alike to leave the least gap before
    // what follows each, each in the middle of the room it has.
    const float gap = apex_instruments::dial_letter_gap(least, q * 1.1845f);
    const auto start = [&](std::size_t d) {
        return d < integer.size() ? at((0.55f * k * static_cast<float>(d) - 0.55f * k * n + 0.2f - 0.9f) * 1.15f + 0.9f)
                                  : 0.1295f;
    };
    const auto ink = [&](std::size_t d) { return 0.84f * k * q * 1.1845f * apex_instruments::glyph_width(model, integer[d]); };
    float squeeze = 1.0f;
    for (std::size_t d = 0; d < integer.size() && least > 0.0f; ++d) {
        const float room = start(d + 1) - start(d);
        if (ink(d) > room - gap) squeeze = std::min(squeeze, std::max(room - gap, 0.5f * room) / ink(d));
    }
    // Narrowed no further than figures still read as themselves; the cells that then cannot hold
    // them with the gap widen, the point kept, the figures running further left into the window.
    const bool narrowed = squeeze < 1.0f;
    squeeze = std::max(squeeze, apex_instruments::kValueCondensing);
    std::vector<float> x(integer.size());
    float end = start(integer.size());  // where the cell being laid ends: the point's place
    for (std::size_t d = integer.size(); d-- > 0;) {
        const float room = start(d + 1) - start(d);
        const float cell = narrowed ? std::max(room, ink(d) * squeeze + gap) : room;
        x[d] = narrowed ? end - cell + 0.5f * (cell - ink(d) * squeeze) : start(d);
        end -= cell;
    }
    for (std::size_t d = 0; d < integer.size(); ++d)
        if (auto r = place_glyph(scene, model, integer[d], {x[d], y, 0.36f}, q * 1.1845f, 0.84f * k * squeeze, speed); !r) return r;
    if (auto r = place_glyph(scene, model, U'.', {0.1295f, y, 0.36f}, q * 0.7705f, 0.84f, speed); !r) return r;
    // The decimal narrowed as the figures are, so that all read alike.
    const char32_t first = decimals.empty() ? U'0' : decimals.front();
    if (auto r = place_glyph(scene, model, first, {at(0.3365f), y, 0.36f}, q * 1.1845f, 0.84f * squeeze, speed); !r) return r;
    // The speed tags write kilometres per hour "KMH"; the dial spells it as it reads.
    const std::string shown_unit = unit == "KMH" ? "KM/H" : unit;
    if (auto r = place_monospace_text(scene, model, shown_unit, {0.0f, unit_y, 0.38f}, unit_scale, least); !r) return r;
    // The dial's numbers, raised to stay legible, move in from the arc as they grow; the first,
    // between the arc's end and the speed's window, moves less, and up the arc away from the
    // window's side.
    const float figure_scale = std::max(0.24f, least / apex_instruments::kGlyphCapHeight);
    const float inward = 0.75f * (figure_scale - 0.24f);
    struct Label {
        std::string text;
        float degrees, r;
        std::array<float, 2> ink;  // left and right of its place
    };
    std::vector<Label> labels;
    for (int i = 0; i < 4; ++i) {
        // A figure of more than two characters moves in the further, to keep its ends off the arc.
        std::string text = scale_label_text(static_cast<double>(maximum) * i / 4.0);
        const float wider = 0.5f * std::max(static_cast<float>(text.size()) - 2.0f, 0.0f) * inward;
        const float degrees = 220.0f - 47.5f * static_cast<float>(i) - (i == 0 ? 100.0f * inward : 0.0f);
        const float r = i == 0 ? 1.68f - 0.4f * inward : 1.43f - inward - wider;
        const auto ink = apex_instruments::monospace_ink_extent(model, text, 0.24f, least);
        labels.push_back({std::move(text), degrees, r, ink});
    }
    const float cap = figure_scale * apex_instruments::kGlyphCapHeight;
    const auto box = [&](const Label& l) {
        const float th = l.degrees * scene::kDegToRad, x = l.r * std::cos(th), y = l.r * std::sin(th) - 0.1f;
        return std::array<float, 4>{x + l.ink[0], y, x + l.ink[1], y + cap};
    };
    // Raised to stay legible, neighbours come closer than a reader's gap (more than a word's space:
    // a capital's height, and their shadows and the smoothing of their rims): each steps on along
    // its circle, clockwise, away from the one before it, as far as the scale's track (1.85 out,
    // from 30 degrees) leaves it clear.
    const float apart = 1.3f * cap;
    const float track = 1.85f - 0.4f * least;
    const auto clear_of_track = [&](const std::array<float, 4>& b) {
        for (const float x : {b[0], b[2]})
            for (const float y : {b[1], b[3]})
                if (std::hypot(x, y) > track) return false;
        return true;
    };
    const auto distance = [](const std::array<float, 4>& a, const std::array<float, 4>& b) {
        const float dx = std::max({a[0] - b[2], b[0] - a[2], 0.0f}), dy = std::max({a[1] - b[3], b[1] - a[3], 0.0f});
        return std::max(dx, dy);
    };
    for (std::size_t i = 1; i < labels.size() && least > 0.0f; ++i) {
        const auto before = box(labels[i - 1]);
        while (distance(before, box(labels[i])) < apart && labels[i].degrees > 30.0f) {
            Label moved = labels[i];
            moved.degrees -= 0.5f;
            if (!clear_of_track(box(moved))) break;
            labels[i] = moved;
        }
    }
    for (const auto& l : labels) {
        const float th = l.degrees * scene::kDegToRad;
        if (auto t = place_monospace_text(scene, model, l.text, {l.r * std::cos(th), l.r * std::sin(th) - 0.1f, 0.044f}, 0.24f,
                                          least);
            !t)
            return t;
    }
    return {};
}

}  // namespace kelvo::apex_chronograph

#pragma once
// A check's eye on the texts a frame draws. While a probe is set, the drawing code tells it of every
// text it draws, with the box and coverage of the text's ink in frame
// pixels; with `hide` set it draws no text at all (neither letters nor their outlines), so that a
// check can see what lies behind them. Caches that keep pictures of texts step aside while a probe
// is set. The program itself never sets one.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta::text_probe {

struct DrawnText {
    std::string content;
    // The box of the letters' ink (their fill, no outline) in frame pixels, ends exclusive.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float size = 0.0f;              // px, as drawn
    float cap_height = 0.0f;        // px, of a capital of its face at that size
    std::array<float, 4> colour{};  // straight R, G, B, A
    // How much of each pixel of the box the letters cover (0-255), rows of x1 - x0.
    std::vector<std::uint8_t> coverage;
};

class Probe {
public:
    virtual ~Probe() = default;
    virtual void drawn(DrawnText text) = 0;
    bool hide = false;
    // With `hide`, only the texts this picks are left out (every text when unset); a look that
    // lays out its own letters asks by their content. `picking` names the choice, so that caches
    // tell two pickings apart.
    std::function<bool(std::string_view content)> picks;
    std::string picking;
};

// The probe set, or none.
[[nodiscard]] Probe* current();
// Whether every text is left out.
[[nodiscard]] inline bool hidden() {
    const Probe* p = current();
    return p && p->hide && !p->picks;
}
// Whether the text reading `content` is left out.
[[nodiscard]] inline bool hides(std::string_view content) {
    const Probe* p = current();
    return p && p->hide && (!p->picks || p->picks(content));
}
// What is left out, for a cache's key: empty when nothing is.
[[nodiscard]] inline std::string hiding() {
    const Probe* p = current();
    if (!p || !p->hide) return {};
    return p->picks ? "texts hidden: " + p->picking : "texts hidden";
}

// Sets a probe for its lifetime; the one before is put back after.
class Scope {
public:
    explicit Scope(Probe& probe);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Probe* before_;
};

}  // namespace corvanta::text_probe

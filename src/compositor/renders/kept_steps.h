#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "compositor/drawing/geometry.h"

namespace corvanta::compositor::renders {

// A drawing thread's last answers to how far an element steps clear of its neighbours: finding one
// draws the element on a probe, and it holds while the element and its neighbours keep their places.
template <class Step>
class KeptSteps {
public:
    explicit KeptSteps(std::size_t most) : most_(most) {}

    [[nodiscard]] const Step* find(const std::string& id, const drawing::RectF& rect, drawing::SizeF size,
                                   std::span<const drawing::RectF> keep_clear) const {
        for (const auto& k : kept_)
            if (k.id == id && k.rect == rect && k.size.w == size.w && k.size.h == size.h &&
                std::equal(keep_clear.begin(), keep_clear.end(), k.keep_clear.begin(), k.keep_clear.end()))
                return &k.step;
        return nullptr;
    }

    void keep(std::string id, const drawing::RectF& rect, drawing::SizeF size,
              std::span<const drawing::RectF> keep_clear, Step step) {
        if (kept_.size() >= most_) kept_.erase(kept_.begin());
        kept_.push_back({std::move(id), rect, size, {keep_clear.begin(), keep_clear.end()}, step});
    }

private:
    struct Kept {
        std::string id;
        drawing::RectF rect;
        drawing::SizeF size;
        std::vector<drawing::RectF> keep_clear;
        Step step{};
    };
    std::size_t most_;
    std::vector<Kept> kept_;
};

}  // namespace corvanta::compositor::renders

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
// takes a search around its neighbours, and it holds while the element draws the same box at the
// same place and its neighbours keep theirs. A readout's box follows its figures: kept by its place
// alone, the step found for one value stood for the next, wider or narrower, and each thread drew
// the same frame wherever its own first value had put it.
template <class Step>
class KeptSteps {
public:
    explicit KeptSteps(std::size_t most) : most_(most) {}

    [[nodiscard]] const Step* find(const std::string& id, const drawing::RectF& rect, const drawing::RectF& drawn,
                                   drawing::SizeF size, std::span<const drawing::RectF> keep_clear) const {
        for (const auto& k : kept_)
            if (k.id == id && k.rect == rect && k.drawn == drawn && k.size.w == size.w && k.size.h == size.h &&
                std::equal(keep_clear.begin(), keep_clear.end(), k.keep_clear.begin(), k.keep_clear.end()))
                return &k.step;
        return nullptr;
    }

    void keep(std::string id, const drawing::RectF& rect, const drawing::RectF& drawn, drawing::SizeF size,
              std::span<const drawing::RectF> keep_clear, Step step) {
        if (kept_.size() >= most_) kept_.erase(kept_.begin());
        kept_.push_back({std::move(id), rect, drawn, size, {keep_clear.begin(), keep_clear.end()}, step});
    }

private:
    struct Kept {
        std::string id;
        drawing::RectF rect;
        drawing::RectF drawn;  // the box of its ink where it was laid out
        drawing::SizeF size;
        std::vector<drawing::RectF> keep_clear;
        Step step{};
    };
    std::size_t most_;
    std::vector<Kept> kept_;
};

}  // namespace corvanta::compositor::renders

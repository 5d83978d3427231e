#pragma once
// One of every kit builder on one page, for looking at them and for timing a whole view pass.
#include <cstddef>

#include "ui/element.h"

namespace corvanta::app::views::gallery {

struct GalleryOptions {
    std::size_t icon_grid = 69;  // kind icons in the grid (cycling through the kinds and colours)
    int pickers = 3;             // style pickers shown
};

ui::Element kit_gallery(const GalleryOptions& options = {});

}  // namespace corvanta::app::views::gallery

#include "ui/window/cursors.h"

#include <SDL.h>
#include <array>
#include <cstdint>

namespace corvanta::ui::window {
namespace {

// 16 x 16 hands: '#' outline, '.' fill, ' ' transparent.
constexpr const char* kOpenHand[16] = {"       ##       ", "   ## #..###    ", "  #..##..#..#   ", "  #..##..#..# # ",
                                       "   #..#..#..##.#", "   #..#..#..#..#", " ## #.......#..#", "#..##..........#",
                                       "#...#.........# ", " #............# ", "  #...........# ", "  #..........#  ",
                                       "   #.........#  ", "    #.......#   ", "     #......#   ", "     #......#   "};
constexpr const char* kClosedHand[16] = {"                ", "                ", "                ", "    ## ## ##    ",
                                         "   #..#..#..##  ", "   #........#.# ", "    #..........#", "   ##..........#",
                                         "  #............#", "  #...........# ", "  #...........# ", "   #.........#  ",
                                         "    #........#  ", "     #.......#  ", "     #.......#  ", "                "};

SDL_Cursor* hand(const char* const* rows) {
    std::array<std::uint32_t, 16 * 16> px{};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            char ch = rows[y][x];
            px[y * 16 + x] = ch == '#' ? 0xFF000000u : ch == '.' ? 0xFFFFFFFFu : 0u;
        }
    SDL_Surface* s = SDL_CreateRGBSurfaceFrom(px.data(), 16, 16, 32, 16 * 4, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    if (!s) return nullptr;
    SDL_Cursor* c = SDL_CreateColorCursor(s, 8, 8);
    SDL_FreeSurface(s);
    return c;
}

}  // namespace

struct Cursors::Impl {
    std::array<SDL_Cursor*, 8> cursors{};
    CursorShape current = CursorShape::Default;
};

Cursors::Cursors() : impl_(std::make_unique<Impl>()) {
    auto& c = impl_->cursors;
    c[static_cast<int>(CursorShape::Default)] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    c[static_cast<int>(CursorShape::Pointer)] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    c[static_cast<int>(CursorShape::Grab)] = hand(kOpenHand);
    c[static_cast<int>(CursorShape::Grabbing)] = hand(kClosedHand);
    c[static_cast<int>(CursorShape::ResizeHorizontal)] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZEWE);
    c[static_cast<int>(CursorShape::ResizeVertical)] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZENS);
    c[static_cast<int>(CursorShape::Text)] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM);
    c[static_cast<int>(CursorShape::NotAllowed)] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_NO);
}

Cursors::~Cursors() {
    for (SDL_Cursor* c : impl_->cursors)
        if (c) SDL_FreeCursor(c);
}

void Cursors::set(CursorShape shape) {
    if (shape == impl_->current) return;
    impl_->current = shape;
    SDL_Cursor* c = impl_->cursors[static_cast<int>(shape)];
    if (!c) c = impl_->cursors[0];
    if (c) SDL_SetCursor(c);
}

}  // namespace corvanta::ui::window

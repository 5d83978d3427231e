#pragma once
// Pointer shapes: SDL's system cursors, and open and closed hands drawn here (SDL has none).
#include <memory>

#include "ui/theme.h"

namespace corvanta::ui::window {

class Cursors {
public:
    Cursors();
    ~Cursors();
    Cursors(const Cursors&) = delete;
    Cursors& operator=(const Cursors&) = delete;
    void set(CursorShape shape);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace corvanta::ui::window

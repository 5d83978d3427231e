#pragma once
// Tests that draw as the export does: its readouts and the canvas's editing routines registered,
// its GPU looks reading the built asset root.

#include <cstdlib>

#include "common/source_paths.h"
#include "compositor/renders/canvas_editing.h"
#include "compositor/renders/canvas_registration.h"

namespace corvanta::compositor::headless {

inline void set_up_export_drawing() {
    renders::register_readout_renders();
    renders::register_canvas_editing_routines();
    setenv("KELVO_ASSETS_DIR", corvanta::testing::kelvo_asset_root(), 1);
}

// A fixture over ::testing::Test or ::testing::TestWithParam<P> that draws as the export does.
template <typename Base>
struct DrawsAsExported : Base {
    void SetUp() override { set_up_export_drawing(); }
    void TearDown() override { unsetenv("KELVO_ASSETS_DIR"); }
};

}  // namespace corvanta::compositor::headless

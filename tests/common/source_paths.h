#pragma once

// Where the checkout, its fixtures and the built assets are. The paths live in one compiled file
// instead of every test's command line, so a clone in another folder reuses the cached test objects.
namespace corvanta::testing {

const char* source_dir();
const char* fixtures_dir();
// The asset tree the build assembles (fonts, models) for renderers that load them at run time.
const char* kelvo_asset_root();
// The editor program the build links, beside which it writes its licences page.
const char* editor_program();
// The real device recordings beside the checkout (never copied into it; may be missing).
const char* real_rides_dir();

}  // namespace corvanta::testing

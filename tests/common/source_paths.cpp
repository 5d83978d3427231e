/*
 * Builds each path by joining adjacent string literals at compile time, so both directory macros
 * must expand to literals and the pointers stay valid throughout.
 */
#include "common/source_paths.h"

namespace corvanta::testing {

const char* source_dir() { return CORVANTA_TEST_SOURCE_DIR; }
const char* fixtures_dir() { return CORVANTA_TEST_SOURCE_DIR "/tests/fixtures"; }
const char* kelvo_asset_root() { return CORVANTA_TEST_BUILD_DIR "/src/assets"; }
const char* editor_program() { return CORVANTA_TEST_BUILD_DIR "/src/corvanta"; }
const char* real_rides_dir() { return CORVANTA_TEST_SOURCE_DIR "/../shared/data/real-rides"; }

}  // namespace corvanta::testing

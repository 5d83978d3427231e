#pragma once
// What work off the UI thread hands back for the UI thread to apply: a project file read with its
// rides restored, one profile built while a project opens, and the rest of a preset listing.
#include <functional>
#include <memory>

namespace kelvo::presets {
class PresetListing;
}

namespace corvanta::app {

struct DerivedProfiles;
namespace project_io {
struct OpenedProjectFile;
}

// Taken by the one update that applies it.
using SharedOpenedProject = std::shared_ptr<project_io::OpenedProjectFile>;
// Puts the built profile into the editor's memo.
using SharedProfileStore = std::shared_ptr<const std::function<void(DerivedProfiles&)>>;
// The presets a listing has still to read: its next step runs off the UI thread.
using SharedPresetListing = std::shared_ptr<::kelvo::presets::PresetListing>;

}  // namespace corvanta::app

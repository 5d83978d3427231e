#pragma once
// What work off the UI thread hands back for the UI thread to apply: a project file read with its
// rides restored, and one profile built while a project opens.
#include <functional>
#include <memory>

namespace corvanta::app {

struct DerivedProfiles;
namespace project_io {
struct OpenedProjectFile;
}

// Taken by the one update that applies it.
using SharedOpenedProject = std::shared_ptr<project_io::OpenedProjectFile>;
// Puts the built profile into the editor's memo.
using SharedProfileStore = std::shared_ptr<const std::function<void(DerivedProfiles&)>>;

}  // namespace corvanta::app

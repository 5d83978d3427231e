#pragma once
// Bodies of the updater's worker threads. Each reports on the updater channel and ends.
#include <memory>

#include "app/updater/update_manager.h"
#include "app/updater/updater.h"

namespace corvanta::app::updater {

// Asks the manager for a release: Failed, UpToDate, or Available followed by UpdateFound.
void check_thread(std::shared_ptr<UpdateManager> manager, EventSender events);

// Downloads the release with a progress forwarder on its own thread: Downloaded or Failed.
void download_thread(ReleaseDescriptor release, std::shared_ptr<UpdateManager> manager, EventSender events);

}  // namespace corvanta::app::updater

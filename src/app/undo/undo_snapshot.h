#pragma once
// The labelled copy of the document that the undo stack keeps; an undo restores it whole.
#include <memory>
#include <string>

#include "app/document/document_copy.h"

namespace corvanta::app {

struct UndoSnapshot {
    std::string label;
    std::shared_ptr<const DocumentCopy> document;  // shared with the gesture that took it
    // Where the playhead stood when the step was taken: an undo of a clip edit goes back there.
    double playhead = 0.0;
};

}  // namespace corvanta::app

#pragma once
// The preview's and the export's picture shape, chosen in the editor's header.
#include "app/edits/document_edit.h"
#include "project/project_enums.h"

namespace corvanta::app::edits {

// An undo step and the new shape; choosing the current one again changes nothing.
void change_aspect_ratio(DocumentEdit& edit, corvanta::project::AspectPreset aspect);

}  // namespace corvanta::app::edits

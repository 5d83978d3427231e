#pragma once
// A document's pieces made on several threads and taken in order as soon as each is ready, so
// what is done with the text (writing it to a file) overlaps the making of what follows.
#include <functional>
#include <string>
#include <vector>

#include "core/json/writer.h"
#include "core/result.h"

namespace corvanta::project {

// Makes the pieces whose text is still to be made on up to `threads` threads of their own (the
// machine's cores when 0), in document order, and hands every piece's text to `take` in order on
// the calling thread, freeing each once taken. `take` returns an error to stop; that error, or
// the first piece that could not be made, is returned, and no further piece is made.
[[nodiscard]] Status take_parts_in_order(std::vector<json::Writer::Part>& parts,
                                         const std::function<Status(std::string_view)>& take, unsigned threads = 0);

}  // namespace corvanta::project

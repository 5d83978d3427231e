#pragma once
// Error state of the readers that work on an already parsed value tree. Their errors carry no
// position; the first one wins.
#include <string>

#include "core/json/error.h"

namespace corvanta::json {

class TreeReader {
public:
    bool failed() const { return failed_; }
    bool fail(std::string message) {
        if (!failed_) {
            failed_ = true;
            error_.message = std::move(message);
        }
        return false;
    }
    const ReadError& error() const { return error_; }
    ReadError take_error() { return std::move(error_); }

private:
    bool failed_ = false;
    ReadError error_;
};

}  // namespace corvanta::json

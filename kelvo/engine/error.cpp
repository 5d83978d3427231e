/*
 * Turns an engine error into display text by putting a prefix chosen by its kind before the
 * message; a lost device has a fixed text.
 */
#include "kelvo/engine/error.h"

namespace kelvo {

std::string EngineError::to_string() const {
    switch (kind) {
        case Kind::DeviceLost: return "device lost";
        case Kind::NoAdapter: return "no suitable GPU adapter found: " + message;
        case Kind::DeviceCreationFailed: return "device creation failed: " + message;
        case Kind::InvalidBinding: return "invalid binding: " + message;
        case Kind::ResourceConflict: return "resource conflict on '" + name + "': " + message;
        case Kind::PrepareFailed: return "prepare failed: " + message;
        case Kind::GraphCycle: return "cycle in effect graph: " + message;
        case Kind::Io: return "io error: " + message;
    }
    // Reached only if kind holds a value outside the enumerators.
    return message;
}

}  // namespace kelvo

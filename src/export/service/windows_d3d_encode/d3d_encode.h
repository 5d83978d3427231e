#pragma once
// The GPU-resident Direct3D encode path exists only on Windows. Here it is the switch, the error
// texts and the refusals, so the GPU thread can say why it keeps the CPU-frame path.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "gpu/adapter.h"

namespace corvanta::export_::service::windows_d3d_encode {

enum class D3dEncodeOverride : std::uint8_t { Unset, Disabled, Enabled };

inline constexpr const char* kPrototypeVariable = "CORVANTA_WINDOWS_D3D_ENCODE_PROTOTYPE";

// Absent: Unset. Trimmed, ASCII-lower-cased "0", "off", "false", "disabled": Disabled. Anything
// else (empty, not UTF-8): Enabled.
[[nodiscard]] D3dEncodeOverride d3d_encode_override_from(std::optional<std::string_view> raw);
[[nodiscard]] D3dEncodeOverride is_prototype_enabled();

struct WindowsD3dEncodeError {
    struct InvalidInput {
        std::string message;
    };
    struct Unsupported {
        std::string message;
    };
    struct Platform {
        std::string label;
        std::string error;
    };
    struct FFmpeg {
        std::string label;
        std::int32_t code = 0;
        std::string message;
    };
    struct Allocation {
        std::string label;
    };
    std::variant<InvalidInput, Unsupported, Platform, FFmpeg, Allocation> value;

    [[nodiscard]] std::string display() const;
};

// How the mapping of one read-back plane ended.
struct PlaneMapOk {};
struct PlaneMapFailed {
    std::string error;
};
struct PlaneMapDisconnected {
    std::string error;
};
using PlaneMapStatus = std::variant<PlaneMapOk, PlaneMapFailed, PlaneMapDisconnected>;

[[nodiscard]] std::optional<std::string> upload_remap_error_text(std::string_view plane, const PlaneMapStatus& status);

// The shared-texture set-up; our renderer is never on Direct3D 12, so this always refuses.
[[nodiscard]] std::optional<std::string> d3d12_encode_sharing_refusal(gpu::Backend backend);

// Why this export cannot take the path ("not_windows_target" on this platform).
[[nodiscard]] std::string_view ineligibility_reason();

// Logs what the GPU thread decided: silent when Unset or Disabled, a warning with the reason
// when the switch asked for the path. Returns whether the path is used (never here).
bool decide_and_log(D3dEncodeOverride override_value);

}  // namespace corvanta::export_::service::windows_d3d_encode

/*
 * Carries an error kind and its text through tl::expected, so callers test a returned value
 * instead of catching an exception. The factory functions fill the fields that a kind needs, and
 * engine_fail wraps the error so that it converts to EngineStatus as well as to any EngineResult.
 */
#pragma once
// The engine's error values and their display texts.
#include <cstdint>
#include <string>
#include <tl/expected.hpp>

namespace kelvo {

struct EngineError {
    enum class Kind : std::uint8_t {
        DeviceLost,
        NoAdapter,
        DeviceCreationFailed,
        InvalidBinding,
        ResourceConflict,
        PrepareFailed,
        GraphCycle,
        Io,
    };
    Kind kind = Kind::PrepareFailed;
    std::string message;  // ResourceConflict: the reason
    std::string name;     // ResourceConflict: the resource

    static EngineError invalid_binding(std::string m) { return {Kind::InvalidBinding, std::move(m), {}}; }
    // Takes the name first, whereas the struct stores message before name, so the two change
    // places in the initialiser.
    static EngineError resource_conflict(std::string name, std::string reason) {
        return {Kind::ResourceConflict, std::move(reason), std::move(name)};
    }
    static EngineError prepare_failed(std::string m) { return {Kind::PrepareFailed, std::move(m), {}}; }
    static EngineError graph_cycle(std::string m) { return {Kind::GraphCycle, std::move(m), {}}; }
    static EngineError io(std::string m) { return {Kind::Io, std::move(m), {}}; }

    [[nodiscard]] std::string to_string() const;
    bool operator==(const EngineError&) const = default;
};

template <typename T>
using EngineResult = tl::expected<T, EngineError>;
using EngineStatus = tl::expected<void, EngineError>;

inline tl::unexpected<EngineError> engine_fail(EngineError e) { return tl::unexpected<EngineError>(std::move(e)); }

}  // namespace kelvo

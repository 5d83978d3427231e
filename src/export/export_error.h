#pragma once
// The error of an export job and of the export service. Every failure inside the job and its
// threads is Encoding with a text, except cancellation, disk space and the output file.
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <variant>

namespace corvanta::export_ {

class ExportError {
public:
    struct OutputFile {
        std::string text;
    };
    struct Encoding {
        std::string text;
    };
    struct HardwareAcceleration {
        std::string text;
    };
    struct Cancelled {};
    struct InsufficientDiskSpace {
        double needed_gb = 0;  // units of 10^9 bytes
        double available_gb = 0;
    };
    struct ServiceInit {
        std::string text;
    };

    using Value = std::variant<OutputFile, Encoding, HardwareAcceleration, Cancelled, InsufficientDiskSpace, ServiceInit>;

    template <typename T>
    requires std::is_constructible_v<Value, T&&> ExportError(T&& v)
        : value_(std::forward<T>(v)) {}  // NOLINT(google-explicit-constructor)

    static ExportError encoding(std::string text) { return Encoding{std::move(text)}; }
    static ExportError output_file(std::string text) { return OutputFile{std::move(text)}; }
    static ExportError cancelled() { return Cancelled{}; }

    template <typename T>
    [[nodiscard]] bool is() const noexcept {
        return std::holds_alternative<T>(value_);
    }
    template <typename T>
    [[nodiscard]] const T* get_if() const noexcept {
        return std::get_if<T>(&value_);
    }
    [[nodiscard]] const Value& value() const noexcept { return value_; }
    [[nodiscard]] bool is_cancelled() const noexcept { return is<Cancelled>(); }

    // "Encoding error: ...", "Export cancelled", "Insufficient disk space: need 5.0 GB but only ...".
    [[nodiscard]] std::string display() const;

private:
    Value value_;
};

// Success or an ExportError.
using ExportResult = tl::expected<void, ExportError>;
template <typename T>
using ExportOutcome = tl::expected<T, ExportError>;

inline tl::unexpected<ExportError> export_fail(ExportError e) { return tl::unexpected<ExportError>(std::move(e)); }
inline tl::unexpected<ExportError> encoding_fail(std::string text) {
    return tl::unexpected<ExportError>(ExportError::encoding(std::move(text)));
}

// One tried encoder in a failure text: "name: reason". The attempts are joined with "; ".
[[nodiscard]] std::string encoder_attempt_text(std::string_view encoder, std::string_view reason);

}  // namespace corvanta::export_

#pragma once
// The outcome of a codec, driver or engine step: a kind, a one-line message naming what is at
// fault, and for codecs the byte offset where the fault was seen. No exception crosses a codec
// or engine boundary; every fallible routine returns a Status (or fills an out-parameter and
// returns one). A Status is [[nodiscard]]: a result is checked, passed on, or dropped on purpose
// with a comment saying why.

#include <cstdint>
#include <string>
#include <utility>

namespace tabulon {

class [[nodiscard]] Status {
public:
    enum class Code : uint8_t {
        ok,
        not_found,         // a file, sheet, table or column that is not there
        corrupt,           // a damaged or truncated file, a header that lies
        unsupported,       // a valid file using something we do not read or write
        invalid_argument,  // bad input from the caller: a syntax error, a bad name
        already_exists,    // a target that must not exist yet
        io_error,          // the file system refused
        limit_exceeded,    // more rows or columns than the target format holds
    };

    Status() = default;
    static Status ok() { return Status(); }
    static Status not_found(std::string m) { return Status(Code::not_found, std::move(m)); }
    static Status corrupt(std::string m, int64_t offset = -1) {
        return Status(Code::corrupt, std::move(m), offset);
    }
    static Status unsupported(std::string m) { return Status(Code::unsupported, std::move(m)); }
    static Status invalid_argument(std::string m) {
        return Status(Code::invalid_argument, std::move(m));
    }
    static Status already_exists(std::string m) {
        return Status(Code::already_exists, std::move(m));
    }
    static Status io_error(std::string m) { return Status(Code::io_error, std::move(m)); }
    static Status limit_exceeded(std::string m) {
        return Status(Code::limit_exceeded, std::move(m));
    }

    bool is_ok() const { return code_ == Code::ok; }
    explicit operator bool() const { return is_ok(); }
    Code code() const { return code_; }
    const std::string& message() const { return message_; }
    int64_t offset() const { return offset_; }

    // The same failure with what was being done put before its message ("cannot open x: ...").
    Status with_context(const std::string& context) const {
        if (is_ok()) return *this;
        return Status(code_, context + ": " + message_, offset_);
    }

    // One line for the user: the message, with the byte offset when a codec knows it.
    std::string to_string() const {
        if (is_ok()) return "ok";
        if (offset_ >= 0) return message_ + " (at byte " + std::to_string(offset_) + ")";
        return message_;
    }

private:
    Status(Code c, std::string m, int64_t offset = -1)
        : code_(c), message_(std::move(m)), offset_(offset) {}

    Code code_ = Code::ok;
    std::string message_;
    int64_t offset_ = -1;
};

#define TABULON_RETURN_IF_ERROR(expr)              \
    do {                                           \
        ::tabulon::Status status_ = (expr);        \
        if (!status_.is_ok()) return status_;      \
    } while (0)

}  // namespace tabulon

#pragma once
// Expected failures travel as values: a missing file, a non-200 answer, a bad record.
// Exceptions are kept for the framework's conversion error and for bugs.
#include <string>
#include <utility>
#include <variant>

namespace kvt {

struct Error {
    std::string message;
};

// Both result types are [[nodiscard]]: a caller that goes on whatever happened
// says so with a (void) cast and a line on why.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : data_(std::move(value)) {}
    Result(Error error) : data_(std::move(error)) {}

    bool ok() const { return data_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(data_); }
    T& value() { return std::get<0>(data_); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    const std::string& error() const { return std::get<1>(data_).message; }
    T value_or(T fallback) const { return ok() ? value() : std::move(fallback); }

private:
    std::variant<T, Error> data_;
};

// A result without a value: success, or a message.
class [[nodiscard]] Status {

public:
    Status() = default;
    Status(Error error) : failed_(true), message_(std::move(error.message)) {}
    static Status Ok() { return {}; }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return message_; }

private:
    bool failed_ = false;
    std::string message_;
};

}  // namespace kvt

#pragma once
#include <optional>
#include <string>
#include <utility>

// A value or the message saying why there is none. Failures travel as values: callers in game
// code never see an exception.
template <class T>
class NrbfResult {
public:
    NrbfResult(T value) : value_(std::move(value)) {}

    static NrbfResult Failure(std::string message) {
        NrbfResult result;
        result.error_ = std::move(message);
        return result;
    }

    bool Ok() const { return value_.has_value(); }
    // Only when Ok().
    T& Value() { return *value_; }
    const T& Value() const { return *value_; }
    // Empty when Ok().
    const std::string& Error() const { return error_; }

private:
    NrbfResult() = default;

    std::optional<T> value_;
    std::string error_;
};

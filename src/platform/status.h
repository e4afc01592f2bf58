// Results of engine operations: either a value or a sentence a modder can read.
//
// Both types are [[nodiscard]]: an error dropped on the floor is a file the user believes saved.
// A call whose failure really does not matter says so with (void).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace varnelle {

class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status Ok() { return Status(); }
  static Status Error(std::string message) { return Status(std::move(message)); }

  bool ok() const { return !message_.has_value(); }
  explicit operator bool() const { return ok(); }
  // The user-facing sentence; empty for success.
  const std::string& message() const {
    static const std::string kEmpty;
    return message_ ? *message_ : kEmpty;
  }

 private:
  explicit Status(std::string message) : message_(std::move(message)) {}
  std::optional<std::string> message_;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}       // NOLINT: implicit by design
  Result(Status error) : state_(std::move(error)) {}  // NOLINT: implicit by design

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<T>(state_); }
  const T& value() const& { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  Status status() const { return ok() ? Status::Ok() : std::get<Status>(state_); }
  const std::string& message() const {
    static const std::string kEmpty;
    return ok() ? kEmpty : std::get<Status>(state_).message();
  }

 private:
  std::variant<T, Status> state_;
};

// "Nothing was saved." ends every message of a save that stopped before it changed a file.
inline Status NothingSaved(const Status& cause) {
  const std::string& m = cause.message();
  return Status::Error(m + (!m.empty() && m.back() == '.' ? " " : ". ") + "Nothing was saved.");
}

}  // namespace varnelle

// Returns early from the enclosing function when a Status-returning call fails.
#define VARNELLE_RETURN_IF_ERROR(expr) \
  do {                                 \
    ::varnelle::Status _st = (expr);   \
    if (!_st.ok()) return _st;         \
  } while (0)

#define VARNELLE_CONCAT_INNER(a, b) a##b
#define VARNELLE_CONCAT(a, b) VARNELLE_CONCAT_INNER(a, b)

// `lhs` takes the value of a Result-returning `expr`, or the enclosing function returns its
// error:  VARNELLE_ASSIGN_OR_RETURN(auto file, fs.OpenForReading(path));
#define VARNELLE_ASSIGN_OR_RETURN(lhs, expr) \
  VARNELLE_ASSIGN_OR_RETURN_IMPL(VARNELLE_CONCAT(_result_, __LINE__), lhs, expr)
#define VARNELLE_ASSIGN_OR_RETURN_IMPL(result, lhs, expr) \
  auto result = (expr);                                   \
  if (!result.ok()) return result.status();               \
  lhs = std::move(result).value()

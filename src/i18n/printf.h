#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"

namespace vn {

/// One value for a printf-style text: a text, an integer, a number, a boolean or an error.
class FormatArg {
 public:
  enum class Kind { kText, kInt, kUint, kFloat, kBool };

  FormatArg(std::string_view v) : kind_(Kind::kText), text_(v) {}
  FormatArg(const std::string& v) : kind_(Kind::kText), text_(v) {}
  FormatArg(const char* v) : kind_(Kind::kText), text_(v) {}
  FormatArg(const Error& e)
      : kind_(Kind::kText), text_(e.message), type_name_("*errors.errorString"), error_(true) {}
  FormatArg(bool v) : kind_(Kind::kBool), int_(v) {}
  FormatArg(int v) : kind_(Kind::kInt), int_(v) {}
  FormatArg(long v) : kind_(Kind::kInt), int_(v) {}
  FormatArg(long long v) : kind_(Kind::kInt), int_(v) {}
  FormatArg(unsigned v) : kind_(Kind::kUint), uint_(v) {}
  FormatArg(unsigned long v) : kind_(Kind::kUint), uint_(v) {}
  FormatArg(unsigned long long v) : kind_(Kind::kUint), uint_(v) {}
  FormatArg(double v) : kind_(Kind::kFloat), float_(v) {}

  Kind kind() const { return kind_; }
  const std::string& text() const { return text_; }
  int64_t int_value() const { return int_; }
  uint64_t uint_value() const { return uint_; }
  double float_value() const { return float_; }
  /// The type name `%T` prints ("string", "int", "float64", "bool", ...).
  std::string TypeName() const;
  /// Whether the value is an error (printed by its message).
  bool is_error() const { return error_; }

  /// A text shown by `%T` under another type name, e.g. a JSON value's kind.
  static FormatArg WithTypeName(std::string_view text, std::string type_name) {
    FormatArg arg(text);
    arg.type_name_ = std::move(type_name);
    return arg;
  }

 private:
  Kind kind_;
  std::string text_;
  int64_t int_ = 0;
  uint64_t uint_ = 0;
  double float_ = 0;
  std::string type_name_;
  bool error_ = false;
};

using FormatArgs = std::vector<FormatArg>;

/// printf-style formatting with the verbs %s %d %v %t %q %T %.0f (and %%). A verb without a
/// value prints "%!v(MISSING)"; a verb of the wrong kind "%!d(string=x)"; extra values are
/// appended as "%!(EXTRA string=x)".
std::string Sprintf(std::string_view format, const FormatArgs& args);

}  // namespace vn

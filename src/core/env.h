#pragma once

#include <map>
#include <optional>
#include <string>

namespace vn {

/// The process environment behind a seam, so tests can give a command its own variables.
class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::optional<std::string> Lookup(const std::string& name) const = 0;
  virtual void Set(const std::string& name, const std::string& value) = 0;
  /// The value, or empty text when the variable is unset.
  std::string Get(const std::string& name) const { return Lookup(name).value_or(""); }
};

/// The real environment of the process.
Environment& ProcessEnvironment();

/// An in-memory environment for tests.
class MapEnvironment : public Environment {
 public:
  MapEnvironment() = default;
  explicit MapEnvironment(std::map<std::string, std::string> vars) : vars_(std::move(vars)) {}
  std::optional<std::string> Lookup(const std::string& name) const override;
  void Set(const std::string& name, const std::string& value) override { vars_[name] = value; }

 private:
  std::map<std::string, std::string> vars_;
};

}  // namespace vn

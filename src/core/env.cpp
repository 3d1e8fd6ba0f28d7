/*
 * Backs the two environments: one goes straight to the C library's getenv and setenv, the other
 * answers from an in-memory map.
 */
#include "core/env.h"

#include <cstdlib>

namespace vn {

namespace {
class RealEnvironment : public Environment {
 public:
  std::optional<std::string> Lookup(const std::string& name) const override {
    const char* value = std::getenv(name.c_str());
    // An unset variable gives nothing, while one set to empty text gives an empty string.
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  }
  void Set(const std::string& name, const std::string& value) override {
    ::setenv(name.c_str(), value.c_str(), 1);
  }
};
}  // namespace

Environment& ProcessEnvironment() {
  static RealEnvironment env;
  return env;
}

std::optional<std::string> MapEnvironment::Lookup(const std::string& name) const {
  auto it = vars_.find(name);
  if (it == vars_.end()) return std::nullopt;
  return it->second;
}

}  // namespace vn

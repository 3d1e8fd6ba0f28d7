/*
 * Adapts a parsed command line to the FlagValues interface, so that code reading the configuration
 * needs no knowledge of cli::Context.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/context.h"
#include "config/flag_values.h"

namespace vn::commands {

/// The flags of a parsed command line as the Config record reads them.
class ContextFlagValues : public config::FlagValues {
 public:
  // Keeps a reference, not a copy: the context must outlive this object, and each lookup asks it
  // afresh.
  explicit ContextFlagValues(const cli::Context& context) : context_(context) {}

  bool IsSet(std::string_view name) const override { return context_.IsSet(name); }
  std::string String(std::string_view name) const override { return context_.String(name); }
  bool Bool(std::string_view name) const override { return context_.Bool(name); }
  long long Int(std::string_view name) const override { return context_.Int(name); }
  std::vector<std::string> StringList(std::string_view name) const override {
    return context_.StringSlice(name);
  }

 private:
  const cli::Context& context_;
};

}  // namespace vn::commands

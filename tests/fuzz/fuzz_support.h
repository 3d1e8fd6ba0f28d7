#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vn::fuzz {

/// The fuzzer's input as text.
inline std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// The parts of an input that holds several texts, separated by lines of "%%" (so seed files
/// stay readable); at most `max_parts`, the last taking the rest.
std::vector<std::string_view> SplitParts(std::string_view input, size_t max_parts);

/// A fresh private directory under TMPDIR (or /tmp), or the one VN_FUZZ_SCRATCH names (which must
/// not exist yet), that lives as long as the process: removed, with whatever is left in it, when
/// the process exits.
const std::string& ScratchDir();

/// Writes `text` to `path`, replacing it.
void WriteFile(const std::string& path, std::string_view text);

/// Removes every file in ScratchDir() (damaged configuration files moved aside pile up there).
void ClearScratchDir();

/// Silences the leveled log and the standard log, which the code under test writes to. Every
/// target linked with this library does so before its first input (LLVMFuzzerInitialize is
/// defined here).
void QuietLogs();

/// Throws nothing, returns nothing: fails the run (abort, with `what`) when `ok` is false, so a
/// broken invariant is reported as a crash with its input.
void Check(bool ok, std::string_view what);

}  // namespace vn::fuzz

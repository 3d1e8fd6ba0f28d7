#include "rest/limits.h"

#include <climits>

#include "core/strings.h"
#include "core/utf8.h"

namespace vn::rest {

namespace {

constexpr std::size_t kShownBytes = 4096;

// The value of `name` when it is a whole number above 0.
std::optional<long long> Positive(const Environment& env, const char* name) {
  auto value = ParseInt(TrimSpace(env.Get(name)));
  if (!value || *value <= 0) return std::nullopt;
  return value;
}

}  // namespace

TransportLimits LimitsFrom(const Environment& env) {
  TransportLimits limits;
  if (auto bytes = Positive(env, "VN_MAX_ANSWER_BYTES")) {
    limits.answer_bytes = static_cast<std::uint64_t>(*bytes);
  }
  if (auto seconds = Positive(env, "VN_CONNECT_TIMEOUT")) {
    limits.connect_seconds = TimeoutMilliseconds(*seconds) / 1000;
  }
  if (auto seconds = Positive(env, "VN_STALL_TIMEOUT")) {
    limits.stall_seconds = TimeoutMilliseconds(*seconds) / 1000;
  }
  return limits;
}

std::string AnswerTooLargeText(std::uint64_t limit) {
  return "the answer is larger than the limit of " + std::to_string(limit) +
         " bytes (VN_MAX_ANSWER_BYTES sets it)";
}

std::string CutForDisplay(std::string_view text) {
  if (text.size() <= kShownBytes) return std::string(text);
  std::size_t end = kShownBytes;
  // Not inside a UTF-8 character.
  while (end > 0 && IsUtf8Continuation(static_cast<unsigned char>(text[end]))) --end;
  return std::string(text.substr(0, end)) + "... (cut: the rest is not shown)";
}

long TimeoutMilliseconds(long long seconds) {
  if (seconds <= 0) return 0;
  // About 68 years: far beyond any request, and far from the end of libcurl's clock.
  constexpr long long kMaxSeconds = INT_MAX;
  return static_cast<long>(seconds < kMaxSeconds ? seconds : kMaxSeconds) * 1000L;
}

}  // namespace vn::rest

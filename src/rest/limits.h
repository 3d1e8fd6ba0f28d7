#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/env.h"

namespace vn::rest {

/// What one exchange may cost at most, whatever the server does. Each limit has a default far
/// beyond any real need and an environment variable that overrides it with a whole number.
struct TransportLimits {
  /// Bytes of one answer body held in memory, counted after a compressed answer is unpacked
  /// (VN_MAX_ANSWER_BYTES, 1 GiB: a page of 500,000 topics is about 70 MB). Bodies streamed to a
  /// file as they arrive are not held, and not limited.
  std::uint64_t answer_bytes = std::uint64_t{1} << 30;
  /// Seconds to wait for a connection (VN_CONNECT_TIMEOUT).
  long connect_seconds = 30;
  /// Seconds a transfer may go on with less than one byte a second moving in either direction
  /// (VN_STALL_TIMEOUT).
  long stall_seconds = 120;
};

/// The limits, with the overrides the environment gives (a value that is not a whole number
/// above 0 is ignored).
TransportLimits LimitsFrom(const Environment& env);

/// Bytes of a failed answer's body kept: enough for any error message, and a server that sends
/// an endless one is not read to its end.
inline constexpr std::size_t kMaxErrorBodyBytes = 1 << 20;

/// The failure of an answer larger than `limit` bytes.
std::string AnswerTooLargeText(std::uint64_t limit);

/// `text` cut to a length that fits on a screen, for server texts shown in a failure.
std::string CutForDisplay(std::string_view text);

/// A time-out in seconds as libcurl's milliseconds: 0 (or less) is 0, none; a value too large
/// for the clock is clamped to about 68 years rather than wrapped.
long TimeoutMilliseconds(long long seconds);

}  // namespace vn::rest

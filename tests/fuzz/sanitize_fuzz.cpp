// The trace sanitiser sees every request and answer dump: it must not fail on any text, and it
// must hide the value of every Authorization header line it is given.
#include "fuzz_support.h"
#include "log/sanitize.h"

namespace {

size_t Count(std::string_view text, std::string_view word) {
  size_t count = 0;
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vn;
  std::string_view text = fuzz::AsText(data, size);
  std::string alone = trace::Sanitize(text);

  // A secret put on an Authorization line after the text never survives (the text may hold the
  // same characters itself: they must not show up more often than without that line).
  const std::string secret = "Bearer zq7Xw9Pk2Lm";
  std::string dump = std::string(text) + "\r\nAuthorization: " + secret + "\r\n";
  fuzz::Check(Count(trace::Sanitize(dump), secret) <= Count(alone, secret),
              "an Authorization value is hidden");
  return 0;
}

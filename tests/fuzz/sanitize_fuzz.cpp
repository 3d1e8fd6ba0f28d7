// The trace sanitiser sees every request and answer dump: it must not fail on any text, and it
// must hide the value of every Authorization header line it is given.
#include "fuzz_support.h"
#include "log/sanitize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vn;
  std::string_view text = fuzz::AsText(data, size);
  (void)trace::Sanitize(text);

  // A secret put on an Authorization line of the dump never survives.
  const std::string secret = "Bearer zq7Xw9Pk2Lm";
  std::string dump = std::string(text) + "\r\nAuthorization: " + secret + "\r\n";
  fuzz::Check(trace::Sanitize(dump).find(secret) == std::string::npos,
              "an Authorization value is hidden");
  return 0;
}

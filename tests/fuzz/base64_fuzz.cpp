// Base64 (credentials, kubeconfig data, connection strings): decoding never fails on anything
// but its input, and what is encoded decodes back.
#include "core/base64.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vn;
  std::string_view input = fuzz::AsText(data, size);
  std::string encoded = Base64Encode(input);
  fuzz::Check(encoded.size() == (input.size() + 2) / 3 * 4, "encoded length");
  auto decoded = Base64Decode(encoded);
  fuzz::Check(decoded && *decoded == input, "encode then decode gives the input");
  if (auto text = Base64Decode(input)) {
    fuzz::Check(text->size() <= input.size() / 4 * 3, "decoded length");
    fuzz::Check(input.size() % 4 == 0, "only whole groups of four decode");
  }
  return 0;
}

// The Link header of list answers: each line of the input is one Link header value.
#include "api/link_header.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vn;
  std::string_view text = fuzz::AsText(data, size);
  rest::Header header;
  auto& values = header["Link"];
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view value = text.substr(start, end - start);
    for (const api::Link& link : api::ParseLinkHeader(value)) {
      for (const std::string& rel : link.rels) fuzz::Check(!rel.empty(), "no empty relation type");
    }
    values.emplace_back(value);
    start = end + 1;
  }
  (void)api::TotalPages(header);
  return 0;
}

// The JSON writer: whatever it writes must parse back to the value it was given. Inputs are read
// as JSON documents (both object orders), and the raw bytes are also written as one string, which
// must come back as itself when it is valid UTF-8.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/json_writer.h"
#include "fuzz_support.h"

namespace {

template <typename Json>
void RoundTrip(const Json& value) {
  for (int indent : {0, 2}) {
    auto text = vn::WriteJson(value, {.indent = indent});
    if (!text) return;  // a NaN or infinite number
    Json back;
    try {
      back = Json::parse(*text);
    } catch (const std::exception&) {
      vn::fuzz::Check(false, "written JSON parses");
    }
    vn::fuzz::Check(back == value, "written JSON parses back to the same value");
    vn::fuzz::Check(indent > 0 || text->find('\n') == std::string::npos, "one line without indent");
  }
}

// The library's own writer refuses invalid UTF-8.
bool IsValidUtf8(std::string_view text) {
  try {
    (void)nlohmann::json(std::string(text)).dump();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input = vn::fuzz::AsText(data, size);
  try {
    RoundTrip(nlohmann::json::parse(input));
    RoundTrip(nlohmann::ordered_json::parse(input));
  } catch (const nlohmann::json::exception&) {
  }

  nlohmann::json text = std::string(input);
  auto written = vn::WriteJson(text);
  vn::fuzz::Check(written.has_value(), "a string is always written");
  nlohmann::json back = nlohmann::json::parse(*written);
  vn::fuzz::Check(back.is_string(), "a string reads back as a string");
  if (IsValidUtf8(input)) {
    vn::fuzz::Check(back.get<std::string>() == input, "valid UTF-8 text reads back as itself");
  }

  if (size >= sizeof(double)) {
    double number;
    std::memcpy(&number, data, sizeof number);
    if (std::isfinite(number)) {
      std::string decimal = vn::PlainDecimal(number);
      vn::fuzz::Check(decimal.find_first_of("eE") == std::string::npos, "no exponent");
      vn::fuzz::Check(std::strtod(decimal.c_str(), nullptr) == number, "the decimal reads back");
    }
  }
  return 0;
}

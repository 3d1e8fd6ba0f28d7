#include "rest/client.h"

#include <yaml-cpp/yaml.h>

#include <charconv>
#include <spanstream>

#include "i18n/printf.h"
#include "rest/trace_transport.h"

namespace vn::rest {

namespace {

// Length of the Unicode white-space character at the start of `text`, 0 when there is none.
size_t SpaceLength(std::string_view text) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  if (text.empty()) return 0;
  unsigned char c = byte(0);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  if (c == 0xc2 && text.size() >= 2 && (byte(1) == 0x85 || byte(1) == 0xa0)) return 2;
  if (text.size() < 3) return 0;
  unsigned code = ((c & 0x0fu) << 12) | ((byte(1) & 0x3fu) << 6) | (byte(2) & 0x3fu);
  if ((c & 0xf0) != 0xe0 || (byte(1) & 0xc0) != 0x80 || (byte(2) & 0xc0) != 0x80) return 0;
  bool space = code == 0x1680 || (code >= 0x2000 && code <= 0x200a) || code == 0x2028 ||
               code == 0x2029 || code == 0x202f || code == 0x205f || code == 0x3000;
  return space ? 3 : 0;
}

bool AllSpace(std::string_view text) {
  while (!text.empty()) {
    size_t n = SpaceLength(text);
    if (n == 0) return false;
    text.remove_prefix(n);
  }
  return true;
}

// The first JSON value of `body`; text after it is left alone, as a streaming decoder does.
Result<nlohmann::json> ParseFirstJsonValue(const std::string& body) {
  try {
    return nlohmann::json::parse(body);
  } catch (const nlohmann::json::parse_error& e) {
    if (std::string_view(e.what()).find("expected end of input") == std::string_view::npos) {
      return Fail(Target::JsonErrorText(e.what()));
    }
  }
  try {
    std::ispanstream stream(std::span<const char>(body.data(), body.size()));
    nlohmann::json value;
    stream >> value;
    return value;
  } catch (const nlohmann::json::exception& e) {
    return Fail(Target::JsonErrorText(e.what()));
  }
}

nlohmann::json PlainScalar(const std::string& text) {
  if (text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL") {
    return nullptr;
  }
  if (text == "true" || text == "True" || text == "TRUE") return true;
  if (text == "false" || text == "False" || text == "FALSE") return false;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (*begin == '+') ++begin;
  long long integer = 0;
  int base = 10;
  const char* digits = begin;
  if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'o')) {
    base = begin[1] == 'x' ? 16 : 8;
    digits = begin + 2;
  }
  if (auto [p, ec] = std::from_chars(digits, end, integer, base); ec == std::errc() && p == end) {
    return integer;
  }
  bool has_digit = std::any_of(begin, end, [](char c) { return c >= '0' && c <= '9'; });
  double number = 0;
  if (auto [p, ec] = std::from_chars(begin, end, number);
      has_digit && ec == std::errc() && p == end) {
    return number;
  }
  return text;
}

nlohmann::json NodeToJson(const YAML::Node& node) {
  switch (node.Type()) {
    case YAML::NodeType::Map: {
      nlohmann::json object = nlohmann::json::object();
      for (const auto& entry : node)
        object[entry.first.as<std::string>()] = NodeToJson(entry.second);
      return object;
    }
    case YAML::NodeType::Sequence: {
      nlohmann::json array = nlohmann::json::array();
      for (const auto& item : node) array.push_back(NodeToJson(item));
      return array;
    }
    case YAML::NodeType::Scalar: {
      // A quoted or explicitly tagged text stays text.
      if (node.Tag() == "?") return PlainScalar(node.Scalar());
      return node.Scalar();
    }
    default:
      return nullptr;
  }
}

}  // namespace

Target Target::Bytes(std::string& out) {
  Target target;
  target.bytes_ = &out;
  return target;
}

std::string Target::JsonErrorText(std::string_view what) { return JsonExceptionText(what); }

Error ErrorResponse(int status_code, std::string message) {
  std::string text =
      Sprintf("Error response from server. Status code: %v; message: %v", {status_code, message});
  return Error(std::move(text), status_code, std::move(message));
}

bool IsJSON(std::string_view body, std::size_t peek_size) {
  std::string_view peek = body.substr(0, std::max<std::size_t>(peek_size, 16));
  while (!peek.empty()) {
    size_t n = SpaceLength(peek);
    if (n == 0) break;
    peek.remove_prefix(n);
  }
  return !peek.empty() && (peek.front() == '{' || peek.front() == '[');
}

Result<nlohmann::json> YamlToJson(std::string_view text) {
  try {
    YAML::Node node = YAML::Load(std::string(text));
    if (node.Mark().is_null()) return Fail("EOF");
    return NodeToJson(node);
  } catch (const YAML::Exception& e) {
    return Fail("yaml: " + e.msg);
  }
}

Client::Client(ClientOptions options) : default_header_(std::move(options.default_header)) {
  std::unique_ptr<Transport> transport =
      std::make_unique<CurlTransport>(std::move(options.transport));
  if (options.trace) transport = std::make_unique<TraceLoggingTransport>(std::move(transport));
  transport_ = std::move(transport);
}

Client::Client(std::unique_ptr<Transport> transport, Header default_header)
    : transport_(std::move(transport)), default_header_(std::move(default_header)) {}

Result<HttpRequest> Client::Prepare(const Request& request) const {
  auto built = request.Build();
  if (!built) return built;
  Header& header = built->header;
  for (const auto& [name, values] : default_header_) {
    if (HeaderHasValue(header, name)) continue;
    auto& target = header[CanonicalHeaderKey(name)];
    target.insert(target.end(), values.begin(), values.end());
  }
  if (!HeaderHasValue(header, "Accept")) header["Accept"] = {"application/json"};
  if (!HeaderHasValue(header, "Content-Type")) header["Content-Type"] = {"application/json"};
  return built;
}

Outcome Client::Do(const Request& request, const Target& result, const Target& error_value) const {
  Outcome outcome;
  auto prepared = Prepare(request);
  if (!prepared) {
    outcome.error = prepared.error();
    return outcome;
  }
  auto answered = transport_->RoundTrip(*prepared);
  if (!answered) {
    outcome.error = answered.error();
    return outcome;
  }
  outcome.response = std::move(*answered);
  Response& response = *outcome.response;
  int code = response.status_code;

  if (code < 200 || code > 299) {
    if (response.body_error) {
      outcome.error = Error("Error reading response: " + response.body_error->message);
      return outcome;
    }
    if (!response.body.empty() && error_value.decoder()) {
      try {
        nlohmann::json body = nlohmann::json::parse(response.body);
        if (error_value.decoder()(body)) return outcome;
      } catch (const nlohmann::json::exception&) {
        // Not JSON: reported below with the raw text.
      }
    }
    outcome.error = ErrorResponse(code, response.body);
    return outcome;
  }

  if (result.none()) return outcome;
  if (response.body_error) {
    outcome.error = *response.body_error;
    return outcome;
  }
  if (std::string* bytes = result.bytes()) {
    *bytes = std::move(response.body);
    response.body.clear();
    return outcome;
  }
  if (AllSpace(response.body)) {
    if (code != 204) outcome.error = Error("empty response body");
    return outcome;
  }
  Result<nlohmann::json> decoded =
      IsJSON(response.body) ? ParseFirstJsonValue(response.body) : YamlToJson(response.body);
  if (!decoded) {
    if (decoded.error().message == "EOF") {
      if (code != 204) outcome.error = Error("empty response body");
    } else {
      outcome.error = decoded.error();
    }
    return outcome;
  }
  if (Status status = result.decoder()(*decoded); !status) outcome.error = status.error();
  return outcome;
}

}  // namespace vn::rest

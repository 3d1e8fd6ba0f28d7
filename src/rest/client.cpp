#include "rest/client.h"

#include <yaml-cpp/yaml.h>

#include <charconv>
#include <spanstream>

#include "core/json_nesting.h"
#include "core/utf8.h"
#include "i18n/printf.h"
#include "rest/limits.h"
#include "rest/trace_transport.h"

namespace vn::rest {

namespace {

// Length of the Unicode white-space character at the start of `text`, 0 when there is none.
size_t SpaceLength(std::string_view text) {
  if (text.empty()) return 0;
  CodePoint point = DecodeUtf8(text);
  std::int32_t c = point.value;
  bool space = c == ' ' || (c >= '\t' && c <= '\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
               (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
               c == 0x205F || c == 0x3000;
  return space ? point.length : 0;
}

// Empty text counts as all space, which Client::Do relies on to detect an empty body.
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
    // This wording means that a complete value was read and more text followed, as in `{"a":1}
    // tail`. Only then is the body parsed again below; the test depends on the library's message
    // text.
    if (std::string_view(e.what()).find("expected end of input") == std::string_view::npos) {
      return Fail(Target::JsonErrorText(e.what()));
    }
  } catch (const nlohmann::json::exception& e) {
    // A number out of range (e.g. 1e999) is valid JSON that nlohmann::json cannot hold.
    return Fail(Target::JsonErrorText(e.what()));
  }
  try {
    // Reads the body in place without copying it; the extraction stops after the first value.
    std::ispanstream stream(std::span<const char>(body.data(), body.size()));
    nlohmann::json value;
    stream >> value;
    return value;
  } catch (const nlohmann::json::exception& e) {
    return Fail(Target::JsonErrorText(e.what()));
  }
}

// Types an unquoted scalar: "0x1f" gives 31, "0o17" gives 15, "017" gives 17, and "12ab" stays
// text because a number must use up the whole scalar.
nlohmann::json PlainScalar(const std::string& text) {
  if (text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL") {
    return nullptr;
  }
  if (text == "true" || text == "True" || text == "TRUE") return true;
  if (text == "false" || text == "False" || text == "FALSE") return false;
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars does not accept a leading plus sign.
  if (*begin == '+') ++begin;
  long long integer = 0;
  int base = 10;
  const char* digits = begin;
  if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'o')) {
    base = begin[1] == 'x' ? 16 : 8;
    digits = begin + 2;
  }
  // An integer too large for long long fails here and is tried as a double below.
  if (auto [p, ec] = std::from_chars(digits, end, integer, base); ec == std::errc() && p == end) {
    return integer;
  }
  // from_chars also reads "inf" and "nan"; requiring a digit keeps such words as text.
  bool has_digit = std::any_of(begin, end, [](char c) { return c >= '0' && c <= '9'; });
  double number = 0;
  if (auto [p, ec] = std::from_chars(begin, end, number);
      has_digit && ec == std::errc() && p == end) {
    return number;
  }
  return text;
}

// Turns a YAML document into JSON. Aliases make the document a graph: one that refers to a node
// containing it would never end, and aliases of aliases multiply the text many times over, so
// both are refused, as is nesting deeper than the JSON files the program reads.
class YamlConverter {
 public:
  // Values and text bytes an alias-free document of `size` bytes cannot exceed, with room to
  // spare: past this budget the aliases are expanding it.
  explicit YamlConverter(std::size_t size) : budget_(4 * size + 1'000'000) {}

  // Use one converter per document: the budget is not refilled, and a refusal leaves path_ as it
  // was. Exceptions of yaml-cpp itself pass through to YamlToJson.
  Result<nlohmann::json> Convert(const YAML::Node& node) {
    try {
      return ToJson(node);
    } catch (const Refused& refused) {
      return Fail(std::string("yaml: ") + refused.what);
    }
  }

 private:
  struct Refused {
    const char* what;
  };

  void Spend(std::size_t units) {
    // Compared before subtracting, since the unsigned budget would wrap around. A 100-byte
    // document starts with 1,000,400 units.
    if (units > budget_) throw Refused{"aliases expand the document too far"};
    budget_ -= units;
  }

  // An aliased node is converted and charged again at each place that refers to it, which is how
  // expansion uses up the budget.
  nlohmann::json ToJson(const YAML::Node& node) {
    Spend(1);
    if (node.Type() == YAML::NodeType::Scalar) {
      Spend(node.Scalar().size());
      // A quoted or explicitly tagged text stays text.
      if (node.Tag() == "?") return PlainScalar(node.Scalar());
      return node.Scalar();
    }
    if (node.Type() != YAML::NodeType::Map && node.Type() != YAML::NodeType::Sequence) {
      return nullptr;
    }
    // path_ holds the containers now open, so its size is the depth; the limit also bounds this
    // recursion.
    if (path_.size() >= static_cast<std::size_t>(kMaxNestingDepth)) {
      throw Refused{"the document nests too deep"};
    }
    // Compares identity with the enclosing nodes alone, so `[*x, *x]` is accepted while `&x [*x]`
    // is refused.
    for (const YAML::Node& outer : path_) {
      if (outer.is(node)) throw Refused{"an alias refers to a node that contains it"};
    }
    path_.push_back(node);
    nlohmann::json out;
    if (node.Type() == YAML::NodeType::Map) {
      // Set explicitly so that an empty map becomes {} and not null; the sequence branch does the
      // same with [].
      out = nlohmann::json::object();
      for (const auto& entry : node) {
        // A key that is a map or a list throws here, and YamlToJson reports it.
        std::string key = entry.first.as<std::string>();
        Spend(key.size());
        out[std::move(key)] = ToJson(entry.second);
      }
    } else {
      out = nlohmann::json::array();
      for (const auto& item : node) out.push_back(ToJson(item));
    }
    path_.pop_back();
    return out;
  }

  std::size_t budget_;
  std::vector<YAML::Node> path_;
};

}  // namespace

// Keeps a pointer, so `out` must outlive the use of the target.
Target Target::Bytes(std::string& out) {
  Target target;
  target.bytes_ = &out;
  return target;
}

std::string Target::JsonErrorText(std::string_view what) { return JsonExceptionText(what); }

Error ErrorResponse(int status_code, std::string message) {
  // The whole body stays in the error; the text shown is cut to what fits on a screen.
  std::string text = Sprintf("Error response from server. Status code: %v; message: %v",
                             {status_code, CutForDisplay(message)});
  // `message` is moved only now, after the shown text has been made from it.
  return Error(std::move(text), status_code, std::move(message));
}

// At least 16 bytes are examined, even for a smaller peek_size. A bare `true` or `"x"` yields
// false and is left to the YAML parser.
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
    // A null mark means that no document was found; an explicit `null` has a position and converts
    // to a JSON null. Client::Do compares against this exact "EOF" text.
    if (node.Mark().is_null()) return Fail("EOF");
    return YamlConverter(text.size()).Convert(node);
  } catch (const YAML::Exception& e) {
    return Fail("yaml: " + e.msg);
  }
}

Client::Client(ClientOptions options) : default_header_(std::move(options.default_header)) {
  std::unique_ptr<Transport> transport =
      std::make_unique<CurlTransport>(std::move(options.transport));
  // The tracing transport owns the one it wraps, so requests pass through it first.
  if (options.trace) transport = std::make_unique<TraceLoggingTransport>(std::move(transport));
  transport_ = std::move(transport);
}

Client::Client(std::unique_ptr<Transport> transport, Header default_header)
    : transport_(std::move(transport)), default_header_(std::move(default_header)) {}

// The request's own headers win over the client's defaults, which win over "application/json".
Result<HttpRequest> Client::Prepare(const Request& request) const {
  auto built = request.Build();
  if (!built) return built;
  Header& header = built->header;
  for (const auto& [name, values] : default_header_) {
    if (HeaderHasValue(header, name)) continue;
    auto& target = header[CanonicalHeaderKey(name)];
    // Appends, so empty values already in the request stay in front of the defaults.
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
    // A body cut short is no longer JSON: it is shown as text.
    if (!response.body.empty() && !response.body_cut && error_value.decoder()) {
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
  if (Status decoded = DecodeBody(code, response.body, result); !decoded) {
    outcome.error = decoded.error();
  }
  return outcome;
}

Status DecodeBody(int status_code, const std::string& body, const Target& result) {
  if (AllSpace(body)) {
    if (status_code != 204) return Fail("empty response body");
    return {};
  }
  Result<nlohmann::json> decoded = IsJSON(body) ? ParseFirstJsonValue(body) : YamlToJson(body);
  if (!decoded) {
    if (decoded.error().message != "EOF") return Fail(decoded.error());
    if (status_code != 204) return Fail("empty response body");
    return {};
  }
  return result.decoder()(*decoded);
}

}  // namespace vn::rest

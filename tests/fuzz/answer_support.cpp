/*
 * Turns fuzz input into a list of HTTP answers and plays them back without a network.
 * ScriptedAnswers parses each part into status, headers and body; ScriptedTransport holds such a
 * list and a request counter that picks the next answer. ScriptedClient wraps that transport in a
 * REST client whose requests fail once the list is used up.
 */
#include "answer_support.h"

#include <cctype>

#include "fuzz_support.h"

namespace vn::fuzz {

namespace {

// The first line of `text` (without its line feed), taken off `text`.
std::string_view TakeLine(std::string_view& text) {
  // Without a line feed the whole text is the line and `text` ends up empty, so loops over it
  // finish.
  size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}

bool IsHeaderLine(std::string_view line) {
  size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return false;
  for (char c : line.substr(0, colon)) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-')) return false;
  }
  return true;
}

}  // namespace

std::vector<rest::Response> ScriptedAnswers(std::string_view input, size_t max_parts) {
  std::vector<rest::Response> answers;
  for (std::string_view part : SplitParts(input, max_parts)) {
    rest::Response answer;
    answer.status_code = 200;
    answer.header["Content-Type"] = {"application/json"};
    if (part.size() >= 4 && part[3] == '\n' && std::isdigit(static_cast<unsigned char>(part[0])) &&
        std::isdigit(static_cast<unsigned char>(part[1])) &&
        std::isdigit(static_cast<unsigned char>(part[2]))) {
      answer.status_code = (part[0] - '0') * 100 + (part[1] - '0') * 10 + (part[2] - '0');
      part.remove_prefix(4);
      // Peeks on a copy: unless the first line looks like a header, which `{"a":1}` does not,
      // everything after the status line stays in the body.
      std::string_view rest = part;
      if (IsHeaderLine(TakeLine(rest))) {
        while (!part.empty()) {
          std::string_view line = TakeLine(part);
          // A part with no empty line is used up by this loop, leaving an empty body.
          if (line.empty()) break;
          size_t colon = line.find(':');
          if (colon == std::string_view::npos) continue;
          std::string_view value = line.substr(colon + 1);
          while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
          answer.header[rest::CanonicalHeaderKey(line.substr(0, colon))].emplace_back(value);
        }
      }
    }
    answer.body = std::string(part);
    answers.push_back(std::move(answer));
  }
  return answers;
}

Result<rest::Response> ScriptedTransport::RoundTrip(const rest::HttpRequest& request) {
  size_t turn = requests_++;
  if (answers_.empty()) return Fail("no answer");
  if (turn >= answers_.size()) {
    if (!repeat_last_) return Fail("connection refused");
    // With two answers, the fifth request has turn 4 and gets index 1.
    turn = answers_.size() - 1;
  }
  // A streamed body is read to its end, as when it is sent.
  if (request.body_source) {
    char buffer[4096];
    long long left = request.body_source->length;
    while (left > 0) {
      Result<size_t> read = request.body_source->read(buffer, sizeof buffer);
      if (!read) return Fail(read.error());
      // A source that ends before its stated length would otherwise keep this loop running
      // forever.
      if (*read == 0) break;
      left -= static_cast<long long>(*read);
    }
  }
  // A copy, since the body may be cleared below and a repeated last answer must stay whole.
  rest::Response answer = answers_[turn];
  // A successful answer goes to the request's sink, in two pieces, when it has one.
  if (request.body_sink && answer.status_code >= 200 && answer.status_code <= 299) {
    std::string_view body = answer.body;
    // Five bytes go as 2 and 3; an empty body gives two empty pieces.
    for (std::string_view piece : {body.substr(0, body.size() / 2), body.substr(body.size() / 2)}) {
      if (Status taken = request.body_sink(piece); !taken) {
        answer.body_error = taken.error();
        break;
      }
    }
    answer.body.clear();
  }
  return answer;
}

std::unique_ptr<rest::Client> ScriptedClient(std::vector<rest::Response> answers) {
  return std::make_unique<rest::Client>(
      std::make_unique<ScriptedTransport>(std::move(answers), false), rest::Header{});
}

}  // namespace vn::fuzz

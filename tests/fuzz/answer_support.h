#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "rest/client.h"
#include "rest/transport.h"

namespace vn::fuzz {

/// The answers of a scripted server: the parts of one input (separated by "%%" lines, at most
/// `max_parts`). A part may begin with a status line of three digits ("404\n", else 200), then
/// header lines ("Name: value") up to an empty line; the rest is the body.
std::vector<rest::Response> ScriptedAnswers(std::string_view input, size_t max_parts);

/// A transport that answers the requests in turn with `answers` (the last one again and again
/// when `repeat_last`, else no answer at all past the end), so that a loop of requests ends.
class ScriptedTransport : public rest::Transport {
 public:
  ScriptedTransport(std::vector<rest::Response> answers, bool repeat_last)
      : answers_(std::move(answers)), repeat_last_(repeat_last) {}
  Result<rest::Response> RoundTrip(const rest::HttpRequest& request) override;
  size_t requests() const { return requests_; }

 private:
  std::vector<rest::Response> answers_;
  bool repeat_last_;
  size_t requests_ = 0;
};

/// A REST client over a ScriptedTransport of `answers` (past the end: no answer).
std::unique_ptr<rest::Client> ScriptedClient(std::vector<rest::Response> answers);

}  // namespace vn::fuzz

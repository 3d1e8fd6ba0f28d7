/*
 * Formats topic data for the terminal: resource states, broker id lists and the health of in-sync
 * replicas. Health is decided apart from its colour, so the rule can be used without any terminal
 * output. The minimum it compares with comes from the topic's configuration entries.
 */
#include "commands/topics/topic_style.h"

#include <charconv>
#include <utility>

#include "ui/colors.h"

namespace vn::commands {

namespace {

struct StateColor {
  std::string_view state;
  std::string_view sgr;
};

constexpr StateColor kStateColors[] = {
    {"Ready", "32"},  {"Updating", "36"}, {"Unmanaged", "35"},   {"NotReady", "91"},
    {"Paused", "94"}, {"Pending", "97"},  {"NoCrPresent", "97"}, {"Unknown", "95"},
};

std::string Sgr(std::string_view codes, std::string_view text) {
  // With colours off the text is returned bare, with no escape sequences.
  if (!ui::ColorsOn()) return std::string(text);
  std::string out;
  // The 7 extra characters are the two of "\x1b[", the "m" and the four of "\x1b[0m".
  out.reserve(text.size() + codes.size() + 7);
  out.append("\x1b[").append(codes).append("m").append(text).append("\x1b[0m");
  return out;
}

// Decimal integer as the server's settings are written ("2", "+2", "-1").
bool ParseDecimal(std::string_view text, long long& value) {
  if (text.starts_with('+')) text.remove_prefix(1);
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Requiring the parse to end at the last character refuses partly numeric text such as "2x".
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string ColoredTopicState(std::string_view state) {
  for (const StateColor& known : kStateColors) {
    // The match is exact and case-sensitive, so "ready" falls through to "Unknown".
    if (known.state == state) return Sgr(known.sgr, known.state);
  }
  return Sgr("95", "Unknown");
}

std::string BrokerIdList(const std::vector<long long>& ids) {
  std::string out = "[";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i > 0) out += ' ';
    out += std::to_string(ids[i]);
  }
  out += ']';
  return out;
}

InSyncHealth InSyncHealthOf(std::size_t in_sync, std::size_t replicas, long long min_in_sync) {
  // Equality is tested first, so a fully synced list is kFull even when the minimum exceeds the
  // replica count. With 3 replicas and a minimum of 2, 3 in sync give kFull, 2 give kShort and 1
  // gives kBelowMinimum.
  if (in_sync == replicas) return InSyncHealth::kFull;
  if (static_cast<long long>(in_sync) < min_in_sync) return InSyncHealth::kBelowMinimum;
  return InSyncHealth::kShort;
}

long long MinInSyncReplicas(const std::vector<api::ConfigDetail>& configs) {
  for (const api::ConfigDetail& config : configs) {
    if (config.name != "min.insync.replicas") continue;
    long long value = 0;
    // The first entry of this name decides, even when its value is unreadable; later duplicates
    // are not consulted.
    return ParseDecimal(config.value, value) ? value : 0;
  }
  return 0;
}

std::string ColoredInSyncList(const std::vector<long long>& in_sync, std::size_t replicas,
                              long long min_in_sync) {
  std::string text = BrokerIdList(in_sync);
  switch (InSyncHealthOf(in_sync.size(), replicas, min_in_sync)) {
    case InSyncHealth::kFull:
      return ui::SuccessColor(text);
    case InSyncHealth::kBelowMinimum:
      return ui::FailureColor(text);
    case InSyncHealth::kShort:
      break;
  }
  return ui::AdvisoryColor(text);
}

}  // namespace vn::commands

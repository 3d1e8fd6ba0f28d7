#include "api/array_stream.h"

#include <algorithm>

#include "rest/limits.h"

namespace vn::api {

namespace {

// A text that is JSON to the program begins with "[" or "{" within its first 1024 bytes (after
// white space); one that begins later is read as YAML, by the whole-answer road.
constexpr std::uint64_t kJsonPeek = 1024;
// How far past the end of a text a failed entry may have wanted to look (an escaped surrogate
// pair is 12 bytes): a failure that close to the end waits for more bytes.
constexpr std::size_t kReach = 16;
// What a step left unfinished at the end of a piece is first completed with.
constexpr std::size_t kFirstTake = 4096;

// Whether an entry holds a string or a number (the general reader's last-read text begins at the
// last of them): an object with members does, null and an empty object do not.
bool HoldsScalar(std::string_view entry) {
  if (entry.front() != '{') return false;
  entry.remove_prefix(1);
  return entry.find_first_not_of(" \t\r\n") != entry.size() - 1;
}

}  // namespace

std::size_t ArrayStream::Space(std::string_view text, std::size_t pos) {
  while (pos < text.size()) {
    char c = text[pos];
    if (c == '\n') {
      ++run_lines_.lines;
      run_lines_.line_start = pos + 1;
    } else if (c != ' ' && c != '\t' && c != '\r') {
      break;
    }
    ++pos;
  }
  return pos;
}

void ArrayStream::Leave(std::string_view text) {
  held_.assign(since_stand_in_);
  if (!since_stand_in_.empty()) {
    // The answer's first line holds at least the stand-in's bytes before the kept ones.
    std::uint64_t column = since_start_ - since_line_start_;
    if (since_lines_ > 0) {
      held_.append(since_lines_, '\n');
      held_.append(column, ' ');
    } else {
      held_.append(column - since_stand_in_.size(), ' ');
    }
  }
  held_.append(since_);
  std::size_t from = since_start_ > consumed_ ? since_start_ - consumed_ : 0;
  held_.append(text.substr(from));
  since_.clear();
  since_.shrink_to_fit();
  skip_ = (since_stand_in_ == "[{}," ? 1 : 0) + since_entries_;
  phase_ = Phase::kRest;
}

std::size_t ArrayStream::Run(std::string_view text, bool last) {
  run_lines_ = {};
  std::size_t pos = 0;
  auto stop = [&](std::size_t at) {
    std::size_t from = since_start_ > consumed_ ? since_start_ - consumed_ : 0;
    if (phase_ != Phase::kHoldAll && phase_ != Phase::kRest && from < at) {
      since_.append(text.substr(from, at - from));
    }
    lines_ += run_lines_.lines;
    if (run_lines_.lines > 0) line_start_ = consumed_ + run_lines_.line_start;
    run_lines_ = {};
    return at;
  };
  auto leave = [&] {
    Leave(text);
    return stop(text.size());
  };
  while (true) {
    switch (phase_) {
      case Phase::kStart:
        pos = Space(text, pos);
        if (pos == text.size()) return stop(pos);
        if (text[pos] == '[' && consumed_ + pos < kJsonPeek) {
          phase_ = Phase::kArray;
          expect_ = Expect::kFirst;
          ++pos;
          continue;
        }
        phase_ = Phase::kHoldAll;
        held_ = std::move(since_);
        held_.append(text);
        return stop(text.size());
      case Phase::kArray: {
        pos = Space(text, pos);
        if (pos == text.size()) return stop(pos);
        char c = text[pos];
        if (expect_ != Expect::kEntry && c == ']') {
          ++pos;
          phase_ = Phase::kDone;
          continue;
        }
        if (expect_ == Expect::kAfter) {
          if (c != ',') return leave();
          ++pos;
          expect_ = Expect::kEntry;
          continue;
        }
        std::size_t start = pos;
        LineCount before = run_lines_;
        if (!reader_.Read(text, pos, run_lines_)) {
          run_lines_ = before;
          if (!last && pos + kReach >= text.size()) return stop(start);
          return leave();
        }
        if (HoldsScalar(text.substr(start, pos - start))) {
          since_.clear();
          since_start_ = consumed_ + start;
          since_lines_ = lines_ + before.lines;
          since_line_start_ = before.lines > 0 ? consumed_ + before.line_start : line_start_;
          since_stand_in_ = expect_ == Expect::kFirst ? "[" : "[{},";
          since_entries_ = 0;
        }
        ++since_entries_;
        expect_ = Expect::kAfter;
        continue;
      }
      case Phase::kDone:
        pos = Space(text, pos);
        if (pos == text.size()) return stop(pos);
        return leave();
      case Phase::kHoldAll:
      case Phase::kRest:
        held_.append(text.substr(pos));
        return stop(text.size());
    }
  }
}

void ArrayStream::Consume(std::string_view text) {
  std::size_t stop = Run(text, false);
  consumed_ += stop;
  if (phase_ == Phase::kHoldAll || phase_ == Phase::kRest) return;
  carry_.assign(text.substr(stop));
  retry_at_ = 2 * carry_.size();
}

Status ArrayStream::Feed(std::string_view piece) {
  received_ += piece.size();
  if (received_ > limit_) return Fail(rest::AnswerTooLargeText(limit_));
  if (phase_ == Phase::kHoldAll || phase_ == Phase::kRest) {
    held_.append(piece);
    return {};
  }
  if (carry_.empty()) {
    Consume(piece);
    return {};
  }
  if (carry_.size() + piece.size() < retry_at_) {
    carry_.append(piece);
    return {};
  }
  // The unfinished step is completed with as few of the piece's bytes as serve; the rest of the
  // piece is read where it lies.
  std::size_t used = 0;
  std::size_t want = std::max(kFirstTake, carry_.size());
  while (true) {
    std::size_t more = std::min(piece.size() - used, want);
    carry_.append(piece.data() + used, more);
    used += more;
    std::size_t before = carry_.size() - used;  // carried bytes that came before this piece
    std::size_t stop = Run(carry_, false);
    if (phase_ == Phase::kHoldAll || phase_ == Phase::kRest) {
      held_.append(piece.substr(used));
      carry_.clear();
      return {};
    }
    consumed_ += stop;
    if (stop >= before) {
      carry_.clear();
      Consume(piece.substr(stop - before));
      return {};
    }
    carry_.erase(0, stop);
    if (used == piece.size()) {
      retry_at_ = 2 * carry_.size();
      return {};
    }
    want *= 2;
  }
}

bool ArrayStream::Finish() {
  if (phase_ == Phase::kStart) {
    phase_ = Phase::kHoldAll;
    held_ = std::move(since_);
  }
  if (phase_ == Phase::kArray || phase_ == Phase::kDone) {
    std::string carried = std::move(carry_);
    carry_.clear();
    std::size_t stop = Run(carried, true);
    consumed_ += stop;
    if (phase_ == Phase::kArray) Leave({});
  }
  return phase_ == Phase::kDone;
}

}  // namespace vn::api

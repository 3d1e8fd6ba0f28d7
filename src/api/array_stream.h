#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"

namespace vn::api {

/// Line breaks seen in the white space of an answer, and where the last one ended: what the
/// general JSON reader names the place of a fault by.
struct LineCount {
  std::uint64_t lines = 0;
  /// Offset, in the text being read, just past the last line break (once `lines` is above 0).
  std::size_t line_start = 0;
};

/// Reads one entry of an array for ArrayStream.
class EntryReader {
 public:
  virtual ~EntryReader() = default;
  /// Reads the entry at `pos` of `text` (its first byte, after white space), moves `pos` past it
  /// and hands its record on. False when the bytes there are no entry this reader takes, or end
  /// before it does: nothing is handed on then, and `pos` is where it stopped. Line breaks in
  /// the entry's white space are counted into `lines`.
  virtual bool Read(std::string_view text, std::size_t& pos, LineCount& lines) = 0;
};

/// Reads an answer that is a JSON array entry by entry as its pieces arrive, so that it is never
/// held whole: each entry the fast reader takes is handed on at once. Whatever it does not take
/// (a fault, or a form it leaves to the general JSON reader) is kept from that point to the end,
/// together with the last entry before it, behind a stand-in that brings the general reader to
/// the same state, line and column: the general reader then decides the rest, and names a fault
/// exactly as it would over the whole text.
class ArrayStream {
 public:
  /// `limit`: bytes of answer taken at most (the answer size limit of texts held in memory).
  ArrayStream(EntryReader& reader, std::uint64_t limit) : reader_(reader), limit_(limit) {}

  /// Takes the next piece of the answer; fails with the answer size limit's text beyond it.
  Status Feed(std::string_view piece);

  /// After the last piece: true when the fast reader took the whole answer. Otherwise rest()
  /// is the text for the general reader.
  bool Finish();

  /// The text the general reader decodes: the whole answer when whole(), else a stand-in and
  /// the answer from the last entry the fast reader read.
  const std::string& rest() const { return held_; }
  /// Whether rest() is the whole answer as received and nothing was handed on.
  bool whole() const { return phase_ == Phase::kHoldAll; }
  /// How many records the general reader gives first that were handed on already (or stand in
  /// for them): to be dropped.
  std::size_t skip() const { return skip_; }

 private:
  enum class Phase { kStart, kArray, kDone, kHoldAll, kRest };
  enum class Expect { kFirst, kEntry, kAfter };

  // Reads what it can of `text`; returns where it stopped: the start of a step that needs more
  // bytes (or the end). Turns to kRest or kHoldAll when the fast reader leaves the text.
  std::size_t Run(std::string_view text, bool last);
  std::size_t Space(std::string_view text, std::size_t pos);
  void Leave(std::string_view text);
  void Consume(std::string_view text);

  EntryReader& reader_;
  std::uint64_t limit_;
  std::uint64_t received_ = 0;
  Phase phase_ = Phase::kStart;
  Expect expect_ = Expect::kFirst;
  // Bytes of the answer before the text being read; line breaks before it and the offset in
  // the answer just past the last of them; those of the text being read so far.
  std::uint64_t consumed_ = 0;
  std::uint64_t lines_ = 0;
  std::uint64_t line_start_ = 0;
  LineCount run_lines_;
  // The bytes of an unfinished step, carried to the next piece.
  std::string carry_;
  // How long carry_ must grow before an unfinished step is read again (so that an entry
  // spread over many pieces is not read again for each of them).
  std::size_t retry_at_ = 0;
  // The general reader names a fault with the bytes read since its last scalar began, so the
  // bytes from the last entry holding one (or from the start) are kept: `since_` holds those
  // before the text being read; where they begin, what brings the general reader there, and
  // the entries in them, already handed on.
  std::string since_;
  std::uint64_t since_start_ = 0;
  std::uint64_t since_lines_ = 0;
  std::uint64_t since_line_start_ = 0;
  std::string_view since_stand_in_;
  std::size_t since_entries_ = 0;
  std::string held_;
  std::size_t skip_ = 0;
};

}  // namespace vn::api

#pragma once

#include <string_view>

#include "api/array_stream.h"
#include "api/topics_api.h"

namespace vn::api {

/// A reader of topic list answers written for speed (the general JSON reader decodes some
/// 60 MB/s, too slow for a list of 100,000 topics). It accepts exactly the JSON texts of the
/// shape the records take (an array of topic objects or nulls, the members of TopicInfo with
/// values of their kinds or null, any other member holding any JSON value) and turns each entry
/// into a record. With `visit` null it only checks the text.
/// Returns false, having visited a prefix of the list at most, for any other text: the general
/// reader then decides, and names the fault.
bool ScanTopicList(std::string_view body, const TopicVisitor* visit);

/// The same reader for one entry of a topic list read as it arrives (ArrayStream).
class TopicEntryReader : public EntryReader {
 public:
  explicit TopicEntryReader(const TopicVisitor& visit) : visit_(visit) {}
  explicit TopicEntryReader(TopicVisitor&& visit) = delete;  // kept by reference
  bool Read(std::string_view text, std::size_t& pos, LineCount& lines) override;

 private:
  const TopicVisitor& visit_;
  TopicInfo topic_;
};

}  // namespace vn::api

#include "api/kafka_user_list.h"

#include <string>

#include "api/array_stream.h"
#include "api/json_cursor.h"

namespace vn::api {

namespace {

// Reads one list entry as the tree decoding does: an object (or null, an empty record) whose
// name, authentication and authorization are texts or null, any other member any value. A member
// given twice has its last value, null included. Anything else is left to the tree decoding.
class EntryReaderImpl : public EntryReader {
 public:
  explicit EntryReaderImpl(const KafkauserVisitor& visit) : visit_(visit) {}

  bool Read(std::string_view text, std::size_t& pos, LineCount& lines) override {
    JsonCursor c(text, pos, &lines);
    bool read = Entry(c);
    pos = c.pos();
    return read;
  }

 private:
  bool Entry(JsonCursor& c) {
    item_.name.clear();
    item_.authentication.clear();
    item_.authorization.clear();
    bool read = ObjectOrNull(c, key_, [&](std::string_view name) {
      std::string* field = name == "name"             ? &item_.name
                           : name == "authentication" ? &item_.authentication
                           : name == "authorization"  ? &item_.authorization
                                                      : nullptr;
      return field ? TextOrNull(c, field) : c.Skip(/*plain_numbers=*/true);
    });
    if (!read) return false;
    visit_(std::move(item_));
    return true;
  }

  const KafkauserVisitor& visit_;
  KafkauserListItem item_;
  std::string key_;
};

}  // namespace

struct KafkauserListStream::State {
  State(const KafkauserVisitor& visit, std::uint64_t limit)
      : visit(visit), reader(visit), stream(reader, limit) {}
  const KafkauserVisitor& visit;
  EntryReaderImpl reader;
  ArrayStream stream;
  bool received = false;
};

KafkauserListStream::KafkauserListStream(const KafkauserVisitor& visit, std::uint64_t limit)
    : state_(std::make_unique<State>(visit, limit)) {}

KafkauserListStream::~KafkauserListStream() = default;

Status KafkauserListStream::Feed(std::string_view piece) {
  if (!piece.empty()) state_->received = true;
  return state_->stream.Feed(piece);
}

Status KafkauserListStream::Finish() {
  ArrayStream& stream = state_->stream;
  if (stream.Finish() || !state_->received) return {};
  // The first records are the stand-in's, or were handed on already.
  Result<KafkauserList> rest = DecodeKafkauserList(stream.rest());
  if (!rest) return Fail(rest.error());
  for (std::size_t i = stream.whole() ? 0 : stream.skip(); i < rest->size(); ++i) {
    state_->visit(std::move((*rest)[i]));
  }
  return {};
}

}  // namespace vn::api

#include "api/acl_list.h"

#include <string>

#include "api/array_stream.h"
#include "api/json_cursor.h"
#include "rest/client.h"

namespace vn::api {

namespace {

// Reads one binding as decoding it from a JSON tree does: an object (or null, an empty binding)
// whose `pattern` and `entry` are objects (or null) of texts (or null); any other member holds
// any value. A member given twice has its last value, null included. Anything else is left to
// the tree decoding, which names the fault.
class BindingReader : public EntryReader {
 public:
  explicit BindingReader(const ACLVisitor& visit) : visit_(visit) {}

  bool Read(std::string_view text, std::size_t& pos, LineCount& lines) override {
    JsonCursor c(text, pos, &lines);
    bool read = Entry(c);
    pos = c.pos();
    return read;
  }

 private:
  bool Entry(JsonCursor& c) {
    ClearPattern();
    ClearEntry();
    bool read = ObjectOrNull(c, key_, [&](std::string_view name) {
      if (name == "pattern") {
        ClearPattern();
        ResourcePattern& p = binding_.pattern;
        return Record(c, {"resource_type", "name", "pattern_type"},
                      {&p.resource_type, &p.name, &p.pattern_type});
      }
      if (name == "entry") {
        ClearEntry();
        AccessControlEntry& e = binding_.entry;
        return Record(c, {"principal", "host", "operation", "permission_type"},
                      {&e.principal, &e.host, &e.operation, &e.permission_type});
      }
      return c.Skip(/*plain_numbers=*/true);
    });
    if (!read) return false;
    visit_(std::move(binding_));
    return true;
  }

  // A record of text members (null: an empty record); `fields[i]` takes member `names[i]`.
  template <std::size_t N>
  bool Record(JsonCursor& c, const std::string_view (&names)[N], std::string* const (&fields)[N]) {
    return ObjectOrNull(c, key_, [&](std::string_view name) {
      for (std::size_t i = 0; i < N; ++i) {
        if (name == names[i]) return TextOrNull(c, fields[i]);
      }
      return c.Skip(/*plain_numbers=*/true);
    });
  }

  // The texts keep their memory from one binding to the next (unless the visitor takes them).
  void ClearPattern() {
    binding_.pattern.resource_type.clear();
    binding_.pattern.name.clear();
    binding_.pattern.pattern_type.clear();
  }
  void ClearEntry() {
    binding_.entry.principal.clear();
    binding_.entry.host.clear();
    binding_.entry.operation.clear();
    binding_.entry.permission_type.clear();
  }

  const ACLVisitor& visit_;
  ACLBinding binding_;
  std::string key_;
};

}  // namespace

struct ACLListStream::State {
  State(const ACLVisitor& visit, std::uint64_t limit)
      : visit(visit), reader(visit), stream(reader, limit) {}
  const ACLVisitor& visit;
  BindingReader reader;
  ArrayStream stream;
};

ACLListStream::ACLListStream(const ACLVisitor& visit, std::uint64_t limit)
    : state_(std::make_unique<State>(visit, limit)) {}

ACLListStream::~ACLListStream() = default;

Status ACLListStream::Feed(std::string_view piece) { return state_->stream.Feed(piece); }

Status ACLListStream::Finish(int status_code) {
  ArrayStream& stream = state_->stream;
  if (stream.Finish()) return {};
  // The general reader decides the text the fast one left, as a whole answer is decoded; its
  // first records are the stand-in's, or were handed on already.
  ACLsResponse rest;
  if (Status decoded = rest::DecodeBody(status_code, stream.rest(), rest::Target::Into(rest));
      !decoded) {
    return decoded;
  }
  for (std::size_t i = stream.whole() ? 0 : stream.skip(); i < rest.size(); ++i) {
    state_->visit(std::move(rest[i]));
  }
  return {};
}

}  // namespace vn::api

#include "api/topic_list_scanner.h"

#include <string>

#include "api/json_cursor.h"

namespace vn::api {

namespace {

class Scanner {
 public:
  Scanner(std::string_view text, const TopicVisitor* visit, TopicInfo& topic, std::size_t pos = 0,
          LineCount* lines = nullptr)
      : c_(text, pos, lines), visit_(visit), topic_(topic) {}

  std::size_t pos() const { return c_.pos(); }

  bool Run() {
    if (c_.Literal("null")) return c_.AtEnd();
    if (!c_.Take('[')) return false;
    if (!c_.Take(']')) {
      do {
        if (!Entry()) return false;
      } while (c_.Take(','));
      if (!c_.Take(']')) return false;
    }
    return c_.AtEnd();
  }

  // One list entry: a topic object, or null (an empty record).
  bool Entry() {
    if (c_.Peek() == 'n') {
      if (!c_.Literal("null")) return false;
      Emit(TopicInfo{});
      return true;
    }
    // One record for every entry: its texts keep their memory from one entry to the next
    // (unless the visitor takes them), so a long list is read without an allocation per entry.
    static_assert(sizeof(TopicInfo) == 3 * sizeof(std::string) + 2 * sizeof(long long),
                  "every member of TopicInfo is reset below");
    topic_.name.clear();
    topic_.partition_count = 0;
    topic_.replication_factor = 0;
    topic_.status.state.clear();
    topic_.status.message.clear();
    if (!Object(false, topic_)) return false;
    Emit(std::move(topic_));
    return true;
  }

 private:
  enum class Member { kOther, kName, kPartitions, kReplication, kStatus, kState, kMessage };

  void Emit(TopicInfo&& topic) {
    if (visit_ != nullptr) (*visit_)(std::move(topic));
  }

  // The members of a topic (`status` false) or of its status object.
  bool Object(bool status, TopicInfo& topic) {
    if (!c_.Take('{')) return false;
    if (c_.Take('}')) return true;
    do {
      std::string_view name;
      if (!c_.Name(name, key_)) return false;
      if (!Value(Classify(name, status), topic)) return false;
    } while (c_.Take(','));
    return c_.Take('}');
  }

  static Member Classify(std::string_view key, bool status) {
    // By length first: one comparison at most per member.
    if (status) {
      if (key.size() == 5) return key == "state" ? Member::kState : Member::kOther;
      if (key.size() == 7) return key == "message" ? Member::kMessage : Member::kOther;
      return Member::kOther;
    }
    switch (key.size()) {
      case 4:
        return key == "name" ? Member::kName : Member::kOther;
      case 6:
        return key == "status" ? Member::kStatus : Member::kOther;
      case 15:
        return key == "partition_count" ? Member::kPartitions : Member::kOther;
      case 18:
        return key == "replication_factor" ? Member::kReplication : Member::kOther;
      default:
        return Member::kOther;
    }
  }

  // A member's value: of the member's kind or null (which leaves the record as it is); any JSON
  // value for a member the record does not have.
  bool Value(Member member, TopicInfo& topic) {
    if (member == Member::kOther) return c_.Skip();
    if (c_.Peek() == 'n') return c_.Literal("null");
    // A member given twice keeps its last value.
    auto text = [this](std::string& field) {
      field.clear();
      return c_.String(visit_ ? &field : nullptr);
    };
    switch (member) {
      case Member::kName:
        return text(topic.name);
      case Member::kState:
        return text(topic.status.state);
      case Member::kMessage:
        return text(topic.status.message);
      // A number that does not fit is left to the general reader, which refuses it naming the
      // member, rather than cut or wrapped here.
      case Member::kPartitions:
        return c_.Number(&topic.partition_count);
      case Member::kReplication:
        return c_.Number(&topic.replication_factor);
      case Member::kStatus:
        return Object(true, topic);
      case Member::kOther:
        break;
    }
    return false;
  }

  JsonCursor c_;
  const TopicVisitor* visit_;
  TopicInfo& topic_;
  std::string key_;
};

}  // namespace

bool ScanTopicList(std::string_view body, const TopicVisitor* visit) {
  TopicInfo topic;
  return Scanner(body, visit, topic).Run();
}

bool TopicEntryReader::Read(std::string_view text, std::size_t& pos, LineCount& lines) {
  Scanner scanner(text, &visit_, topic_, pos, &lines);
  bool read = scanner.Entry();
  pos = scanner.pos();
  return read;
}

}  // namespace vn::api

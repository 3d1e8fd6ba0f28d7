#include "api/schema_registry/registry_records.h"

#include "api/json_cursor.h"
#include "api/models/json_members.h"
#include "rest/request.h"

namespace vn::api::schemas {

namespace {

using Json = nlohmann::json;

void ReadVersion(const Json& json, ArtifactVersion& version) {
  ReadMember(json, "id", version.ID);
  ReadMember(json, "name", version.Name);
  ReadMember(json, "state", version.State);
  ReadMember(json, "description", version.Description);
  ReadMember(json, "type", version.Type);
  ReadMember(json, "createdOn", version.CreatedOn);
  ReadMember(json, "modifiedOn", version.ModifiedOn);
  ReadMember(json, "version", version.Version);
}

// Reads a listing ({"count": N, "<key>": [records]}) event by event straight into its records,
// without a JSON tree: a page of hundreds of artifacts is read in one pass. The rules are those
// of reading the tree: null reads as absent, members of no interest are skipped whatever they
// hold, a member of the wrong kind fails with the library's type text, and of a repeated member
// the last one counts.
class ListingReader {
 public:
  ListingReader(std::string_view list_key, long long& count, std::vector<ArtifactVersion>& items)
      : list_key_(list_key), count_(count), items_(items) {}

  const std::string& error() const { return error_; }

  bool null() { return Scalar(Json::value_t::null); }
  bool boolean(bool) { return Scalar(Json::value_t::boolean); }
  bool number_integer(Json::number_integer_t value) { return Number(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return Number(Json(value)); }
  bool number_float(Json::number_float_t value, const Json::string_t&) {
    return Number(Json(value));
  }
  bool binary(Json::binary_t&) { return Scalar(Json::value_t::binary); }

  bool string(Json::string_t& value) {
    if (skip_ > 0 || field_ == Field::kSkip) return true;
    if (level_ == Level::kItem && target_ != nullptr) {
      *target_ = std::move(value);
      return true;
    }
    return Mismatch(Json::value_t::string);
  }

  bool start_object(std::size_t) {
    if (skip_ > 0 || field_ == Field::kSkip) return Skip();
    if (level_ == Level::kStart) {
      level_ = Level::kTop;
      return true;
    }
    if (level_ == Level::kList) {
      items_.emplace_back();
      level_ = Level::kItem;
      field_ = Field::kNone;
      return true;
    }
    return Mismatch(Json::value_t::object);
  }

  bool end_object() {
    if (skip_ > 0) return Unskip();
    field_ = Field::kNone;
    level_ = level_ == Level::kItem ? Level::kList : Level::kStart;
    return true;
  }

  bool start_array(std::size_t) {
    if (skip_ > 0 || field_ == Field::kSkip) return Skip();
    if (level_ == Level::kTop && field_ == Field::kList) {
      level_ = Level::kList;
      return true;
    }
    return Mismatch(Json::value_t::array);
  }

  bool end_array() {
    if (skip_ > 0) return Unskip();
    level_ = Level::kTop;
    field_ = Field::kNone;
    return true;
  }

  bool key(Json::string_t& name) {
    if (skip_ > 0) return true;
    if (level_ == Level::kTop) {
      field_ = name == "count" ? Field::kCount : name == list_key_ ? Field::kList : Field::kSkip;
      if (field_ == Field::kList) items_.clear();  // a repeated list: the last one counts
      return true;
    }
    ArtifactVersion& item = items_.back();
    target_ = name == "id"            ? &item.ID
              : name == "name"        ? &item.Name
              : name == "state"       ? &item.State
              : name == "description" ? &item.Description
              : name == "type"        ? &item.Type
              : name == "createdOn"   ? &item.CreatedOn
              : name == "modifiedOn"  ? &item.ModifiedOn
              : name == "version"     ? &item.Version
                                      : nullptr;
    field_ = target_ != nullptr ? Field::kText : Field::kSkip;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error_ = rest::JsonExceptionText(e.what());
    return false;
  }

 private:
  enum class Level { kStart, kTop, kList, kItem };
  enum class Field { kNone, kSkip, kCount, kList, kText };

  bool Skip() {
    ++skip_;
    return true;
  }
  bool Unskip() {
    if (--skip_ == 0) field_ = Field::kNone;
    return true;
  }

  // As in the tree reading, a count that does not fit its integer is refused, not cut or wrapped.
  bool Number(const Json& value) {
    if (skip_ > 0 || field_ == Field::kSkip) return true;
    if (level_ == Level::kTop && field_ == Field::kCount) {
      try {
        detail::ReadInteger(value, "count", count_);
      } catch (const Json::exception& e) {
        error_ = rest::JsonExceptionText(e.what());
        return false;
      }
      return true;
    }
    return Mismatch(Json::value_t::number_integer);
  }

  // Null is absent wherever it stands (an entry of the list that is null is an empty record);
  // any other scalar must be what the record wants there.
  bool Scalar(Json::value_t type) {
    if (skip_ > 0 || field_ == Field::kSkip) return true;
    if (type != Json::value_t::null) return Mismatch(type);
    if (level_ == Level::kList) items_.emplace_back();
    if (level_ == Level::kTop && field_ == Field::kCount) count_ = 0;
    if (level_ == Level::kItem && target_ != nullptr) target_->clear();
    return true;
  }

  bool Mismatch(Json::value_t type) {
    const char* wanted = "object";
    if (level_ == Level::kTop) {
      wanted = field_ == Field::kCount ? "number" : "array";
    } else if (level_ == Level::kItem) {
      wanted = "string";
    }
    error_ = std::string("type must be ") + wanted + ", but is " + Json(type).type_name();
    return false;
  }

  std::string_view list_key_;
  long long& count_;
  std::vector<ArtifactVersion>& items_;
  Level level_ = Level::kStart;
  Field field_ = Field::kNone;
  std::string* target_ = nullptr;
  int skip_ = 0;
  std::string error_;
};

// The same listing read by the fast cursor: an object whose count is a whole number or null,
// whose list holds objects or nulls with texts or nulls in the record's members, any other
// member holding any value (whole numbers of up to 18 digits). False for anything else, which
// the event reader above then decides.
class FastListingReader {
 public:
  FastListingReader(std::string_view text, std::string_view list_key, long long& count,
                    std::vector<ArtifactVersion>& items)
      : c_(text), list_key_(list_key), count_(count), items_(items) {}

  bool Read() {
    if (!c_.Take('{')) return false;
    if (!c_.Take('}')) {
      do {
        std::string_view name;
        if (!c_.Name(name, key_)) return false;
        bool read = name == "count"     ? Count()
                    : name == list_key_ ? List()
                                        : c_.Skip(/*plain_numbers=*/true);
        if (!read) return false;
      } while (c_.Take(','));
      if (!c_.Take('}')) return false;
    }
    return c_.AtEnd();
  }

 private:
  bool Count() {
    if (c_.Peek() == 'n') {
      count_ = 0;
      return c_.Literal("null");
    }
    return c_.Number(&count_);
  }

  bool List() {
    items_.clear();  // a repeated list: the last one counts
    if (c_.Peek() == 'n') return c_.Literal("null");
    if (!c_.Take('[')) return false;
    if (c_.Take(']')) return true;
    do {
      ArtifactVersion& item = items_.emplace_back();
      if (c_.Peek() == 'n') {
        if (!c_.Literal("null")) return false;
        continue;
      }
      if (!c_.Take('{')) return false;
      if (c_.Take('}')) continue;
      do {
        std::string_view name;
        if (!c_.Name(name, key_)) return false;
        std::string* target = name == "id"            ? &item.ID
                              : name == "name"        ? &item.Name
                              : name == "state"       ? &item.State
                              : name == "description" ? &item.Description
                              : name == "type"        ? &item.Type
                              : name == "createdOn"   ? &item.CreatedOn
                              : name == "modifiedOn"  ? &item.ModifiedOn
                              : name == "version"     ? &item.Version
                                                      : nullptr;
        if (target == nullptr) {
          if (!c_.Skip(/*plain_numbers=*/true)) return false;
          continue;
        }
        target->clear();
        if (c_.Peek() == 'n') {
          if (!c_.Literal("null")) return false;
        } else if (!c_.String(target)) {
          return false;
        }
      } while (c_.Take(','));
      if (!c_.Take('}')) return false;
    } while (c_.Take(','));
    return c_.Take(']');
  }

  JsonCursor c_;
  std::string_view list_key_;
  long long& count_;
  std::vector<ArtifactVersion>& items_;
  std::string key_;
};

template <typename List>
Result<List> DecodeListing(std::string_view text, std::string_view list_key,
                           std::vector<ArtifactVersion> List::*items) {
  List list;
  if (FastListingReader(text, list_key, list.Count, list.*items).Read()) return list;
  list = List();
  ListingReader reader(list_key, list.Count, list.*items);
  if (!Json::sax_parse(text.begin(), text.end(), &reader)) return Fail(reader.error());
  return list;
}

// Parses `text` as one JSON value and reads it with `read`; the library's exceptions become the
// failure's text.
template <typename T, typename Read>
Result<T> Decode(std::string_view text, Read&& read) {
  try {
    Json json = Json::parse(text);
    T value;
    read(json, value);
    return value;
  } catch (const Json::exception& e) {
    return Fail(rest::JsonExceptionText(e.what()));
  }
}

}  // namespace

void to_json(nlohmann::ordered_json& json, const ArtifactVersionMeta& meta) {
  json = {{"name", meta.Name}};
  WriteUnlessEmpty(json, "description", meta.Description);
}

void to_json(nlohmann::ordered_json& json, const ArtifactVersionState& state) {
  json = {{"state", state.State}};
}

Result<ArtifactsList> DecodeArtifactsList(std::string_view text) {
  return DecodeListing(text, "artifacts", &ArtifactsList::Artifacts);
}

Result<VersionsList> DecodeVersionsList(std::string_view text) {
  return DecodeListing(text, "versions", &VersionsList::Versions);
}

Result<ArtifactVersion> DecodeArtifactVersion(std::string_view text) {
  return Decode<ArtifactVersion>(text, ReadVersion);
}

void from_json(const Json& json, SystemInfo& info) {
  ReadMember(json, "name", info.Name);
  ReadMember(json, "description", info.Description);
  ReadMember(json, "version", info.Version);
  ReadMember(json, "builtOn", info.BuiltOn);
}

Result<SystemInfo> DecodeSystemInfo(std::string_view text) {
  return Decode<SystemInfo>(text,
                            [](const Json& json, SystemInfo& info) { from_json(json, info); });
}

Result<AvroSchemaDefinition> DecodeAvroSchemaDefinition(std::string_view text) {
  return Decode<AvroSchemaDefinition>(text, [](const Json& json, AvroSchemaDefinition& schema) {
    // A bare type name ("string") or a union ([...]) is no record: the library's type error.
    if (!json.is_object()) (void)json.get<Json::object_t>();
    ReadMember(json, "name", schema.Name);
    ReadMember(json, "namespace", schema.Namespace);
    ReadMember(json, "type", schema.Type);
    ReadMember(json, "fields", schema.Fields);
    if (!schema.Fields.is_array()) (void)schema.Fields.get<Json::array_t>();
  });
}

}  // namespace vn::api::schemas

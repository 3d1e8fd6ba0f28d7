/*
 * Compares two versions of a schema by parsing both texts as JSON and collecting one sentence for
 * each difference that breaks compatibility. CompatibilityProblems parses, settles the unreadable
 * cases and hands the two trees to CompareAvro or CompareJsonSchema, which append to the list it
 * returns. Nothing is stored between calls. The comparison covers one level: fields or properties
 * are matched by name and their "type" values compared as whole JSON, so a change deep inside a
 * nested type shows up as a change of the outer field.
 */
#include "vn-sim/schema_compat.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace vn::sim {

namespace {

using Json = nlohmann::json;

// The members of `list` (Avro fields) by their "name", in order.
std::vector<std::pair<std::string, const Json*>> Named(const Json& list) {
  std::vector<std::pair<std::string, const Json*>> named;
  if (!list.is_array()) return named;
  // Entries without a string name are skipped. The pointers lead into `list` itself, so the caller
  // must keep it alive as long as the result.
  for (const Json& entry : list)
    if (entry.is_object() && entry.contains("name") && entry["name"].is_string())
      named.emplace_back(entry["name"].get<std::string>(), &entry);
  return named;
}

const Json* Find(const std::vector<std::pair<std::string, const Json*>>& named,
                 const std::string& name) {
  for (const auto& [key, value] : named)
    if (key == name) return value;
  return nullptr;
}

// Strings keep their JSON quotes, so a type reads "string" in a message and a missing one reads
// null.
std::string Text(const Json& value) { return value.dump(); }

void CompareAvro(const Json& old_schema, const Json& new_schema, std::vector<std::string>& out) {
  bool old_record = old_schema.is_object() && old_schema.value("type", Json()) == "record";
  bool new_record = new_schema.is_object() && new_schema.value("type", Json()) == "record";
  // Unless both sides are records there are no fields to match, so any difference at all is one
  // problem: "int" to "long" is reported, "int" to "int" is not.
  if (!old_record || !new_record) {
    if (old_schema != new_schema)
      out.push_back("the type changed from " + Text(old_schema) + " to " + Text(new_schema));
    return;
  }
  if (old_schema.value("name", Json()) != new_schema.value("name", Json()))
    out.push_back("the record's name changed from " + Text(old_schema.value("name", Json())) +
                  " to " + Text(new_schema.value("name", Json())));
  // Named copies of the lists, because value() returns a temporary and the pointers made by Named
  // below would dangle without them.
  const Json old_list = old_schema.value("fields", Json::array());
  const Json new_list = new_schema.value("fields", Json::array());
  auto old_fields = Named(old_list);
  auto new_fields = Named(new_list);
  for (const auto& [name, field] : old_fields) {
    const Json* kept = Find(new_fields, name);
    if (kept == nullptr) {
      if (!field->contains("default"))
        out.push_back("field '" + name + "' was removed and has no default");
      continue;
    }
    Json before = field->value("type", Json()), after = kept->value("type", Json());
    if (before != after)
      out.push_back("field '" + name + "' changed its type from " + Text(before) + " to " +
                    Text(after));
  }
  // The first loop saw only names the old version has. A new field "currency" with a default
  // passes here; without one it is reported.
  for (const auto& [name, field] : new_fields)
    if (Find(old_fields, name) == nullptr && !field->contains("default"))
      out.push_back("field '" + name + "' was added without a default");
}

// Both arguments must be JSON objects, since value() throws on other kinds.
void CompareJsonSchema(const Json& old_schema, const Json& new_schema,
                       std::vector<std::string>& out) {
  if (old_schema.value("type", Json()) != new_schema.value("type", Json())) {
    out.push_back("the type changed from " + Text(old_schema.value("type", Json())) + " to " +
                  Text(new_schema.value("type", Json())));
    return;
  }
  Json old_properties = old_schema.value("properties", Json::object());
  Json new_properties = new_schema.value("properties", Json::object());
  // A "properties" member of another kind counts as no properties, so items() below yields
  // property names and not array indexes.
  if (!old_properties.is_object()) old_properties = Json::object();
  if (!new_properties.is_object()) new_properties = Json::object();
  auto required = [](const Json& schema) {
    std::vector<std::string> names;
    Json list = schema.value("required", Json::array());
    if (list.is_array())
      for (const Json& name : list)
        if (name.is_string()) names.push_back(name.get<std::string>());
    return names;
  };
  auto contains = [](const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  std::vector<std::string> old_required = required(old_schema), new_required = required(new_schema);
  for (const auto& [name, property] : old_properties.items()) {
    auto kept = new_properties.find(name);
    if (kept == new_properties.end()) {
      if (!property.is_object() || !property.contains("default"))
        out.push_back("property '" + name + "' was removed and has no default");
      continue;
    }
    // A property's schema may be a plain true or false, which has no "type"; it compares as null,
    // like an object without one.
    Json before = property.is_object() ? property.value("type", Json()) : Json();
    Json after = kept->is_object() ? kept->value("type", Json()) : Json();
    if (before != after)
      out.push_back("property '" + name + "' changed its type from " + Text(before) + " to " +
                    Text(after));
  }
  // An added property is a problem only when it is also required; one that is no longer required
  // is not reported.
  for (const std::string& name : new_required)
    if (!contains(old_required, name))
      out.push_back("property '" + name + "' is required now and was not before");
}

}  // namespace

std::string DetectArtifactType(const std::string& content) {
  // With exceptions off, unreadable text gives a discarded value, which is no object and so ends
  // up as "AVRO".
  Json parsed = Json::parse(content, nullptr, false);
  if (parsed.is_object() && (parsed.contains("$schema") || parsed.contains("properties")))
    return "JSON";
  return "AVRO";
}

std::vector<std::string> CompatibilityProblems(const std::string& type, const std::string& latest,
                                               const std::string& candidate) {
  std::vector<std::string> problems;
  Json old_schema = Json::parse(latest, nullptr, false);
  Json new_schema = Json::parse(candidate, nullptr, false);
  if (new_schema.is_discarded()) return {"the definition is not JSON"};
  if (old_schema.is_discarded()) return problems;  // nothing to compare with
  if (type == "JSON") {
    // Checked here because CompareJsonSchema calls value() on the candidate.
    if (!new_schema.is_object()) return {"a JSON Schema must be an object"};
    CompareJsonSchema(old_schema, new_schema, problems);
  } else {
    CompareAvro(old_schema, new_schema, problems);
  }
  return problems;
}

}  // namespace vn::sim

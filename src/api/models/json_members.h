#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace vn::api {

/// The decoding failure of a number that does not fit the integer member `key`: "member
/// "partition_count": 1.5 is not a whole number from -9223372036854775808 to ...".
template <std::integral T>
std::string IntegerMismatchText(std::string_view key, const std::string& number) {
  return "member \"" + std::string(key) + "\": " + number + " is not a whole number from " +
         std::to_string(std::numeric_limits<T>::min()) + " to " +
         std::to_string(std::numeric_limits<T>::max());
}

namespace detail {

template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};
template <typename T>
struct IsStringMap : std::false_type {};
template <typename T>
struct IsStringMap<std::map<std::string, T>> : std::true_type {};
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// A JSON number as the integer type T. The library would cut a fraction off and wrap a number
// beyond T's range (1e300 became the lowest 64-bit integer): such a number fails instead.
template <std::integral T>
void ReadInteger(const nlohmann::json& json, std::string_view key, T& out) {
  if (!json.is_number()) {
    json.get_to(out);  // throws the library's type error
    return;
  }
  bool fits = false;
  if (json.is_number_unsigned()) {
    auto value = json.get<std::uint64_t>();
    fits = std::in_range<T>(value);
    if (fits) out = static_cast<T>(value);
  } else if (json.is_number_integer()) {
    auto value = json.get<std::int64_t>();
    fits = std::in_range<T>(value);
    if (fits) out = static_cast<T>(value);
  } else {
    double value = json.get<double>();
    // 2^63 and 2^64 are exact doubles; the range check must not round up to them.
    constexpr double kMax = static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
    constexpr double kMin = static_cast<double>(std::numeric_limits<T>::min());
    fits = std::trunc(value) == value && value >= kMin && value < kMax;
    if (fits) out = static_cast<T>(value);
  }
  if (!fits) {
    throw nlohmann::json::out_of_range::create(406, IntegerMismatchText<T>(key, json.dump()),
                                               &json);
  }
}

template <typename T>
void ReadValue(const nlohmann::json& json, std::string_view key, T& out) {
  if constexpr (std::integral<T> && !std::same_as<T, bool>) {
    ReadInteger(json, key, out);
  } else if constexpr (IsVector<T>::value) {
    if (!json.is_array()) (void)json.get<nlohmann::json::array_t>();  // throws the type error
    T values;
    values.reserve(json.size());
    for (const nlohmann::json& element : json) {
      typename T::value_type value{};
      ReadValue(element, key, value);
      values.push_back(std::move(value));
    }
    out = std::move(values);
  } else if constexpr (IsStringMap<T>::value) {
    if (!json.is_object()) (void)json.get<nlohmann::json::object_t>();  // throws the type error
    T values;
    for (const auto& [name, element] : json.items()) ReadValue(element, key, values[name]);
    out = std::move(values);
  } else if constexpr (IsOptional<T>::value) {
    typename T::value_type value{};
    ReadValue(json, key, value);
    out = std::move(value);
  } else {
    json.get_to(out);
  }
}

}  // namespace detail

/// Reads member `key` of a record's JSON object into `out` when present and not null (a null
/// record reads as empty; an optional `out` is set only then). A record that is not an object, a
/// member of the wrong type, or a number that does not fit an integer member throws the library's
/// error (turned into the decoding failure by the REST layer).
template <typename T>
void ReadMember(const nlohmann::json& json, std::string_view key, T& out) {
  if (json.is_null()) return;
  if (!json.is_object()) (void)json.get<nlohmann::json::object_t>();  // throws the type error
  auto it = json.find(key);
  if (it != json.end() && !it->is_null()) detail::ReadValue(*it, key, out);
}

/// Writes member `key` unless the value is empty (empty text or sequence, false, zero).
template <typename T>
void WriteUnlessEmpty(nlohmann::ordered_json& json, std::string_view key, const T& value) {
  if constexpr (requires { value.empty(); }) {
    if (value.empty()) return;
  } else {
    if (value == T{}) return;
  }
  json[std::string(key)] = value;
}

/// One member of a record's JSON object: its key, the record's member it is read into and
/// written from, and whether it is left out when empty (see WriteUnlessEmpty).
template <typename Record, typename T, bool kUnlessEmpty>
struct JsonField {
  static constexpr bool unless_empty = kUnlessEmpty;
  std::string_view key;
  T Record::*member;
};

/// A member always written (an empty optional as null).
template <typename Record, typename T>
constexpr JsonField<Record, T, false> Always(std::string_view key, T Record::*member) {
  return {key, member};
}
/// A member left out when empty.
template <typename Record, typename T>
constexpr JsonField<Record, T, true> UnlessEmpty(std::string_view key, T Record::*member) {
  return {key, member};
}

/// The members of a record in the order they are read and written: one list serves both
/// directions, `std::tuple{Always("name", &Topic::name), UnlessEmpty(...), ...}`.
template <typename... Fields>
using JsonFields = std::tuple<Fields...>;

/// Reads each member of `fields` by ReadMember, in order.
template <typename Record, typename... Fields>
void ReadFields(const nlohmann::json& json, Record& record, const JsonFields<Fields...>& fields) {
  std::apply(
      [&](const auto&... field) { (ReadMember(json, field.key, record.*field.member), ...); },
      fields);
}

/// Writes `record` as a JSON object of the members of `fields`, in order.
template <typename Record, typename... Fields>
void WriteFields(nlohmann::ordered_json& json, const Record& record,
                 const JsonFields<Fields...>& fields) {
  json = nlohmann::ordered_json::object();
  auto write = [&]<typename Field>(const Field& field) {
    const auto& value = record.*field.member;
    if constexpr (Field::unless_empty) {
      WriteUnlessEmpty(json, field.key, value);
    } else if constexpr (detail::IsOptional<std::decay_t<decltype(value)>>::value) {
      json[std::string(field.key)] = value ? nlohmann::ordered_json(*value) : nullptr;
    } else {
      json[std::string(field.key)] = value;
    }
  };
  std::apply([&](const auto&... field) { (write(field), ...); }, fields);
}

/// A record whose JSON members are listed in `static constexpr auto kJsonFields`: the one
/// from_json and to_json below read and write it by that list.
template <typename T>
concept JsonRecord = requires {
  T::kJsonFields;
};

// Out of line, as a record's own from_json was: inlined into the reader of a list of records, the
// reading took 5-10% longer.
template <JsonRecord T>
[[gnu::noinline]] void from_json(const nlohmann::json& json, T& record) {
  ReadFields(json, record, T::kJsonFields);
}

template <JsonRecord T>
void to_json(nlohmann::ordered_json& json, const T& record) {
  WriteFields(json, record, T::kJsonFields);
}

}  // namespace vn::api

#pragma once

#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "core/result.h"

namespace vn::config {

/// A JSON object kept in a file readable by its owner only: loaded once on first use (creating the
/// directory and a missing file), written whole and atomically on every change.
class JsonFileStore {
 public:
  /// `initial` is the content of a new file; `before_save` may stamp the table on every save.
  explicit JsonFileStore(std::string path, nlohmann::json initial = nlohmann::json::object(),
                         std::function<void(nlohmann::json&)> before_save = {});
  JsonFileStore(const JsonFileStore&) = delete;
  JsonFileStore& operator=(const JsonFileStore&) = delete;

  const std::string& path() const { return path_; }

  /// Loads the file the first time it is called (from any task); later calls return the outcome
  /// of that one load.
  Status Load();
  /// The member `key`, or nothing when it is missing or null (also when loading failed).
  std::optional<nlohmann::json> Get(std::string_view key);
  /// Applies `change` to the table and saves the file. A failed load is returned as it is and
  /// nothing is written; a failed save leaves the change in the table.
  Status Update(const std::function<void(nlohmann::json&)>& change);
  /// Reads the file again, replacing the table (another process may have changed it); a missing
  /// file reads as an empty table. On failure the table stays as it was.
  Status Reload();

 private:
  Status LoadOnce();
  Status Save(nlohmann::json& table);

  std::string path_;
  nlohmann::json initial_;
  std::function<void(nlohmann::json&)> before_save_;
  std::once_flag load_once_;
  Status load_status_;
  std::shared_mutex mutex_;
  nlohmann::json table_ = nlohmann::json::object();
};

}  // namespace vn::config

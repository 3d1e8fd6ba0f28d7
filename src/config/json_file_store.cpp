#include "config/json_file_store.h"

#include <cerrno>
#include <cstring>

#include "core/files.h"
#include "core/json_nesting.h"
#include "core/json_writer.h"
#include "core/std_log.h"
#include "core/strings.h"
#include "core/time.h"

namespace vn::config {

namespace {

constexpr unsigned kDirMode = 0700;
constexpr unsigned kFileMode = 0600;

// Missing and failed are kept apart because `LoadOnce` may create a file only in the first case.
enum class ReadOutcome { kRead, kMissing, kFailed };

// `text` is filled only for `kRead` and `error` only for `kFailed`.
struct FileText {
  ReadOutcome outcome;
  std::string text;
  std::string error;
};

FileText ReadWholeFile(const std::string& path) {
  auto read = ReadRegularFile(path);
  if (!read) return {ReadOutcome::kFailed, "", read.error().message};
  // The outer result reports a read error; an empty inner value means there is no file.
  if (!*read) return {ReadOutcome::kMissing, "", ""};
  return {ReadOutcome::kRead, std::move(**read), ""};
}

// The file's table, or why it cannot be one. The reason tells where the file broke and never
// quotes it: the file holds credentials, and the reason goes to the log.
Result<nlohmann::json> ParseTable(std::string_view text) {
  auto where = [&](std::size_t offset) {
    TextPosition at = PositionAt(text, offset);
    return "line " + std::to_string(at.line) + ", column " + std::to_string(at.column);
  };
  // Comes before parsing, and also bounds the recursion of `NumbersToFloat` over the parsed value.
  if (auto deep = JsonNestingBeyond(text)) {
    return Fail("the content nests deeper than " + std::to_string(kMaxNestingDepth) +
                " levels at " + where(*deep));
  }
  nlohmann::json parsed;
  try {
    parsed = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // `byte` counts the characters read, the offending one included.
    return Fail("the content is not valid JSON at " + where(e.byte > 0 ? e.byte - 1 : 0));
  } catch (const nlohmann::json::exception&) {
    return Fail("the content is not valid JSON");
  }
  if (!parsed.is_object()) return Fail("the content is not a JSON object");
  return parsed;
}

// Stored numbers are read as floating-point values, whatever their written form.
void NumbersToFloat(nlohmann::json& value) {
  // True for unsigned integers too. A stored 3 becomes 3.0, and integers beyond 2^53 may be
  // rounded: 9007199254740993 becomes 9007199254740992.
  if (value.is_number_integer()) {
    value = value.get<double>();
  } else if (value.is_structured()) {
    for (auto& element : value) NumbersToFloat(element);
  }
}

std::string BackupName(const std::string& path) {
  std::string base =
      path + ".corrupt-" +
      FormatFileStamp(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
  std::string name = base;
  for (int i = 1; FileExists(name); ++i) name = base + "-" + std::to_string(i);
  return name;
}

// "a/b.json" gives "a", "/b.json" gives "/", and a bare "b.json" gives an empty string.
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

JsonFileStore::JsonFileStore(std::string path, nlohmann::json initial,
                             std::function<void(nlohmann::json&)> before_save)
    : path_(std::move(path)), initial_(std::move(initial)), before_save_(std::move(before_save)) {}

// Concurrent first callers wait until the one load ends. A failure is remembered as well, so
// calling again does not retry.
Status JsonFileStore::Load() {
  std::call_once(load_once_, [this] { load_status_ = LoadOnce(); });
  return load_status_;
}

// Takes no lock: `call_once` keeps the other operations waiting until the table is ready.
Status JsonFileStore::LoadOnce() {
  if (auto made = MakeDirs(DirectoryOf(path_), kDirMode); !made) return made;
  FileText file = ReadWholeFile(path_);
  // Only a missing file is replaced without a question: any other read failure could hide the
  // user's credentials, so loading fails and the file stays as it is.
  if (file.outcome == ReadOutcome::kFailed) return Fail(file.error);
  // A file holding only white space counts as new and is overwritten with the initial content.
  if (file.outcome == ReadOutcome::kRead && !TrimSpace(file.text).empty()) {
    Result<nlohmann::json> parsed = ParseTable(file.text);
    if (parsed) {
      NumbersToFloat(*parsed);
      table_ = std::move(*parsed);
      return {};
    }
    const std::string& problem = parsed.error().message;
    // A damaged file is set aside rather than overwritten, so what it held can be recovered.
    std::string backup = BackupName(path_);
    // If the damaged file cannot be moved, loading fails here, before the save below could
    // overwrite it.
    if (::rename(path_.c_str(), backup.c_str()) != 0) {
      return Fail("rename " + path_ + ": " + std::strerror(errno));
    }
    StdLog("configuration file " + path_ + " could not be read (" + problem + "); moved it to " +
           backup + " and started an empty one");
  }
  table_ = initial_;
  return Save(table_);
}

// Returns a copy, so the result stays valid after the lock is released and later updates do not
// alter it.
std::optional<nlohmann::json> JsonFileStore::Get(std::string_view key) {
  (void)Load();
  std::shared_lock lock(mutex_);
  auto it = table_.find(key);
  if (it == table_.end() || it->is_null()) return std::nullopt;
  return *it;
}

Status JsonFileStore::Update(const std::function<void(nlohmann::json&)>& change) {
  if (auto loaded = Load(); !loaded) return loaded;
  std::unique_lock lock(mutex_);
  // Runs under the exclusive lock, so `change` must not call `Get`, `Update` or `Reload` on this
  // store: the mutex is not recursive.
  change(table_);
  return Save(table_);
}

// Reads and parses before taking the lock, so readers wait only for the swap. Unlike the first
// load, it neither moves a damaged file nor writes one.
Status JsonFileStore::Reload() {
  if (auto loaded = Load(); !loaded) return loaded;
  FileText file = ReadWholeFile(path_);
  if (file.outcome == ReadOutcome::kFailed) return Fail(file.error);
  nlohmann::json table = nlohmann::json::object();
  if (file.outcome == ReadOutcome::kRead && !TrimSpace(file.text).empty()) {
    Result<nlohmann::json> parsed = ParseTable(file.text);
    if (!parsed) return Fail(path_ + ": " + parsed.error().message);
    table = std::move(*parsed);
    NumbersToFloat(table);
  }
  std::unique_lock lock(mutex_);
  table_ = std::move(table);
  return {};
}

// The caller must hold the exclusive lock or be inside the first load. What `before_save_` changes
// stays in the table as well as in the file.
Status JsonFileStore::Save(nlohmann::json& table) {
  if (before_save_) before_save_(table);
  auto text = WriteJson(table, {.indent = 2});
  if (!text) return Fail(text.error());
  return WriteFileAtomic(path_, *text, kFileMode);
}

}  // namespace vn::config

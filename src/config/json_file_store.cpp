#include "config/json_file_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "core/files.h"
#include "core/json_writer.h"
#include "core/std_log.h"
#include "core/strings.h"

namespace vn::config {

namespace {

constexpr unsigned kDirMode = 0700;
constexpr unsigned kFileMode = 0600;

enum class ReadOutcome { kRead, kMissing, kFailed };

struct FileText {
  ReadOutcome outcome;
  std::string text;
  std::string error;
};

FileText ReadWholeFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return {ReadOutcome::kMissing, "", ""};
    return {ReadOutcome::kFailed, "", "open " + path + ": " + std::strerror(errno)};
  }
  std::string text;
  char buf[8192];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string error = "read " + path + ": " + std::strerror(errno);
      ::close(fd);
      return {ReadOutcome::kFailed, "", error};
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return {ReadOutcome::kRead, std::move(text), ""};
}

// Stored numbers are read as floating-point values, whatever their written form.
void NumbersToFloat(nlohmann::json& value) {
  if (value.is_number_integer()) {
    value = value.get<double>();
  } else if (value.is_structured()) {
    for (auto& element : value) NumbersToFloat(element);
  }
}

std::string BackupName(const std::string& path) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  size_t n = std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string base = path + ".corrupt-" + std::string(stamp, n);
  std::string name = base;
  for (int i = 1; FileExists(name); ++i) name = base + "-" + std::to_string(i);
  return name;
}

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

Status JsonFileStore::Load() {
  std::call_once(load_once_, [this] { load_status_ = LoadOnce(); });
  return load_status_;
}

Status JsonFileStore::LoadOnce() {
  if (auto made = MakeDirs(DirectoryOf(path_), kDirMode); !made) return made;
  FileText file = ReadWholeFile(path_);
  // Only a missing file is replaced without a question: any other read failure could hide the
  // user's credentials, so loading fails and the file stays as it is.
  if (file.outcome == ReadOutcome::kFailed) return Fail(file.error);
  if (file.outcome == ReadOutcome::kRead && !TrimSpace(file.text).empty()) {
    std::string problem;
    try {
      nlohmann::json parsed = nlohmann::json::parse(file.text);
      if (parsed.is_object()) {
        NumbersToFloat(parsed);
        table_ = std::move(parsed);
        return {};
      }
      problem = "the content is not a JSON object";
    } catch (const nlohmann::json::exception& e) {
      problem = e.what();
    }
    // A damaged file is set aside rather than overwritten, so what it held can be recovered.
    std::string backup = BackupName(path_);
    if (::rename(path_.c_str(), backup.c_str()) != 0) {
      return Fail("rename " + path_ + ": " + std::strerror(errno));
    }
    StdLog("configuration file " + path_ + " could not be read (" + problem + "); moved it to " +
           backup + " and started an empty one");
  }
  table_ = initial_;
  return Save(table_);
}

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
  change(table_);
  return Save(table_);
}

Status JsonFileStore::Reload() {
  if (auto loaded = Load(); !loaded) return loaded;
  FileText file = ReadWholeFile(path_);
  if (file.outcome == ReadOutcome::kFailed) return Fail(file.error);
  nlohmann::json table = nlohmann::json::object();
  if (file.outcome == ReadOutcome::kRead && !TrimSpace(file.text).empty()) {
    try {
      table = nlohmann::json::parse(file.text);
    } catch (const nlohmann::json::exception& e) {
      return Fail(path_ + ": " + e.what());
    }
    if (!table.is_object()) return Fail(path_ + ": the content is not a JSON object");
    NumbersToFloat(table);
  }
  std::unique_lock lock(mutex_);
  table_ = std::move(table);
  return {};
}

Status JsonFileStore::Save(nlohmann::json& table) {
  if (before_save_) before_save_(table);
  auto text = WriteJson(table, {.indent = 2});
  if (!text) return Fail(text.error());
  return WriteFileAtomic(path_, *text, kFileMode);
}

}  // namespace vn::config

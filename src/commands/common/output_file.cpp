#include "commands/common/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/files.h"
#include "core/strings.h"
#include "i18n/i18n.h"

namespace vn::commands {

namespace {

std::string SystemError(std::string_view what, const std::string& path, int error) {
  return std::string(what) + " " + path + ": " + std::strerror(error);
}

// The name against the working directory, cleaned of ".", ".." and repeated or trailing "/".
Result<std::string> AbsolutePath(std::string_view name) {
  std::error_code error;
  std::filesystem::path path(name);
  if (!path.is_absolute()) {
    std::filesystem::path cwd = std::filesystem::current_path(error);
    if (error) return Fail("getwd: " + error.message());
    path = cwd / path;
  }
  // Normalizing keeps one trailing slash, which the loop removes: "out/../a//b/" under /work
  // becomes "/work/a/b/" and then "/work/a/b". The size check keeps the root "/" from becoming
  // empty.
  std::string text = path.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// Needs a path that contains a slash: "/a/b" gives "/a", and "/a" gives "/".
std::string ParentDir(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Where writing to `path` lands: symbolic links followed to the last one's target, which may not
// exist yet (writing then creates it, as opening the link would). A link that leads somewhere
// although its text names nothing (/dev/stdout on a pipe: "pipe:[1234]") is opened as it is.
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<size_t>(n) >= target.size()) return path;
    target.resize(static_cast<size_t>(n));
    std::string next = target.starts_with('/') ? target : JoinPath(ParentDir(path), target);
    struct stat leads {
    }, named{};
    if (::stat(path.c_str(), &leads) == 0 && ::lstat(next.c_str(), &named) != 0) return path;
    path = std::move(next);
  }
  return path;
}

class Reporter {
 public:
  explicit Reporter(const OutputPath& path) : path_(path) {}

  std::unexpected<Error> Fail(const FileMessage& message, TemplateArgs args = {}) const {
    args["Filename"] = Name(message);
    return vn::Fail(T(message.id, args));
  }
  std::string Name(const FileMessage& message) const {
    return message.name == NameShown::kAsGiven ? path_.given : path_.absolute;
  }

 private:
  const OutputPath& path_;
};

bool IsPermissionError(int error) { return error == EACCES || error == EPERM; }

// The overwrite question, asked until the answer is y or n; no answer counts as n.
Status ConfirmOverwrite(ui::UI& ui, const Reporter& report, const OutputFileMessages& messages) {
  ui::PromptOptions options{.Required = true};
  options.ValidateFunc = [&messages](std::string_view answer) -> Status {
    std::string lower = ToLower(answer);
    if (lower == "y" || lower == "n") return {};
    return vn::Fail(T(messages.prompt_response_error));
  };
  std::string answer;
  std::string question =
      T(messages.overwrite_prompt.id, {{"Filename", report.Name(messages.overwrite_prompt)}});
  Status asked = ui.Prompt(question, std::move(options)).Resolve(&answer);
  if (asked && ToLower(answer) == "y") return {};
  return report.Fail(messages.cancel);
}

}  // namespace

Result<OutputPath> CheckOutputPath(ui::UI& ui, std::string_view name, bool force,
                                   const OutputFileMessages& messages) {
  OutputPath path{.given = std::string(name)};
  Reporter report(path);
  auto absolute = AbsolutePath(name);
  if (!absolute) return report.Fail(messages.invalid_path, {{"Error", absolute.error().message}});
  path.absolute = std::move(*absolute);

  struct stat st {};
  if (::lstat(path.absolute.c_str(), &st) != 0) {
    int error = errno;
    if (error == ENOENT) {
      if (messages.failed_to_create_dir.empty()) return path;
      std::string dir = ParentDir(path.absolute);
      if (Status made = MakeDirs(dir, kOutputDirMode); !made) {
        return Fail(
            T(messages.failed_to_create_dir, {{"DirPath", dir}, {"Error", made.error().message}}));
      }
      return path;
    }
    if (IsPermissionError(error) && !messages.permission_failure.id.empty()) {
      return report.Fail(messages.permission_failure);
    }
    return report.Fail(messages.existing_file_error,
                       {{"Error", SystemError("lstat", path.absolute, error)}});
  }
  path.existed = true;
  if (S_ISDIR(st.st_mode)) return report.Fail(messages.directory);
  if (S_ISREG(st.st_mode) && !force) {
    if (!messages.already_exists.id.empty()) return report.Fail(messages.already_exists);
    if (Status confirmed = ConfirmOverwrite(ui, report, messages); !confirmed) {
      return Fail(confirmed.error());
    }
  }
  return path;
}

Result<AtomicFile> OpenOutputFile(const OutputPath& path, unsigned mode,
                                  const OutputFileMessages& messages) {
  Reporter report(path);
  auto refuse = [&](int error, const std::string& text) -> std::unexpected<Error> {
    if (IsPermissionError(error)) return report.Fail(messages.open_permission_failure);
    return report.Fail(messages.file_failure, {{"Error", text}});
  };

  std::string target = FollowLinks(path.absolute);
  AtomicFile file;
  struct stat st {};
  bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or pipe cannot be replaced, only written; a directory fails here as it should.
    if (Status opened = file.OpenInPlace(target); !opened) {
      return refuse(file.last_errno(), opened.error().message);
    }
    return file;
  }
  // Replacing must not get round a file the user may not write.
  if (exists && ::access(target.c_str(), W_OK) != 0) {
    int error = errno;
    return refuse(error, SystemError("open", target, error));
  }
  if (Status opened = file.Open(target, mode); !opened) {
    return refuse(file.last_errno(), opened.error().message);
  }
  if (exists) {
    if (Status kept = file.SetMode(st.st_mode & 07777 & mode); !kept) {
      return refuse(file.last_errno(), kept.error().message);
    }
  }
  return file;
}

std::unexpected<Error> OutputFileFailure(const OutputPath& path, const Error& error,
                                         const OutputFileMessages& messages) {
  return Reporter(path).Fail(messages.file_failure, {{"Error", error.message}});
}

Status CommitOutputFile(AtomicFile& file, const OutputPath& path, std::string_view data,
                        const OutputFileMessages& messages) {
  Status written = file.Write(data);
  if (written) written = file.Commit();
  if (!written) return OutputFileFailure(path, written.error(), messages);
  return {};
}

Status WriteOutputFile(const OutputPath& path, std::string_view data, unsigned mode,
                       const OutputFileMessages& messages) {
  Result<AtomicFile> file = OpenOutputFile(path, mode, messages);
  if (!file) return Fail(file.error());
  return CommitOutputFile(*file, path, data, messages);
}

}  // namespace vn::commands

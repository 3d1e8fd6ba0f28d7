// schemas-export and schemas-import: the registry's whole content as one zip archive, moved
// between the registry and a local file without being held in memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "api/rest_error.h"
#include "api/schema_registry/artifact_listing.h"
#include "api/schema_registry/schema_registry.h"
#include "commands/common/name_arg.h"
#include "commands/common/output_file.h"
#include "commands/common/trace_setup.h"
#include "commands/common/transfer_progress.h"
#include "commands/schemas/schema_shared.h"
#include "commands/schemas/schemas_commands.h"
#include "commands/schemas/zip_entries.h"
#include "i18n/i18n.h"
#include "log/vnlog.h"

namespace vn::commands {

namespace {

// The target named by --file: missing parent directories are made.
constexpr OutputFileMessages kNamedFile = {
    .invalid_path = {"SCHEMAS_EXPORT_INVALID_PATH", NameShown::kAsGiven},
    .failed_to_create_dir = "SCHEMAS_EXPORT_FAILED_TO_CREATE_DIR",
    .permission_failure = {"SCHEMAS_EXPORT_PERMISSION_FAILURE"},
    .existing_file_error = {"SCHEMAS_EXPORT_EXISTING_FILE_ERROR"},
    .directory = {"SCHEMAS_EXPORT_DIRECTORY_PASSED_AS_FILENAME", NameShown::kAsGiven},
    .overwrite_prompt = {"SCHEMAS_EXPORT_OVERWRITE_PROMPT"},
    .prompt_response_error = "SCHEMAS_EXPORT_PROMPT_RESPONSE_ERROR",
    .cancel = {"SCHEMAS_EXPORT_CANCEL_COMMAND"},
    .open_permission_failure = {"SCHEMAS_EXPORT_PERMISSION_FAILURE"},
    .file_failure = {"SCHEMAS_EXPORT_FILE_FAILURE"},
};

// The default "schemas.zip" in the working directory: no directory is made, a directory of that
// name has its own message, and a name that cannot be made absolute shows as empty.
constexpr OutputFileMessages kDefaultFile = {
    .invalid_path = {"SCHEMAS_EXPORT_INVALID_PATH", NameShown::kAbsolute},
    .existing_file_error = {"SCHEMAS_EXPORT_EXISTING_FILE_ERROR"},
    .directory = {"SCHEMAS_EXPORT_EXISTING_DIR_ERROR"},
    .overwrite_prompt = {"SCHEMAS_EXPORT_OVERWRITE_PROMPT"},
    .prompt_response_error = "SCHEMAS_EXPORT_PROMPT_RESPONSE_ERROR",
    .cancel = {"SCHEMAS_EXPORT_CANCEL_COMMAND"},
    .open_permission_failure = {"SCHEMAS_EXPORT_PERMISSION_FAILURE"},
    .file_failure = {"SCHEMAS_EXPORT_FILE_FAILURE"},
};

constexpr std::string_view kSchemaEntrySuffix = "/1.ArtifactVersion.json";

// A failed registry call; a 404 means the registry offers no such operation (a second failure,
// after the first).
Status RegistryFailure(CommandEnv& env, const Error& error, std::string_view command) {
  vnlog::Error({error.message});
  if (!api::IsRestError(error, 404)) return ApiFailure(error);
  ReportFailure(env, ApiFailure(error));
  return Fail(T("COMMAND_NOT_SUPPORTED", {{"CommandName", std::string(command)}}));
}

Result<OutputPath> PrepareExportPath(ui::UI& ui, const config::Config& config) {
  if (!config.File.empty()) {
    vnlog::Infof("File parameter passed to command %s", {config.File});
    Result<OutputPath> path = CheckOutputPath(ui, config.File, config.Force, kNamedFile);
    if (path) {
      vnlog::Infof("Absolute path for supplied file param: %s", {path->absolute});
      if (!path->existed) {
        vnlog::Info({"File does not exist. Creating parent directories if required"});
        vnlog::Info({"Directories successfully created or already existed"});
      }
    }
    return path;
  }
  vnlog::Info({"generating default filename"});
  Result<OutputPath> path = CheckOutputPath(ui, "schemas.zip", config.Force, kDefaultFile);
  if (path) vnlog::Infof("Absolute path for: %s", {path->absolute});
  return path;
}

// An open file read from the start as a request body, its length taken when it was opened.
class FileBody {
 public:
  static Result<rest::BodySource> Open(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Fail(SystemError("open", path));
    auto file = std::shared_ptr<FileBody>(new FileBody(fd, path));
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Fail(SystemError("stat", path));
    // What was checked by name may have been swapped since: the open file is what counts.
    if (!S_ISREG(st.st_mode)) return Fail("read " + path + ": not a regular file");
    if (int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return rest::BodySource{static_cast<long long>(st.st_size),
                            [file](char* buffer, size_t size) { return file->Read(buffer, size); }};
  }
  ~FileBody() { ::close(fd_); }
  FileBody(const FileBody&) = delete;
  FileBody& operator=(const FileBody&) = delete;

 private:
  FileBody(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

  static std::string SystemError(std::string_view what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
  }

  Result<size_t> Read(char* buffer, size_t size) {
    for (;;) {
      ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) return static_cast<size_t>(n);
      if (errno != EINTR) return Fail(SystemError("read", path_));
    }
  }

  int fd_;
  std::string path_;
};

}  // namespace

Status SchemasExportCmd(CommandEnv& env) {
  Result<config::Config> config = LoadRegistryConfig(env);
  if (!config) return Fail(config.error());
  StartTrace(
      env, "schemas", "schemas-export", config->Trace,
      {{"file", config->File}, {"force", BoolText(config->Force)}, {"trace", config->Trace}});

  Result<OutputPath> path = PrepareExportPath(env.ui, *config);
  if (!path) return Fail(path.error());
  const OutputFileMessages& messages = config->File.empty() ? kDefaultFile : kNamedFile;
  vnlog::Infof("Trace - Writing the schemas to %s", {path->absolute});

  // Every page of the listing, so the count is not capped at one page.
  Result<api::schemas::ArtifactListing> listing = api::schemas::ListAllArtifacts(env.api(), false);
  if (!listing) return RegistryFailure(env, listing.error(), "schemas-export");
  size_t count = listing->list.Artifacts.size();
  if (count == 0) {
    env.ui.Print(T("SCHEMAS_EXPORT_NO_SCHEMAS_TO_EXPORT"));
    env.ui.Ok();
    return {};
  }

  // The archive streams into a temporary file that replaces the target only once complete: a
  // failed or cut-off export leaves the user's old file as it was.
  Result<AtomicFile> file = OpenOutputFile(*path, kOutputFileMode, messages);
  if (!file) return Fail(file.error());
  env.ui.Print(T("SCHEMAS_EXPORT_NUMBER_OF_SCHEMAS", {{"SchemasCount", std::to_string(count)}}));

  Status exported = WithTransferProgress(env.ui, Transfer::kDownload, [&] {
    return api::schemas::Export(env.api(),
                                [&](std::string_view piece) { return file->Write(piece); });
  });
  if (!exported) {
    // A failed write closes the file, and the export's failure is then the file's.
    if (file->is_open()) return RegistryFailure(env, exported.error(), "schemas-export");
    // A pipe whose reader went away (--file /dev/stdout | head) ends the export as it ends a
    // listing: quietly.
    if (file->last_errno() == EPIPE) return {};
    return OutputFileFailure(*path, exported.error(), messages);
  }
  if (Status written = CommitOutputFile(*file, *path, "", messages); !written) return written;
  env.ui.Print(T("SCHEMAS_EXPORT_DOWNLOADED_SUCCESSFULLY", {{"Filename", path->absolute}}));
  env.ui.Ok();
  return {};
}

Status SchemasImportCmd(CommandEnv& env) {
  Result<config::Config> config = LoadRegistryConfig(env);
  if (!config) return Fail(config.error());
  StartTrace(env, "schemas", "schemas-import", config->Trace,
             {{"file", config->File}, {"trace", config->Trace}});

  if (Status named = TakeSoleArgument(env.cli, !config->File.empty(), config->File,
                                      "SCHEMAS_IMPORT_MISSING_ARG_FILE", "file name");
      !named) {
    return named;
  }
  Result<std::string> absolute = AbsolutePath(config->File);
  if (!absolute) {
    return Fail(T("SCHEMAS_IMPORT_INVALID_PATH",
                  {{"Filename", config->File}, {"Error", absolute.error().message}}));
  }
  const std::string& file = *absolute;
  vnlog::Infof("Absolute path for supplied file param: %s", {file});
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) {
    if (errno == ENOENT)
      return Fail(T("SCHEMAS_IMPORT_FILE_NOT_EXISTS_ERROR", {{"Filename", file}}));
    return Fail(T("SCHEMAS_IMPORT_EXISTING_FILE_ERROR",
                  {{"Filename", file}, {"Error", "lstat " + file + ": " + std::strerror(errno)}}));
  }

  // The archive is read from start to end twice: a FIFO would wait for a writer, a device
  // would never end.
  if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    return Fail(T("SCHEMAS_IMPORT_SCHEMAS_ZIP_READ_FAILED", {{"Filename", file}}) + ":\nread " +
                file + ": not a regular file");
  }

  // Without libzip no archive can be read: say why, not only that this one could not.
  if (Status zip = LoadZipLibrary(); !zip) {
    vnlog::Error({zip.error().message});
    return Fail(T("SCHEMAS_IMPORT_SCHEMAS_ZIP_READ_FAILED", {{"Filename", file}}) + ":\n" +
                zip.error().message);
  }
  Result<std::vector<std::string>> names = ZipEntryNames(file);
  if (!names) {
    vnlog::Error({names.error().message});
    return Fail(T("SCHEMAS_IMPORT_SCHEMAS_ZIP_READ_FAILED", {{"Filename", file}}));
  }
  size_t count = 0;
  for (const std::string& name : *names) count += name.ends_with(kSchemaEntrySuffix) ? 1 : 0;
  if (count == 0) {
    env.ui.Print(T("SCHEMAS_IMPORT_NO_SCHEMAS_TO_IMPORT", {{"Filename", file}}));
    env.ui.Ok();
    return {};
  }
  env.ui.Print(T("SCHEMAS_IMPORT_NUMBER_OF_SCHEMAS", {{"SchemasCount", std::to_string(count)}}));

  // The archive is read from the file as it is sent, never whole in memory.
  Result<rest::BodySource> body = FileBody::Open(file);
  if (!body) {
    vnlog::Error({body.error().message});
    return Fail(T("SCHEMAS_IMPORT_SCHEMAS_ZIP_READ_FAILED", {{"Filename", file}}));
  }
  Status imported = WithTransferProgress(
      env.ui, Transfer::kUpload, [&] { return api::schemas::Import(env.api(), std::move(*body)); });
  if (!imported) return RegistryFailure(env, imported.error(), "schemas-import");
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands

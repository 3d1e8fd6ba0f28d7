#pragma once

// The file the user named for a command's output (certificates, schema export, connector
// configurations): checking the path before any download, then writing it whole or not at all.
//
//   static constexpr OutputFileMessages kMessages = {.invalid_path = {"X_INVALID_PATH", kAsGiven},
//                                                   ...};
//   Result<OutputPath> path = CheckOutputPath(ui, name, force, kMessages);
//   if (!path) return Fail(path.error());
//   ... request ...
//   return WriteOutputFile(*path, bytes, kOutputFileMode, kMessages);
//
// Streaming: OpenOutputFile, then Write each chunk into the AtomicFile, then Commit; a failed
// Write or Commit becomes OutputFileFailure. Dropping the AtomicFile uncommitted (a failed
// download) removes the temporary file and keeps the user's old file.

#include <string>
#include <string_view>

#include "core/atomic_file.h"
#include "core/result.h"
#include "ui/ui.h"

namespace vn::commands {

/// Permission bits of a new output file, before the file-creation mask.
inline constexpr unsigned kOutputFileMode = 0666;
/// The same for a file that holds a password or key: readable by its owner only.
inline constexpr unsigned kCredentialsFileMode = 0600;
/// Permission bits of the directories made for an output file, before the file-creation mask.
inline constexpr unsigned kOutputDirMode = 0744;

/// Which text a message shows as {{.Filename}}.
enum class NameShown { kAbsolute, kAsGiven };

/// A catalog id and the name it shows. An empty id means the command has no such message.
struct FileMessage {
  std::string_view id;
  NameShown name = NameShown::kAbsolute;
};

/// One command's catalog ids for its output file; every command passes its own.
struct OutputFileMessages {
  /// The name cannot be made absolute ({{.Filename}}, {{.Error}}).
  FileMessage invalid_path;
  /// Making the missing parent directories failed ({{.DirPath}}, {{.Error}}). Empty: a missing
  /// file is used without making any directory.
  std::string_view failed_to_create_dir;
  /// Looking at the path, or opening the file, was refused ({{.Filename}}). Empty: a refused
  /// look-up is reported with existing_file_error.
  FileMessage permission_failure;
  /// Looking at the path failed otherwise ({{.Filename}}, {{.Error}}).
  FileMessage existing_file_error;
  /// The path is an existing directory ({{.Filename}}).
  FileMessage directory;
  /// An existing regular file without --force fails with this ({{.Filename}}); when empty, the
  /// overwrite question below is asked instead.
  FileMessage already_exists;
  /// The overwrite question ({{.Filename}}), answered y or n in either case.
  FileMessage overwrite_prompt;
  /// Shown before the question is asked again after any other answer.
  std::string_view prompt_response_error;
  /// An answer n, or no answer at all ({{.Filename}}).
  FileMessage cancel;
  /// Opening the file was refused ({{.Filename}}); the name may differ from permission_failure.
  FileMessage open_permission_failure;
  /// Opening or writing the file failed ({{.Filename}}, {{.Error}}).
  FileMessage file_failure;
};

/// The output file as the user named it and as it will be written.
struct OutputPath {
  std::string given;     // as typed (or the default name)
  std::string absolute;  // made absolute against the working directory
  bool existed = false;  // something was there (a file to replace, a link, a device)
};

/// Checks the named file before anything is fetched: makes the name absolute, looks at it without
/// following a final symbolic link, makes missing parent directories, refuses a directory, and
/// for an existing regular file without `force` fails or asks the overwrite question (on `ui`).
/// Other kinds of file (links, devices) are used as they are.
Result<OutputPath> CheckOutputPath(ui::UI& ui, std::string_view name, bool force,
                                   const OutputFileMessages& messages);

/// Opens a temporary file beside the target (symbolic links followed) with permission bits `mode`
/// before the file-creation mask; an existing target keeps its own bits, narrowed to `mode`. A
/// device or pipe is written in place. A target the user may not write is refused as open(2)
/// would.
Result<AtomicFile> OpenOutputFile(const OutputPath& path, unsigned mode,
                                  const OutputFileMessages& messages);

/// The failure of a failed Write or Commit of an opened output file.
std::unexpected<Error> OutputFileFailure(const OutputPath& path, const Error& error,
                                         const OutputFileMessages& messages);

/// Writes `data` (the rest of the file) into an opened output file and commits it.
Status CommitOutputFile(AtomicFile& file, const OutputPath& path, std::string_view data,
                        const OutputFileMessages& messages);

/// Opens, writes `data` whole and commits.
Status WriteOutputFile(const OutputPath& path, std::string_view data, unsigned mode,
                       const OutputFileMessages& messages);

}  // namespace vn::commands

#include <optional>
#include <string>

#include "api/certificates_api.h"
#include "commands/certificates/certificates_commands.h"
#include "commands/certificates/pem.h"
#include "commands/common/output_file.h"
#include "commands/common/trace_setup.h"
#include "commands/common/transfer_progress.h"
#include "core/base64.h"
#include "core/strings.h"
#include "i18n/i18n.h"

namespace vn::commands {

namespace {

constexpr OutputFileMessages kFileMessages = {
    .invalid_path = {"CERTS_INVALID_PATH", NameShown::kAsGiven},
    .failed_to_create_dir = "CERTS_FAILED_TO_CREATE_DIR",
    .permission_failure = {"CERTS_PERMISSION_FAILURE"},
    .existing_file_error = {"CERTS_EXISTING_FILE_ERROR"},
    .directory = {"CERTS_DIRECTORY_PASSED_AS_FILENAME", NameShown::kAsGiven},
    .overwrite_prompt = {"CERTS_OVERWRITE_PROMPT"},
    .prompt_response_error = "CERTS_PROMPT_RESPONSE_ERROR",
    .cancel = {"CERTS_CANCEL_COMMAND"},
    .open_permission_failure = {"CERTS_PERMISSION_FAILURE"},
    .file_failure = {"CERTS_FILE_FAILURE"},
};

// The checked format: "<default>" becomes the instance's truststore form; a format the instance
// does not offer prints its failure and gives nothing.
std::optional<std::string> CheckFormat(ui::UI& ui, std::string_view given, bool operator_based) {
  std::string format = ToLower(given);
  if (format == "<default>") return operator_based ? "p12" : "jks";
  if (format == "jks" && operator_based) {
    ui.Failed(T("v10_0_ARGUMENT_NOT_SUPPORTED"));
  } else if (format == "p12" && !operator_based) {
    ui.Failed(T("v10_0_AND_LATER_ARGUMENT_SUPPORTED"));
  } else if (format == "pem" || format == "der" || format == "jks" || format == "p12") {
    return format;
  } else {
    ui.Failed(T(operator_based ? "CERTS_FORMAT_INVALID_ERROR_OPERATOR"
                               : "CERTS_FORMAT_INVALID_ERROR_NON_OPERATOR"));
  }
  return std::nullopt;
}

}  // namespace

Status CertificatesCmd(CommandEnv& env) {
  std::optional<config::Config> config = LoadConfig(env);
  if (!config) return {};
  StartTrace(env, "certificates", env.cli.command_name(), config->Trace,
             ParsedFlagValues(env.cli, {"format", "trace"}));
  std::optional<std::string> format = CheckFormat(env.ui, config->Format, config->OperatorBased);
  if (!format) return {};
  std::string name = config->File.empty() ? "vn-cert." + *format : config->File;
  std::optional<OutputPath> path = PrepareOutputPath(env.ui, name, config->Force, kFileMessages);
  if (!path) return {};

  bool binary = *format == "p12" || *format == "jks";
  api::CallResult answer = WithTransferProgress(env.ui, Transfer::kDownload, [&] {
    return api::GetCertificates(env.api(), config->OperatorBased,
                                binary ? "application/octet-stream" : "text/plain");
  });
  if (answer.Err) {
    if (answer.Err->status_code == 404) {
      env.ui.Failed(T("COMMAND_NOT_SUPPORTED", {{"CommandName", "certificates"}}));
    } else {
      ReportApiFailure(env.ui, *answer.Err);
    }
    return {};
  }

  // The new file replaces the old one only once all of it is written: a failed conversion or
  // write leaves the user's file as it was.
  std::optional<AtomicFile> file = OpenOutputFile(env.ui, *path, kOutputFileMode, kFileMessages);
  if (!file) return {};
  if (rest::HeaderHasValue(answer.Header, "Truststore-Password")) {
    if (auto password = Base64Decode(rest::HeaderGet(answer.Header, "Truststore-Password"))) {
      env.ui.Print(T("CERTS_PASSWORD", {{"Password", *password}}));
    }
  }
  std::string content = std::move(answer.Bytes);
  if (*format == "der") {
    auto der = FirstPemCertificateDer(content);
    if (!der) {
      env.ui.Failed(T("CERTS_API_FORMAT_ERROR", {{"Error", der.error().message}}));
      return {};
    }
    content = std::move(*der);
  }
  if (!CommitOutputFile(env.ui, *file, *path, content, kFileMessages)) return {};
  env.ui.Print(T("CERTS_DOWNLOADED_SUCCESSFULLY", {{"Filename", path->absolute}}));
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands

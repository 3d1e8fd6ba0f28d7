/*
 * Downloads the instance's certificate or truststore and writes it to a file. CertificatesCmd
 * checks the format with CheckFormat and then the output path before it sends the request. The
 * answer is either a binary truststore or PEM text, and for "der" the PEM is converted here after
 * the download. The file is opened only once an answer has arrived and is committed last, with the
 * finished content.
 */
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
// does not offer is refused.
Result<std::string> CheckFormat(std::string_view given, bool operator_based) {
  // Lower case first, so that "PEM" and "P12" are accepted too; the comparisons below rely on it.
  std::string format = ToLower(given);
  if (format == "<default>") return operator_based ? "p12" : "jks";
  // These two refusals must stay ahead of the general acceptance below, which lists both
  // truststore forms: "jks" would otherwise pass on an operator-based instance.
  if (format == "jks" && operator_based) return Fail(T("v10_0_ARGUMENT_NOT_SUPPORTED"));
  if (format == "p12" && !operator_based) return Fail(T("v10_0_AND_LATER_ARGUMENT_SUPPORTED"));
  if (format == "pem" || format == "der" || format == "jks" || format == "p12") return format;
  return Fail(T(operator_based ? "CERTS_FORMAT_INVALID_ERROR_OPERATOR"
                               : "CERTS_FORMAT_INVALID_ERROR_NON_OPERATOR"));
}

}  // namespace

Status CertificatesCmd(CommandEnv& env) {
  Result<config::Config> config = CommandConfig(env);
  if (!config) return Fail(config.error());
  StartTrace(env, "certificates", env.cli.command_name(), config->Trace,
             ParsedFlagValues(env.cli, {"format", "trace"}));
  Result<std::string> format = CheckFormat(config->Format, config->OperatorBased);
  if (!format) return Fail(format.error());
  // With no file given, the name follows the checked format: "<default>" on an operator-based
  // instance gives "vn-cert.p12", elsewhere "vn-cert.jks".
  std::string name = config->File.empty() ? "vn-cert." + *format : config->File;
  Result<OutputPath> path = CheckOutputPath(env.ui, name, config->Force, kFileMessages);
  if (!path) return Fail(path.error());

  // Only the truststore forms are asked for as bytes. "der" asks for text just as "pem" does,
  // because it is made from the PEM answer below.
  bool binary = *format == "p12" || *format == "jks";
  Result<api::RawAnswer> answer = WithTransferProgress(env.ui, Transfer::kDownload, [&] {
    return api::GetCertificates(env.api(), config->OperatorBased,
                                binary ? "application/octet-stream" : "text/plain");
  });
  if (!answer) {
    // A 404 is reported as the command not being supported; other failures keep the text
    // ApiFailure gives them.
    if (answer.error().status_code == 404) {
      return Fail(T("COMMAND_NOT_SUPPORTED", {{"CommandName", "certificates"}}));
    }
    return ApiFailure(answer.error());
  }

  // The new file replaces the old one only once all of it is written: a failed conversion or
  // write leaves the user's file as it was.
  Result<AtomicFile> file = OpenOutputFile(*path, kOutputFileMode, kFileMessages);
  if (!file) return Fail(file.error());
  if (rest::HeaderHasValue(answer->header, "Truststore-Password")) {
    if (auto password = Base64Decode(rest::HeaderGet(answer->header, "Truststore-Password"))) {
      env.ui.Print(T("CERTS_PASSWORD", {{"Password", *password}}));
    }
  }
  std::string content = std::move(answer->body);
  if (*format == "der") {
    auto der = FirstPemCertificateDer(content);
    if (!der) return Fail(T("CERTS_API_FORMAT_ERROR", {{"Error", der.error().message}}));
    content = std::move(*der);
  }
  if (Status written = CommitOutputFile(*file, *path, content, kFileMessages); !written) {
    return written;
  }
  env.ui.Print(T("CERTS_DOWNLOADED_SUCCESSFULLY", {{"Filename", path->absolute}}));
  env.ui.Ok();
  return {};
}

}  // namespace vn::commands

/*
 * Carries the process from its entry to its exit status. Main prepares the streams, arguments and
 * configuration home, then Start loads the host context, binds the translations and either answers
 * the metadata request or hands the context to a callback. That callback is VarnisPlugin::Run for
 * a command line, or KubectlComplete when the program path names the completion program. The order
 * matters because the metadata and the command table contain translated text and depend on the
 * host name taken from the process arguments. The exit status travels back the same way, and Main
 * replaces it if standard output could not be written.
 */
#include "app/plugin.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>

#include "app/app_definition.h"
#include "app/kubectl_complete.h"
#include "config/cli_name.h"
#include "config/paths.h"
#include "core/abort.h"
#include "core/env.h"
#include "core/json_writer.h"
#include "core/strings.h"
#include "core/version.h"
#include "i18n/i18n.h"
#include "i18n/packed_catalog.h"
#include "log/trace_printer.h"
#include "log/vnlog.h"
#include "ui/colors.h"
#include "ui/process_streams.h"

namespace vn::app {

namespace {

// Used as the metadata name, as the name the plug-in context is created under, and as the program
// word Run puts in front of the arguments.
constexpr const char* kPluginName = "varnis";
constexpr VersionType kSDKVersion{0, 8, 2};

// nlohmann would write an empty vector as [], so the empty case is turned into null explicitly.
nlohmann::ordered_json List(const std::vector<std::string>& items) {
  return items.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(items);
}

nlohmann::ordered_json ToJson(const VersionType& v) {
  return {{"Major", v.Major}, {"Minor", v.Minor}, {"Build", v.Build}};
}

std::vector<std::string> WithAliases(const std::string& name,
                                     const std::vector<std::string>& aliases) {
  std::vector<std::string> all{name};
  all.insert(all.end(), aliases.begin(), aliases.end());
  return all;
}

}  // namespace

std::string VersionType::String() const {
  return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Build);
}

std::vector<std::string> Namespace::NameAndAliases() const { return WithAliases(Name, Aliases); }
std::vector<std::string> PluginMetadata::NameAndAliases() const {
  return WithAliases(Name, Aliases);
}

std::string MetadataJson(const PluginMetadata& m) {
  // Starts as null, not as an empty array: the first push_back turns it into an array, so metadata
  // without namespaces keeps null. The commands below work the same way.
  nlohmann::ordered_json namespaces = nullptr;
  for (const Namespace& ns : m.Namespaces) {
    namespaces.push_back({{"ParentName", ns.ParentName},
                          {"Name", ns.Name},
                          {"Aliases", List(ns.Aliases)},
                          {"Description", ns.Description},
                          {"Stage", ns.Stage}});
  }
  nlohmann::ordered_json commands = nullptr;
  for (const metadata::Command& command : m.Commands) commands.push_back(metadata::ToJson(command));
  // An ordered_json keeps its keys in the order inserted here, where plain nlohmann::json would
  // sort them by name, so moving a row changes the text.
  nlohmann::ordered_json json = {{"Name", m.Name},
                                 {"Aliases", List(m.Aliases)},
                                 {"Version", ToJson(m.Version)},
                                 {"MinCliVersion", ToJson(m.MinCliVersion)},
                                 {"Namespaces", namespaces},
                                 {"Commands", commands},
                                 {"SDKVersion", ToJson(m.SDKVersion)},
                                 {"DelegateBashCompletion", m.DelegateBashCompletion},
                                 {"PrivateEndpointSupported", m.PrivateEndpointSupported},
                                 {"IsAccessFromVPC", m.IsAccessFromVPC}};
  auto text = WriteJson(json);
  // Abort must not return, since the next line dereferences the result.
  if (!text) Abort(text.error().message);
  return *text;
}

std::string SendMetadataText(const VarnisPlugin& plugin) {
  PluginMetadata metadata = plugin.GetMetadata();
  // GetMetadata leaves this field at 0.0.0; it is filled in on the local copy just before writing.
  metadata.SDKVersion = kSDKVersion;
  return MetadataJson(metadata);
}

}  // namespace vn::app

// Defined by the build's generated metadata texts, which only the program links in.
extern "C" [[gnu::weak]] const char* vn_prebuilt_metadata(const char* host, const char* locale,
                                                          std::size_t* packed_size,
                                                          std::size_t* size);

namespace vn::app {

std::string PrebuiltMetadata(std::string_view host, std::string_view locale) {
  // A weak function that was not linked in has a null address, so it has to be tested before the
  // call.
  if (vn_prebuilt_metadata == nullptr) return {};
  std::size_t packed_size = 0, size = 0;
  // The temporary strings live until the end of this full expression, so their pointers are valid
  // during the call only.
  const char* packed = vn_prebuilt_metadata(std::string(host).c_str(), std::string(locale).c_str(),
                                            &packed_size, &size);
  if (packed == nullptr) return {};
  Result<std::string> text = i18n::Inflate(std::string_view(packed, packed_size), size);
  // A text that fails to unpack counts as absent: the empty result makes Start build the metadata
  // itself.
  return text ? std::move(*text) : std::string();
}

PluginMetadata VarnisPlugin::GetMetadata() const {
  std::string host = config::GetCLIName();
  PluginMetadata m;
  m.Name = kPluginName;
  m.Version = {kVersionMajor, kVersionMinor, kVersionBuild};
  m.MinCliVersion = {0, 4, 3};
  // The description is translated at this moment, so the plug-in translations must be bound before
  // the call.
  m.Namespaces = {Namespace{"", "vn", {}, T("PLUGIN_DESCRIPTION"), ""}};
  m.Commands = commands::GetPluginCommandDefinition(host);
  m.PrivateEndpointSupported = true;
  return m;
}

int VarnisPlugin::Run(config::PluginContext& context, const std::vector<std::string>& args) {
  int status = 0;
  try {
    // A UI that the caller has set is kept, and the colour settings are then left alone.
    // KubectlComplete relies on this to capture the printed command names in a string stream.
    if (!UI) {
      bool colors = ui::ColorsEnabled(context.ColorEnabled(), ProcessEnvironment(),
                                      ui::StdoutIsTerminal());
      ui::SetColorsOn(colors);
      trace::SetColorsEnabled(colors);
      UI = std::make_unique<ui::UI>(ui::UI::ForProcess());
    }
    // The commands' actions hold references to the context and to this object, so both must
    // outlive the app.
    cli::App app = GetPluginAppDefinition(context, *this);
    // The parser gets a program word first: arguments {"a", "b"} become {"varnis", "a", "b"}.
    std::vector<std::string> full{kPluginName};
    full.insert(full.end(), args.begin(), args.end());
    status = app.Run(full, UI->Writer(), std::cerr);
  } catch (const AbortError& abort) {
    // An abort ends the process at once: an integer value is the exit status, any other value
    // is written out and the status is 1. The buffered log is not flushed on this road.
    std::cout.flush();
    if (auto code = ParseInt(abort.value)) return static_cast<int>(*code);
    std::fwrite(abort.value.data(), 1, abort.value.size(), stdout);
    std::fflush(stdout);
    return 1;
  }
  std::cout.flush();
  vnlog::LockAndFlushAll();
  trace::CloseCurrentPrinter();
  return status;
}

namespace {

// The host framework's start: the host context and both translation functions, then `run`.
// `host_protocol` answers the metadata request first.
int Start(VarnisPlugin& plugin, const std::vector<std::string>& args, bool host_protocol,
          const std::string& startup_host_config,
          const std::function<int(config::PluginContext&)>& run) {
  auto context = config::InitPluginContext(kPluginName);
  // A failed load is not reported yet: the metadata request below is answered even without a
  // usable configuration, and other runs stop at the later check.
  Status loaded = context->Load();
  // Both translation functions follow one locale: the plug-in home's host configuration, else
  // (only read, never created) the host configuration of the directory the environment named
  // at start-up, so that a locale set there keeps working.
  std::string locale = loaded ? context->Locale() : "";
  // The start-up file is consulted only when it differs from the one the context already covers.
  if (locale.empty() && !startup_host_config.empty() &&
      startup_host_config != context->Host().path()) {
    locale = config::ReadHostLocale(startup_host_config);
  }
  if (Status chosen = i18n::InitPluginTranslations(locale, ProcessEnvironment()); !chosen) {
    std::fprintf(stderr, "%s\n", chosen.error().message.c_str());
    return 1;
  }
  if (host_protocol && args.size() == 1 && args[0] == "SendMetadata") {
    // The host asks at every start: the text was written at build time, so no catalog is read
    // and no document is built here.
    std::string json = PrebuiltMetadata(config::GetCLIName(), i18n::PluginLocale());
    if (json.empty()) json = SendMetadataText(plugin);
    // The flush brings out write errors still hidden by buffering, so a truncated document does
    // not end with status 0.
    if (std::fwrite(json.data(), 1, json.size(), stdout) != json.size() || std::fflush(stdout) != 0)
      Abort("write metadata: short write");
    return 0;
  }
  if (!loaded) {
    std::fprintf(stderr, "%s\n", loaded.error().message.c_str());
    return 1;
  }
  if (Status framework = i18n::InitFrameworkTranslations(locale); !framework) {
    std::fprintf(stderr, "%s\n", framework.error().message.c_str());
    return 1;
  }
  return run(*context);
}

}  // namespace

int StartWithArgs(VarnisPlugin& plugin, const std::vector<std::string>& args,
                  const std::string& startup_host_config) {
  return Start(plugin, args, true, startup_host_config,
               [&](config::PluginContext& context) { return plugin.Run(context, args); });
}

int Main(const std::vector<std::string>& argv) {
  ui::InstallProcessStreams();
  config::SetProcessArguments(argv);
  Environment& env = ProcessEnvironment();
  // Must be taken before the next line changes the environment, or the directory the user named
  // would be lost.
  const std::string startup_host_config = config::HostConfigPath(env);
  env.Set("NIMBRA_CONFIG_HOME", config::GetConfigFilePaths(env));
  VarnisPlugin plugin;
  // Skips the program path; the test keeps an empty argv from stepping past its end.
  std::vector<std::string> args(argv.begin() + (argv.empty() ? 0 : 1), argv.end());
  int status = 0;
  try {
    if (!argv.empty() && IsKubectlComplete(argv.front())) {
      // The host protocol is off here, so a lone word "SendMetadata" is completed like other words
      // instead of being answered with the metadata.
      status = Start(plugin, args, false, startup_host_config, [&](config::PluginContext& context) {
        return KubectlComplete(plugin, context, args);
      });
    } else {
      status = StartWithArgs(plugin, args, startup_host_config);
    }
  } catch (const AbortError& abort) {
    // Reached by aborts raised outside Run's own handler, such as a failed metadata write. Unlike
    // there, a numeric value is printed too and the status is 1.
    std::fwrite(abort.value.data(), 1, abort.value.size(), stderr);
    status = 1;
  }
  // Output cut short by a full disk or a failing device must not pass for success. A reader
  // that stopped early (| head) is no failure and stays quiet.
  if (int error = ui::FinishProcessStreams(); error != 0) {
    // This failure replaces the status the command returned, whatever it was.
    std::fprintf(stderr, "error writing to standard output: %s\n", std::strerror(error));
    return 1;
  }
  return status;
}

}  // namespace vn::app

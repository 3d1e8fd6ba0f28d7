// The binary is started on every TAB press: what it loads and exports at start-up is checked
// here on the built file itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"

namespace vn::testing {
namespace {

using ::testing::IsEmpty;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The libraries the loader opened, as LD_DEBUG=files names them ("file=libc.so.6 [0]; ...").
std::vector<std::string> LoadedLibraries(const std::string& loader_log) {
  std::vector<std::string> files;
  for (const std::string& line : Lines(loader_log)) {
    size_t at = line.find("file=");
    if (at == std::string::npos) continue;
    size_t end = line.find_first_of(" \t;", at);
    std::string file = line.substr(at + 5, end - at - 5);
    if (files.empty() || files.back() != file) files.push_back(file);
  }
  return files;
}

// The build that links everything but the C library in (the default; sanitizer builds do not).
bool StaticBuild() { return VN_STATIC_DEPS != 0; }

TEST(StartupTest, CommandsWithoutRequestsLoadOnlyTheCLibrary) {
  if (!StaticBuild()) GTEST_SKIP() << "built with VN_STATIC_DEPS=OFF";
  PluginHome home;
  const std::map<std::string, std::string> env = {{"LD_DEBUG", "files"}};
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--version"}, {"help"}, {"SendMetadata"}, {"topics", "--f", "--autocomplete"}}) {
    SCOPED_TRACE(args.front());
    RunResult run = home.Run(args, "", env);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_THAT(LoadedLibraries(run.err), ::testing::ElementsAre("libc.so.6")) << run.err;
  }
}

// A library opened later (libcurl and what it brings) must never bind to a copy linked into the
// binary, so the binary exports nothing of its own and imports only from the C library.
TEST(StartupTest, BinaryExportsNothingAndNeedsOnlyTheCLibrary) {
  if (!StaticBuild()) GTEST_SKIP() << "built with VN_STATIC_DEPS=OFF";
  PluginHome home;
  RunResult needed = home.RunProgram({"readelf", "-d", PluginBinary()});
  ASSERT_EQ(needed.exit_status, 0) << needed.err;
  std::vector<std::string> libraries;
  for (const std::string& line : Lines(needed.out)) {
    size_t open = line.find("(NEEDED)");
    if (open == std::string::npos) continue;
    size_t from = line.find('[', open), to = line.find(']', open);
    libraries.push_back(line.substr(from + 1, to - from - 1));
  }
  EXPECT_THAT(libraries, ::testing::Contains("libc.so.6"));
  EXPECT_THAT(libraries,
              ::testing::Each(::testing::AnyOf("libc.so.6", "ld-linux-x86-64.so.2")));

  RunResult symbols = home.RunProgram({"nm", "-D", PluginBinary()});
  ASSERT_EQ(symbols.exit_status, 0) << symbols.err;
  std::vector<std::string> exported, foreign;
  for (const std::string& line : Lines(symbols.out)) {
    // "<value> <type> <name>" for defined symbols, "<spaces> U <name>@<version>" for imports.
    std::istringstream fields(line.substr(line.find_first_not_of(' ')));
    std::string first, type, name;
    fields >> first >> type >> name;
    if (name.empty()) {
      name = type;
      type = first;
    }
    if (type == "U" || type == "w" || type == "v") {
      // Weak references the C runtime start files carry (__gmon_start__, _ITM_*) may stay
      // unresolved; every real import comes from the C library.
      if (type == "U" && name.find("@GLIBC_") == std::string::npos) foreign.push_back(name);
    } else if (name != "_IO_stdin_used" && name.find("@GLIBC_") == std::string::npos) {
      // Defined here: only the C library's own data that the binary refers to (stdout,
      // environ: copied into it by the loader, and named with the C library's version).
      exported.push_back(type + " " + name);
    }
  }
  EXPECT_THAT(exported, IsEmpty());
  EXPECT_THAT(foreign, IsEmpty());
}

}  // namespace
}  // namespace vn::testing

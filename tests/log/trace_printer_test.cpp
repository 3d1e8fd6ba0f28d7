#include "log/trace_printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "core/files.h"

namespace vn::trace {
namespace {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vn-trace-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(NewLoggerTest, SettingChoosesThePrinter) {
  std::ostringstream terminal;
  for (std::string_view off : {"", "false", "FALSE", "False"}) {
    SCOPED_TRACE(off);
    auto printer = NewLogger(off, terminal);
    EXPECT_TRUE(printer->Discards());
    printer->Print("nothing");
  }
  EXPECT_EQ(terminal.str(), "");

  for (std::string_view on : {"true", "TRUE", "True"}) {
    auto printer = NewLogger(on, terminal);
    EXPECT_FALSE(printer->Discards());
  }
  auto printer = NewLogger("true", terminal);
  printer->Print("line");
  printer->Print("ends with break\n");
  printer->Printf("%s=%d", {"n", 3});
  printer->Print("");
  EXPECT_EQ(terminal.str(), "line\nends with break\nn=3\n\n");
}

TEST(NewLoggerTest, FileIsCreatedOwnerOnlyAndAppendedTo) {
  TempDir dir;
  std::string path = dir.path() + "/sub/../Trace.LOG";
  std::ostringstream terminal;
  {
    auto printer = NewLogger(path, terminal);
    printer->Print("first");
    EXPECT_TRUE(printer->Close());
  }
  {
    auto printer = NewLogger(path, terminal);
    printer->Print("second\n");
    EXPECT_TRUE(printer->Close());
    printer->Print("after close is dropped");
  }
  EXPECT_EQ(terminal.str(), "");
  std::string file = dir.path() + "/Trace.LOG";
  EXPECT_EQ(ReadFile(file).value_or("<missing>"), "first\nsecond\n");
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(NewLoggerTest, UnopenableFileFallsBackToTheTerminalWithAMessage) {
  TempDir dir;
  std::string path = dir.path() + "/missing/trace.log";
  std::ostringstream terminal;
  auto printer = NewLogger(path, terminal);
  EXPECT_FALSE(printer->Discards());
  printer->Print("traced");
  EXPECT_EQ(terminal.str(), "An error occurred when creating log file '" + path + "':\nopen " +
                                path + ": no such file or directory\n\n" + "traced\n");
}

TEST(CurrentPrinterTest, NullAtStartAndReplaceable) {
  EXPECT_TRUE(CurrentPrinter()->Discards());
  std::ostringstream terminal;
  SetCurrentPrinter(NewTerminalPrinter(terminal));
  CurrentPrinter()->Print("x");
  SetCurrentPrinter(nullptr);
  EXPECT_TRUE(CurrentPrinter()->Discards());
  EXPECT_EQ(terminal.str(), "x\n");
}

TEST(HeaderStyleTest, BoldOnlyWhenColoursAreOn) {
  EXPECT_EQ(HeaderStyle("REQUEST:"), "REQUEST:");
  SetColorsEnabled(true);
  EXPECT_EQ(HeaderStyle("REQUEST:"), "\x1b[1mREQUEST:\x1b[0m");
  SetColorsEnabled(false);
}

TEST(CleanPathTest, LexicalCleaning) {
  struct Case {
    std::string_view in, out;
  };
  for (const Case& c : {Case{"", "."},
                        {"a/b", "a/b"},
                        {"a//b/", "a/b"},
                        {"./a/./b", "a/b"},
                        {"a/../b", "b"},
                        {"../a", "../a"},
                        {"/../a", "/a"},
                        {"/", "/"},
                        {"a/..", "."},
                        {"/tmp/x/../trace.log", "/tmp/trace.log"}}) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(CleanPath(c.in), c.out);
  }
}

}  // namespace
}  // namespace vn::trace

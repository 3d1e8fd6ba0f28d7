/*
 * Runs the checks and the writing of a command's output file against a real scratch directory. The
 * fixture makes that directory the working directory and fixes the umask, so relative names and
 * permission bits come out the same wherever the tests run. Message texts are replaced by ids,
 * which lets a test read from the returned failure or the captured prompt which branch was taken.
 * A name goes through CheckOutputPath by way of Prepare, and the resulting path is handed to
 * OpenOutputFile or WriteOutputFile. Two tests also build that path by hand, to reach the writer
 * without the check.
 */
#include "commands/common/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/files.h"

namespace vn::commands {
namespace {

namespace fs = std::filesystem;

// Ids as themselves (an unknown id renders as the id), so each message is told apart.
constexpr OutputFileMessages kAsking = {
    .invalid_path = {"INVALID_PATH", NameShown::kAsGiven},
    .failed_to_create_dir = "FAILED_TO_CREATE_DIR",
    .permission_failure = {"PERMISSION_FAILURE"},
    .existing_file_error = {"EXISTING_FILE_ERROR"},
    .directory = {"DIRECTORY", NameShown::kAsGiven},
    .overwrite_prompt = {"OVERWRITE_PROMPT"},
    .prompt_response_error = "PROMPT_RESPONSE_ERROR",
    .cancel = {"CANCEL"},
    .open_permission_failure = {"OPEN_PERMISSION_FAILURE", NameShown::kAsGiven},
    .file_failure = {"FILE_FAILURE"},
};

// Setting already_exists is what selects refusal: an unforced existing file then fails at once,
// while kAsking leaves the message unset and so gets the question.
OutputFileMessages Refusing() {
  OutputFileMessages messages = kAsking;
  messages.already_exists = {"ALREADY_EXISTS"};
  return messages;
}

class OutputFileTest : public ::testing::Test {
 protected:
  OutputFileTest() {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test processes apart and the counter keeps the fixtures of one
    // process apart. A directory left by an earlier process with the same id is cleared first.
    dir_ = fs::temp_directory_path() /
           ("vn-output-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);
    // With 022 a new file loses the write bits for group and others, whatever the calling shell
    // had set. The previous mask is kept for the destructor.
    old_mask_ = ::umask(022);
  }
  ~OutputFileTest() override {
    ::umask(old_mask_);
    // Step out before deleting: with the working directory gone, current_path() in the next
    // fixture would throw.
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
  }

  Result<OutputPath> Prepare(std::string_view name, bool force, const OutputFileMessages& messages,
                             const std::string& answers = "") {
    // Replacing the buffer does not reset the stream's state, so clear() is needed after a call
    // that read up to the end of the input.
    in_.str(answers);
    in_.clear();
    return CheckOutputPath(ui_, name, force, messages);
  }
  // The failure's text, empty on success.
  template <typename T>
  static std::string FailureOf(const Result<T>& result) {
    return result ? std::string() : result.error().message;
  }
  std::string Path(const std::string& relative) const { return (dir_ / relative).string(); }
  static unsigned Mode(const std::string& path) {
    struct stat st {};
    // 01000 lies outside the 0777 mask, so a failed stat cannot pass for real permission bits.
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 01000;
  }
  // The directory's entries, so a temporary file left behind shows.
  size_t Entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }

  fs::path dir_;
  fs::path old_cwd_;
  mode_t old_mask_;
  std::istringstream in_;
  std::ostringstream out_, err_;
  // Declared after the three streams it is given, so they are constructed before it and destroyed
  // after it.
  ui::UI ui_{in_, out_, err_};
};

TEST_F(OutputFileTest, MakesTheNameAbsoluteAndItsMissingDirectories) {
  auto path = Prepare("certs/./sub/../ca.pem", false, kAsking);
  ASSERT_TRUE(path);
  EXPECT_EQ(path->given, "certs/./sub/../ca.pem");
  EXPECT_EQ(path->absolute, Path("certs/ca.pem"));
  // 0744 has no write bit for group or others, so the fixture's umask leaves it unchanged.
  EXPECT_EQ(Mode(Path("certs")), 0744u);
  EXPECT_EQ(err_.str(), "");

  // An empty directory message turns creation off: the check still succeeds and "other" stays
  // missing.
  OutputFileMessages no_dirs = kAsking;
  no_dirs.failed_to_create_dir = {};
  ASSERT_TRUE(Prepare("other/x", false, no_dirs));
  EXPECT_FALSE(fs::exists(Path("other")));
}

TEST_F(OutputFileTest, RefusesWhatCannotBeWrittenBeforeAnythingIsFetched) {
  fs::create_directory(Path("d"));
  std::ofstream(Path("plain")) << "x";
  struct Case {
    std::string name;
    std::string failure;
  };
  // All rows pass force, so a failure here is not about overwriting. /proc refuses mkdir even to
  // root, which makes the creation failure dependable.
  const Case cases[] = {
      {"d/", "DIRECTORY"},
      {"plain/x", "EXISTING_FILE_ERROR"},  // a file where a directory should be
      {"/proc/vn-none/x", "FAILED_TO_CREATE_DIR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FailureOf(Prepare(c.name, true, kAsking)), c.failure);
  }
  EXPECT_EQ(err_.str(), "");  // returned, not printed
}

TEST_F(OutputFileTest, AnExistingFileFailsOrAsksUnlessForced) {
  std::ofstream(Path("f")) << "old";
  struct Case {
    bool force;
    bool refusing;
    std::string answers;
    bool used;
    std::string out;
    std::string failure;
  };
  const std::string question = "OVERWRITE_PROMPT> ";
  // Only a single letter answers this question, in either case. "yes" draws the error text and a
  // second question, which "Y" then settles. At the end of input the user is asked once more, and
  // the second empty read counts as a cancel. The answer read is echoed to the output, hence "y\n"
  // after the question.
  const Case cases[] = {
      {true, false, "", true, "", ""},
      {true, true, "", true, "", ""},
      {false, true, "", false, "", "ALREADY_EXISTS"},
      {false, false, "y\n", true, question + "y\n", ""},
      {false, false, "N\n", false, question + "N\n", "CANCEL"},
      {false, false, "yes\nY\n", true, question + "yes\nPROMPT_RESPONSE_ERROR\n" + question + "Y\n",
       ""},
      {false, false, "", false, question + "\nPlease enter value.\n" + question, "CANCEL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    out_.str("");
    err_.str("");
    auto path = Prepare("f", c.force, c.refusing ? Refusing() : kAsking, c.answers);
    EXPECT_EQ(path.has_value(), c.used);
    EXPECT_EQ(out_.str(), c.out);
    EXPECT_EQ(FailureOf(path), c.failure);
    EXPECT_EQ(err_.str(), "");
  }
}

TEST_F(OutputFileTest, ReplacesTheTargetOnlyWhenCommitted) {
  std::ofstream(Path("f")) << "old";
  ::chmod(Path("f").c_str(), 0640);
  auto path = Prepare("f", true, kAsking);
  ASSERT_TRUE(path);
  {
    auto file = OpenOutputFile(*path, kOutputFileMode, kAsking);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->Write("new "));
    ASSERT_TRUE(file->Write("text"));
    // Both writes have succeeded, yet the target still reads "old": the new bytes are held
    // elsewhere until the commit.
    EXPECT_EQ(ReadFile(Path("f")).value(), "old");
    // Dropped uncommitted: the old file stays and nothing else is left.
  }
  EXPECT_EQ(ReadFile(Path("f")).value(), "old");
  EXPECT_EQ(Entries(), 1u);

  ASSERT_TRUE(WriteOutputFile(*path, "new text", kOutputFileMode, kAsking));
  EXPECT_EQ(ReadFile(Path("f")).value(), "new text");
  EXPECT_EQ(Mode(Path("f")), 0640u);  // its own bits kept
  EXPECT_EQ(Entries(), 1u);
  EXPECT_EQ(err_.str(), "");
}

TEST_F(OutputFileTest, NewFilesTakeTheCallersModeAndExistingOnesAreNarrowed) {
  struct Case {
    std::string name;
    int existing;  // -1: none
    unsigned mode;
    unsigned written;
  };
  // For an existing 0664 file the caller's mode decides: ordinary output keeps 0664, though a new
  // file would get 0644, while credentials cut it down to 0600.
  const Case cases[] = {
      {"new", -1, kOutputFileMode, 0644},
      {"secret", -1, kCredentialsFileMode, 0600},
      {"shared", 0664, kOutputFileMode, 0664},
      {"was-shared", 0664, kCredentialsFileMode, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.existing >= 0) {
      // Under the fixture's umask the stream creates the file as 0644, so the group write bit of
      // 0664 has to come from chmod.
      std::ofstream(Path(c.name)) << "old";
      ::chmod(Path(c.name).c_str(), static_cast<mode_t>(c.existing));
    }
    ASSERT_TRUE(WriteOutputFile({c.name, Path(c.name)}, "data", c.mode, kAsking));
    EXPECT_EQ(Mode(Path(c.name)), c.written);
  }
}

TEST_F(OutputFileTest, WritesThroughLinksAndIntoDevices) {
  fs::create_directory(Path("real"));
  fs::create_symlink("real/target", Path("link"));  // dangling until written
  auto path = Prepare("link", false, kAsking);
  ASSERT_TRUE(path);
  ASSERT_TRUE(WriteOutputFile(*path, "through", kOutputFileMode, kAsking));
  EXPECT_TRUE(fs::is_symlink(Path("link")));
  EXPECT_EQ(ReadFile(Path("real/target")).value(), "through");

  // Renaming a finished temporary file over the target would turn the device into a regular file,
  // so the type is checked after the write.
  ASSERT_TRUE(WriteOutputFile({"/dev/null", "/dev/null"}, "gone", kOutputFileMode, kAsking));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  fs::create_symlink("real", Path("dirlink"));
  // The path is built by hand, so CheckOutputPath has no chance to report the directory and the
  // failure has to come from the writer.
  EXPECT_EQ(FailureOf(WriteOutputFile({"dirlink", Path("dirlink")}, "x", kOutputFileMode, kAsking)),
            "FILE_FAILURE");
}

}  // namespace
}  // namespace vn::commands

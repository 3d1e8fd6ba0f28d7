/*
 * Pins down the edges of the base64, number and file helpers. Malformed text must give an empty
 * optional and not a partial result, and a rewritten file must have the new content, the requested
 * mode and no leftovers beside it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "core/base64.h"
#include "core/files.h"
#include "core/strings.h"

namespace vn {
namespace {

TEST(Base64Test, RoundTripsAndRejectsMalformed) {
  struct Case {
    std::string_view plain, encoded;
  };
  // The lengths cover each padding: one byte needs "==", two need "=", and three need none.
  for (const Case& c : {Case{"", ""},
                        {"f", "Zg=="},
                        {"fo", "Zm8="},
                        {"foo", "Zm9v"},
                        {"user:pa ss", "dXNlcjpwYSBzcw=="}}) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(Base64Encode(c.plain), c.encoded);
    EXPECT_EQ(Base64Decode(c.encoded), std::string(c.plain));
  }
  // All 256 values, including zero and those above 127, catch code that stops at a terminator or
  // trips over a signed char.
  std::string every_byte;
  for (int c = 0; c < 256; ++c) every_byte += static_cast<char>(c);
  EXPECT_EQ(Base64Decode(Base64Encode(every_byte)), every_byte);
  // Padding inside the text or alone, white space, "-", URL-safe letters and bytes past ASCII
  // (lenient decoders skip or accept some of them).
  for (std::string_view bad : {"Zg=", "Z===", "====", "Zm9v!A==", "Zg==Zg==", "Z=g=", " Zg=",
                               "-Zg=", "Zm\n=", "Zg==\n\n\n\n", "Zm9_", "Zm9\xff"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Base64Decode(bad), std::nullopt);
  }
}

TEST(StringsTest, ParseIntIsStrict) {
  EXPECT_EQ(ParseInt("42"), 42);
  EXPECT_EQ(ParseInt("-7"), -7);
  EXPECT_EQ(ParseInt("+7"), 7);
  // The whole text must be the number, so a space on either side is refused. The last value has 20
  // digits and exceeds 64 bits; it is refused, not clamped.
  for (std::string_view bad : {"", " 1", "1 ", "1.5", "x", "99999999999999999999"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ParseInt(bad), std::nullopt);
  }
}

TEST(FilesTest, AtomicWriteReplacesWithExactMode) {
  auto dir = std::filesystem::temp_directory_path() / ("vn-files-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::string path = (dir / "a" / "b" / "config.json").string();
  ASSERT_TRUE(MakeDirs((dir / "a" / "b").string(), 0700));
  ::umask(022);
  ASSERT_TRUE(WriteFileAtomic(path, "one", 0600));
  // The second write meets an existing file, which is the case where replacing matters.
  ASSERT_TRUE(WriteFileAtomic(path, "two", 0600));
  EXPECT_EQ(ReadFile(path).value(), "two");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Counts the directory entries, with {} as the end iterator. A temporary file left by either
  // write would make it 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "a" / "b"), {}), 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vn

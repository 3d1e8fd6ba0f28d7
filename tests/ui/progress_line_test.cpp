#include "ui/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vn::ui {
namespace {

using std::chrono::milliseconds;

TEST(ProgressTextTest, BytesTotalRateAndPastTwoSecondsTheTimeLeft) {
  struct Case {
    std::uint64_t done, total;
    double seconds;
    std::string_view text;
  };
  for (const Case& c : {
           Case{0, 0, 0, "0 B at 0 B/s"},
           {512, 0, 1, "512 B at 512 B/s"},
           {3 << 20, 0, 2, "3.0 MiB at 1.5 MiB/s"},
           {1 << 20, 4 << 20, 1, "1.0 MiB of 4.0 MiB (25%) at 1.0 MiB/s"},
           // Past two seconds, with a total: the time left at the rate so far.
           {1 << 20, 4 << 20, 2, "1.0 MiB of 4.0 MiB (25%) at 512.0 KiB/s, 6 s left"},
           {1 << 20, 100 << 20, 2, "1.0 MiB of 100.0 MiB (1%) at 512.0 KiB/s, 3:18 left"},
           {1024, 4000ull << 20, 10, "1.0 KiB of 3.9 GiB (0%) at 102 B/s, 11377:46:30 left"},
           {4 << 20, 4 << 20, 3, "4.0 MiB of 4.0 MiB (100%) at 1.3 MiB/s, 0 s left"},
           // More than the announced total (a wrong Content-Length): no share, no time left.
           {5 << 20, 4 << 20, 5, "5.0 MiB at 1.0 MiB/s"},
           // Nothing moved yet: no rate to reckon the time left with.
           {0, 4 << 20, 3, "0 B of 4.0 MiB (0%) at 0 B/s"},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ProgressText(c.done, c.total, c.seconds), c.text);
  }
}

TEST(ProgressTextTest, SizesDurationsAndCutting) {
  EXPECT_EQ(ByteSize(1023), "1023 B");
  EXPECT_EQ(ByteSize(1024), "1.0 KiB");
  EXPECT_EQ(ByteSize(1.5 * (1 << 30)), "1.5 GiB");
  EXPECT_EQ(Duration(59), "59 s");
  EXPECT_EQ(Duration(60), "1:00");
  EXPECT_EQ(Duration(3661), "1:01:01");
  EXPECT_EQ(CutToColumns("abcdef", 0), "abcdef");
  EXPECT_EQ(CutToColumns("abcdef", 4), "abcd");
  // A wide character is not split, nor does it take more room than there is.
  EXPECT_EQ(CutToColumns("ab日本", 5), "ab日");
  EXPECT_EQ(CutToColumns("ab日本", 3), "ab");
}

class ProgressLineTest : public ::testing::Test {
 protected:
  ProgressLine::Clock Clock() {
    return [this] { return std::chrono::steady_clock::time_point(now_); };
  }
  std::chrono::steady_clock::duration now_{};
  std::ostringstream out_, err_;
};

TEST_F(ProgressLineTest, RedrawnInPlaceAtMostTenTimesASecondThenCleared) {
  {
    ProgressLine line(out_, err_, true, Clock());
    for (int ms = 0; ms <= 1000; ms += 10) {  // an update every 10 ms for a second
      now_ = milliseconds(ms);
      line.Update(static_cast<std::uint64_t>(ms) * 1024, 0);
    }
    std::string drawn = err_.str();
    size_t frames = 0;
    for (char c : drawn) frames += c == '\r';
    EXPECT_EQ(frames, 10u);
    EXPECT_EQ(drawn.substr(0, drawn.find("\x1b[K") + 3), "\r100.0 KiB at 1000.0 KiB/s\x1b[K");
    EXPECT_EQ(drawn.find('\n'), std::string::npos);
    err_.str("");
  }
  EXPECT_EQ(err_.str(), "\r\x1b[K");  // gone with the scope
  EXPECT_EQ(out_.str(), "");
}

TEST_F(ProgressLineTest, NothingWhenNotDrawingOrBeforeTheFirstTenthOfASecond) {
  {
    ProgressLine off(out_, err_, false, Clock());
    now_ = milliseconds(500);
    off.Update(1, 2);
  }
  {
    ProgressLine quick(out_, err_, true, Clock());
    now_ += milliseconds(99);
    quick.Update(1, 2);
    quick.Clear();
  }
  EXPECT_EQ(err_.str(), "");
}

}  // namespace
}  // namespace vn::ui

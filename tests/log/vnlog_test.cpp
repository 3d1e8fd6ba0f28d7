#include "log/vnlog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>

namespace vn::vnlog {
namespace {

// 2024-05-14 10:15:30.123456 UTC.
std::chrono::system_clock::time_point FixedTime() {
  return std::chrono::system_clock::time_point(std::chrono::seconds(1715681730) +
                                               std::chrono::microseconds(123456));
}

class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }

  Logger MakeLogger() {
    return Logger(
        [this](std::string_view bytes, std::string*) {
          writes_.emplace_back(bytes);
          return true;
        },
        FixedTime);
  }

  std::string Written() const {
    std::string all;
    for (const std::string& w : writes_) all += w;
    return all;
  }

  std::vector<std::string> writes_;
};

TEST_F(LoggerTest, HeaderCarriesLetterDateMicrosecondsAndContextName) {
  Logger logger = MakeLogger();
  logger.SetContextName("schemas");
  logger.Infof("JSON output requested : %t", {true});
  logger.Warningf("careful %d", {3});
  logger.Errorf("Error : %s\n", {"boom"});
  logger.Info({"a", 1, 2, "b", "c", 3});
  logger.Error({"plain"});
  logger.WriteRaw("raw text");
  EXPECT_TRUE(writes_.empty()) << "buffered until flushed";
  logger.LockAndFlushAll();
  EXPECT_EQ(Written(),
            "I0514 10:15:30.123456 [schemas] JSON output requested : true\n"
            "W0514 10:15:30.123456 [schemas] careful 3\n"
            "E0514 10:15:30.123456 [schemas] Error : boom\n"
            "I0514 10:15:30.123456 [schemas] a1 2bc3\n"
            "E0514 10:15:30.123456 [schemas] plain\n"
            "raw text\n");
}

TEST_F(LoggerTest, EmptyContextNameShowsEmptyBrackets) {
  Logger logger = MakeLogger();
  logger.Infof("x");
  logger.LockAndFlushAll();
  EXPECT_EQ(Written(), "I0514 10:15:30.123456 [] x\n");
}

TEST_F(LoggerTest, ThresholdDecidesWhatPasses) {
  struct Case {
    std::string_view setting;
    std::string_view expected;  // letters of the lines written, R for the raw line
  };
  for (const Case& c : {Case{"trace", "IWEER"},
                        {"INFO", "IWEER"},
                        {"verbose", "IWEER"},
                        {"warning", "WEER"},
                        {"2", "WEER"},
                        {"error", "EER"},
                        {"fatal", "R"},
                        {"4", "R"},
                        {"off", ""},
                        {"Off", ""},
                        {"7", ""},
                        {"-3", "IWEER"}}) {
    SCOPED_TRACE(c.setting);
    writes_.clear();
    Logger logger = MakeLogger();
    logger.SetSeverity(c.setting);
    logger.Infof("i");
    logger.Warningf("w");
    logger.Errorf("e");
    logger.Error({"e"});
    logger.WriteRaw("R");
    logger.LockAndFlushAll();
    std::string letters;
    std::istringstream lines(Written());
    for (std::string line; std::getline(lines, line);) letters += line[0];
    EXPECT_EQ(letters, c.expected);
  }
}

TEST(ParseSeverityTest, NamesNumbersAndFallback) {
  struct Case {
    std::string_view text;
    int threshold;
  };
  for (const Case& c : {Case{"TRACE", 0},
                        {"info", 1},
                        {"Warning", 2},
                        {"ERROR", 3},
                        {"fatal", 4},
                        {"OFF", 5},
                        {"2", 2},
                        {"12", 12},
                        {"+1", 1},
                        {"verbose", 1},
                        {"", 1},
                        {" 2", 1}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseSeverity(c.text), c.threshold);
  }
}

TEST_F(LoggerTest, RedirectSendsBareMessagesToThePrinter) {
  std::ostringstream terminal;
  Logger logger = MakeLogger();
  logger.SetContextName("certificates");
  logger.SetSeverity("warning");
  logger.SetRedirect(trace::NewTerminalPrinter(terminal));
  logger.Infof("dropped");
  logger.Warningf("kept %s", {"w"});
  logger.Error({"err", 1, 2});
  logger.WriteRaw("Trace start : x \n");
  logger.LockAndFlushAll();
  EXPECT_EQ(terminal.str(), "kept w\nerr1 2\nTrace start : x \n");
  EXPECT_TRUE(writes_.empty());

  logger.SetRedirect(nullptr);
  logger.Warningf("back");
  logger.LockAndFlushAll();
  EXPECT_EQ(Written(), "W0514 10:15:30.123456 [certificates] back\n");
}

TEST_F(LoggerTest, SinkWritesOutWhenItsFourKilobytesAreFull) {
  Logger logger = MakeLogger();
  std::string line(99, 'x');  // 100 bytes with the line break
  for (int i = 0; i < 41; ++i) logger.WriteRaw(line);
  ASSERT_EQ(writes_.size(), 1u);
  EXPECT_EQ(writes_[0].size(), 4096u);
  logger.LockAndFlushAll();
  ASSERT_EQ(writes_.size(), 2u);
  EXPECT_EQ(writes_[1].size(), 4100u - 4096u);

  writes_.clear();
  logger.WriteRaw(std::string(5000, 'y'));  // larger than the empty buffer: written at once
  ASSERT_EQ(writes_.size(), 1u);
  EXPECT_EQ(writes_[0].size(), 5001u);
}

TEST(JoinValuesTest, SpaceOnlyBetweenTwoNonTexts) {
  EXPECT_EQ(JoinValues({}), "");
  EXPECT_EQ(JoinValues({"a", "b"}), "ab");
  EXPECT_EQ(JoinValues({1, 2, "x", 3, true}), "1 2x3 true");
  EXPECT_EQ(JoinValues({1.5, "s"}), "1.5s");
}

TEST(LoggerDeathTest, FailedWriteEndsTheProcessWithStatusTwo) {
  auto failing = [](std::string_view, std::string* error) {
    *error = "no space left on device";
    return false;
  };
  EXPECT_EXIT(
      {
        Logger logger(failing, FixedTime);
        logger.WriteRaw(std::string(5000, 'z'));
      },
      ::testing::ExitedWithCode(2), "log: exiting because of error: no space left on device");
}

}  // namespace
}  // namespace vn::vnlog

#include "log/configure_trace.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vn::vnlog {
namespace {

class ConfigureTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    trace::SetCurrentPrinter(trace::NewTerminalPrinter(trace_));
  }
  void TearDown() override { trace::SetCurrentPrinter(nullptr); }

  Logger MakeLogger() {
    return Logger(
        [this](std::string_view bytes, std::string*) {
          out_ += bytes;
          return true;
        },
        [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1715681730)); });
  }

  std::string out_;
  std::ostringstream trace_;
};

MapEnvironment OrbctlTrace() {
  return MapEnvironment(std::map<std::string, std::string>{{"ORBCTL_TRACE", "1"}});
}

const std::vector<TraceFlag> kFlags = {{"name", "orders", true}, {"json", "false", false}};

TEST_F(ConfigureTraceTest, TraceOffWithoutEnvironmentWritesNothing) {
  Logger logger = MakeLogger();
  ConfigureTrace("off", "schema", kFlags, MapEnvironment(), logger);
  logger.Errorf("hidden");
  logger.LockAndFlushAll();
  EXPECT_EQ(out_, "");
  EXPECT_EQ(trace_.str(), "");
  EXPECT_FALSE(logger.redirected());
}

TEST_F(ConfigureTraceTest, TraceFlagSetsThresholdAndEchoesTheFlags) {
  Logger logger = MakeLogger();
  logger.SetContextName("schemas");
  ConfigureTrace("WARNING", "schema", kFlags, MapEnvironment(), logger);
  logger.Infof("dropped");
  logger.Warningf("kept");
  logger.LockAndFlushAll();
  EXPECT_EQ(out_,
            "Trace start : schema --name orders --json false (default) \n"
            "W0514 10:15:30.000000 [schemas] kept\n");
  EXPECT_EQ(trace_.str(), "");
}

TEST_F(ConfigureTraceTest, OrbctlTraceMeansInfoThroughTheTracePrinter) {
  Logger logger = MakeLogger();
  ConfigureTrace("off", "kafka-users", {}, OrbctlTrace(), logger);
  logger.Infof("through %s", {"trace"});
  logger.LockAndFlushAll();
  EXPECT_EQ(out_, "");
  EXPECT_EQ(trace_.str(), "Trace start : kafka-users \nthrough trace\n");
  EXPECT_TRUE(logger.redirected());

  // The flag wins over the environment for the threshold; the redirect stays.
  trace_.str("");
  ConfigureTrace("error", "kafka-users", {}, OrbctlTrace(), logger);
  logger.Infof("dropped");
  logger.Errorf("shown");
  EXPECT_EQ(trace_.str(), "Trace start : kafka-users \nshown\n");

  // Without ORBCTL_TRACE the redirect is removed again.
  ConfigureTrace("info", "kafka-users", {}, MapEnvironment(), logger);
  EXPECT_FALSE(logger.redirected());
}

}  // namespace
}  // namespace vn::vnlog

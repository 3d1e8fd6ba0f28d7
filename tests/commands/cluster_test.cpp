/*
 * Checks how a broker id is chosen: a given flag wins with whatever value it has, otherwise the
 * first argument is parsed, and -1 stands for no usable id.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/cluster/cluster_commands.h"

namespace vn::commands {
namespace {

TEST(BrokerIdTest, FlagThenFirstArgumentThenNone) {
  struct Case {
    bool flag_given;
    long long flag_value;
    std::vector<std::string> args;
    long long id;
  };
  // flag_given decides, not the value, so 0 from the flag counts. An argument must be a number in
  // full: 1x, a leading space and an overflow all give -1.
  const Case cases[] = {
      {true, 2, {}, 2},          {true, 0, {}, 0},
      {true, 2, {"5"}, 2},  // the flag wins over the argument
      {true, -4, {"5"}, -4},     {false, 0, {"5"}, 5},
      {false, 0, {"5", "6"}, 5}, {false, 0, {"+7"}, 7},
      {false, 0, {"-2"}, -2},    {false, 0, {"abc"}, -1},
      {false, 0, {"1x"}, -1},    {false, 0, {""}, -1},
      {false, 0, {" 1"}, -1},    {false, 0, {"99999999999999999999"}, -1},
      {false, 0, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(BrokerIdFrom(c.flag_given, c.flag_value, c.args), c.id);
  }
}

}  // namespace
}  // namespace vn::commands

/*
 * Runs the prompts against scripted input and compares what they write: the question, the answer
 * repeated in the output, and any retry line. Terminal holds string streams and a UI over them,
 * and PromptTest keeps colours off so that the expected text stays plain. A prompt stores its
 * answer through a typed pointer and returns a status; after a bad answer it asks again or, with
 * NoLoop, reports the error. The last password tests need a real terminal device, so
 * PseudoTerminal supplies one, and a second thread lets the test type or interrupt while the
 * prompt waits.
 */
#include "ui/prompt.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <ext/stdio_filebuf.h>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "ui/test_colors.h"
#include "ui/ui.h"

namespace vn::ui {
namespace {

struct Terminal {
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  // This member must stay last: members are built in the order of declaration, and the UI is given
  // the three streams.
  UI ui{in, out, err};

  explicit Terminal(std::string input = "") : in(std::move(input)) {}
};

class PromptTest : public testing::Test {
 protected:
  ScopedColors colors_{false};
};

TEST_F(PromptTest, RequiredConfirmationAnsweredEmptyAsksAgain) {
  // The empty first line is no answer when Required is set, so the retry line appears and the
  // question is put again. Input is not a terminal here, so the prompt writes each answer to the
  // output itself.
  Terminal t("\ny\n");
  bool answer = false;
  Status status = t.ui.Prompt("Delete topic?", {.Required = true}).Resolve(&answer);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(answer);
  EXPECT_EQ(t.out.str(), "Delete topic? [y/n]> \nPlease enter value.\nDelete topic? [y/n]> y\n");
}

TEST_F(PromptTest, RetryLinesNameTheProblemInFailureColour) {
  ScopedColors on(true);
  Terminal t("x\n7\n");
  int64_t answer = 0;
  ASSERT_TRUE(t.ui.Prompt("Count", {.Required = true}).Resolve(&answer).has_value());
  EXPECT_EQ(answer, 7);
  EXPECT_EQ(t.out.str(),
            "Count\x1b[36;1m>\x1b[0m x\n\x1b[31;1mPlease enter a valid number.\x1b[0m\n"
            "Count\x1b[36;1m>\x1b[0m 7\n");
}

TEST_F(PromptTest, RetryLinePerKindOfError) {
  struct Case {
    Destination destination;
    std::string input;
    std::string retry;
  };
  std::string text;
  bool flag = false;
  int64_t number = 0;
  uint64_t count = 0;
  double ratio = 0;
  for (const Case& c : {
           Case{&flag, "maybe\ny\n", "Please enter 'y', 'n', 'yes' or 'no'."},
           {&number, "1.5\n1\n", "Please enter a valid number."},
           {&count, "-1\n1\n", "Please enter a valid number."},
           {&ratio, "half\n0.5\n", "Please enter a valid floating number."},
           {&text, "ab\nabc\n", "at least 3 characters"},
       }) {
    SCOPED_TRACE(c.input);
    Terminal t(c.input);
    auto prompt = t.ui.Prompt("Q", {.Required = true,
                                    .HideDefault = true,
                                    .ValidateFunc = [](std::string_view answer) -> Status {
                                      // Refuses only short answers that start with a, so that the
                                      // second answers of the other cases, such as y or 1, pass
                                      // although they are short as well. Reading answer[0] needs a
                                      // non-empty answer, which each input here gives.
                                      if (answer.size() < 3 && answer[0] == 'a') {
                                        return Fail("at least 3 characters");
                                      }
                                      return {};
                                    }});
    ASSERT_TRUE(prompt.Resolve(c.destination).has_value());
    EXPECT_NE(t.out.str().find("\n" + c.retry + "\nQ> "), std::string::npos) << t.out.str();
  }
  EXPECT_TRUE(flag);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(ratio, 0.5);
  EXPECT_EQ(text, "abc");
}

TEST_F(PromptTest, ConvertsAnswersOrReportsWithoutLooping) {
  struct Case {
    std::string input;
    std::string kind;
    std::string value;  // value or error text
  };
  // An int takes a leading plus sign, a uint does not. 9223372036854775807 is the largest signed
  // 64-bit number, so one more is refused rather than cut off; 18446744073709551615 is the largest
  // unsigned one. Y without a line end still counts as an answer, and text loses the blanks and
  // the carriage return around it.
  for (const Case& c : {
           Case{"yes\n", "bool", "1"},
           {"N\n", "bool", "0"},
           {"Y", "bool", "1"},
           {"maybe\n", "bool", "input must be 'y', 'n', 'yes' or 'no'"},
           {"-42\n", "int", "-42"},
           {"+42\n", "int", "42"},
           {"9223372036854775807\n", "int", "9223372036854775807"},
           {"9223372036854775808\n", "int", "input is not a number"},
           {"4 2\n", "int", "input is not a number"},
           {"+-1\n", "int", "input is not a number"},
           {"18446744073709551615\n", "uint", "18446744073709551615"},
           {"+1\n", "uint", "input is not a number"},
           {"-1\n", "uint", "input is not a number"},
           {"2.5\n", "float", "2.5"},
           {"-1e3\n", "float", "-1000"},
           {"1,5\n", "float", "input is not a floating point number"},
           {"  spaced out \r\n", "text", "spaced out"},
           {"\xe9t\xe9\n", "text", "\xe9t\xe9"},  // bytes are kept, not decoded
           {"\n", "int", "input is empty"},
       }) {
    SCOPED_TRACE(c.input);
    Terminal t(c.input);
    auto prompt = t.ui.Prompt("Q", {.Required = true, .NoLoop = true});
    bool flag = false;
    int64_t number = 0;
    uint64_t count = 0;
    double ratio = 0;
    std::string text;
    Status status;
    std::string got;
    if (c.kind == "bool") {
      status = prompt.Resolve(&flag);
      got = flag ? "1" : "0";
    } else if (c.kind == "int") {
      status = prompt.Resolve(&number);
      got = std::to_string(number);
    } else if (c.kind == "uint") {
      status = prompt.Resolve(&count);
      got = std::to_string(count);
    } else if (c.kind == "float") {
      status = prompt.Resolve(&ratio);
      std::ostringstream s;
      s << ratio;
      got = s.str();
    } else {
      status = prompt.Resolve(&text);
      got = text;
    }
    EXPECT_EQ(status.has_value() ? got : status.error().message, c.value);
  }
}

TEST_F(PromptTest, ShownTextCarriesTheDefault) {
  struct Case {
    PromptOptions options;
    Destination destination;
    std::string shown;
  };
  std::string name = "abc";
  bool yes = true;
  bool no = false;
  int64_t number = 5;
  for (const Case& c : {
           Case{{}, &name, "Name (abc)> "},
           {{}, &number, "Name (5)> "},
           {{.Required = true}, &number, "Name> "},
           {{.HideDefault = true}, &number, "Name> "},
           {{}, &yes, "Name [Y/n]> "},
           {{}, &no, "Name [y/N]> "},
           {{.Required = true}, &no, "Name [y/n]> "},
           {{.HideDefault = true}, &no, "Name> "},
       }) {
    SCOPED_TRACE(c.shown);
    // With no input the answer is empty, so only the shown text and the kept default matter.
    // NoLoop limits the output to a single question, and the result is ignored because the
    // Required cases end in an error.
    Terminal t("");
    PromptOptions options = c.options;
    options.NoLoop = true;
    (void)t.ui.Prompt("Name", options).Resolve(c.destination);
    EXPECT_EQ(t.out.str(), c.shown + "\n");
  }
  EXPECT_EQ(name, "abc");  // an empty answer keeps the value
  EXPECT_EQ(number, 5);
}

TEST_F(PromptTest, UnsupportedDestinations) {
  Terminal t("1\n");
  // The cast is needed to choose the bool destination, since a bare nullptr would fit several
  // pointer types. Both calls fail before a question is written, so the output stays empty.
  EXPECT_EQ(t.ui.Prompt("Q").Resolve(static_cast<bool*>(nullptr)).error().message,
            "Q (invalid destination: nil)");
  bool flag = false;
  EXPECT_EQ(t.ui.ChoicesPrompt("Q", {"a"}).Resolve(&flag).error().message,
            "Q (unsupported destination type: *bool)");
  EXPECT_EQ(t.out.str(), "");
}

TEST_F(PromptTest, EndOfInputStopsALoopingPrompt) {
  Terminal t("");
  bool answer = false;
  Status status = t.ui.Prompt("Q", {.Required = true}).Resolve(&answer);
  ASSERT_FALSE(status.has_value());
  EXPECT_EQ(status.error().message, "Could not read from input: EOF");
  // The first read at the end of the input passes as an empty answer and brings the retry line;
  // the second reports EOF. Without that the loop would never finish.
  EXPECT_EQ(t.out.str(), "Q [y/n]> \nPlease enter value.\nQ [y/n]> ");
}

// Input whose reading fails outright, as a broken pipe or device would.
class FailingBuffer : public std::streambuf {
 protected:
  // An istream catches what its buffer throws and sets its bad bit, so the prompt sees a failed
  // stream, distinct from the end of input, and no exception.
  int_type underflow() override { throw std::runtime_error("device gone"); }
};

TEST_F(PromptTest, ReadErrorIsReturned) {
  FailingBuffer buffer;
  std::istream in(&buffer);
  std::ostringstream out, err;
  UI ui(in, out, err);
  auto answer = ui.Ask("Name");
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error().message, "Could not read from input: read error");
}

TEST_F(PromptTest, ChoicePromptAsksUntilANumberInRange) {
  Terminal t("3\nx\n\n2\n");
  std::string colour;
  Status status =
      t.ui.ChoicesPrompt("Colour", {"red", "green"}, {.Required = true}).Resolve(&colour);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(colour, "green");
  const std::string shown = "Colour\n1. red\n2. green\nEnter a number> ";
  const std::string retry = "Please enter a number between 1 to 2.\n";
  EXPECT_EQ(t.out.str(),
            shown + "3\n" + retry + shown + "x\n" + retry + shown + "\n" + retry + shown + "2\n");
}

TEST_F(PromptTest, ChoicePromptErrorsWithoutLoop) {
  struct Case {
    std::string input;
    std::string error;
  };
  for (const Case& c : {
           Case{"3\n", "input is out of range"},
           {"0\n", "input is out of range"},
           {"-1\n", "input is out of range"},
           {"two\n", "input is not a number"},
           {"\n", "input is empty"},
       }) {
    SCOPED_TRACE(c.input);
    Terminal t(c.input);
    std::string colour = "red";
    Status status =
        t.ui.ChoicesPrompt("Colour", {"red", "green"}, {.Required = true, .NoLoop = true})
            .Resolve(&colour);
    ASSERT_FALSE(status.has_value());
    EXPECT_EQ(status.error().message, c.error);
    EXPECT_EQ(colour, "red");
  }
}

TEST_F(PromptTest, ChoicePromptShowsThePositionOfTheCurrentValue) {
  // An empty answer keeps the current value. The value green is shown by its position, 2; blue is
  // not among the choices, so the parentheses stay empty and the value is still kept.
  for (const auto& [current, shown] : std::vector<std::pair<std::string, std::string>>{
           {"green", "C\n1. red\n2. green\nEnter a number (2)> \n"},
           {"blue", "C\n1. red\n2. green\nEnter a number ()> \n"},
       }) {
    Terminal t("");
    std::string colour = current;
    ASSERT_TRUE(t.ui.ChoicesPrompt("C", {"red", "green"}).Resolve(&colour).has_value());
    EXPECT_EQ(t.out.str(), shown);
    EXPECT_EQ(colour, current);
  }
}

TEST_F(PromptTest, SelectOneGivesTheIndexOrMinusOneForEmpty) {
  struct Case {
    std::string input;
    int index;
  };
  // The shown numbers count from 1 and the index from 0, so 2 gives 1. An out-of-range 9 asks
  // again, and an empty line then ends the choice with -1.
  for (const Case& c : {Case{"2\n", 1}, {"1\n", 0}, {"\n", -1}, {"9\n\n", -1}, {"9\n1\n", 0}}) {
    SCOPED_TRACE(c.input);
    Terminal t(c.input);
    auto index = t.ui.SelectOne({"a", "b"}, "Pick %s", {"one"});
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(*index, c.index);
    EXPECT_EQ(t.out.str().rfind("Pick one\n1. a\n2. b\nEnter a number> ", 0), 0u);
  }
}

TEST_F(PromptTest, AskConfirmAndPasswordNotOnATerminal) {
  Terminal t("  kafka  \nsecret\nyes\n\nmaybe\n");
  EXPECT_EQ(t.ui.Ask("User %s", {"name"}), "kafka");
  EXPECT_EQ(t.ui.AskForPassword("Password"), "secret");
  EXPECT_EQ(t.ui.Confirm("Sure? [y/N]"), true);
  EXPECT_EQ(t.ui.ConfirmWithDefault(true, "Go?"), true);
  auto wrong = t.ui.Confirm("Sure?");
  ASSERT_FALSE(wrong.has_value());
  EXPECT_EQ(wrong.error().message, "input must be 'y', 'n', 'yes' or 'no'");
  // The transcript shows visible answers, never the password.
  EXPECT_EQ(t.out.str(), "User name> kafka\nPassword> \nSure? [y/N]> yes\nGo?> \nSure?> maybe\n");
}

// A pseudo-terminal pair: the prompt reads the follower side as its standard input.
struct PseudoTerminal {
  int leader = -1;
  int follower = -1;
  PseudoTerminal() {
    if (::openpty(&leader, &follower, nullptr, nullptr, nullptr) != 0) leader = follower = -1;
  }
  ~PseudoTerminal() {
    if (leader >= 0) ::close(leader);
    if (follower >= 0) ::close(follower);
  }
  bool Echoes() const {
    termios mode{};
    ::tcgetattr(follower, &mode);
    return (mode.c_lflag & ECHO) != 0;
  }
  // What the terminal displayed (its echo), without waiting.
  std::string Displayed() const {
    std::string shown;
    char buffer[256];
    // Without O_NONBLOCK the last read would wait for more output. With it the read fails once
    // nothing is left, which ends the loop, and the old flags are put back.
    int flags = ::fcntl(leader, F_GETFL);
    ::fcntl(leader, F_SETFL, flags | O_NONBLOCK);
    for (ssize_t n; (n = ::read(leader, buffer, sizeof buffer)) > 0;) shown.append(buffer, n);
    ::fcntl(leader, F_SETFL, flags);
    return shown;
  }
  void WaitUntilEchoOff() const {
    // Gives up after about 5 seconds (2500 waits of 2 ms) and returns even if echo is still on, so
    // that a prompt that never switches it off cannot block this wait for ever.
    for (int i = 0; i < 2500 && Echoes(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
};

TEST_F(PromptTest, PasswordOnATerminalIsNotEchoed) {
  PseudoTerminal pty;
  ASSERT_GE(pty.follower, 0);
  ASSERT_TRUE(pty.Echoes());
  // The buffer closes its descriptor when it is destroyed, so it gets a duplicate and leaves the
  // follower side to PseudoTerminal.
  __gnu_cxx::stdio_filebuf<char> buffer(::dup(pty.follower), std::ios::in, 1);
  std::istream in(&buffer);
  std::ostringstream out, err;
  UI ui(in, out, err, pty.follower);

  Result<std::string> answer;
  // The prompt blocks until a line arrives, so it runs in its own thread. The line is typed only
  // after the wait for echo to go off, since the terminal would show anything typed earlier; join
  // must come before answer is read.
  std::thread reader([&] { answer = ui.AskForPassword("Password"); });
  pty.WaitUntilEchoOff();
  ASSERT_EQ(::write(pty.leader, "s3cret\n", 7), 7);
  reader.join();

  EXPECT_EQ(answer, "s3cret");
  EXPECT_EQ(out.str(), "Password> \n");
  EXPECT_EQ(pty.Displayed(), "");
  EXPECT_TRUE(pty.Echoes());
}

TEST_F(PromptTest, InterruptDuringPasswordRestoresTerminalAndExitsWithTwo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  PseudoTerminal pty;
  ASSERT_GE(pty.follower, 0);
  auto ask_and_get_interrupted = [&pty] {
    __gnu_cxx::stdio_filebuf<char> buffer(::dup(pty.follower), std::ios::in, 1);
    std::istream in(&buffer);
    std::ostringstream out, err;
    UI ui(in, out, err, pty.follower);
    // Sends SIGINT to the whole process after waiting for the prompt to switch echo off, so that
    // the signal arrives while the password is being read.
    std::thread interrupter([&pty] {
      pty.WaitUntilEchoOff();
      ::kill(::getpid(), SIGINT);
    });
    interrupter.detach();
    (void)ui.AskForPassword("Password");
    // Reached only if the prompt returns; the code 0 then fails the check for 2 below.
    std::exit(0);
  };
  EXPECT_EXIT(ask_and_get_interrupted(), testing::ExitedWithCode(2), "");
  EXPECT_TRUE(pty.Echoes());
}

}  // namespace
}  // namespace vn::ui

/*
 * Exercises the date and time parser in its three forms and the formatters that print a moment in
 * the local zone or with a given zone text. Parsing keeps the fields as written together with the
 * offset, and Moment() converts them to UTC. Formatting and parsing are also checked against each
 * other, since a moment must survive the trip through text. The local formatters depend on TZ,
 * which belongs to the whole process, so their tests use a fixture that restores it.
 */
#include "core/time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace vn {
namespace {

using std::chrono::seconds;
using std::chrono::sys_seconds;

// Sets TZ for one test and puts the old value back.
class ZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* saved = std::getenv("TZ");
    // Unset and empty are different settings: without TZ the system's zone applies, while an empty
    // TZ means UTC. The flag lets TearDown restore either one.
    had_ = saved != nullptr;
    // Copied at once, because a later setenv may invalidate the pointer that getenv returned.
    if (had_) old_ = saved;
  }
  void TearDown() override {
    if (had_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  static void Use(const char* zone) {
    setenv("TZ", zone, 1);
    // The C library keeps the zone it read before, and localtime_r need not look at TZ again, so
    // the change has to be announced.
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

// What each form accepts: RFC 3339 (the stored token expiry, group-reset --value), its lenient
// reading (the expiry of a Kubernetes credential plug-in) and the registry's numeric offset.
TEST(ParseDateTimeTest, WhatEachFormAccepts) {
  struct Case {
    const char* text;
    bool rfc3339, lenient, numeric_offset;
  };
  // The lenient form adds lower-case "t" and "z" and a second of 60. The numeric form wants an
  // offset without a colon and takes neither "Z" nor a fraction. Its offset limits include 24
  // hours and 60 minutes, so "+2460" passes and "+2500" does not, while the RFC 3339 forms stop at
  // 23:59. Year 0 counts as a leap year, so its 29 February is accepted.
  for (const Case& c : {
           Case{"2024-02-29T12:30:15Z", true, true, false},
           {"2024-02-29T12:30:15.123456789+05:30", true, true, false},
           {"2024-02-29T12:30:15-23:59", true, true, false},
           {"0000-02-29T00:00:00Z", true, true, false},
           {"2024-02-29t12:30:15.5z", false, true, false},
           {"2016-12-31T23:59:60Z", false, true, false},
           {"2024-02-29T12:30:15+0200", false, false, true},
           {"2024-02-29T12:30:15-0000", false, false, true},
           {"2024-02-29T12:30:15+2460", false, false, true},
           {"2024-02-29T12:30:15+2500", false, false, false},
           {"2024-02-29T12:30:15+24:00", false, false, false},
           {"2024-02-29T12:30:15+02:60", false, false, false},
           {"2023-02-29T12:30:15Z", false, false, false},
           {"2024-13-01T12:30:15Z", false, false, false},
           {"2024-02-29T24:00:00Z", false, false, false},
           {"2024-02-29T12:60:00Z", false, false, false},
           {"2024-02-29T12:30:15", false, false, false},
           {"2024-02-29T12:30:15.Z", false, false, false},
           {"2024-02-29T12:30:15Zjunk", false, false, false},
           {"2024-02-29T12:30:15+0200 ", false, false, false},
           {"2024-02-29T12:30:15.1+0200", false, false, false},
           {"2024-02-29 12:30:15Z", false, false, false},
           {"24-02-29T12:30:15Z", false, false, false},
           {"", false, false, false},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseDateTime(c.text, TimeForm::kRfc3339).has_value(), c.rfc3339);
    EXPECT_EQ(ParseDateTime(c.text, TimeForm::kRfc3339Lenient).has_value(), c.lenient);
    EXPECT_EQ(ParseDateTime(c.text, TimeForm::kNumericOffset).has_value(), c.numeric_offset);
  }
}

TEST(ParseDateTimeTest, FieldsFractionAndMoment) {
  auto time = ParseDateTime("2024-02-29T14:30:15.25+02:00");
  ASSERT_TRUE(time);
  EXPECT_EQ(time->year, 2024);
  EXPECT_EQ(time->month, 2);
  EXPECT_EQ(time->day, 29);
  EXPECT_EQ(time->hour, 14);
  EXPECT_EQ(time->fraction, std::chrono::milliseconds(250));
  EXPECT_EQ(time->offset, seconds(7200));
  // 14:30:15 at +02:00 is 12:30:15 UTC. The result has whole seconds; the quarter second stays in
  // `fraction`.
  EXPECT_EQ(time->Moment(), sys_seconds(seconds(1709209815)));
  EXPECT_EQ(time->Weekday(), 4);  // Thursday

  // Digits past nanoseconds are dropped; a leap second is the next minute's first.
  EXPECT_EQ(ParseDateTime("1970-01-01T00:00:00.0000000019Z")->fraction,
            std::chrono::nanoseconds(1));
  EXPECT_EQ(ParseDateTime("2016-12-31T23:59:60Z", TimeForm::kRfc3339Lenient)->Moment(),
            sys_seconds(seconds(1483228800)));
  auto west = ParseDateTime("2023-05-04T10:15:30-0130", TimeForm::kNumericOffset);
  ASSERT_TRUE(west);
  // The sign covers hours and minutes alike: -(3600 + 1800) = -5400. Subtracting that offset moves
  // 10:15:30 forward to 11:45:30 UTC.
  EXPECT_EQ(west->offset, -seconds(5400));
  EXPECT_EQ(west->Moment(), sys_seconds(seconds(1683200730)));
}

// The reason of a refusal: the first fault in the order shape, ranges, fraction, zone.
TEST(ParseDateTimeTest, FirstFaultIsReported) {
  using Kind = TimeError::Kind;
  struct Case {
    const char* text;
    TimeForm form;
    Kind kind;
    const char* field;
  };
  constexpr TimeForm kRfc = TimeForm::kRfc3339, kNumeric = TimeForm::kNumericOffset;
  // Several rows carry two faults to fix the order of the checks. "2024-13-01T00:00:00" lacks a
  // zone as well, yet the RFC form reports the month. In the numeric form the offset is part of
  // the shape, so the same text is already a kForm fault. A trailing space there is kExtra and is
  // found before the bad month, while the RFC form calls it a zone fault.
  for (const Case& c : {
           Case{"next Tuesday", kRfc, Kind::kForm, ""},
           {"2024-13-01T00:00:00", kRfc, Kind::kRange, "month"},
           {"2023-02-29T00:00:00Z", kRfc, Kind::kRange, "day"},
           {"2024-01-01T24:00:00Z", kRfc, Kind::kRange, "hour"},
           {"2024-01-01T00:60:00Z", kRfc, Kind::kRange, "minute"},
           {"2024-01-01T00:00:60Z", kRfc, Kind::kRange, "second"},
           {"2024-01-01T00:00:00.", kRfc, Kind::kFraction, ""},
           {"2024-01-01T00:00:00", kRfc, Kind::kZone, ""},
           {"2024-01-01T00:00:00+0100", kRfc, Kind::kZone, ""},
           {"2024-01-01T00:00:00Z ", kRfc, Kind::kZone, ""},
           {"2024-01-01T00:00:00+1x:00", kRfc, Kind::kOffset, ""},
           {"2024-01-01T00:00:00-24:00", kRfc, Kind::kOffset, ""},
           {"2024-13-01T00:00:00", kNumeric, Kind::kForm, ""},
           {"2024-13-01T00:00:00+0000 ", kNumeric, Kind::kExtra, " "},
           {"2024-13-01T00:00:00+0000", kNumeric, Kind::kRange, "month"},
           {"2024-01-01T00:00:00+2500", kNumeric, Kind::kRange, "time zone offset hour"},
           {"2024-01-01T00:00:00+0061", kNumeric, Kind::kRange, "time zone offset minute"},
       }) {
    SCOPED_TRACE(c.text);
    auto time = ParseDateTime(c.text, c.form);
    ASSERT_FALSE(time);
    EXPECT_EQ(time.error().kind, c.kind);
    // For a range fault this names the part that is out of range; for kExtra it holds the leftover
    // text itself.
    EXPECT_EQ(time.error().field, c.field);
  }
}

TEST(DaysInMonthTest, LeapYears) {
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2023, 2), 28);
  // 1900 divides by 100 but not by 400, so it has no leap day; 2000 divides by 400 and has one.
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(2023, 4), 30);
  EXPECT_EQ(DaysInMonth(2023, 12), 31);
}

TEST_F(ZoneTest, FormatRfc3339InTheLocalZoneReadsBack) {
  const sys_seconds time{seconds(1714551330)};
  struct Case {
    const char* zone;
    const char* text;
  };
  // POSIX zone strings count westward, opposite to the printed offset: "<+02>-2" is two hours east
  // of UTC. The angle brackets allow signs and digits in the zone's name.
  for (const Case& c : {Case{"UTC", "2024-05-01T08:15:30Z"},
                        {"<+02>-2", "2024-05-01T10:15:30+02:00"},
                        {"<-0530>5:30", "2024-05-01T02:45:30-05:30"}}) {
    SCOPED_TRACE(c.zone);
    Use(c.zone);
    EXPECT_EQ(FormatRfc3339(time), c.text);
    // 999 milliseconds are cut off, not rounded up to the next second.
    EXPECT_EQ(
        FormatRfc3339(std::chrono::system_clock::time_point(time) + std::chrono::milliseconds(999)),
        c.text);
    // Reading the text back must give the same moment in each zone, which catches an offset
    // printed with the wrong sign.
    EXPECT_EQ(ParseDateTime(FormatRfc3339(time))->Moment(), time);
  }
  Use("UTC");
  // The year is padded to four digits, without which the parser would refuse the text.
  EXPECT_EQ(FormatRfc3339(sys_seconds(std::chrono::sys_days(std::chrono::year(812) / 3 / 4))),
            "0812-03-04T00:00:00Z");
}

TEST_F(ZoneTest, LocalStampsOfLogsAndFiles) {
  // 2024-05-01T08:15:30.123456Z.
  const sys_seconds time{seconds(1714551330)};
  // Used for the log header alone, the one stamp here that prints microseconds.
  const auto precise =
      std::chrono::system_clock::time_point(time) + std::chrono::microseconds(123456);
  struct Case {
    const char* zone;
    const char* logger;
    const char* file;
    const char* header;
    long long offset;
  };
  for (const Case& c :
       {Case{"UTC", "2024/05/01 08:15:30", "20240501-081530", "0501 08:15:30.123456", 0},
        {"<+02>-2", "2024/05/01 10:15:30", "20240501-101530", "0501 10:15:30.123456", 7200},
        {"<-0530>5:30", "2024/05/01 02:45:30", "20240501-024530", "0501 02:45:30.123456",
         -19800}}) {
    SCOPED_TRACE(c.zone);
    Use(c.zone);
    EXPECT_EQ(FormatLoggerStamp(time), c.logger);
    EXPECT_EQ(FormatFileStamp(time), c.file);
    EXPECT_EQ(FormatLogHeaderStamp(precise), c.header);
    DateTime local = LocalDateTime(time);
    // Positive means east, unlike in the TZ string: "<-0530>5:30" gives -(5 * 3600 + 30 * 60) =
    // -19800.
    EXPECT_EQ(local.offset.count(), c.offset);
    EXPECT_EQ(local.Moment(), time);
  }
  Use("UTC");
  // Before the epoch the microseconds count up from the second before.
  EXPECT_EQ(
      FormatLogHeaderStamp(std::chrono::system_clock::time_point(-std::chrono::milliseconds(750))),
      "1231 23:59:59.250000");
}

TEST(FormatWeekdayDateTest, FieldsAsWrittenAndTheZoneGiven) {
  auto time = ParseDateTime("2024-02-29T00:00:00+0000", TimeForm::kNumericOffset);
  ASSERT_TRUE(time);
  // The zone text is printed as passed and is not derived from the offset, so the caller must
  // supply one that fits the fields.
  EXPECT_EQ(FormatWeekdayDate(*time, "+0000"), "Thu, 29 Feb 2024 00:00:00 +0000");
  EXPECT_EQ(FormatWeekdayDate(*ParseDateTime("0999-12-31T23:59:59Z"), "UTC"),
            "Tue, 31 Dec 0999 23:59:59 UTC");
}

}  // namespace
}  // namespace vn

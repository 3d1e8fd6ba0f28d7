/*
 * Tests how schema dates are reformatted for display. The process is first put in a fixed time
 * zone, because the result depends on the local offset; then a table pairs received text with the
 * text shown. Input that is not exactly the expected form comes back unchanged, never as an error.
 */
#include "commands/schemas/schema_date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace vn::commands {
namespace {

TEST(SchemaDateTest, FormatDate) {
  // A zone with summer time, known without the system's zone files.
  ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  ::tzset();
  struct Case {
    std::string text, shown;
  };
  for (const Case& c : {
           // The zone's name appears only if the offset is the local one on that date. In May
           // +0200 gives CEST and in December +0100 gives CET, but +0100 in May stays numeric.
           // Offsets are accepted up to +2400.
           Case{"", ""},
           {"2023-05-04T10:15:30+0200", "Thu, 04 May 2023 10:15:30 CEST"},
           {"2023-12-31T23:59:59+0100", "Sun, 31 Dec 2023 23:59:59 CET"},
           {"2023-05-04T10:15:30+0100", "Thu, 04 May 2023 10:15:30 +0100"},
           {"2023-05-04T10:15:30-0000", "Thu, 04 May 2023 10:15:30 -0000"},
           {"2024-02-29T00:00:00+0000", "Thu, 29 Feb 2024 00:00:00 +0000"},
           {"1999-01-01T00:00:00+2400", "Fri, 01 Jan 1999 00:00:00 +2400"},
           // Other forms, and values out of range, are shown as received.
           {"2023-05-04T10:15:30+02:00", "2023-05-04T10:15:30+02:00"},
           {"2023-05-04T10:15:30Z", "2023-05-04T10:15:30Z"},
           {"2023-05-04T10:15:30.123+0000", "2023-05-04T10:15:30.123+0000"},
           {"2023-05-04T10:15:30+0000 ", "2023-05-04T10:15:30+0000 "},
           {"2023-02-29T10:15:30+0000", "2023-02-29T10:15:30+0000"},
           {"2023-13-01T10:15:30+0000", "2023-13-01T10:15:30+0000"},
           {"2023-05-04T24:00:00+0000", "2023-05-04T24:00:00+0000"},
           {"2023-05-04T10:60:00+0000", "2023-05-04T10:60:00+0000"},
           {"2023-05-04T10:15:60+0000", "2023-05-04T10:15:60+0000"},
           {"2023-05-04T10:15:30+2500", "2023-05-04T10:15:30+2500"},
           {"23-05-04T10:15:30+0000", "23-05-04T10:15:30+0000"},
           {"1683195330", "1683195330"},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatDate(c.text), c.shown);
  }
}

}  // namespace
}  // namespace vn::commands

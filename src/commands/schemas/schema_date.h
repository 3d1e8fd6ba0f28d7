#pragma once

#include <string>
#include <string_view>

namespace vn::commands {

/// A registry time stamp ("2023-05-04T10:15:30+0000") as it is shown: "Thu, 04 May 2023 10:15:30"
/// and the zone, the time kept in the offset it was sent with. The zone is the local zone's
/// abbreviation when its offset at that moment is the one sent, otherwise the offset ("+0000").
/// Empty text stays empty; text of another form is shown as received (the error is logged).
std::string formatDate(std::string_view text);

}  // namespace vn::commands

#pragma once

#include <cstddef>
#include <string>

namespace vn::sim {

/// A password of `length` letters and digits (none that are easily mistaken for another) drawn
/// from the system's random source.
std::string RandomSecret(std::size_t length);

}  // namespace vn::sim

/*
 * Draws the characters independently and uniformly, straight from std::random_device.
 */
#include "vn-sim/random_secret.h"

#include <random>

namespace vn::sim {

std::string RandomSecret(std::size_t length) {
  static constexpr char kAlphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::random_device device;
  // Both bounds are inclusive and sizeof counts the closing null, hence minus 2.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string secret;
  for (std::size_t i = 0; i < length; ++i) secret += kAlphabet[pick(device)];
  return secret;
}

}  // namespace vn::sim

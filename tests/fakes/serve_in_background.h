#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace vn::testing {

/// Runs the loop of `server` (already bound) on `thread` and returns once it serves, so that a
/// stop() right after takes effect. A loop that ends before serving is joined and reported as a
/// std::runtime_error naming `who`, never left running or joinable.
inline void ServeInBackground(httplib::Server& server, std::thread& thread,
                              const std::string& who) {
  auto ended = std::make_shared<std::atomic<bool>>(false);
  thread = std::thread([&server, ended] {
    server.listen_after_bind();
    *ended = true;
  });
  while (!server.is_running() && !*ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!server.is_running()) {
    thread.join();
    throw std::runtime_error(who + ": the server loop ended before it served");
  }
}

}  // namespace vn::testing

#pragma once

#include <chrono>
#include <string>

#include "core/env.h"
#include "core/result.h"

namespace vn::auth {

/// The program that opens addresses in the user's browser: $BROWSER when set, else "open" on
/// macOS and "xdg-open" elsewhere.
std::string BrowserProgram(const Environment& env = ProcessEnvironment());

/// Starts the browser program on `url` (no shell: the address is one argument). Fails when the
/// program cannot be started or ends unsuccessfully within `wait`; one still running then is
/// taken to have opened the page.
Status OpenBrowser(const std::string& url, const Environment& env = ProcessEnvironment(),
                   std::chrono::milliseconds wait = std::chrono::seconds(3));

}  // namespace vn::auth

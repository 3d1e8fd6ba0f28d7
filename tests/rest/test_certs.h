#pragma once

#include <string>

namespace vn::rest::testing {

/// A throw-away PKI made when the tests run (so no fixture can expire): a CA, a server
/// certificate for 127.0.0.1 and localhost, and a client certificate, all as PEM text.
struct TestCerts {
  std::string ca_cert;
  std::string server_cert;
  std::string server_key;
  std::string client_cert;
  std::string client_key;
};

/// Makes the certificates once per process.
const TestCerts& Certs();

}  // namespace vn::rest::testing

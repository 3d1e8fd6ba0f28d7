#pragma once

#include "commands/common/command_env.h"

namespace vn::commands {

/// `certificates`: downloads the instance's CA certificate or truststore into a file, in PEM,
/// DER, PKCS#12 or JKS form.
Status CertificatesCmd(CommandEnv& env);

}  // namespace vn::commands

#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need. Idempotent: installs
# only what is missing, and runs apt-get only then. Run as root (or with sudo available).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git ca-certificates
  libcurl4-openssl-dev nlohmann-json3-dev libyaml-cpp-dev libzip-dev libssl-dev zlib1g-dev
  libutf8proc-dev libgtest-dev libgmock-dev libcpp-httplib-dev libbenchmark-dev
  jq curl bsdextrautils hyperfine ccache
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Node.js and npm (for the OpenID provider in the login tests) may come from elsewhere than
# Debian; ask apt only when the commands are missing.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# kubectl is the host the plug-in runs under; the end-to-end tests need the real one.
if ! command -v kubectl >/dev/null 2>&1; then
  echo "kubectl not found: installing Debian's package if there is one" >&2
  $sudo apt-get install -y -qq kubernetes-client 2>/dev/null || true
fi

# The real OpenID provider used by the login tests.
if [[ -f tests/peers/oidc/package.json ]] && [[ ! -d tests/peers/oidc/node_modules ]]; then
  (cd tests/peers/oidc && npm ci --no-audit --no-fund --silent)
fi

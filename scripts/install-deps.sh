#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need. Idempotent: installs
# only what is missing, and runs apt-get only then. Run as root (or with sudo available).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git ca-certificates
  libcurl4-openssl-dev nlohmann-json3-dev libyaml-cpp-dev libzip-dev libzip4 libssl-dev zlib1g-dev
  libutf8proc-dev libgtest-dev libgmock-dev libcpp-httplib-dev libbenchmark-dev
  jq curl bsdextrautils hyperfine ccache
  # The memory bounds of the end-to-end tests are measured by GNU time under prlimit.
  time util-linux
  # The manual page is checked by laying it out with groff; man-db reads it as users do.
  groff-base man-db
  # The device-login test signs in through the provider's pages in a real browser, driven by
  # playwright-core (installed with the provider below; it downloads no browser of its own).
  chromium
  # The sanitizer build and the fuzz targets (scripts/sanitize.sh, scripts/fuzz.sh): Clang with
  # its sanitizer and libFuzzer runtime, and llvm-symbolizer for readable reports.
  clang-16 libclang-rt-16-dev llvm
  # The checks of .clang-tidy on changed files (scripts/tidy.sh).
  clang-tidy-16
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

# The real OpenID providers: the one of the login tests and the one beside the simulator
# (scripts/sim.sh), each on a Node.js it supports (the "engines" entry of its package.json);
# installed again whenever the lock file changed since the last install.
for peer in tests/peers/oidc tools/vn-sim/oidc; do
  [[ -f $peer/package.json ]] || continue
  need=$(sed -n 's/^ *"node": *">= *\([0-9][0-9]*\).*/\1/p' "$peer/package.json")
  have=$(node --version 2>/dev/null || true)
  major=${have#v}
  major=${major%%.*}
  if [[ -n $need ]] && ! [[ $major =~ ^[0-9]+$ && $major -ge $need ]]; then
    echo "Node.js ${have:-(no version)} at $(command -v node) is too old for the OpenID provider" \
      "in $peer, which needs Node.js $need or later. Install a newer Node.js (Debian" \
      "12's nodejs package is 18) and run this again." >&2
    exit 1
  fi
  if ! cmp -s "$peer/package-lock.json" "$peer/node_modules/.installed-lock.json"; then
    (cd "$peer" && npm ci --no-audit --no-fund --silent &&
      cp package-lock.json node_modules/.installed-lock.json)
  fi
done

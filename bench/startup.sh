#!/usr/bin/env bash
# Start-up time of commands that make no request: what shell completion and scripts that ask for
# help or the version pay on every call. Times side by side with hyperfine; with a second build
# directory the same commands of both binaries run in one comparison.
#
# Usage: bench/startup.sh [BUILD_DIR [BASELINE_BUILD_DIR]]   (default: build)
# Environment: VN_BENCH_RUNS (hyperfine runs, default 100).
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
baseline=${2:+$(cd "$2" && pwd)}
runs=${VN_BENCH_RUNS:-100}
command -v hyperfine >/dev/null || { echo "missing: hyperfine" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A home of its own, so the runs neither read nor change the user's configuration; the binary is
# reached through the name kubectl gives it.
mkdir -p "$work/bin" "$work/base"
ln -s "$build/kubectl-vn" "$work/bin/kubectl-vn"
[[ -n $baseline ]] && ln -s "$baseline/kubectl-vn" "$work/base/kubectl-vn"
export HOME=$work ORBCTL_HOME=$work

commands=()
for args in "--version" "help" "topic-create --help"; do
  commands+=("$work/bin/kubectl-vn $args")
  [[ -n $baseline ]] && commands+=("$work/base/kubectl-vn $args")
done
hyperfine -N --warmup 10 --runs "$runs" "${commands[@]}"

#!/usr/bin/env bash
# Lists many consumer groups (100,000 and 1,000,000; 1,000 a page, served on 127.0.0.1) with
# `kubectl-vn groups`, answering yes at every page, and compares it in the same run with curl
# fetching the same pages over one connection: medians side by side with hyperfine, peak memory
# with /usr/bin/time -v. Targets: within 1.5x of curl; peak RSS at most the base (13 MiB) plus
# the answer.
#
# Usage: bench/groups_listing.sh [BUILD_DIR [BASELINE_BUILD_DIR]]
# (BUILD_DIR holds kubectl-vn and bench/, default build; a baseline build's kubectl-vn runs
# beside it in the same comparison)
# Environment: VN_BENCH_GROUPS (group counts, default "100000 1000000"), VN_BENCH_PER_PAGE
# (default 1000), VN_BENCH_RUNS (hyperfine runs, default 10).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=$(cd "${1:-build}" && pwd)
baseline=${2:+$(cd "$2" && pwd)}
counts=${VN_BENCH_GROUPS:-100000 1000000}
per_page=${VN_BENCH_PER_PAGE:-1000}
runs=${VN_BENCH_RUNS:-10}
need_tools hyperfine cc curl python3 /usr/bin/time "$build/kubectl-vn" "$build/bench/vn_bench_groups_server"

work=$(mktemp -d)
server=
cleanup() {
  [[ -n $server ]] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for count in $counts; do
  [[ -n $server ]] && kill "$server" 2>/dev/null || true
  rm -f "$work/port"
  start_server "$build/bench/vn_bench_groups_server" "$count" "$per_page"
  api="http://127.0.0.1:$port"
  make_plugin_home "$api"
  pages=$(((count + per_page - 1) / per_page))
  : >"$work/curl.conf"
  for ((page = 1; page <= pages; page++)); do
    printf 'url = "%s/admin/consumergroups?page=%d"\n' "$api" "$page" >>"$work/curl.conf"
  done
  for ((page = 1; page <= pages; page++)); do echo y; done >"$work/answers"
  curl -s -K "$work/curl.conf" >"$work/pages.json"
  answer_bytes=$(stat -c %s "$work/pages.json")

  plugin="env HOME=$home ORBCTL_HOME=$home NIMBRA_COLOR=false $work/bin/kubectl-vn groups <$work/answers"
  # Every group is shown.
  shown=$(eval "$plugin" | grep -c 'payments.consumer-group-')
  ((shown == count)) || { echo "unexpected output: $shown groups (want $count)" >&2; exit 1; }
  compare_listing "groups, $count entries in $pages pages" "$answer_bytes" \
    "curl -s=curl -s -K '$work/curl.conf'" "kubectl-vn groups=$plugin"
done

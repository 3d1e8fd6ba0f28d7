#!/usr/bin/env bash
# Lists a registry of many schemas (100,000 and 1,000,000, served 500 a page on 127.0.0.1, all
# pages over one connection) with `kubectl-vn schemas` and compares it in the same run with
# curl fetching the same pages over one connection, and (at the first count) with what a user
# would do otherwise, curl into jq: medians side by side with hyperfine, peak memory with
# /usr/bin/time -v. Targets: within 1.5x of curl; peak RSS at most the base (13 MiB) plus the
# answers.
#
# Usage: bench/schemas_listing.sh [BUILD_DIR [BASELINE_BUILD_DIR]]
# (BUILD_DIR holds kubectl-vn and bench/, default build; a baseline build's kubectl-vn runs
# beside it in the same comparison)
# Environment: VN_BENCH_SCHEMAS (schema counts, default "100000 1000000"), VN_BENCH_RUNS
# (hyperfine runs, default 10).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=$(cd "${1:-build}" && pwd)
baseline=${2:+$(cd "$2" && pwd)}
counts=${VN_BENCH_SCHEMAS:-100000 1000000}
runs=${VN_BENCH_RUNS:-10}
need_tools hyperfine cc jq curl /usr/bin/time "$build/kubectl-vn" "$build/bench/vn_bench_registry_server"

work=$(mktemp -d)
server=
cleanup() {
  [[ -n $server ]] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

first=1
for count in $counts; do
  [[ -n $server ]] && kill "$server" 2>/dev/null || true
  rm -f "$work/port"
  start_server "$build/bench/vn_bench_registry_server" "$count"
  registry="http://127.0.0.1:$port"
  make_plugin_home "$registry" "$registry"

  # The same pages the plug-in asks for, fetched by one curl over one connection.
  urls=("$registry/groups/default/artifacts?limit=500")
  for ((offset = 500; offset < count; offset += 500)); do
    urls+=("$registry/groups/default/artifacts?limit=500&offset=$offset")
  done
  printf 'url = "%s"\n' "${urls[@]}" >"$work/curl.conf"
  curl -s -K "$work/curl.conf" >"$work/pages.json"
  answer_bytes=$(stat -c %s "$work/pages.json")
  filter='.artifacts[] | [.id, .state, .name, .modifiedOn] | @tsv'

  plugin="env HOME=$home ORBCTL_HOME=$home NIMBRA_COLOR=false TZ=UTC0 $work/bin/kubectl-vn schemas"
  # Every schema is shown: the table has a header and an "OK" line more.
  shown=$(eval "$plugin" | grep -c '^com.example.events.schema-')
  ((shown == count)) || { echo "unexpected output: $shown schemas (want $count)" >&2; exit 1; }

  commands=("curl -s=curl -s -K '$work/curl.conf'" "kubectl-vn schemas=$plugin")
  ((first)) && commands+=("curl | jq=curl -s -K '$work/curl.conf' | jq -r '$filter'")
  compare_listing "schemas, $count entries in ${#urls[@]} pages" "$answer_bytes" "${commands[@]}"
  first=0
done

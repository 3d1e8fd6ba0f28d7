#!/usr/bin/env bash
# Lists a registry of many schemas (default 20,000, served 500 a page on 127.0.0.1) with
# `kubectl-vn schemas` and compares it, in the same run, with what a user would do otherwise:
# curl fetching the same pages into jq. Times side by side with hyperfine, peak memory with
# /usr/bin/time -v.
#
# Usage: bench/schemas_listing.sh [BUILD_DIR]   (BUILD_DIR holds kubectl-vn and bench/; default build)
# Environment: VN_BENCH_SCHEMAS (schema count), VN_BENCH_RUNS (hyperfine runs, default 10).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=$(cd "${1:-build}" && pwd)
count=${VN_BENCH_SCHEMAS:-20000}
runs=${VN_BENCH_RUNS:-10}
need_tools hyperfine jq curl /usr/bin/time "$build/kubectl-vn" "$build/bench/vn_bench_registry_server"

work=$(mktemp -d)
server=
cleanup() {
  [[ -n $server ]] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_server "$build/bench/vn_bench_registry_server" "$count"
registry="http://127.0.0.1:$port"
make_plugin_home "$registry" "$registry"

# The same pages the plug-in asks for, fetched by one curl over one connection.
urls=("$registry/groups/default/artifacts?limit=500")
for ((offset = 500; offset < count; offset += 500)); do
  urls+=("$registry/groups/default/artifacts?limit=500&offset=$offset")
done
printf 'url = "%s"\n' "${urls[@]}" >"$work/curl.conf"
filter='.artifacts[] | [.id, .state, .name, .modifiedOn] | @tsv'

plugin="env HOME=$home ORBCTL_HOME=$home NIMBRA_COLOR=false TZ=UTC0 $work/bin/kubectl-vn schemas"
pipeline="curl -s -K '$work/curl.conf' | jq -r '$filter'"
# Both must show every schema: the table has a header and an "OK" line more.
check_lines "$plugin" $((count + 2)) "$pipeline" "$count"

echo "registry: $count schemas in ${#urls[@]} pages of 500"
hyperfine --warmup 2 --runs "$runs" --export-markdown "$work/times.md" \
  -n "kubectl-vn schemas" "$plugin" -n "curl | jq" "$pipeline"

plugin_kb=$(peak_kb env HOME="$home" ORBCTL_HOME="$home" NIMBRA_COLOR=false TZ=UTC0 \
  "$work/bin/kubectl-vn" schemas)
curl -s -K "$work/curl.conf" >"$work/pages.json"
curl_kb=$(peak_kb curl -s -K "$work/curl.conf")
jq_kb=$(peak_kb jq -r "$filter" "$work/pages.json")

echo
cat "$work/times.md"
echo
echo "peak RSS (KiB): kubectl-vn $plugin_kb; pipeline: curl $curl_kb, jq $jq_kb (sum $((curl_kb + jq_kb)))"

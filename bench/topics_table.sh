#!/usr/bin/env bash
# Renders the `topics` table from one page of many topics (one answer without a Link header,
# served on 127.0.0.1) at 100,000 and 1,000,000 topics, and compares it in the same run with
# fetching the same answer with `curl -s` and with `topics --json`: medians side by side with
# hyperfine, peak memory with /usr/bin/time -v. At the first count also what a user would do
# otherwise, curl | jq | column.
# Targets: the table and --json within 1.5x of curl -s; the table's peak RSS at most the base
# (13 MiB) plus the answer, --json's flat (the base).
#
# Usage: bench/topics_table.sh [BUILD_DIR [BASELINE_BUILD_DIR]]
# (BUILD_DIR holds kubectl-vn and bench/, default build; a baseline build's kubectl-vn runs
# beside it in the same comparison)
# Environment: VN_BENCH_TOPICS (topic counts, default "100000 1000000"), VN_BENCH_RUNS
# (hyperfine runs, default 10).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=$(cd "${1:-build}" && pwd)
baseline=${2:+$(cd "$2" && pwd)}
counts=${VN_BENCH_TOPICS:-100000 1000000}
runs=${VN_BENCH_RUNS:-10}
need_tools hyperfine cc jq column curl python3 /usr/bin/time "$build/kubectl-vn" \
  "$build/bench/vn_bench_file_server"

work=$(mktemp -d)
server=
cleanup() {
  [[ -n $server ]] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

first=1
for count in $counts; do
  # One page of topics, as the admin API writes it.
  python3 - "$count" >"$work/topics.json" <<'PY'
import json, sys
states = ["Ready", "Ready", "Ready", "Updating", "NotReady", "Paused", "Pending", "Deleting"]
out = sys.stdout
out.write("[")
for i in range(int(sys.argv[1])):
    if i:
        out.write(",")
    json.dump({"name": f"orders.events.region-{i:06d}", "partition_count": 1 + i % 24,
               "replication_factor": 3,
               "status": {"state": states[i % len(states)],
                          "message": "" if i % 3 else "Reconciled by the operator"}},
              out, separators=(",", ":"))
out.write("]")
PY
  answer_bytes=$(stat -c %s "$work/topics.json")
  [[ -n $server ]] && kill "$server" 2>/dev/null || true
  rm -f "$work/port"
  start_server "$build/bench/vn_bench_file_server" "$work/topics.json"
  url="http://127.0.0.1:$port/ui/topics?mode=cli&page=1"
  make_plugin_home "http://127.0.0.1:$port"

  plugin="env HOME=$home ORBCTL_HOME=$home NIMBRA_COLOR=false $work/bin/kubectl-vn topics"
  fetch="curl -s '$url'"
  # Both must show every topic: the table has a header and an "OK" line more.
  check_lines "$plugin" $((count + 2)) "$plugin --json | jq -c '.[]'" "$count"

  commands=("curl -s=$fetch" "kubectl-vn topics=$plugin" "kubectl-vn topics --json=$plugin --json")
  if ((first)); then
    commands+=("curl | jq | column=curl -s '$url' | jq -r '.[] | [.name, .partition_count, .replication_factor, .status.state] | @tsv' | column -t")
  fi
  compare_listing "topics, $count entries" "$answer_bytes" "${commands[@]}"
  first=0
done

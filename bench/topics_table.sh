#!/usr/bin/env bash
# Renders the `topics` table from one page of many topics (default 100,000; one answer without a
# Link header, served on 127.0.0.1) and compares it, in the same run, with fetching the same
# answer with `curl -s`, with `topics --json`, and with what a user would do otherwise:
# curl | jq | column. Times side by side with hyperfine, peak memory with /usr/bin/time -v.
# Targets: the table within 3x of curl -s, `topics --json` within 1.1x, the table's peak memory
# under twice the answer.
#
# Usage: bench/topics_table.sh [BUILD_DIR]   (BUILD_DIR holds kubectl-vn and bench/; default build)
# Environment: VN_BENCH_TOPICS (topic count), VN_BENCH_RUNS (hyperfine runs, default 10).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=$(cd "${1:-build}" && pwd)
count=${VN_BENCH_TOPICS:-100000}
runs=${VN_BENCH_RUNS:-10}
need_tools hyperfine jq column curl python3 /usr/bin/time "$build/kubectl-vn" \
  "$build/bench/vn_bench_file_server"

work=$(mktemp -d)
server=
cleanup() {
  [[ -n $server ]] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# One page of topics, as the admin API writes it.
python3 - "$count" >"$work/topics.json" <<'PY'
import json, sys
states = ["Ready", "Ready", "Ready", "Updating", "NotReady", "Paused", "Pending", "Deleting"]
topics = [{"name": f"orders.events.region-{i:06d}", "partition_count": 1 + i % 24,
           "replication_factor": 3,
           "status": {"state": states[i % len(states)],
                      "message": "" if i % 3 else "Reconciled by the operator"}}
          for i in range(int(sys.argv[1]))]
json.dump(topics, sys.stdout, separators=(",", ":"))
PY
answer_bytes=$(stat -c %s "$work/topics.json")

start_server "$build/bench/vn_bench_file_server" "$work/topics.json"
url="http://127.0.0.1:$port/ui/topics?mode=cli&page=1"
make_plugin_home "http://127.0.0.1:$port"

plugin="env HOME=$home ORBCTL_HOME=$home NIMBRA_COLOR=false $work/bin/kubectl-vn topics"
plugin_json="$plugin --json"
fetch="curl -s '$url'"
pipeline="curl -s '$url' | jq -r '.[] | [.name, .partition_count, .replication_factor, .status.state] | @tsv' | column -t"

# Both must show every topic: the table has a header and an "OK" line more.
check_lines "$plugin" $((count + 2)) "$pipeline" "$count"

echo "answer: $count topics, $answer_bytes bytes"
hyperfine --warmup 2 --runs "$runs" --export-markdown "$work/times.md" \
  --export-json "$work/times.json" -n "curl -s" "$fetch" -n "kubectl-vn topics" "$plugin" \
  -n "kubectl-vn topics --json" "$plugin_json" -n "curl | jq | column" "$pipeline"

plugin_kb=$(peak_kb env HOME="$home" ORBCTL_HOME="$home" NIMBRA_COLOR=false \
  "$work/bin/kubectl-vn" topics)
curl -s "$url" >"$work/body.json"
curl_kb=$(peak_kb curl -s -o /dev/null "$url")
jq -r '.[] | [.name, .partition_count, .replication_factor, .status.state] | @tsv' \
  "$work/body.json" >"$work/rows.tsv"
jq_kb=$(peak_kb jq -r '.[] | [.name, .partition_count, .replication_factor, .status.state] | @tsv' \
  "$work/body.json")
column_kb=$(peak_kb column -t "$work/rows.tsv")

echo
cat "$work/times.md"
echo
echo "peak RSS (KiB): kubectl-vn $plugin_kb; pipeline: curl $curl_kb, jq $jq_kb, column $column_kb" \
  "(sum $((curl_kb + jq_kb + column_kb)))"
awk -v rss="$plugin_kb" -v size="$answer_bytes" \
  'BEGIN { printf "kubectl-vn peak RSS / answer size: %.2f (target: under 2)\n", rss * 1024 / size }'
python3 - "$work/times.json" <<'PY'
import json, sys
mean = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
curl = mean["curl -s"]
print(f"table / curl -s: {mean['kubectl-vn topics'] / curl:.2f} (target: at most 3)")
print(f"topics --json / curl -s: {mean['kubectl-vn topics --json'] / curl:.2f} (target: at most 1.1)")
PY

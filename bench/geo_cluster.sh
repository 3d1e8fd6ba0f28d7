#!/usr/bin/env bash
# Shows one geo-replication destination cluster whose geo-replicators replicate many topics
# (100,000 and 1,000,000 in all, in 10 geo-replicators; one answer served on 127.0.0.1) with
# `kubectl-vn geo-cluster` and `--json`, and compares it in the same run with fetching the same
# answer with `curl -s`: medians side by side (hyperfine and interleaved), peak memory with
# /usr/bin/time -v. The destination list (geo-clusters) names a handful of clusters and is not
# measured. Targets: within 1.5x of curl; the tables' peak RSS at most the base (13 MiB) plus the
# answer, --json's flat (the base).
#
# Usage: bench/geo_cluster.sh [BUILD_DIR [BASELINE_BUILD_DIR]]
# (BUILD_DIR holds kubectl-vn and bench/, default build; a baseline build's kubectl-vn runs
# beside it in the same comparison)
# Environment: VN_BENCH_GEO_TOPICS (topic counts, default "100000 1000000"), VN_BENCH_RUNS
# (hyperfine runs and interleaved rounds, default 10).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=$(cd "${1:-build}" && pwd)
baseline=${2:+$(cd "$2" && pwd)}
counts=${VN_BENCH_GEO_TOPICS:-100000 1000000}
runs=${VN_BENCH_RUNS:-10}
need_tools hyperfine cc curl python3 /usr/bin/time "$build/kubectl-vn" \
  "$build/bench/vn_bench_file_server"

work=$(mktemp -d)
server=
cleanup() {
  [[ -n $server ]] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for count in $counts; do
  # One destination cluster, as the admin API writes it.
  python3 - "$count" >"$work/cluster.json" <<'PY'
import json, sys
count, replicators = int(sys.argv[1]), 10
json.dump({"name": "backup", "id": "backup-cluster", "api_address": "https://backup.example:9443",
           "georeplicators": [
               {"name": f"replicator-{r}.MirrorSourceConnector", "status": "RUNNING",
                "origin_bootstrap_servers": "origin-kafka-bootstrap:9092",
                "topics": [{"origin_topic_name": f"orders.events.region-{i:07d}",
                            "destination_topic_name": f"origin.orders.events.region-{i:07d}"}
                           for i in range(r, count, replicators)]}
               for r in range(replicators)]},
          sys.stdout, separators=(",", ":"))
PY
  answer_bytes=$(stat -c %s "$work/cluster.json")
  [[ -n $server ]] && kill "$server" 2>/dev/null || true
  rm -f "$work/port"
  start_server "$build/bench/vn_bench_file_server" "$work/cluster.json"
  url="http://127.0.0.1:$port/georeplication/destinationclusters/backup-cluster"
  make_plugin_home "http://127.0.0.1:$port"
  sed -i 's/^{/{"operator-based":true,/' "$home/plugins/varnis/config.json"

  plugin="env HOME=$home ORBCTL_HOME=$home NIMBRA_COLOR=false $work/bin/kubectl-vn geo-cluster --destination backup-cluster"
  # Every replicated topic is shown.
  shown=$(eval "$plugin" | grep -c ' origin.orders.events.region-')
  ((shown == count)) || { echo "unexpected output: $shown topics (want $count)" >&2; exit 1; }

  compare_listing "geo-cluster, $count topics" "$answer_bytes" "curl -s=curl -s '$url'" \
    "kubectl-vn geo-cluster=$plugin" "kubectl-vn geo-cluster --json=$plugin --json"
done

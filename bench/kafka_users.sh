#!/usr/bin/env bash
# Lists many Kafka users (100,000 and 1,000,000; one answer served on 127.0.0.1), each with its
# ACLs and, in a second answer, with only the three members the table shows, with
# `kubectl-vn kafka-users`, and compares it in the same run with fetching the same answer with
# `curl -s`: medians side by side with hyperfine, peak memory with /usr/bin/time -v.
# Targets: within 1.5x of curl; peak RSS at most the base (13 MiB) plus the answer.
#
# Usage: bench/kafka_users.sh [BUILD_DIR [BASELINE_BUILD_DIR]]
# (BUILD_DIR holds kubectl-vn and bench/, default build; a baseline build's kubectl-vn runs
# beside it in the same comparison)
# Environment: VN_BENCH_USERS (user counts, default "100000 1000000"), VN_BENCH_RUNS (hyperfine
# runs, default 10).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=$(cd "${1:-build}" && pwd)
baseline=${2:+$(cd "$2" && pwd)}
counts=${VN_BENCH_USERS:-100000 1000000}
runs=${VN_BENCH_RUNS:-10}
need_tools hyperfine cc curl python3 /usr/bin/time "$build/kubectl-vn" "$build/bench/vn_bench_file_server"

work=$(mktemp -d)
server=
cleanup() {
  [[ -n $server ]] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for count in $counts; do
  for form in acls members; do
    python3 - "$count" "$form" >"$work/users.json" <<'PY'
import json, sys
count, form = int(sys.argv[1]), sys.argv[2]
out = sys.stdout
out.write("[")
for i in range(count):
    if i:
        out.write(",")
    user = {"name": f"app-user-{i:07d}", "authentication": ["scram-sha-512", "tls"][i % 2],
            "authorization": "simple"}
    if form == "acls":
        user["acls"] = [{"host": "*", "operation": op,
                         "resource": {"name": f"orders.events.region-{i:07d}",
                                      "patternType": "literal", "type": "topic"}}
                        for op in ("Read", "Write", "Describe")]
    json.dump(user, out, separators=(",", ":"))
out.write("]")
PY
    answer_bytes=$(stat -c %s "$work/users.json")
    [[ -n $server ]] && kill "$server" 2>/dev/null || true
    rm -f "$work/port"
    start_server "$build/bench/vn_bench_file_server" "$work/users.json"
    api="http://127.0.0.1:$port"
    # The Kafka user commands refuse SCRAM users: an OIDC user whose token does not expire.
    home="$work/home"
    mkdir -p "$home/plugins/varnis"
    printf '{"auth-type":"device-oidc","access-token":"t","refresh-token":"r","expiry":"0001-01-01T00:00:00Z","endpoints":{"api-url":"%s"}}\n' \
      "$api" >"$home/plugins/varnis/config.json"
    link_plugins

    plugin="env HOME=$home ORBCTL_HOME=$home NIMBRA_COLOR=false $work/bin/kubectl-vn kafka-users"
    # Every user is shown: the table has a header and an "OK" line more.
    shown=$(eval "$plugin" | grep -c '^app-user-')
    ((shown == count)) || { echo "unexpected output: $shown users (want $count)" >&2; exit 1; }
    compare_listing "kafka-users ($form), $count entries" "$answer_bytes" \
      "curl -s=curl -s '$api/strimzi/kafkauser'" "kafka-users=$plugin"
  done
done

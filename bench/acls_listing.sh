#!/usr/bin/env bash
# Renders the `acls` table from one page of many ACL bindings (one answer without a Link header,
# served on 127.0.0.1) at 100,000 and 1,000,000 bindings, and compares it in the same run with
# fetching the same answer with `curl -s` and with `acls --json`: medians side by side (hyperfine
# and interleaved), peak memory with /usr/bin/time -v. The admin API chooses the page size of
# the table's pages, so one page may hold them all.
# Targets: the table and --json within 1.5x of curl -s; the table's peak RSS at most the base
# (13 MiB) plus the answer, --json's flat (the base).
#
# Usage: bench/acls_listing.sh [BUILD_DIR [BASELINE_BUILD_DIR]]
# (BUILD_DIR holds kubectl-vn and bench/, default build; a baseline build's kubectl-vn runs
# beside it in the same comparison)
# Environment: VN_BENCH_ACLS (binding counts, default "100000 1000000"), VN_BENCH_RUNS
# (hyperfine runs and interleaved rounds, default 10).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=$(cd "${1:-build}" && pwd)
baseline=${2:+$(cd "$2" && pwd)}
counts=${VN_BENCH_ACLS:-100000 1000000}
runs=${VN_BENCH_RUNS:-10}
need_tools hyperfine cc jq curl python3 /usr/bin/time "$build/kubectl-vn" \
  "$build/bench/vn_bench_file_server"

work=$(mktemp -d)
server=
cleanup() {
  [[ -n $server ]] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for count in $counts; do
  # One page of bindings, as the admin API writes it.
  python3 - "$count" >"$work/acls.json" <<'PY'
import json, sys
operations = ["Read", "Write", "Describe", "Create", "Alter", "All"]
out = sys.stdout
out.write("[")
for i in range(int(sys.argv[1])):
    if i:
        out.write(",")
    json.dump({"pattern": {"resource_type": ["topic", "group"][i % 2],
                           "name": f"orders.events.region-{i:07d}",
                           "pattern_type": ["literal", "prefixed"][i % 3 == 0]},
               "entry": {"principal": f"User:app-user-{i % 5000:04d}", "host": "*",
                         "operation": operations[i % len(operations)],
                         "permission_type": "allow" if i % 7 else "deny"}},
              out, separators=(",", ":"))
out.write("]")
PY
  answer_bytes=$(stat -c %s "$work/acls.json")
  [[ -n $server ]] && kill "$server" 2>/dev/null || true
  rm -f "$work/port"
  start_server "$build/bench/vn_bench_file_server" "$work/acls.json"
  url="http://127.0.0.1:$port/admin/acls?page=1"
  make_plugin_home "http://127.0.0.1:$port"
  # The ACL commands run on operator-based instances only.
  sed -i 's/^{/{"operator-based":true,/' "$home/plugins/varnis/config.json"

  plugin="env HOME=$home ORBCTL_HOME=$home NIMBRA_COLOR=false $work/bin/kubectl-vn acls"
  # Both must show every binding: the table has a header and an "OK" line more.
  check_lines "$plugin" $((count + 2)) "$plugin --json | jq -c '.[]'" "$count"

  compare_listing "acls, $count entries" "$answer_bytes" "curl -s=curl -s '$url'" \
    "kubectl-vn acls=$plugin" "kubectl-vn acls --json=$plugin --json"
done

#!/usr/bin/env bash
# A tour of kubectl-vn against the local admin API simulator, in one command:
#   bash scripts/demo.sh
# Installs what is missing, builds into build-demo/, installs the plug-in into .demo/ (first on
# PATH, so the real kubectl finds it), starts vn-sim on a free port, connects the plug-in with
# `init` in a throw-away home and runs a few commands. Safe to run again and again.
#
# Environment: VN_SIM_PORT (a port to try first; a taken one falls back to a free one),
# VN_DEMO_JOBS (parallel build jobs), VN_DEMO_SKIP_DEPS=1 (do not run install-deps.sh),
# VN_DEMO_BUILD_DIR (use this existing build tree instead of build-demo/, as the test does),
# VN_DEMO_PREFIX (install prefix instead of .demo/).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

step() { printf '\n\033[1m==> %s\033[0m\n' "$*"; }

if [[ ${VN_DEMO_SKIP_DEPS:-0} != 1 ]]; then
  step "Installing missing packages"
  # Some packages (npm for the login tests) are not needed here: go on and let the build tell.
  bash scripts/install-deps.sh || echo "install-deps.sh failed; building with what is installed." >&2
fi

build_dir=${VN_DEMO_BUILD_DIR:-build-demo}
prefix=${VN_DEMO_PREFIX:-$root/.demo}
step "Building kubectl-vn and vn-sim ($build_dir/)"
if [[ -z ${VN_DEMO_BUILD_DIR:-} ]]; then
  cmake -S . -B build-demo -G Ninja -DCMAKE_BUILD_TYPE=Release -DVN_BUILD_TESTS=OFF \
    -DVN_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build_dir" --target kubectl-vn vn-sim ${VN_DEMO_JOBS:+--parallel "$VN_DEMO_JOBS"}
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
export PATH="$prefix/bin:$PATH"

# Everything this run creates goes here and is removed on every way out, as is the simulator.
work=$(mktemp -d "${TMPDIR:-/tmp}/vn-demo-XXXXXX")
sim_pid=""
cleanup() {
  if [[ -n $sim_pid ]] && kill -0 "$sim_pid" 2>/dev/null; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The password reaches the simulator through its environment, not its command line.
password=$(LC_ALL=C tr -dc 'A-Za-z0-9' </dev/urandom | head -c 20 || true)

# Starts the simulator on port $1 (0: a free one); sets sim_pid and port, or fails.
start_sim() {
  local out="$work/sim.out"
  : >"$out"
  VN_SIM_PASSWORD=$password "$build_dir"/tools/vn-sim/vn-sim --port "$1" >"$out" 2>"$work/sim.log" &
  sim_pid=$!
  for _ in $(seq 100); do
    if grep -q 'listening on' "$out"; then
      port=$(sed -n 's|^vn-sim listening on http://127\.0\.0\.1:\([0-9]*\)$|\1|p' "$out")
      [[ -n $port ]] && return 0
    fi
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
  done
  wait "$sim_pid" 2>/dev/null || true
  sim_pid=""
  return 1
}

step "Starting the admin API simulator"
port=""
if ! start_sim "${VN_SIM_PORT:-0}"; then
  if [[ ${VN_SIM_PORT:-0} != 0 ]]; then
    echo "Port $VN_SIM_PORT is not usable ($(cat "$work/sim.log")); taking a free one."
    start_sim 0 || { cat "$work/sim.log" >&2; exit 1; }
  else
    cat "$work/sim.log" >&2
    exit 1
  fi
fi
api="http://127.0.0.1:$port"
echo "vn-sim (pid $sim_pid) serves the admin API on $api; its log: $work/sim.log"

# A fresh plug-in home, and no Kubernetes cluster to discover: init takes the manual road
# with every value given as a flag.
export ORBCTL_HOME="$work/home"
export KUBECONFIG="$work/no-kubeconfig"
mkdir -p "$ORBCTL_HOME"

# Runs one plug-in command with standard input from $stdin_text (empty: none); a command
# counts as failed on a non-zero status or a "FAILED" line (the plug-in reports its own
# failures and still ends with 0). Standard error goes through tee to be checked, standard
# output stays on the terminal.
failures=0
stdin_text=""
run() {
  local shown="kubectl vn $*"
  step "${shown//$password/********}"
  local status
  set +e
  { printf '%s' "$stdin_text" | kubectl vn "$@" 2>&1 1>&3 3>&- | tee "$work/stderr" >&2; } 3>&1
  status=${PIPESTATUS[1]}
  set -e
  if ((status != 0)) || grep -q '^FAILED' "$work/stderr"; then
    echo "(this step failed: exit status $status)"
    failures=$((failures + 1))
  fi
}

run init --auth-type scram-sha-512 --api-url "$api" --schema-reg-url "$api/registry" \
  --username demo --password "$password"
run cluster
# The seed holds more topics than one page: answer the next-page question with yes.
stdin_text=$'y\n' run topics
run topic-create demo.greetings --partitions 3 --replication-factor 3 \
  --config 'retention.ms=86400000;cleanup.policy=delete'
run topic demo.greetings
run topic-update demo.greetings --config min.insync.replicas=2
run topics --filter 'demo.*'
run groups
run group orders-processor
run group-reset analytics-etl --all-topics --mode earliest --dry-run
run acls --topic orders --match
# The simulator's schema registry: add a schema from a small Avro file, then list them all.
printf '%s\n' '{"type": "record", "name": "Greeting", "namespace": "demo",' \
  ' "fields": [{"name": "text", "type": "string"}]}' >"$work/greeting.avsc"
run schema-add "$work/greeting.avsc"
run schemas
run schemas-export --file "$work/backup/schemas.zip"
run connector-config-vexa-sink --topics orders --vexa-queue-manager QM1 \
  --vexa-connection-name-list 'mq1.example.com(1414),mq2.example.com(1414)' \
  --vexa-channel DEV.APP.SVRCONN --vexa-queue ORDERS.IN
run certificates --format pem --file "$work/certs/ca.pem"
# What TAB offers: kubectl's completion runs kubectl_complete-vn, installed beside the plug-in.
# kubectl runs it from 1.26 on (Debian 12's kubectl is 1.20): older ones skip the step.
step "kubectl __complete vn topic --name demo"
kubectl_minor=$(kubectl version --client -o json 2>/dev/null |
  sed -n 's/^ *"minor": *"\([0-9]*\).*/\1/p' | head -n 1)
if [[ ${kubectl_minor:-0} -lt 26 ]]; then
  echo "(skipped: kubectl 1.${kubectl_minor:-?} does not complete plug-in words; 1.26 and later do)"
else
  completion=$(kubectl __complete vn topic --name demo 2>/dev/null || true)
  printf '%s\n' "$completion"
  if ! grep -qx 'demo.greetings' <<<"$completion"; then
    echo "(this step failed: demo.greetings not offered)"
    failures=$((failures + 1))
  fi
fi
# Geo-replication: the simulator's own connection string registers it as a destination.
connection=$(kubectl vn geo-cluster-connect | sed -n 2p)
run geo-cluster-add --cluster-connect "$connection"
run geo-clusters

if ((failures > 0)); then
  step "Done, with $failures failed command(s)"
  exit 1
fi
step "Done"

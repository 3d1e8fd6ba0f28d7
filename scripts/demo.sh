#!/usr/bin/env bash
# A tour of every kubectl-vn command against the local service, in one command:
#   bash scripts/demo.sh
# Installs what is missing, builds into build-demo/, installs the plug-in into .demo/ (first on
# PATH, so the real kubectl finds it), starts the local service with scripts/sim.sh (vn-sim with
# its Kubernetes API, and the OpenID provider beside it), then runs every command of
# `kubectl vn help` family by family in a throw-away home: init finds the instance through the
# simulator's kubeconfig, a device login (through the BROWSER hook) opens the Kafka user
# commands. Each command is checked (exit status 0, no FAILED line unless the step shows a refusal
# on purpose, the output it must print); the screen shows a few in full and one line for each
# other, the whole transcript goes to the log file named at the start. Safe to run again and again:
# everything else it makes is removed on the way out.
#
# Environment: VN_SIM_PORT (a port to try first; a taken one falls back to a free one),
# VN_DEMO_JOBS (parallel build jobs), VN_DEMO_SKIP_DEPS=1 (do not run install-deps.sh),
# VN_DEMO_BUILD_DIR (use this existing build tree instead of build-demo/, as the test does),
# VN_DEMO_PREFIX (install prefix instead of .demo/), VN_DEMO_LOG (the transcript, default
# demo.log in the build tree).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bold() { printf '\033[1m%s\033[0m\n' "$*"; }
step() { printf '\n'; bold "==> $*"; }

if [[ ${VN_DEMO_SKIP_DEPS:-0} != 1 ]]; then
  step "Installing missing packages"
  bash scripts/install-deps.sh || echo "install-deps.sh failed; building with what is installed." >&2
fi

build_dir=${VN_DEMO_BUILD_DIR:-build-demo}
prefix=${VN_DEMO_PREFIX:-$root/.demo}
step "Building kubectl-vn and vn-sim ($build_dir/)"
# build ARGS...: `cmake --build ARGS`, its output in $build_dir/build.log; on a terminal one line
# shows how far it is. A failure shows the end of the log.
build() {
  local build_log=$build_dir/build.log status=0
  echo "  The compiler's output: $build_log"
  cmake --build "$@" ${VN_DEMO_JOBS:+--parallel "$VN_DEMO_JOBS"} 2>&1 | tee "$build_log" |
    if [[ -t 1 ]]; then
      awk '/^\[[0-9]+\/[0-9]+\]/ { printf "\r  %s", $1; fflush() } END { print "" }'
    else
      cat >/dev/null
    fi || status=$?
  if ((status != 0)); then
    tail -n 30 "$build_log" >&2
    echo "The build failed (exit status $status); its whole output: $build_log" >&2
    exit 1
  fi
}
if [[ -z ${VN_DEMO_BUILD_DIR:-} ]]; then
  cmake -S . -B build-demo -G Ninja -DCMAKE_BUILD_TYPE=Release -DVN_BUILD_TESTS=OFF \
    -DVN_BUILD_BENCH=OFF >/dev/null
  # Everything the install takes (the plug-in, its completer, the manual page) and the simulator.
  build build-demo
  cmake --install build-demo --prefix "$prefix" >/dev/null
else
  # An existing tree (the test's): its programs go on PATH as they are, under their own names.
  build "$build_dir" --target kubectl-vn vn-sim
  mkdir -p "$prefix/bin"
  for program in kubectl-vn kubectl_complete-vn; do
    ln -sfn "$(cd "$build_dir" && pwd)/$program" "$prefix/bin/$program"
  done
fi
export PATH="$prefix/bin:$PATH"
build_abs=$(cd "$build_dir" && pwd)
sim_binary=$build_abs/tools/vn-sim/vn-sim
log=${VN_DEMO_LOG:-$build_abs/demo.log}
: >"$log"
started=$SECONDS

# Everything this run creates goes here and is removed on every way out, as are the services.
work=$(mktemp -d "${TMPDIR:-/tmp}/vn-demo-XXXXXX")
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The password reaches the services through their environment, not their command line.
password=$(LC_ALL=C tr -dc 'A-Za-z0-9' </dev/urandom | head -c 20 || true)
export VN_SIM_PASSWORD=$password

# Starts `$@` in the background with its output in $work/$name.out; waits until that output
# matches the extended regex $ready. Sets $started_pid.
start_service() {
  local name=$1 ready=$2
  shift 2
  "$@" >"$work/$name.out" 2>>"$work/$name.log" &
  started_pid=$!
  pids+=("$started_pid")
  for _ in $(seq 150); do
    grep -Eq "$ready" "$work/$name.out" && return 0
    kill -0 "$started_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$work/$name.log" >&2
  return 1
}

step "Starting the local service: vn-sim, its Kubernetes API and the OpenID provider beside it"
sim_args=(--quiet --write-kubeconfig "$work/kubeconfig")
port=${VN_SIM_PORT:-0}
if ! start_service sim 'Kubernetes API on' env VN_SIM_BINARY="$sim_binary" \
  VN_SIM_OIDC_LOG="$work/oidc.log" bash scripts/sim.sh --port "$port" "${sim_args[@]}"; then
  [[ $port == 0 ]] && exit 1
  echo "Port $port is not usable; taking a free one."
  start_service sim 'Kubernetes API on' env VN_SIM_BINARY="$sim_binary" \
    VN_SIM_OIDC_LOG="$work/oidc.log" bash scripts/sim.sh --port 0 "${sim_args[@]}" || exit 1
fi
sed 's/^/  /' "$work/sim.out"
api=$(sed -n 's|^vn-sim listening on \(http://127\.0\.0\.1:[0-9]*\)$|\1|p' "$work/sim.out")
echo "  The whole transcript: $log"

export ORBCTL_HOME="$work/home"
export KUBECONFIG="$work/kubeconfig"
export BROWSER="$root/tools/vn-sim/oidc/sign-in.mjs"
mkdir -p "$ORBCTL_HOME"
cd "$work"

# tour EXPECT ARGS...: runs `kubectl vn ARGS` with standard input $input, into the transcript.
# It passes with exit status 0, no FAILED line (with refusal=1: a FAILED line, the refusal the
# step shows), and output matching the extended regex EXPECT. With show=1 the output is also
# on the screen; the others are summarised family by family.
failures=0
declare -A ran=()
input=""
show=0
refusal=0
family_name=""
family_done=()
tour() {
  local expect=$1
  shift
  local shown="kubectl vn $*"
  shown=${shown//$password/********}
  printf '\n==> %s\n' "$shown" >>"$log"
  local status=0
  printf '%s' "$input" | kubectl vn "$@" >"$work/out" 2>&1 || status=$?
  cat "$work/out" >>"$log"
  local why=""
  if ((status != 0)); then
    why="exit status $status"
  elif ((refusal == 0)) && grep -q '^FAILED' "$work/out"; then
    why="it FAILED"
  elif ((refusal == 1)) && ! grep -q '^FAILED' "$work/out"; then
    why="it was not refused"
  elif ! grep -Eq -- "$expect" "$work/out"; then
    why="its output does not show /$expect/"
  fi
  if ((show == 1)); then
    step "$shown"
    cat "$work/out"
  fi
  if [[ -n $why ]]; then
    printf '  \033[31mFAILED\033[0m %s (%s; see %s)\n' "$shown" "$why" "$log"
    failures=$((failures + 1))
    return 0
  fi
  ran[$1]=1
  if ((refusal == 1)); then
    family_done+=("$1 (refused, as it should be)")
  else
    family_done+=("$1")
  fi
}
# check WHAT REGEX FILE: a further check of what the step before left (a file, kubectl's view).
check() {
  if grep -Eq -- "$2" "$3"; then
    family_done+=("$1")
  else
    printf '  \033[31mFAILED\033[0m %s (no /%s/ in %s)\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}
# family NAME: ends the summary line of the family before and starts the next.
family() {
  if [[ -n $family_name && ${#family_done[@]} -gt 0 ]]; then
    local list
    list=$(printf '%s, ' "${family_done[@]}")
    printf '  %s: %s\n' "$family_name" "${list%, }" | fold -s -w 100 | sed '2,$s/^/      /'
  fi
  family_name=$1
  family_done=()
  printf '\n== %s\n' "$1" >>"$log"
}

bold "The tour: every command, family by family (ok unless marked FAILED)"
family "Connecting"
show=1 tour 'Namespace: +streaming' init --auth-type scram-sha-512 --username demo --password "$password"
kubectl get varnis -A >"$work/kubectl.out" 2>&1 || true
cat "$work/kubectl.out" >>"$log"
check "kubectl get varnis -A" '^streaming +dev-cluster ' "$work/kubectl.out"

family "Cluster"
tour 'Cluster ID' cluster
tour 'log\.retention\.ms' cluster-config
tour 'demo-kafka-0' broker 0
tour 'log\.' broker-config 1 --filter 'log.*'

family "Topics"
tour 'orders-enriched' topics --filter 'orders*'
tour 'Created topic demo.greetings' topic-create demo.greetings --partitions 3 \
  --replication-factor 3 --config 'retention.ms=86400000;cleanup.policy=delete'
# What TAB offers: kubectl's completion runs kubectl_complete-vn, installed beside the plug-in
# (kubectl 1.26 and later; older ones do not complete plug-in words).
kubectl_minor=$(kubectl version --client -o json 2>/dev/null |
  sed -n 's/^ *"minor": *"\([0-9]*\).*/\1/p' | head -n 1)
if [[ ${kubectl_minor:-0} -ge 26 ]]; then
  kubectl __complete vn topic --name demo >"$work/complete.out" 2>/dev/null || true
  cat "$work/complete.out" >>"$log"
  check "TAB completes demo.greetings" '^demo\.greetings$' "$work/complete.out"
fi
tour 'retention\.ms +86400000' topic demo.greetings
tour 'Updated configurations: \[min\.insync\.replicas\]' topic-update demo.greetings \
  --config min.insync.replicas=2
tour 'Updated partition count: 6' topic-partitions-set demo.greetings --partitions 6
tour 'has been submitted' topic-replicas-set demo.greetings --replicas 2
tour 'Deleted records on topic demo.greetings' topic-delete-records demo.greetings \
  --partition-offset '0:0' --force
tour 'demo.greetings deleted successfully' topic-delete demo.greetings --force

family "Groups"
tour 'orders-processor' groups
tour 'orders-processor +Stable' group orders-processor
tour 'PREVIEW ONLY' group-reset analytics-etl --all-topics --mode earliest --dry-run
tour 'audit-archiver' group-delete audit-archiver --force

family "ACLs"
tour 'User:orders-app' acls --topic orders --match

family "Schemas"
printf '%s\n' '{"type": "record", "name": "Greeting", "namespace": "demo",' \
  ' "fields": [{"name": "text", "type": "string"}]}' >greeting.avsc
printf '%s\n' '{"type": "record", "name": "Greeting", "namespace": "demo",' \
  ' "fields": [{"name": "text", "type": "string"},' \
  '  {"name": "language", "type": "string", "default": "en"}]}' >greeting-v2.avsc
printf '%s\n' '{"type": "record", "name": "Greeting", "namespace": "demo",' \
  ' "fields": [{"name": "language", "type": "string", "default": "en"}]}' >greeting-broken.avsc
printf '%s\n' '{"$schema": "http://json-schema.org/draft-07/schema#", "title": "Customer",' \
  ' "type": "object", "properties": {"id": {"type": "string"}, "email": {"type": "string"},' \
  '  "phone": {"type": "string"}}, "required": ["id"]}' >customer-v2.json
tour 'Added version 1\.0\.0 of schema Greeting' schema-add greeting.avsc
tour 'Greeting +enabled +1\.0\.0' schemas
tour 'compatible with the latest version of schema Greeting' schema-verify greeting-v2.avsc \
  --name Greeting
refusal=1 tour "Incompatible artifact: Greeting \[field 'text' was removed and has no default" \
  schema-verify greeting-broken.avsc --name Greeting
tour 'compatible with the latest version of schema customer' schema-verify customer-v2.json \
  --name customer
tour 'Added version 1\.1\.0 of schema Greeting' schema-add greeting-v2.avsc --name Greeting \
  --version 1.1.0
tour '1\.1\.0 +2 +Greeting' schema Greeting
tour 'Schema Greeting modified' schema-modify Greeting --version 1 --deprecate --comment 'use 1.1.0'
tour 'Schemas to export: 4' schemas-export --file backup/schemas.zip
tour 'Greeting and all versions removed' schema-remove Greeting --force
tour 'Schemas to import: 4' schemas-import backup/schemas.zip
kubectl vn schema Greeting >"$work/schema.out" 2>&1 || true
cat "$work/schema.out" >>"$log"
check "schema Greeting is back" '^1\.0\.0 +1 +Greeting +deprecated' "$work/schema.out"

family "Certificates"
tour 'Trustore password is' certificates
check "vn-cert.p12 written" 'vn-cert\.p12' "$work/out"
tour 'successfully written to .*certs/ca\.pem' certificates --format pem --file certs/ca.pem

family "Connectors"
tour 'sink\.yaml' connector-config-vexa-sink --topics orders --vexa-queue-manager QM1 \
  --vexa-connection-name-list 'mq1.example.com(1414),mq2.example.com(1414)' \
  --vexa-channel DEV.APP.SVRCONN --vexa-queue ORDERS.IN --format yaml --file connectors/sink
check "sink.yaml names the connector resource" '^apiVersion: varnis\.mavrel\.com/v1beta2$' \
  connectors/sink.yaml
tour 'source\.properties' connector-config-vexa-source --topic payments \
  --vexa-queue-manager QM1 --vexa-queue PAYMENTS.OUT \
  --vexa-connection-name-list 'mq1.example.com(1414)' --vexa-channel DEV.APP.SVRCONN \
  --file connectors/source

family "Geo-replication (the simulator is its own destination)"
tour 'cluster-connect' geo-cluster-connect
connection=$(sed -n 2p "$work/out")
destination="127.0.0.1-${api##*:}"
flow="georep-$destination"
tour "Added destination cluster ID $destination" geo-cluster-add --cluster-connect "$connection"
tour "^$destination" geo-clusters
tour "Details of destination cluster $destination" geo-cluster --destination "$destination"
tour "$flow +orders +origin\.orders" geo-replicator-create --destination "$destination" \
  --topics orders --from Latest
tour 'pause accepted' geo-replicator-pause --destination "$destination" --name "$flow"
tour 'resume accepted' geo-replicator-resume --destination "$destination" --name "$flow"
tour 'restart accepted' geo-replicator-restart --destination "$destination" --name "$flow"
tour 'topics successfully updated' geo-replicator-topics-add --destination "$destination" \
  --name "$flow" --topics payments
tour 'topics successfully updated' geo-replicator-topics-remove --destination "$destination" \
  --name "$flow" --topics payments
tour 'successfully deleted' geo-replicator-delete --destination "$destination" --name "$flow"
tour '^OK$' geo-cluster-remove --destination "$destination" --force

family "Kafka users (device login: the BROWSER hook signs in as the demo user)"
input=$'y\n' show=1 tour 'Login successful' init --auth-type device-oidc --api-url "$api" \
  --schema-reg-url "$api/registry"
tour 'demo +scram-sha-512' kafka-users
tour 'Created KafkaUser billing-app' kafka-user-create --name billing-app \
  --auth-type scram-sha-512 --consumer --topic orders --group billing
kubectl get kafkausers >"$work/kubectl.out" 2>&1 || true
cat "$work/kubectl.out" >>"$log"
check "kubectl get kafkausers" '^billing-app ' "$work/kubectl.out"
tour 'group +billing +literal' kafka-user billing-app
tour 'Added ACL to user billing-app' kafka-user-acl-add --name billing-app --topic invoices \
  --operation Write
tour 'Removed ACL from user billing-app' kafka-user-acl-remove --name billing-app \
  --topic invoices --operation Write
tour 'KafkaUser billing-app deleted' kafka-user-delete --name billing-app --force

# An instance from before version 10 hands out its certificate as a JKS truststore: a second
# simulator with --pre-operator, and a configuration as such an instance leaves (not
# operator-based).
family "Certificates of an instance from before version 10 (vn-sim --pre-operator)"
start_service old 'listening on' "$sim_binary" --port 0 --quiet --pre-operator
old_api=$(sed -n 's|^vn-sim listening on \(http://127\.0\.0\.1:[0-9]*\)$|\1|p' "$work/old.out")
old_home=$work/old-home
mkdir -p "$old_home"
ORBCTL_HOME=$old_home KUBECONFIG=$work/none kubectl vn init --auth-type scram-sha-512 \
  --api-url "$old_api" --schema-reg-url "$old_api/registry" --username demo \
  --password "$password" >>"$log" 2>&1
config=$old_home/plugins/varnis/config.json
jq '."operator-based" = false' "$config" >"$config.new" && chmod 600 "$config.new" &&
  mv "$config.new" "$config"
ORBCTL_HOME=$old_home tour 'vn-cert\.jks' certificates
family ""

# Every command of the command list must have run and passed.
mapfile -t commands < <(kubectl vn help | sed -n '/^COMMANDS:/,/^GLOBAL OPTIONS:/p' |
  sed -n 's/^  \([a-z][a-z0-9-]*\) .*/\1/p' | grep -vx help)
missing=()
for command in "${commands[@]}"; do
  [[ -n ${ran[$command]:-} ]] || missing+=("$command")
done
count=$((${#commands[@]} - ${#missing[@]}))
printf '\n'
((${#missing[@]} == 0)) || echo "Not run or failed: ${missing[*]}"
bold "tour: $count of ${#commands[@]} commands ran ($((SECONDS - started)) s; transcript: $log)"
echo "tour: $count of ${#commands[@]} commands ran" >>"$log"
if ((failures > 0 || ${#missing[@]} > 0)); then
  exit 1
fi

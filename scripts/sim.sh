#!/usr/bin/env bash
# Starts the local service: the OpenID provider (tools/vn-sim/oidc, the oidc-provider package) and
# vn-sim beside it, which names the provider for device login and accepts its access tokens.
#   VN_SIM_PASSWORD=secret bash scripts/sim.sh [vn-sim options, e.g. --port 9080 --write-kubeconfig FILE]
# The demo user (--user, default demo) signs in at the provider with the same password as with
# SCRAM. Ctrl-C (or SIGTERM to this script) stops both.
#
# Environment: VN_SIM_PASSWORD (required here: the provider needs it too), VN_SIM_BINARY (the
# vn-sim program, default build/tools/vn-sim/vn-sim), VN_OIDC_PORT (the provider's port, default
# a free one), VN_SIM_OIDC_LOG (the provider's messages, default: standard error).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sim=${VN_SIM_BINARY:-$root/build/tools/vn-sim/vn-sim}
provider_dir=$root/tools/vn-sim/oidc

if [[ -z ${VN_SIM_PASSWORD:-} ]]; then
  echo "sim.sh: set VN_SIM_PASSWORD (the demo user's password for SCRAM and for the provider)" >&2
  exit 2
fi
if [[ ! -x $sim ]]; then
  echo "sim.sh: $sim is not built: cmake -S . -B build -G Ninja && cmake --build build --target vn-sim" >&2
  exit 2
fi
if [[ ! -f $provider_dir/node_modules/oidc-provider/package.json ]]; then
  echo "sim.sh: the OpenID provider is not installed: run scripts/install-deps.sh" >&2
  exit 2
fi
# The user name is the simulator's --user, given here or left to its default.
user=demo
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case ${args[i]} in
    --user) user=${args[i + 1]:-demo} ;;
    --user=*) user=${args[i]#--user=} ;;
  esac
done

provider_pid=""
sim_pid=""
stop() {
  for pid in $sim_pid $provider_pid; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in $sim_pid $provider_pid; do
    wait "$pid" 2>/dev/null || true
  done
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

events=$(mktemp "${TMPDIR:-/tmp}/vn-sim-oidc-XXXXXX")
rm_events() { rm -f "$events"; }
VN_SIM_USER=$user node "$provider_dir/provider.mjs" >"$events" 2>>"${VN_SIM_OIDC_LOG:-/dev/stderr}" &
provider_pid=$!
issuer=""
for _ in $(seq 150); do
  issuer=$(sed -n 's/^{"issuer":"\(http[^"]*\)"}$/\1/p' "$events")
  [[ -n $issuer ]] && break
  kill -0 "$provider_pid" 2>/dev/null || break
  sleep 0.1
done
rm_events
if [[ -z $issuer ]]; then
  echo "sim.sh: the OpenID provider did not start" >&2
  exit 1
fi
echo "OpenID provider (pid $provider_pid) on $issuer: sign in as $user with the simulator's password"

"$sim" --oidc-issuer "$issuer" "$@" &
sim_pid=$!
# The simulator's end ends this script, and with it the provider.
status=0
wait "$sim_pid" || status=$?
sim_pid=""
exit "$status"

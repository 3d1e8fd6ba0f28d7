#!/usr/bin/env bash
# Lists, in the order they first run, the functions of kubectl-vn that the commands making no
# request run (version, help, metadata, completion), then those a listing runs (topics), for
# cmake/startup-functions.txt. The build
# places these functions side by side at the start of the code, so a start-up maps a few
# contiguous pages of the binary instead of pieces of most of it: the kernel maps the code
# around each page touched (64 KiB), so scattered functions cost megabytes of resident memory.
#
# Re-run after changes to what start-up runs (a function missing from the list still works, it
# only lies elsewhere), on the build types that are shipped (the tested RelWithDebInfo tree and
# a Release tree: inlining differs, and so do some names):
#   scripts/startup-order.sh build build-release > cmake/startup-functions.txt
# Needs valgrind (callgrind), and python3 for the listing.
set -euo pipefail

command -v valgrind >/dev/null || { echo "missing: valgrind" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The functions one build runs, each once, with the other names of its code (a constructor's C1
# and C2 forms share one body, in a section named after either).
functions_of() {  # BUILD_DIR
  local build binary n=0
  build=$(cd "$1" && pwd)
  binary=$build/kubectl-vn
  rm -rf "${work:?}/home" "${work:?}/bin" "${work:?}"/profile.*
  mkdir "$work/home" "$work/bin"
  for name in kubectl-vn kubectl_complete-vn orbctl-plugin-varnis; do
    ln -s "$binary" "$work/bin/$name"
  done
  export HOME=$work/home ORBCTL_HOME=$work/home LANG=C.UTF-8
  "$work/bin/kubectl-vn" --version >/dev/null  # the home is made once, outside the profile
  profile() {  # PROGRAM ARGS...
    n=$((n + 1))
    valgrind -q --tool=callgrind --callgrind-out-file="$work/profile.$n" --compress-strings=no \
      --compress-pos=no --demangle=no "$work/bin/$1" "${@:2}" >/dev/null 2>&1 || true
  }
  profile kubectl-vn --version
  profile kubectl-vn help
  profile orbctl-plugin-varnis SendMetadata
  profile kubectl-vn topics --f --autocomplete
  profile kubectl_complete-vn topic --n
  profile kubectl-vn topic-create --help
  # Then the path of a listing (configuration, request, answer, table), against an answer served
  # on 127.0.0.1: listed after the start-up functions, it keeps them together.
  if [[ -n $port ]]; then
    mkdir -p "$work/home/plugins/varnis"
    printf '{"auth-type":"scram-sha-512","authentication":"dXNlcjpwYXNz","endpoints":{"api-url":"%s"}}\n' \
      "http://127.0.0.1:$port" >"$work/home/plugins/varnis/config.json"
    profile kubectl-vn topics
    profile kubectl-vn topics --json
  fi

  nm --defined-only "$binary" | awk '$2 ~ /^[tTwW]$/ { print $1, $3 }' >"$work/symbols"
  for i in $(seq 1 "$n"); do
    # Callgrind marks recursive calls "name'2", and names the object "???" for code outside the
    # binary's .text section (where the functions listed last time lie): names are checked
    # against the binary's own instead. Each name goes out with the number of its profile.
    awk -v binary="$binary" -v profile="$i" '
      /^ob=/ { object = substr($0, 4); here = (object == binary || object == "???") }
      /^fn=/ && here { name = substr($0, 4); sub(/\047[0-9]+$/, "", name); print profile, name }' \
      "$work/profile.$i"
  done | awk 'FNR == NR { names[$1] = names[$1] " " $2; address[$2] = $1; next }
              ($2 in address) { n = split(names[address[$2]], all, " ");
                                for (j = 1; j <= n; j++) print $1, all[j] }' "$work/symbols" -
}

# A static answer for the listing: python3's file server ignores the query.
mkdir -p "$work/www/ui"
printf '[{"name":"t1","partition_count":1,"replication_factor":1,"status":{"state":"Ready","message":""}}]' \
  >"$work/www/ui/topics"
port=
if command -v python3 >/dev/null; then
  python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/www" >"$work/http.out" 2>&1 &
  server=$!
  trap 'kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
  for _ in $(seq 100); do
    port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$work/http.out")
    [[ -n $port ]] && break
    sleep 0.05
  done
fi

echo "# Functions start-up runs, placed together at the start of the code (scripts/startup-order.sh)."
# Profile by profile across the builds: what --version runs in either build first, then what help
# adds, and so on. (Build by build, the names only the second build has, its clones and inlining
# differing, landed after the listing's functions, and --version mapped all of the list.)
for build in "${@:-build}"; do functions_of "$build"; done | sort -s -n -k1,1 | cut -d' ' -f2- |
  awk '!seen[$0]++'

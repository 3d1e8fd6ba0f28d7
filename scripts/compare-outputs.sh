#!/usr/bin/env bash
# Compares, byte for byte, what two builds of the plug-in print where no request is made: the
# --help of every command, help in five host locales and the metadata record the hosts ask for
# at every start (through both of the names they call the program by). Standard output, standard
# error and the exit status of each run are compared; the first lines of each difference are
# shown.
#
# A script rather than a test: the other build is usually one of an older commit, which the
# test tree does not build.
#
# Usage: scripts/compare-outputs.sh OLD_BINARY NEW_BINARY   (e.g. /tmp/base/build/kubectl-vn
#        build/kubectl-vn). Exit status 0 when every output is the same, 1 otherwise.
set -euo pipefail

if (($# != 2)); then
  echo "usage: $0 OLD_BINARY NEW_BINARY" >&2
  exit 2
fi
for tool in python3 cmp diff; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A home for each build, as the hosts set it up: the program reached through the names they
# give it, the host's configuration in the home.
setup() {  # NAME BINARY
  mkdir -p "$work/$1/home/bin"
  install -m 755 "$2" "$work/$1/home/bin/kubectl-vn"
  ln -s kubectl-vn "$work/$1/home/bin/orbctl-plugin-varnis"
}
setup old "$1"
setup new "$2"

# Runs PROGRAM ARGS... of one build with the given host locale ("" for none); the output goes to
# OUT.{out,err,status}.
run() {  # BUILD LOCALE OUT PROGRAM ARGS...
  local build=$1 locale=$2 out=$3 program=$4
  shift 4
  local home=$work/$build/home
  if [[ -n $locale ]]; then
    printf '{\n  "Locale": "%s"\n}\n' "$locale" >"$home/config.json"
  else
    rm -f "$home/config.json"
  fi
  local status=0
  (cd "$home" && env -i HOME="$home" ORBCTL_HOME="$home" PATH="$home/bin:/usr/bin:/bin" LANG=C \
    "$home/bin/$program" "$@" >"$out.out" 2>"$out.err" </dev/null) || status=$?
  echo "$status" >"$out.status"
}

# The command names, from the metadata record of each build (both must name the same ones).
names() {  # BUILD
  run "$1" "" "$work/$1/names" kubectl-vn SendMetadata
  python3 -c 'import json, sys
for c in json.load(open(sys.argv[1]))["Commands"]: print(c["Name"])' "$work/$1/names.out"
}
mapfile -t old_names < <(names old)
mapfile -t new_names < <(names new)
if [[ "${old_names[*]}" != "${new_names[*]}" ]]; then
  echo "the builds name different commands:" >&2
  diff <(printf '%s\n' "${old_names[@]}") <(printf '%s\n' "${new_names[@]}") >&2 || true
  exit 1
fi

cases=() # LABEL|LOCALE|PROGRAM|ARGS (ARGS split at spaces)
for name in "${new_names[@]}"; do cases+=("$name --help||kubectl-vn|$name --help"); done
cases+=("help||kubectl-vn|help")
for locale in en_US de_DE ja_JP zh_Hant pt_BR; do cases+=("help ($locale)|$locale|kubectl-vn|help"); done
cases+=("SendMetadata||kubectl-vn|SendMetadata")
cases+=("SendMetadata (de_DE)|de_DE|kubectl-vn|SendMetadata")
cases+=("SendMetadata (other host)||orbctl-plugin-varnis|SendMetadata")

differ=0
for i in "${!cases[@]}"; do
  IFS='|' read -r label locale program args <<<"${cases[$i]}"
  # shellcheck disable=SC2086
  run old "$locale" "$work/old/$i" "$program" $args
  # shellcheck disable=SC2086
  run new "$locale" "$work/new/$i" "$program" $args
  for part in status out err; do
    if ! cmp -s "$work/old/$i.$part" "$work/new/$i.$part"; then
      ((++differ))
      echo "DIFFERS: $label ($part)"
      diff "$work/old/$i.$part" "$work/new/$i.$part" | head -20 || true
    fi
  done
done

bytes=$(cat "$work"/new/[0-9]*.out "$work"/new/[0-9]*.err | wc -c)
echo "${#cases[@]} runs (${#new_names[@]} commands' --help, help without a host locale and in 5, SendMetadata 3 ways)," \
  "$bytes bytes of output: $differ differences"
((differ == 0))

#!/usr/bin/env bash
# Exports a large schema archive (default 200 MB) from a registry stand-in on 127.0.0.1 with
# `kubectl-vn schemas-export` and imports it back with `kubectl-vn schemas-import`, beside what a
# user would do otherwise on the same server: `curl -o FILE` and `curl --data-binary @FILE`.
# Times side by side with hyperfine, peak memory with /usr/bin/time -v.
#
# Usage: bench/schemas_archive.sh [BUILD_DIR]   (BUILD_DIR holds kubectl-vn and bench/; default build)
# Environment: VN_BENCH_ARCHIVE_MB (archive size, default 200), VN_BENCH_RUNS (hyperfine runs,
# default 5).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

build=$(cd "${1:-build}" && pwd)
size_mb=${VN_BENCH_ARCHIVE_MB:-200}
runs=${VN_BENCH_RUNS:-5}
need_tools hyperfine curl zip cmp /usr/bin/time "$build/kubectl-vn" \
  "$build/bench/vn_bench_archive_server"

work=$(mktemp -d)
server=
cleanup() {
  [[ -n $server ]] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# An archive as the registry exports it: one schema's metadata and a large stored entry.
mkdir -p "$work/tree/default/big"
echo '{}' >"$work/tree/default/big/1.ArtifactVersion.json"
head -c "${size_mb}M" /dev/urandom >"$work/tree/default/big/1.Content.json"
(cd "$work/tree" && zip -q -0 -r "$work/archive.zip" default)
rm -rf "$work/tree"

start_server "$build/bench/vn_bench_archive_server" "$work/archive.zip"
registry="http://127.0.0.1:$port"
make_plugin_home "$registry" "$registry"
plugin="env HOME=$home ORBCTL_HOME=$home NIMBRA_COLOR=false $work/bin/kubectl-vn"

# Both ways must move the whole archive.
$plugin schemas-export --force -f "$work/out.zip" >/dev/null
cmp "$work/archive.zip" "$work/out.zip"
[[ $($plugin schemas-import "$work/archive.zip") == $'Schemas to import: 1\nOK' ]]

echo "archive: $(stat -c %s "$work/archive.zip") bytes"
hyperfine --warmup 1 --runs "$runs" --export-markdown "$work/export.md" \
  -n "kubectl-vn schemas-export" "$plugin schemas-export --force -f $work/out.zip" \
  -n "curl -o FILE" "curl -s -o $work/curl.zip $registry/apis/registry/v3/admin/export"
hyperfine --warmup 1 --runs "$runs" --export-markdown "$work/import.md" \
  -n "kubectl-vn schemas-import" "$plugin schemas-import $work/archive.zip" \
  -n "curl --data-binary @FILE" \
  "curl -s -o /dev/null -H 'Content-Type: application/zip' --data-binary @$work/archive.zip $registry/apis/registry/v3/admin/import"

export_kb=$(peak_kb env HOME="$home" ORBCTL_HOME="$home" "$work/bin/kubectl-vn" schemas-export \
  --force -f "$work/out.zip")
curl_get_kb=$(peak_kb curl -s -o "$work/curl.zip" "$registry/apis/registry/v3/admin/export")
import_kb=$(peak_kb env HOME="$home" ORBCTL_HOME="$home" "$work/bin/kubectl-vn" schemas-import \
  "$work/archive.zip")
curl_post_kb=$(peak_kb curl -s -o /dev/null -H 'Content-Type: application/zip' \
  --data-binary "@$work/archive.zip" "$registry/apis/registry/v3/admin/import")

echo
cat "$work/export.md"
echo
cat "$work/import.md"
echo
echo "peak RSS (KiB): export: kubectl-vn $export_kb, curl -o $curl_get_kb;" \
  "import: kubectl-vn $import_kb, curl --data-binary $curl_post_kb"

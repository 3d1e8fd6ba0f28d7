#!/usr/bin/env bash
# clang-tidy with the checks of .clang-tidy over the C++ files of src/ that a change touches:
# those that differ from BASE (VN_TIDY_BASE, else where this branch left main, else the
# previous commit), uncommitted ones included; a changed header brings its .cpp. Needs the
# build's compile_commands.json (CMAKE_EXPORT_COMPILE_COMMANDS).
# Usage: scripts/tidy.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tidy=$(command -v clang-tidy-16 || true)
[[ -n $tidy ]] || { echo "tidy: clang-tidy-16 is missing (scripts/install-deps.sh)" >&2; exit 1; }
[[ -f $build/compile_commands.json ]] || { echo "tidy: no $build/compile_commands.json" >&2; exit 1; }

base=${VN_TIDY_BASE:-}
if [[ -z $base ]]; then
  if git rev-parse -q --verify main >/dev/null && ! git merge-base --is-ancestor HEAD main; then
    base=$(git merge-base main HEAD)
  elif git rev-parse -q --verify HEAD~1 >/dev/null; then
    base=HEAD~1
  else
    echo "tidy: no earlier commit to compare with; nothing checked"
    exit 0
  fi
fi

mapfile -t files < <(
  { git diff --name-only --diff-filter=d "$base" -- 'src/*.cpp' 'src/*.h'
    git ls-files --others --exclude-standard -- 'src/*.cpp' 'src/*.h'; } |
    sed 's/\.h$/.cpp/' | sort -u | while read -r f; do [[ -f $f ]] && echo "$f"; done)
((${#files[@]} > 0)) || { echo "tidy: no C++ file of src/ changed since $base"; exit 0; }

# Clang 16 reads C++23 as c++2b, and announces its concepts as older than they are, which
# hides libstdc++'s std::expected.
args=(--quiet -p "$build" --extra-arg=-std=c++2b --extra-arg=-U__cpp_concepts
      --extra-arg=-D__cpp_concepts=202002L)
echo "tidy: ${#files[@]} files changed since $(git rev-parse --short "$base")"
# Clang's count of the warnings it hid ("N warnings generated.") says nothing here.
printf '%s\0' "${files[@]}" | xargs -0 -n 4 -P "$(nproc)" "$tidy" "${args[@]}" \
  2> >(grep -v ' generated\.$' >&2)

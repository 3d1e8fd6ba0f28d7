#!/usr/bin/env bash
# Builds a Release tree (or uses the one VN_PACKAGE_BUILD_DIR names) and writes the three ways
# to install kubectl-vn into dist/:
#   kubectl-vn_<version>_amd64.deb             Debian package (apt-get install ./dist/...)
#   kubectl-vn-<version>-linux-amd64.tar.gz    both executables, the manual page and the licence
#   vn.yaml                                    krew manifest for that archive
set -euo pipefail
cd "$(dirname "$0")/.."
[[ ${VN_SKIP_DEPS:-} == 1 ]] || bash scripts/install-deps.sh

dist=${VN_DIST_DIR:-dist}
# VN_PACKAGE_BUILD_DIR names a tree already configured (CI packages the tree its tests ran on,
# rather than building everything a second time); without it, a Release tree of its own.
build=${VN_PACKAGE_BUILD_DIR:-build-release}
if [[ -z ${VN_PACKAGE_BUILD_DIR:-} || ! -f $build/CMakeCache.txt ]]; then
  # Not -DVN_WERROR: at -O3 GCC 12 warns of overlaps in std::string code that cannot happen
  # (-Wrestrict); the tested build (scripts/test.sh) keeps warnings as errors.
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVN_BUILD_TESTS=OFF \
    -DVN_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target kubectl-vn man_page
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n $version ]] || { echo "package: no project version in $build/CMakeCache.txt" >&2; exit 1; }
mkdir -p "$dist"
dist=$(cd "$dist" && pwd)

# The Debian package.
(cd "$build" && cpack -G DEB -B "$dist/.cpack" >/dev/null)
deb=kubectl-vn_${version}_amd64.deb
mv "$dist/.cpack/$deb" "$dist/$deb"
rm -rf "$dist/.cpack"

# The archive: regular files only, owned by nobody in particular, in a fixed order.
archive=kubectl-vn-${version}-linux-amd64.tar.gz
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
install -m 0755 -s "$build/kubectl-vn" "$stage/kubectl-vn"
install -m 0755 scripts/package/kubectl_complete-vn "$stage/kubectl_complete-vn"
install -m 0644 LICENSE "$stage/LICENSE"
install -m 0644 "$build/man/kubectl-vn.1" "$stage/kubectl-vn.1"
tar -C "$stage" --owner=0 --group=0 --numeric-owner --sort=name -cf - \
  kubectl-vn kubectl-vn.1 kubectl_complete-vn LICENSE | gzip -n -9 >"$dist/$archive"

# The krew manifest for that archive.
sha=$(sha256sum "$dist/$archive" | cut -d' ' -f1)
sed -e "s/@VERSION@/$version/g" -e "s/@ARCHIVE@/$archive/g" -e "s/@SHA256@/$sha/g" \
  scripts/package/vn.yaml.in >"$dist/vn.yaml"

echo "package: $dist/$deb"
echo "package: $dist/$archive"
echo "package: $dist/vn.yaml"

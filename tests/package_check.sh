#!/bin/bash
# The Debian package as Debian's own tools judge it. Builds brenta as it is
# shipped (Release, no sanitizers, its own build folder, kept for the next
# run), makes the package with cpack -G DEB and fails on:
#   - any lintian error or warning;
#   - a desktop entry desktop-file-validate rejects, or AppStream metainfo
#     appstreamcli rejects (the file alone, and the installed tree: the
#     metainfo's launchable must be the package's desktop entry);
#   - a program in usr/bin without its manual page, or a page man cannot
#     render without warnings;
#   - a package version that is not the changelog's latest nor the
#     metainfo's latest release;
#   - a package description that is only its summary, or carries markup.
# Skips (exit 77) when lintian, appstreamcli or desktop-file-validate is
# not installed.
#
# package_check.sh SOURCE_DIR WORK_DIR [CMAKE_ARGUMENTS...]
set -u

src=$1
work=$2
shift 2

for tool in lintian appstreamcli desktop-file-validate dpkg-deb man; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/deps.sh installs it)"
    exit 77
  fi
done

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

build=$work/build
root=$work/root
mkdir -p "$work"
started=$SECONDS
if ! cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBRENTA_SANITIZE=OFF -DBRENTA_TESTS=OFF "$@" \
    >"$work/cmake.log" 2>&1; then
  cat "$work/cmake.log"
  echo "FAIL: cmake"
  exit 1
fi
# On every core, but behind the tests that run beside this one.
if ! nice -n 10 cmake --build "$build" -j"$(nproc)" >"$work/build.log" 2>&1; then
  tail -n 50 "$work/build.log"
  echo "FAIL: build"
  exit 1
fi
rm -f "$build"/*.deb
if ! (cd "$build" && cpack -G DEB) >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
debs=("$build"/*.deb)
deb=${debs[0]}
echo "built $(basename "$deb") in $((SECONDS - started)) s"

# lintian: every tag of level error or warning fails.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
status=$?
cat "$work/lintian.log"
[ $status -eq 0 ] || fail "lintian reports errors or warnings (exit $status)"
grep -q '^[EW]: ' "$work/lintian.log" && fail "lintian tags of level error or warning"

rm -rf "$root"
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }

# Desktop entry and metainfo.
desktops=("$root"/usr/share/applications/*.desktop)
metainfos=("$root"/usr/share/metainfo/*.metainfo.xml)
[ -f "${desktops[0]}" ] || fail "no desktop entry in usr/share/applications"
[ -f "${metainfos[0]}" ] || fail "no metainfo in usr/share/metainfo"
for f in "${desktops[@]}"; do
  [ -f "$f" ] && { desktop-file-validate "$f" || fail "desktop-file-validate rejects $(basename "$f")"; }
done
for f in "${metainfos[@]}"; do
  [ -f "$f" ] && { appstreamcli validate --no-net "$f" || fail "appstreamcli rejects $(basename "$f")"; }
done
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli rejects the installed tree"

# A manual page for every program, which man renders without a warning.
for program in "$root"/usr/bin/*; do
  name=$(basename "$program")
  page=$root/usr/share/man/man1/$name.1.gz
  if [ ! -f "$page" ]; then
    fail "no manual page for $name"
    continue
  fi
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns on $name.1: $warnings"
done

# The control file's description is plain text: no markup entity leaked in.
description=$(dpkg-deb -f "$deb" Description)
echo "$description" | grep -q '&[a-z]*;' && fail "an entity in the package description"
[ "$(echo "$description" | wc -l)" -gt 3 ] || fail "no extended description"

# One version everywhere: the package's, the changelog's, the metainfo's.
version=$(dpkg-deb -f "$deb" Version)
changelog=$(zcat "$root/usr/share/doc/brenta/changelog.gz" | sed -n '1s/^brenta (\([^)]*\)).*/\1/p')
[ "$changelog" = "$version" ] || fail "the changelog's latest version is '$changelog', the package's '$version'"
release=$(grep -o '<release [^>]*version="[^"]*"' "${metainfos[0]}" | head -n 1 | sed 's/.*version="\([^"]*\)"/\1/')
[ "$release" = "$version" ] || fail "the metainfo's latest release is '$release', the package's '$version'"

echo "whole check: $((SECONDS - started)) s"
if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "package accepted"

#!/bin/bash
# Compiles through ccache, except precompiled headers: a header compiled in another checkout
# carries that checkout's paths and breaks the include guards of this one, so each checkout
# compiles its own.
#
# Beside each precompiled header goes <header>.gch.sum, which ccache hashes in its place
# (pch_external_checksum): a digest of the compiler, the header's preprocessed text and its flags, with the
# checkout's and the build folder's paths mapped out. Files that read the header then hit what
# another clone of the same commit stored, although the .gch itself differs by the paths inside it.
is_header=0
for arg in "$@"; do
  [ "$arg" = "c++-header" ] && is_header=1
done
[ "$is_header" = 1 ] || exec "$CORVANTA_CCACHE" "$@"

out=""
prev=""
kept=()
skip=0
for arg in "${@:2}"; do
  [ "$prev" = "-o" ] && out="$arg"
  prev="$arg"
  if [ "$skip" = 1 ]; then
    skip=0
    continue
  fi
  case "$arg" in
    -o | -MF | -MT | -MQ) skip=1 ;;
    -MD | -MMD) ;;
    *) kept+=("$arg") ;;
  esac
done
[ -n "$out" ] || exec "$@"
sum="$out.sum"
# A checksum left from an earlier header must never stand for one that failed to compile.
rm -f "$sum"

compiler="$1"
build_dir=$(pwd -P)
source_dir=${CCACHE_BASEDIR:-$build_dir}
map() {
  # The build folder first: it usually lies inside the checkout.
  sed -e "s|$build_dir|<build>|g" -e "s|$source_dir|<source>|g"
}
digest() (
  set -o pipefail
  {
    "$compiler" -dumpfullversion -dumpmachine
    printf '%s\n' "${kept[@]}" | map
    "$compiler" "${kept[@]}" -E -o - | map
  } | sha256sum
)

# The checksum is of the sources as they were before the compile, and stands only if they are the
# same once it ends: a header saved while the compiler read it would leave a checksum of the new text
# over a .gch of the old, and ccache would share objects built against the stale header.
for _ in 1 2 3; do
  before=$(digest 2>/dev/null) || before=""
  "$@" || exit $?
  # Without a checksum ccache hashes the header itself: slower and clone-local, never wrong.
  [ -n "$before" ] || exit 0
  after=$(digest 2>/dev/null) || exit 0
  if [ "$before" = "$after" ]; then
    printf '%s\n' "$before" >"$sum.tmp.$$" && mv -f "$sum.tmp.$$" "$sum"
    exit 0
  fi
  # Changed while it compiled: compile the new text.
done
rm -f "$out"
echo "error: the sources of $out kept changing while it compiled; build again" >&2
exit 1

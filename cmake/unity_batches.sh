#!/usr/bin/env bash
# Batches for CorvantaUnity.cmake. Files of one batch share one translation unit, so two of them must
# not both define a helper of one name in one namespace where either keeps it to itself (an unnamed
# namespace or static), nor a type of one name: with the same signature the batch would not compile,
# with another a call could quietly take the neighbour's overload.
#   unity_batches.sh plan SIZE FILE...   (from the checkout, FILEs sorted) prints "BATCH FILE" per
#                                         file, BATCH named after the batch's first file
#
# A batch holds neighbours in the sorted order. It ends before a file whose name hashes to a
# multiple of 2 x SIZE, before one that clashes with it, and at SIZE files. A file added or removed
# so changes only the batches between the two such names around it (two or three on average):
# every other batch keeps its name and its files, and its object stays in the cache.
#   unity_batches.sh check SOURCE_DIR UNITY_DIR   fails when a batch written earlier holds a clash
#                                         (a helper added since the last configure): re-run cmake
set -euo pipefail

# "FILE KEY LOCAL TYPE" per namespace-scope definition.
definitions() {
  ctags -f - --fields=+sKf --c++-kinds=fvcsugtA "$@" |
    awk -F'\t' '$1 !~ /^(TEST|TEST_F|TEST_P|TYPED_TEST|INSTANTIATE_TEST_SUITE_P|__anon.*)$/ {
        scope = "::"; local = 0; kind = ""
        for (i = 4; i <= NF; i++) {
          if ($i ~ /^(namespace|class|struct|function|union|enum):/) scope = $i
          else if ($i == "file:") local = 1
          else if (i == 4) kind = $i
        }
        if (scope != "::" && scope !~ /^namespace:/) next
        if (scope ~ /__anon/) local = 1
        gsub(/__anon[0-9a-f]+/, "__anon", scope)
        type = (kind == "function" || kind == "variable") ? 0 : 1
        print $2, scope "::" $1, local, type
      }'
}

case "$1" in
plan)
  size=$2
  shift 2
  definitions "$@" | awk -v size="$size" -v order="$*" '
    function name_hash(text,   h, i) {
      h = 0
      for (i = 1; i <= length(text); i++) h = (h * 31 + code[substr(text, i, 1)]) % 1000003
      return h
    }
    BEGIN { for (i = 1; i < 128; i++) code[sprintf("%c", i)] = i }
    { keys[$1] = keys[$1] " " $2; flag[$1, $2] = ($3 || $4) }
    END {
      n = split(order, files, " ")
      count = 0
      for (f = 1; f <= n; f++) {
        file = files[f]
        base = file
        sub(/^.*\//, "", base)
        m = split(keys[file], mine, " ")
        fresh = count == 0 || count >= size || name_hash(base) % (2 * size) == 0
        for (k = 1; k <= m && !fresh; k++)
          if (mine[k] in held && (held[mine[k]] || flag[file, mine[k]])) fresh = 1
        if (fresh) {
          delete held
          count = 0
          batch = file
          sub(/\.[^.]*$/, "", batch)
          gsub(/[^A-Za-z0-9_]/, "_", batch)
        }
        count++
        for (k = 1; k <= m; k++) held[mine[k]] = held[mine[k]] || flag[file, mine[k]]
        print batch, file
      }
    }'
  ;;
check)
  source_dir=$2
  unity_dir=$3
  status=0
  while IFS= read -r batch; do
    mapfile -t files < <(sed -n 's/^#include "\(.*\)"$/\1/p' "$batch")
    clashes=$(cd "$source_dir" && definitions "${files[@]}" | awk '
      ($2 in first) && first[$2] != $1 && (local[$2] || $3 || $4) { print "  " $2 ": " first[$2] " and " $1 }
      !($2 in first) { first[$2] = $1; local[$2] = $3 || $4 }' | sort -u)
    if [ -n "$clashes" ]; then
      echo "$batch: defined in more than one of its files (re-run cmake to batch them apart, or rename one):"
      echo "$clashes"
      status=1
    fi
  done < <(find "$unity_dir" -name 'batch_*.cpp' | sort)
  exit "$status"
  ;;
esac

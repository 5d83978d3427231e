#!/usr/bin/env bash
# Batches for CorvantaUnity.cmake. Files of one batch share one translation unit, so two of them must
# not both define a helper of one name in one namespace where either keeps it to itself (an unnamed
# namespace or static), nor a type of one name: with the same signature the batch would not compile,
# with another a call could quietly take the neighbour's overload.
#   unity_batches.sh plan SIZE FILE...   (from the checkout) prints "BATCH FILE" per file: in order,
#                                         each file in the first batch with room and no clash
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
    { keys[$1] = keys[$1] " " $2; flag[$1, $2] = ($3 || $4) }
    END {
      n = split(order, files, " ")
      batches = 0
      for (f = 1; f <= n; f++) {
        file = files[f]
        m = split(keys[file], mine, " ")
        for (b = 0; b < batches; b++) {
          if (count[b] >= size) continue
          ok = 1
          for (k = 1; k <= m && ok; k++)
            if ((b, mine[k]) in held && (held[b, mine[k]] || flag[file, mine[k]])) ok = 0
          if (ok) break
        }
        if (b == batches) batches++
        count[b]++
        for (k = 1; k <= m; k++) held[b, mine[k]] = held[b, mine[k]] || flag[file, mine[k]]
        print b, file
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

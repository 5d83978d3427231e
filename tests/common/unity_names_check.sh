#!/usr/bin/env bash
# Fails when two files of one test batch (cmake/CorvantaUnity.cmake) define a function or variable of
# the same name in the same namespace. In one translation unit such helpers clash: with the same
# signature the batch fails to compile, with another one a call may quietly take the neighbour's
# overload. Rename one of them, or list the file in tests/common/unity_skip.txt.
#   unity_names_check.sh SOURCE_DIR UNITY_DIR
set -euo pipefail
source_dir=$1
unity_dir=$2
status=0
while IFS= read -r batch; do
  files=$(sed -n 's/^#include "\(.*\)"$/\1/p' "$batch")
  # name, scope (anonymous namespaces made alike), file; namespace-scope functions and variables only.
  clashes=$(cd "$source_dir" && ctags -f - --fields=+sK --c++-kinds=fv $files |
    awk -F'\t' '$1 !~ /^(TEST|TEST_F|TEST_P|TYPED_TEST|INSTANTIATE_TEST_SUITE_P|__anon.*)$/ {
        scope = "::"
        for (i = 4; i <= NF; i++) if ($i ~ /^(namespace|class|struct|function|union|enum):/) scope = $i
        if (scope != "::" && scope !~ /^namespace:/) next
        gsub(/__anon[0-9a-f]+/, "__anon", scope)
        key = scope " " $1
        if (key in first && first[key] != $2) print "  " $1 " (" scope "): " first[key] " and " $2
        else if (!(key in first)) first[key] = $2
      }' | sort -u)
  if [ -n "$clashes" ]; then
    echo "$(basename "$(dirname "$batch")")/$(basename "$batch"): names defined in more than one file"
    echo "$clashes"
    status=1
  fi
done < <(find "$unity_dir" -name 'batch_*.cpp' | sort)
exit "$status"

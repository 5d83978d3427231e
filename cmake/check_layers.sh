#!/usr/bin/env bash
# Lower libraries include only downward: each folder below lists the top-level folders its files
# may include from (our own headers, by their path under src/ or the checkout). An include of
# anything else, the app, the toolkit or the editor's timeline above all, fails with the file and line.
#   check_layers.sh SOURCE_DIR
set -euo pipefail
root=${1:?source dir}

# folder            may include from
table='
src/core            core
src/text_format     core text_format
src/platform        core platform
src/gpu             core gpu
src/telemetry       core telemetry
src/timeline        core timeline
kelvo               core gpu kelvo
panoweld            core gpu panoweld platform
src/compositor      core gpu kelvo platform project telemetry text_format compositor
'

# Our own top-level folders; an include under any other name is a library's.
ours=$(cd "$root" && { find src -mindepth 1 -maxdepth 1 -type d -printf '%f\n'; echo kelvo; echo panoweld; } | paste -sd' ')

status=0
while read -r folder allowed; do
  [[ -z "$folder" ]] && continue
  grep -rnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$root/$folder" \
      --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.c' --include='*.inc' |
    awk -v root="$root/" -v folder="$folder" -v ours="$ours" -v allowed="$allowed" '
      BEGIN { n = split(ours, o, " "); for (i = 1; i <= n; i++) own[o[i]] = 1
              n = split(allowed, a, " "); for (i = 1; i <= n; i++) ok[a[i]] = 1 }
      {
        split($0, part, ":"); file = part[1]; line = part[2]
        path = $0; sub(/^[^"]*"/, "", path); sub(/".*$/, "", path)
        top = path; sub(/\/.*$/, "", top)
        if (path !~ /\// || !(top in own) || (top in ok)) next
        sub("^" root, "", file)
        printf "%s:%s: includes %s, above %s\n", file, line, path, folder
        bad = 1
      }
      END { exit bad }' >&2 || status=1
done <<<"$table"
exit $status

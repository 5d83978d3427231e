#!/usr/bin/env bash
# Lower libraries include only downward: each folder below lists the top-level folders its files
# may include from (our own headers, by their path under src/ or the checkout). An include of
# anything else, the app, the toolkit or the editor's timeline above all, fails with the file and line;
# so does an include between the app's views and its handlers.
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
src/project         core platform telemetry timeline compositor strava project
src/maps            core http platform project compositor maps
src/video           core gpu gpu_diagnostics panoweld telemetry timeline video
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

# Folders side by side that never include each other: the views send messages the handlers take,
# and what both read (the state, the shared questions about it) lives in a header neither owns.
# folder            never includes from
apart='
src/app/views       app/handlers
src/app/handlers    app/views
'
while read -r folder forbidden; do
  [[ -z "$folder" ]] && continue
  if grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$forbidden/" "$root/$folder" \
      --include='*.h' --include='*.cpp' --include='*.inc' |
      sed "s|^$root/||; s|\$| (from $folder)|" >&2; then
    status=1
  fi
done <<<"$apart"
exit $status

#!/usr/bin/env bash
# scripts/sealed_home.py passes a command that leaves HOME alone and fails one that reads the known
# preferences, lists a folder, writes a file or makes a folder there.
#   sealed_home_test.sh SOURCE_DIR
set -u
sealed="$1/scripts/sealed_home.py"
fail=0
python3 "$sealed" -- true >/dev/null 2>&1 || { echo "a command that touches nothing failed"; fail=1; }
for touch in 'cat "$XDG_CONFIG_HOME/corvanta/preferences.json"' 'ls "$XDG_DATA_HOME"' \
             'echo x > "$XDG_STATE_HOME/corvanta/new"' 'mkdir "$HOME/.config/corvanta/more"'; do
  if python3 "$sealed" -- sh -c "$touch" >/dev/null 2>&1; then
    echo "not caught: $touch"
    fail=1
  fi
done
exit "$fail"

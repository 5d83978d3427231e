#!/usr/bin/env bash
# scripts/sealed_home.py passes a command that leaves HOME alone, also while another program walks
# the sealed folder, and fails one that reads the known preferences or a file the editor would
# scan for, writes a file, makes a folder or changes what is there.
#   sealed_home_test.sh SOURCE_DIR
set -u
sealed="$1/scripts/sealed_home.py"
fail=0
python3 "$sealed" -- true >/dev/null 2>&1 || { echo "a command that touches nothing failed"; fail=1; }

# Another program lists every folder of the sealed home while the command waits: the command
# writes the root it was given outside it, and waits until the walk is over.
outside=$(mktemp -d)
trap 'rm -rf "$outside"' EXIT
python3 "$sealed" -- sh -c 'echo "$HOME" > "$0/root.tmp" && mv "$0/root.tmp" "$0/root"
  i=0; while [ ! -e "$0/walked" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i + 1)); done' "$outside" \
  >"$outside/log" 2>&1 &
checked=$!
for _ in $(seq 600); do [ -e "$outside/root" ] && break; sleep 0.05; done
if [ -e "$outside/root" ]; then
  root=$(cat "$outside/root")
  find "$root/.." >/dev/null
  ls -laR "$root" >/dev/null
  python3 -c 'import os, sys; [None for _ in os.walk(sys.argv[1])]' "$root"
else
  echo "the command never said where its home is"
  fail=1
fi
touch "$outside/walked"
if ! wait "$checked"; then
  echo "another program walking the sealed home failed the check:"
  cat "$outside/log"
  fail=1
fi

for touch in 'cat "$XDG_CONFIG_HOME/corvanta/preferences.json"' \
             'python3 -c "import os; os.close(os.open(os.environ[\"XDG_CONFIG_HOME\"] + \"/corvanta/preferences.json\", os.O_RDONLY))"' \
             'cat "$HOME"/Documents/Corvanta/Presets/*.cvlayout' \
             'echo x > "$XDG_STATE_HOME/corvanta/new"' 'mkdir "$HOME/.config/corvanta/more"' \
             'touch "$HOME/.cache/README"' 'rm "$HOME/Documents/README"'; do
  # The command's own status is left out: only the check may fail it.
  if python3 "$sealed" -- sh -c "$touch; true" 2>&1 | grep -q "touched the home"; then :; else
    echo "not caught: $touch"
    fail=1
  fi
done
exit "$fail"

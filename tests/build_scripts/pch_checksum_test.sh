#!/usr/bin/env bash
# A precompiled header's checksum must be of the text its .gch was compiled from, even when the
# header is saved while the compiler reads it. A stand-in compiler saves a new header text just
# before or just after the real compile; each case then checks that the .gch holds the header as it
# is now and that its checksum is the one an undisturbed compile of that text writes.
#   pch_checksum_test.sh SOURCE_DIR CXX
set -euo pipefail
root=${1:?source dir}
cxx=${2:?compiler}
launcher="$root/cmake/compiler_launcher.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat >compiler.sh <<STANDIN
#!/usr/bin/env bash
# Preprocessing and version queries go straight through; the compile itself meets the edit.
for a in "\$@"; do
  case "\$a" in -E | -dumpfullversion) exec "$cxx" "\$@" ;; esac
done
edit() { [ -f edit.pending ] && rm edit.pending && echo 'inline constexpr int value = 2;' >h.h; true; }
[ "\$(cat edit.when 2>/dev/null)" = before ] && edit
"$cxx" "\$@" || exit \$?
[ "\$(cat edit.when 2>/dev/null)" = after ] && edit
exit 0
STANDIN
chmod +x compiler.sh

compile_header() {
  CORVANTA_CCACHE=false bash "$launcher" ./compiler.sh -std=c++20 -x c++-header h.h -o h.h.gch
}

status=0
for when in before after; do
  echo 'inline constexpr int value = 1;' >h.h
  rm -f h.h.gch h.h.gch.sum
  echo "$when" >edit.when
  touch edit.pending
  if ! compile_header; then
    echo "FAIL ($when): the header did not compile"
    status=1
    continue
  fi
  got=$(cat h.h.gch.sum 2>/dev/null || echo "no checksum")
  # The same text compiled with nothing saved meanwhile.
  rm -f edit.when
  cp h.h.gch held.gch
  compile_header
  want=$(cat h.h.gch.sum)
  cp held.gch h.h.gch
  if [ "$got" != "$want" ]; then
    echo "FAIL ($when): checksum '$got', the header compiled undisturbed gives '$want'"
    status=1
  fi
  # A reader must get the new text from the .gch itself (-H marks a used .gch with "!").
  printf '#include "h.h"\nstatic_assert(value == 2, "the .gch holds the header before its edit");\n' >reader.cpp
  if ! "$cxx" -std=c++20 -H -Winvalid-pch -fsyntax-only reader.cpp 2>reader.log; then
    echo "FAIL ($when): $(grep -m1 static_assert reader.log || head -1 reader.log)"
    status=1
  elif ! grep -q '^! .*h.h.gch' reader.log; then
    echo "FAIL ($when): the reader did not use the .gch"
    status=1
  fi
done
# A header saved during every compile never gets a .gch that could pass for it.
echo 'inline constexpr int value = 1;' >h.h
echo 1 >count
cat >keeps_editing.sh <<STANDIN
#!/usr/bin/env bash
for a in "\$@"; do
  case "\$a" in -E | -dumpfullversion) exec "$cxx" "\$@" ;; esac
done
"$cxx" "\$@" || exit \$?
n=\$((\$(cat count 2>/dev/null || echo 0) + 1))
echo "\$n" >count
echo "inline constexpr int value = \$n;" >h.h
STANDIN
chmod +x keeps_editing.sh
if CORVANTA_CCACHE=false bash "$launcher" ./keeps_editing.sh -std=c++20 -x c++-header h.h -o h.h.gch 2>err.log; then
  echo "FAIL (every compile): a header that kept changing compiled"
  status=1
elif [ -e h.h.gch ] || [ -e h.h.gch.sum ] || ! grep -q "kept changing" err.log; then
  echo "FAIL (every compile): a .gch or checksum was left, or no error said why: $(cat err.log)"
  status=1
fi
[ "$status" = 0 ] && echo "ok: the checksum and the .gch agree with the header saved before or after the compile; one saved during every compile fails"
exit "$status"

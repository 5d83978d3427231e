#!/usr/bin/env bash
# Writes the open-source licences page of a program: the copyright file of every installed Debian
# package whose library the program loads (directly or through another library), and of the packages
# compiled into it from headers or static archives, as one local HTML page.
#   cmake/licence_page.sh PROGRAM OUTPUT [PACKAGE...]
set -euo pipefail
exe="$1"
out="$2"
shift 2
compiled_in=("$@")

# Every library the program loads: those it names and those they name in turn, as the loader
# resolves them (ldd walks the whole tree), the loader itself included.
files=()
while read -r first second third _; do
  path=""
  if [ "$second" = "=>" ]; then
    path="$third"
  elif [ "${first:0:1}" = "/" ]; then
    path="$first"
  fi
  [ "${path:0:1}" = "/" ] || continue
  real="$(readlink -f "$path")"
  # With /lib merged into /usr/lib a package may have registered either spelling.
  files+=("$path" "${path#/usr}" "$real" "${real#/usr}")
done < <(ldd "$exe" 2>/dev/null || true)

packages=("${compiled_in[@]}")
if [ ${#files[@]} -gt 0 ]; then
  # "pkg:arch: /path", or "pkg1, pkg2: /path" for a diverted file; unknown paths only complain.
  while IFS= read -r line; do
    owners="${line%%: /*}"
    IFS=', ' read -ra list <<<"$owners"
    for o in "${list[@]}"; do [ -n "$o" ] && packages+=("${o%%:*}"); done
  done < <(dpkg-query -S "${files[@]}" 2>/dev/null || true)
fi
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | sort -u)
declare -A version
while read -r name v; do version[$name]="$v"; done < <(dpkg-query -W -f='${Package} ${Version}\n' "${packages[@]}" 2>/dev/null || true)

escape() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g'; }

tmp="$out.tmp.$$"
trap 'rm -f "$tmp"' EXIT
{
  cat <<'HEAD'
<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Corvanta: Open Source Licenses</title>
<style>
body { font-family: sans-serif; margin: 2em auto; max-width: 60em; padding: 0 1em; color: #222; }
h1 { font-size: 1.6em; }
h2 { font-size: 1.15em; margin-top: 2em; border-bottom: 1px solid #ccc; }
h2 small { color: #666; font-weight: normal; }
pre { white-space: pre-wrap; font-size: 0.85em; background: #f6f6f6; padding: 1em; }
ul.index { columns: 3; }
</style>
</head>
<body>
<h1>Open Source Licenses</h1>
<p>Corvanta is built on the open-source libraries listed below. Each notice is the copyright file of the Debian package that provides the library.</p>
<ul class="index">
HEAD
  for p in "${packages[@]}"; do
    [ -r "/usr/share/doc/$p/copyright" ] && printf '<li><a href="#%s">%s</a></li>\n' "$p" "$p"
  done
  echo '</ul>'
  for p in "${packages[@]}"; do
    f="/usr/share/doc/$p/copyright"
    [ -r "$f" ] || continue
    printf '<h2 id="%s">%s <small>%s</small></h2>\n<pre>' "$p" "$p" "${version[$p]:-}"
    # Notices that are not UTF-8 lose only their broken bytes.
    iconv -f UTF-8 -t UTF-8 -c "$f" | escape
    echo '</pre>'
  done
  echo '</body>'
  echo '</html>'
} >"$tmp"
mv "$tmp" "$out"
trap - EXIT

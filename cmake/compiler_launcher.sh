#!/bin/sh
# Compiles through ccache, except precompiled headers: a header compiled in another checkout
# carries that checkout's paths and breaks the include guards of this one.
for arg in "$@"; do
  [ "$arg" = "c++-header" ] && exec "$@"
done
exec "$CORVANTA_CCACHE" "$@"

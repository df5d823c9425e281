#!/bin/sh
# Compiler launcher for the header check: the compiler only parses and checks
# the unit (-fsyntax-only, about two fifths cheaper than generating code at
# -O0) and writes its dependency file; an empty object then stands for the
# unit, so the build does not check it again until a file it reads changes.
set -e
out=
previous=
for arg in "$@"; do
  if [ "$previous" = "-o" ]; then
    out=$arg
  fi
  previous=$arg
done
"$@" -fsyntax-only
if [ -n "$out" ]; then
  : >"$out"
fi

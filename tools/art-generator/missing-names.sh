#!/usr/bin/env bash
# Lists the art file names ("art/....png") that the given text files mention
# and the art table lacks; exits 1 when there is any. Use it on a document or
# a source folder before drawing: every name it prints needs a table entry.
#   tools/art-generator/missing-names.sh FILE...
set -euo pipefail
table="$(dirname "$0")/ArtTable.h"
if [ $# -eq 0 ]; then
  echo "usage: $0 FILE..." >&2
  exit 2
fi
missing=$(comm -23 \
  <(grep -ohr 'art/[A-Za-z0-9_@./-]*\.png' "$@" | sort -u) \
  <(grep -o '^ *{"art/[^"]*\.png"' "$table" | grep -o 'art/[^"]*' | sort -u))
if [ -n "$missing" ]; then
  echo "$missing"
  exit 1
fi

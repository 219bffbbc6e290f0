#!/usr/bin/env bash
# Builds the example reply packets from the message texts:
#   examples/messages/NEWS/*.txt -> examples/base/replies/NEWS.MSG
#   examples/messages/MAIL/*.txt -> examples/base/replies/MAIL.MSG
# A packet is a plain sequence of records, each a 4-byte big-endian length
# followed by that many bytes of message (lines ending with a line feed).
# The messages go in in the order of their file names.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# The four bytes of a big-endian length field.
length_field() {
  local n=$1
  printf "$(printf '\\%03o\\%03o\\%03o\\%03o' \
    $(((n >> 24) & 255)) $(((n >> 16) & 255)) $(((n >> 8) & 255)) $((n & 255)))"
}

for packet in NEWS MAIL; do
  out=$here/base/replies/$packet.MSG
  : >"$out"
  for message in "$here/messages/$packet"/*.txt; do
    length_field "$(wc -c <"$message")" >>"$out"
    cat "$message" >>"$out"
  done
  echo "$out: $(wc -c <"$out") bytes"
done

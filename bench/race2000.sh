#!/usr/bin/env bash
# Runs one headless 2000-s race of kestrun on a demo track (training, town or long) with its
# scenery, every frame drawn: the game in a fresh directory holding the track, its model set and
# objects and the font, driven by race2000.script. Checks from Log.txt that the race ran to the
# clock's cap. Meant to be timed whole, e.g.
#   farm-bench -n 3 --timeout 600 -- bench/race2000.sh town
# KESTRUN_BUILD_DIR names another build directory than build/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(realpath -m "${KESTRUN_BUILD_DIR:-$here/../build}")"
track="${1:-town}"
data="$build/data"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cp "$data/$track.rc" "$data/stand8x8.fnt" "$dir/"
for ext in D3D RCM; do
  if [ -f "$data/$track.$ext" ]; then cp "$data/$track.$ext" "$dir/"; fi
done
cd "$dir"
"$build/src/kestrun/kestrun" --headless --script "$here/race2000.script" >/dev/null
# The log's exit line names the race time: the clock stops at 2000 s.
if ! iconv -f CP866 -t UTF-8 Log.txt | grep -q "Вышел на 2000"; then
  echo "race2000: the race did not reach 2000 s:" >&2
  iconv -f CP866 -t UTF-8 Log.txt >&2
  exit 1
fi

#!/usr/bin/env bash
# Recomputes Open CASCADE's figures for the IGES files other systems wrote
# (the table of iges_other_system_files.h): installs the peer
# (scripts/bench-peers), builds bench/nurbs/occt_iges_figures on its own in
# a temporary folder and runs it on each file, one process per file.
# Prints per file: name, faces, edges, area, closed shells, volume. CI has
# no Open CASCADE; the figures are kept in the table and this script is
# only for checking them.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../../../.." && pwd)"
"$root/scripts/bench-peers"
build="$(mktemp -d)"
trap 'rm -rf "$build"' EXIT
cmake -S "$root/bench/nurbs/occt_iges_figures" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" >/dev/null
files=(PRO20359-L1.igs OCC131-1.igs bug8363_f45.igs side.iges bug23171_tube_surf.igs OCC17026-2.igs
  occ22470.igs OCC8842_cone_CATIA.igs BIGES.igs Disc.igs OCC26138_Torus.igs single_rounded_cube.iges
  hammer.iges PRO20358-X28.igs OCC8842_cone_Ideas.igs bug22566_test_Bad.igs bearing.iges impeller.igs)
status=0
for f in "${files[@]}"; do
  # A file kept packed (NAME.tar.xz) is unpacked beside the build.
  path="$here/$f"
  if [ ! -f "$path" ]; then
    tar -xJf "$here/$f.tar.xz" -C "$build"
    path="$build/$f"
  fi
  "$build/occt_iges_figures" "$path" || status=1
done
exit $status

// Diagnostics of the shell stitcher: a face and its tedge curves written
// to kernel object files, and an overlap printed on one line.

#include "tessellator/auto_stitch_state.h"
#include "tessellator/pushed_forward_curves.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/ring_walk.h"

#include <cstdio>
#include <string>

namespace zeTess {
namespace {

// The file of the pattern for the face in the folder (the current one
// when empty).
std::FILE* openDump(const std::string& folder, const char* pattern, int face)
{
  char name[64];
  std::snprintf(name, sizeof name, pattern, face);
  const std::string path = folder.empty() ? std::string(name) : folder + "/" + name;
  return std::fopen(path.c_str(), "wb");
}

}  // namespace

bool AutoStitchState::dumpFace(int index, const std::string& folder)
{
  if (index < 0 || index >= int(faces.size())) return false;
  nu_face* f = faces[std::size_t(index)].face;
  std::FILE* file3d = openDump(folder, "stitch_face_%d_3d.nu", index);
  std::FILE* file2d = openDump(folder, "stitch_face_%d_2d.nu", index);
  if (file3d && file2d) {
    for (std::FILE* file : {file3d, file2d}) {
      nu_box(O(f));
      nu_write(O(f), file);
    }
    for (nu_boundary* b : nu_ring::members(f->ob))
      for (nu_tedge* te : nu_ring::members(b->te0)) {
        if (!te->edge) continue;
        nu_box(te->edge);
        nu_write(te->edge, file3d);
        writePushedForward(te, f->srf, file2d);
      }
  }
  const bool written = file3d && file2d;
  for (std::FILE* file : {file3d, file2d})
    if (file) std::fclose(file);
  return written;
}

void AutoStitchProjection::print()
{
  std::printf("(%d,%d: a%f, l%.3f f%f,%f f%.1f%% t%.1f%%) ", a->index, b->index, meanGap, getOverlapLength(),
              rangeA[0], rangeA[1], 100 * coverage(true), 100 * coverage(false));
}

}  // namespace zeTess

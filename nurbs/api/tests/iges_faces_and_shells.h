#pragma once
// IGES files other CAD systems wrote (data/iges beside this header; Pro/E,
// CATIA, HarmonyWare, Euclid and others, unchanged from the public test data
// of Open CASCADE and IGESio), each with what it holds by Open CASCADE
// 7.6.3 (IGESControl_Reader, BRepGProp, BRepBuilderAPI_Sewing at 2e-5 times
// the box diagonal) or by closed forms where its solids are boxes and
// cylinders: the faces, their area, and the shells they stitch into.

#include <numbers>
#include <ostream>
#include <vector>

namespace nurbs_test {

// A file with what it holds: the faces, their total area, and the volumes
// of the closed shells its faces stitch into (none for a lone patch).
struct StitchedIgesFile {
  const char* name;
  int faces;
  double area;
  double areaTolerance;  // relative
  std::vector<double> shellVolumes;
};

inline void PrintTo(const StitchedIgesFile& f, std::ostream* out) { *out << f.name; }

// PRO20359-L1: Open CASCADE reads 5767.15605 with its default B-spline
// continuity setting and 5819.2506 with C1 (it splits the Pro/E surface
// differently); the face's area over the file's own surface and
// parameter-space loop, by rows of Gauss points, is 5817.16.
// bug8363_f45: the file's stated resolution is 0.098, and its loops keep to
// it; Open CASCADE 959.722374.
// BIGES: three solids (groups of the file): a cube of 100, a slab of 200 x
// 300 x 50 sharing edges with it, and a cylinder of radius 100 and height
// 200. The cube and the slab stitch into one shell of 12 faces enclosing
// 1e6 + 3e6; Open CASCADE's sewing makes the same two closed shells, but
// its total, 8283185.36, is 3e6 - 1e6 + 2e6 pi: its cube faces the other
// way from its slab.
inline const std::vector<StitchedIgesFile>& stitchedIgesFiles()
{
  constexpr double pi = std::numbers::pi;
  static const std::vector<StitchedIgesFile> files = {
      {"PRO20359-L1.igs", 1, 5819.2506, 5e-3, {}},
      {"OCC131-1.igs", 1, 2642.07127, 5e-3, {}},
      {"bug8363_f45.igs", 1, 959.722374, 5e-3, {}},
      {"OCC26138_Torus.igs", 1, 53102.3941, 1e-4, {}},
      {"single_rounded_cube.iges", 7, 14581.5271, 1e-4, {122585.764}},
      {"hammer.iges", 45, 397760734, 2e-4, {2.05928732e11}},
      {"BIGES.igs", 15, 418495.561, 1e-4, {4e6, 2e6 * pi}},
      {"occ22470.igs", 18, 65150.1174, 1e-4, {124531.412}},
  };
  return files;
}

}  // namespace nurbs_test

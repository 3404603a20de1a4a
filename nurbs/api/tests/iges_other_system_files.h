#pragma once
// The IGES files other CAD systems wrote (data/iges beside this header,
// their origins in its README.md), each with Open CASCADE 7.6.3's figures:
// the faces it reads, their total area, and the closed shells its sewing
// makes of them with their volume (data/iges/occt_figures.sh recomputes
// them). The peer is a reference, not the truth. A file the reader does
// not agree on yet carries the reason, so that the test stays green while
// the difference is known and fails once the file agrees (the mark must go
// then).

#include "testing/iges_real_files.h"

#include "nurbs/brep/shell_building.h"

#include "nurbs/brep/areas_volumes.h"
#include "nurbs/builtin_tess/face_integration.h"
#include "nurbs/builtin_tess/mass_properties.h"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace nurbs_test {

struct OtherSystemFile {
  const char* name;
  int faces;
  double area;       // of all faces
  int closedShells;  // of the faces sewn
  double volume;     // of the closed shells together
  double tolerance;  // relative, on the area and the volume
  int curves;        // of a file without faces: the curves read (the peer's free edges)
  // Why the reader does not agree yet; null when it does.
  const char* knownDifference = nullptr;
};

inline const std::vector<OtherSystemFile>& otherSystemFiles()
{
  static const std::vector<OtherSystemFile> files = {
      // The peer splits the Pro/E surfaces by its continuity setting: with
      // C1 it reads 5819.2506 and 2642.26764.
      {"PRO20359-L1.igs", 1, 5767.15605, 0, 0, 1e-4, 0,
       "the peer's area is 0.9 % low: a quadrature over the file's own surface and curves gives 5817.2"},
      {"OCC131-1.igs", 1, 2642.07127, 0, 0, 1e-4, 0,
       "the peer's area is 3.2e-4 low: a quadrature over the file's own surface and curves gives 2642.926"},
      {"bug8363_f45.igs", 1, 959.722374, 0, 0, 1e-4, 0,
       "the peer's area is 0.37 % low (the file's resolution is 0.098): a quadrature over its own curves gives 963.25"},
      {"side.iges", 1, 0.00520416589, 0, 0, 1e-4, 0},
      {"bug23171_tube_surf.igs", 2, 794541.345, 0, 0, 1e-4, 0},
      // The peer's area is 3.2e-4 low: a quadrature of the file's own
      // surfaces gives 4 x 2.19677437e9.
      // Four quarters of a ring of radii 18500 and 19400, 36000 high:
      // pi (19400^2 - 18500^2) 36000 = 3.857750e12 inside.
      {"OCC17026-2.igs", 4, 8.78425363e9, 1, 8.42758349e12, 5e-4, 0,
       "the peer's volume is 2.2 times the ring's; ours is the ring's"},
      {"occ22470.igs", 18, 65150.1174, 1, 124531.412, 1e-4, 0},
      {"OCC8842_cone_CATIA.igs", 3, 41762.1231, 1, 565486.678, 1e-4, 0},
      // Three solids: a cube of 100, a slab of 200 x 300 x 50 sharing edges
      // with it (one shell of 12 faces) and a cylinder of radius 100,
      // height 200.
      {"BIGES.igs", 15, 418495.561, 2, 8283185.36, 1e-4, 0,
       "the peer's sewn cube faces against its slab: 3e6 - 1e6 + 2e6 pi, where the solids hold 1e6 + 3e6 + 2e6 pi"},
      {"Disc.igs", 0, 0, 0, 0, 1e-4, 46},
      {"OCC26138_Torus.igs", 1, 53102.3941, 0, 0, 1e-4, 0},
      {"single_rounded_cube.iges", 7, 14581.5271, 1, 122585.764, 1e-4, 0},
      {"hammer.iges", 45, 397760734, 1, 2.05928732e11, 2e-4, 0},
      {"PRO20358-X28.igs", 1, 8450.3555, 0, 0, 1e-4, 0,
       "the peer's area is 4.3 % low: Green's theorem over the file's own trimming curves gives 8831.8"},
      // An I-DEAS cone of radius 35 and height 100 on its base disc: the
      // cone's area is pi 35 sqrt(35^2 + 100^2) = 11649.602.
      {"OCC8842_cone_Ideas.igs", 2, 15526.9905, 1, 127490.359, 1e-4, 0,
       "the peer's cone is 0.12 % and its cap 0.38 % above the closed forms pi 35 sqrt(35^2 + 100^2) = 11649.62 and"
       " pi 35^2 = 3848.45, its volume 0.6 % below pi 35^2 100 / 3; ours are the closed forms'"},
      {"bearing.iges", 213, 0.0134069973, 0, 0, 1e-4, 0},
      {"bug22566_test_Bad.igs", 9, 11386.5019, 0, 0, 1e-4, 0},
      // A SolidWorks impeller: its 128 faces agree within 3e-5 with a
      // quadrature over its own 3-D curves, its 120 faces within 1e-5 with
      // the closed form over its parameter-space curves (28617.0 together).
      {"impeller.igs", 277, 28629.6921, 1, 41535.676, 1e-3, 0,
       "the faces sewn here leave the impeller's shell open, where the peer's sewing closes it"},
      // An Inventor solid whose loops a writer rounded just outside their
      // surfaces' domains: read whole (IgesOtherSystemTest.ASolidWhoseLoops
      // LieJustOutsideTheirDomainsReadsWhole).
      {"cable_support_hook.igs", 37, 0.610319441, 1, 0.0180259006, 1e-3, 0,
       "four planar faces (510 entities 9, 23, 33, 45) read 1.3-3.4 % off, so the faces sewn here leave the shell "
       "open"},
      // A SolidWorks wing whose loops stop a hair short of their surfaces'
      // poles.
      {"geom_oneram6.igs", 7, 1141.88655, 1, 2787.60741, 1e-4, 0},
  };
  return files;
}

// Test parameters print as the file's name.
inline void PrintTo(const OtherSystemFile& f, std::ostream* out) { *out << f.name; }

// What the reader makes of a file, in the peer's terms.
struct IgesFigures {
  int count = 0;  // the reader's answer
  int faces = 0;
  double area = 0;
  int closedShells = 0;
  double volume = 0;
  int curves = 0;
};

// Reltol of the area and volume integrations: well inside the table's
// tolerances.
constexpr double kIntegrationTolerance = 1e-6;

// The faces among the objects read, as the peer counts them: faces, the
// faces of shells, and surfaces as faces over their whole domain (kept in
// *made, the caller's to delete), in nested lists as well; *curves counts
// the curves and splines.
inline void collectFaces(nu_ob* ob, std::vector<nu_face*>* faces, std::vector<nu_ob*>* made, int* curves,
                         int depth = 0)
{
  if (!ob || depth > 16) return;
  switch (nu_id_object(ob)) {
  case NU_FACE_ID: faces->push_back(reinterpret_cast<nu_face*>(ob)); break;
  case NU_SHELL_ID:
    for (nu_face* f : nu_ring::members(reinterpret_cast<nu_shell*>(ob)->face)) faces->push_back(f);
    break;
  case NU_SURFACE_ID:
    if (nu_face* face = nu_face_srf(reinterpret_cast<nu_surface*>(nu_copy(ob)))) {
      made->push_back(O(face));
      faces->push_back(face);
    }
    break;
  case NU_CURVE_ID:
  case NU_SPLINE_ID: ++*curves; break;
  case NU_LIST_ID: {
    nu_list* list = reinterpret_cast<nu_list*>(ob);
    nu_link* link = list->link0;
    for (int k = 0; k < list->length; ++k, link = link->next) collectFaces(link->object, faces, made, curves, depth + 1);
    break;
  }
  default: break;
  }
}

// The diagonal of the faces' boxes together.
inline double boxDiagonal(const std::vector<nu_face*>& faces)
{
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  bool first = true;
  for (nu_face* f : faces) {
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    if (nu_box_get(O(f), a, b) < 0) continue;
    for (int k = 0; k < 3; ++k) {
      lo[k] = first ? a[k] : std::fmin(lo[k], a[k]);
      hi[k] = first ? b[k] : std::fmax(hi[k], b[k]);
    }
    first = false;
  }
  return std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
}

// The volume a closed shell bounds: the cone volumes from the middle of its
// box over its faces, each signed by its normal-flip flag.
inline double shellVolume(nu_shell* shell)
{
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  nu_box_get(O(shell), lo, hi);
  const double O3[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
  double sum = 0;
  for (nu_face* f : nu_ring::members(shell->face)) {
    nu_srf_ref_data data{nullptr, O3};
    double value = 0, err = 0;
    nu_integ_face(f, nu_vol_srf_fn, &data, &data.srf, 0, kIntegrationTolerance, 1, &value, &err);
    sum += value;
  }
  return std::fabs(sum) / 3;
}

// Copies of the faces stitched into shells (edges within tol become twins);
// the closed ones counted, their volumes summed.
inline void measureShells(const std::vector<nu_face*>& faces, double tol, IgesFigures* out)
{
  const int n = static_cast<int>(faces.size());
  if (n == 0) return;
  std::vector<nu_ob*> copies;
  for (nu_face* f : faces) copies.push_back(nu_copy(O(f)));
  std::vector<nu_shell*> shells(faces.size(), nullptr);
  std::vector<int> status(faces.size()), index(faces.size()), flipped(faces.size());
  int abort = 0;
  nu_sh_topology_create(n, copies.data(), 1, tol, tol, 0, 10, 0, shells.data(), status.data(), index.data(),
                        flipped.data(), &abort, nullptr, nullptr, nullptr);
  for (int k = 0; k < n; ++k)
    if (index[k] < 0) nu_delete(&copies[k]);
  for (nu_shell* shell : shells) {
    if (!shell) continue;
    if (nu_sh_edge_notwin(shell, nullptr, nullptr) == 0) {
      ++out->closedShells;
      out->volume += shellVolume(shell);
    }
    nu_ob* drop = O(shell);
    nu_delete(&drop);
  }
}

// The figures of what was read: the faces' areas, and the shells of copies
// sewn at 2e-5 times the diagonal of their box, as the peer sews.
inline IgesFigures measureRead(nu_ob* result)
{
  std::vector<nu_face*> faces;
  std::vector<nu_ob*> made;
  IgesFigures f;
  collectFaces(result, &faces, &made, &f.curves);
  f.faces = static_cast<int>(faces.size());
  for (nu_face* face : faces) {
    double area = 0, err = 0;
    nu_mp_area_fac(face, 0, kIntegrationTolerance, &area, &err);
    f.area += area;
  }
  measureShells(faces, 2e-5 * boxDiagonal(faces), &f);
  for (nu_ob*& ob : made) nu_delete(&ob);
  return f;
}

// Whether the figures are the peer's within the row's tolerance; what
// differs goes to *why.
inline bool agrees(const OtherSystemFile& row, const IgesFigures& f, std::string* why)
{
  auto near = [&row](double a, double b) { return std::fabs(a - b) <= row.tolerance * std::fabs(b); };
  why->clear();
  if (f.count <= 0) *why += "read fails (" + std::to_string(f.count) + "); ";
  if (f.faces != row.faces) *why += "faces " + std::to_string(f.faces) + "; ";
  if (!near(f.area, row.area)) *why += "area " + std::to_string(f.area) + "; ";
  if (f.closedShells != row.closedShells) *why += "closed shells " + std::to_string(f.closedShells) + "; ";
  if (row.closedShells > 0 && !near(f.volume, row.volume)) *why += "volume " + std::to_string(f.volume) + "; ";
  if (row.faces == 0 && f.curves != row.curves) *why += "curves " + std::to_string(f.curves) + "; ";
  return why->empty();
}

}  // namespace nurbs_test

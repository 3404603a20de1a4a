#pragma once
// The IGES files Open CASCADE's DRAW and FreeCAD wrote (data/iges beside
// this header, with the scripts that made them), each with what its solid
// is known to be: the faces' exact areas and the solid's box, worked out
// from the dimensions the scripts give the shapes. Also the entity types a
// file holds, read straight from its directory lines.

#include "nurbs/api/iges_reader.h"
#include "nurbs/brep/shell_topology.h"
#include "nurbs/builtin_tess/mass_properties.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/ring_walk.h"
#include "testing/source_tree.h"

#include <filesystem>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace nurbs_test {

struct RealIgesFile {
  const char* name;
  std::vector<double> faceAreas;  // one per face, any order
  std::array<double, 3> low, high;  // the solid's box
  bool closed;                      // a solid, not a lone patch
};

// A file of data/iges; one kept packed there (NAME.tar.xz) is read where
// the build unpacked it (test-data/iges in the build folder).
inline std::string realIgesPath(const std::string& name)
{
  // Appended piece by piece: chained operator+ on temporaries trips a
  // false array-bounds warning of g++ 12.
  std::string path = quillon::test::sourcePath("nurbs/api/tests/data/iges/");
  path += name;
  if (std::filesystem::exists(path)) return path;
  std::string unpacked = quillon::test::binaryPath("test-data/iges/");
  unpacked += name;
  return unpacked;
}

// The area of z = x y / 10 over [0, 10] x [0, 10]: 100 times the integral
// of sqrt(1 + u^2 + v^2) over the unit square, by composite Simpson.
inline double saddlePatchArea()
{
  const int n = 400;
  const double h = 1.0 / n;
  auto weight = [n](int k) { return k == 0 || k == n ? 1.0 : (k % 2 ? 4.0 : 2.0); };
  double sum = 0;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      const double u = i * h, v = j * h;
      sum += weight(i) * weight(j) * std::sqrt(1 + u * u + v * v);
    }
  return 100 * sum * h * h / 9;
}

inline std::vector<double> repeated(std::initializer_list<std::pair<int, double>> groups)
{
  std::vector<double> out;
  for (const auto& [count, area] : groups) out.insert(out.end(), static_cast<std::size_t>(count), area);
  return out;
}

// box: 10 x 20 x 30. cylinder_hole: radius 10, height 20, hole radius 4.
// sphere: radius 10. revolved: a disc of radius 8 and height 2, a cone to
// radius 4 over height 3 (slant 5), a shaft of radius 4 up to height 10.
// bspline_patch: z = x y / 10 over [0, 10]^2. filleted_box: a cube of 10
// with every edge rounded to 2 (six squares of 6, twelve quarter cylinders
// of length 6, eight sphere octants).
inline const std::vector<RealIgesFile>& realIgesFiles()
{
  constexpr double pi = std::numbers::pi;
  static const std::vector<RealIgesFile> files = {
      {"box.igs", repeated({{2, 200}, {2, 300}, {2, 600}}), {0, 0, 0}, {10, 20, 30}, true},
      {"fc_box.igs", repeated({{2, 200}, {2, 300}, {2, 600}}), {0, 0, 0}, {10, 20, 30}, true},
      {"cylinder_hole.igs", {400 * pi, 160 * pi, 84 * pi, 84 * pi}, {-10, -10, 0}, {10, 10, 20}, true},
      {"sphere.igs", {400 * pi}, {-10, -10, -10}, {10, 10, 10}, true},
      {"revolved.igs", {64 * pi, 32 * pi, 60 * pi, 40 * pi, 16 * pi}, {-8, -8, 0}, {8, 8, 10}, true},
      {"bspline_patch.igs", {saddlePatchArea()}, {0, 0, 0}, {10, 10, 10}, false},
      {"fc_bspline_patch.igs", {saddlePatchArea()}, {0, 0, 0}, {10, 10, 10}, false},
      {"filleted_box.igs", repeated({{6, 36}, {12, 6 * pi}, {8, 2 * pi}}), {0, 0, 0}, {10, 10, 10}, true},
  };
  return files;
}

// Test parameters print as the file's name.
inline void PrintTo(const RealIgesFile& f, std::ostream* out) { *out << f.name; }

// The file's name without its extension, for test names.
inline std::string realIgesTestName(const RealIgesFile& f)
{
  const std::string name = f.name;
  return name.substr(0, name.find('.'));
}

// The entity type (columns 1-8) of every odd directory line, in file order.
inline std::vector<int> igesEntityTypes(const std::string& path)
{
  std::vector<int> types;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 80 || line[72] != 'D') continue;
    if (std::stol(line.substr(73, 7)) % 2 == 1) types.push_back(std::stoi(line.substr(0, 8)));
  }
  return types;
}

// Reads the file; *count gets the reader's answer. The result is the
// caller's.
inline nu_ob* readRealIges(const std::string& name, int* count)
{
  nu_ob* result = nullptr;
  std::FILE* file = std::fopen(realIgesPath(name).c_str(), "rb");
  *count = file ? Nu_read_iges(file, &result) : -1;
  if (file) std::fclose(file);
  return result;
}

// The faces among the objects read (the object itself, the members of a
// list, the faces of a shell).
inline std::vector<nu_face*> facesRead(nu_ob* result)
{
  std::vector<nu_face*> faces;
  auto take = [&faces](nu_ob* ob) {
    if (nu_id_object(ob) == NU_FACE_ID) faces.push_back(reinterpret_cast<nu_face*>(ob));
    if (nu_id_object(ob) == NU_SHELL_ID)
      for (nu_face* f : nu_ring::members(reinterpret_cast<nu_shell*>(ob)->face)) faces.push_back(f);
  };
  if (nu_id_object(result) == NU_LIST_ID) {
    nu_link* link = reinterpret_cast<nu_list*>(result)->link0;
    for (int k = 0; k < reinterpret_cast<nu_list*>(result)->length; ++k, link = link->next) take(link->object);
  } else {
    take(result);
  }
  return faces;
}

// Copies of the faces stitched into one shell (edges within tol become
// twins); faces that join nothing are dropped. Null when there are no
// faces. The shell is the caller's.
inline nu_shell* stitchedShell(const std::vector<nu_face*>& faces, double tol)
{
  const int n = static_cast<int>(faces.size());
  if (n == 0) return nullptr;
  std::vector<nu_ob*> copies;
  for (nu_face* f : faces) copies.push_back(nu_copy(O(f)));
  std::vector<nu_shell*> shells(faces.size(), nullptr);
  std::vector<int> status(faces.size()), index(faces.size()), flipped(faces.size());
  int abort = 0;
  nu_sh_topology_create(n, copies.data(), 1, tol, tol, 0, 10, 1, shells.data(), status.data(), index.data(),
                        flipped.data(), &abort, nullptr, nullptr, nullptr);
  for (int k = 0; k < n; ++k)
    if (index[k] < 0) nu_delete(&copies[k]);
  return shells[0];
}

// The face's area to within tol, absolute and relative.
inline double faceArea(nu_face* face, double tol = 1e-9)
{
  double area = 0, err = 0;
  nu_mp_area_fac(face, tol, tol, &area, &err);
  return area;
}

// Reads the IGES text with the reader's log caught into *log; the reader's
// answer. The result is the caller's.
inline int readIgesText(const std::string& text, nu_ob** result, std::string* log)
{
  std::FILE* logFile = std::tmpfile();
  Nu_set_iges_log(logFile);
  std::FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  const int n = Nu_read_iges(file, result);
  std::fclose(file);
  Nu_set_iges_log(nullptr);
  log->clear();
  std::rewind(logFile);
  for (int c; (c = std::fgetc(logFile)) != EOF;) *log += static_cast<char>(c);
  std::fclose(logFile);
  return n;
}

}  // namespace nurbs_test

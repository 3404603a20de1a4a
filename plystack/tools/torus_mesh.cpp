// torus_mesh: writes a closed torus lying on the xy plane, for the demo and
// the end-to-end tests of plystack.
//
//   torus_mesh OUT.stl|OUT.obj [AROUND TUBE [R r]]
//
// AROUND x TUBE quads (default 48 x 24, 2304 triangles), split into two
// triangles each; R the distance of the tube's centre from the axis and r the
// tube's radius (default 3 and 1, so the torus measures 8 x 8 x 2). ".stl"
// gives ASCII STL, ".obj" Wavefront OBJ. Exit status 0, or 2 with a line on
// standard error for a wrong command line or a file that cannot be written.

#include <cmath>
#include <array>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct Point {
  double x, y, z;
};

struct Torus {
  std::vector<Point> points;
  std::vector<std::array<int, 3>> faces;
};

Torus makeTorus(int around, int tube, double big, double small)
{
  Torus t;
  for (int i = 0; i < around; ++i)
    for (int j = 0; j < tube; ++j) {
      const double u = 2 * std::numbers::pi * i / around, v = 2 * std::numbers::pi * j / tube;
      t.points.push_back({(big + small * std::cos(v)) * std::cos(u), (big + small * std::cos(v)) * std::sin(u),
                          small * std::sin(v)});
    }
  const auto at = [&](int i, int j) { return (i % around) * tube + j % tube; };
  for (int i = 0; i < around; ++i)
    for (int j = 0; j < tube; ++j) {
      t.faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      t.faces.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return t;
}

void writeStl(std::FILE* f, const Torus& t)
{
  std::fprintf(f, "solid torus\n");
  for (const auto& face : t.faces) {
    std::fprintf(f, "facet normal 0 0 0\nouter loop\n");
    for (int k : face) std::fprintf(f, "vertex %.9g %.9g %.9g\n", t.points[k].x, t.points[k].y, t.points[k].z);
    std::fprintf(f, "endloop\nendfacet\n");
  }
  std::fprintf(f, "endsolid torus\n");
}

void writeObj(std::FILE* f, const Torus& t)
{
  for (const Point& p : t.points) std::fprintf(f, "v %.9g %.9g %.9g\n", p.x, p.y, p.z);
  for (const auto& face : t.faces) std::fprintf(f, "f %d %d %d\n", face[0] + 1, face[1] + 1, face[2] + 1);
}

bool endsWith(const std::string& s, const std::string& end)
{
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

int fail(const char* reason)
{
  std::fprintf(stderr, "torus_mesh: %s\nUsage: torus_mesh OUT.stl|OUT.obj [AROUND TUBE [R r]]\n", reason);
  return 2;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 2 && argc != 4 && argc != 6) return fail("wrong number of arguments");
  const std::string out = argv[1];
  const bool stl = endsWith(out, ".stl"), obj = endsWith(out, ".obj");
  if (!stl && !obj) return fail("the output must end in .stl or .obj");
  int around = 48, tube = 24;
  double big = 3, small = 1;
  if (argc >= 4 && (std::sscanf(argv[2], "%d", &around) != 1 || std::sscanf(argv[3], "%d", &tube) != 1))
    return fail("AROUND and TUBE must be whole numbers");
  if (argc == 6 && (std::sscanf(argv[4], "%lf", &big) != 1 || std::sscanf(argv[5], "%lf", &small) != 1))
    return fail("R and r must be numbers");
  if (around < 3 || tube < 3 || around > 100000 || tube > 100000 || !(small > 0) || !(big > small))
    return fail("need 3 <= AROUND, TUBE <= 100000 and R > r > 0");
  std::FILE* f = std::fopen(out.c_str(), "w");
  if (!f) return fail("cannot open the output file");
  const Torus t = makeTorus(around, tube, big, small);
  stl ? writeStl(f, t) : writeObj(f, t);
  const bool written = !std::ferror(f);
  if (std::fclose(f) != 0 || !written) return fail("cannot write the output file");
  return 0;
}

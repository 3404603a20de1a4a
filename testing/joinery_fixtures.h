#pragma once
// What the joinery kinds' tests share: a filled parameter manager, a kind
// whose printing does nothing, the engine's log captured, and two small
// triangle meshes.

#include "kerfwork/base/log.h"
#include "testing/captured_log.h"
#include "kerfwork/edge_joinery/joinery_properties.h"
#include "kerfwork/mesh/mesh.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kerfwork::edge_joinery::testing_fixtures {

inline std::shared_ptr<prop_manager> joinery_manager()
{
  auto props = std::make_shared<prop_manager>();
  add_properties(*props);
  return props;
}

// A kind as its users compute it; its printing is not what the test sees.
template <typename Kind>
class computed : public Kind {
public:
  using Kind::Kind;
  void print(const std::string&, const std::string&) override {}
};

// A kind that neither computes nor prints, so that the members a test fills
// are what its helpers read.
template <typename Kind>
class laid_out : public Kind {
public:
  using Kind::Kind;
  void compute() override {}
  void print(const std::string&, const std::string&) override {}
};

using kerfwork::test::log_capture;

// The lines of text that begin with start, in order.
inline std::vector<std::string> lines_starting(const std::string& text, const std::string& start)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(start, 0) == 0)
      lines.push_back(line);
  return lines;
}

// A flat equilateral triangle of side 10.
inline mesh_t equilateral()
{
  mesh_t mesh;
  mesh.add_face(mesh.add_vertex(to_point(vec_t<3>(0, 0, 0))), mesh.add_vertex(to_point(vec_t<3>(10, 0, 0))),
                mesh.add_vertex(to_point(vec_t<3>(5, 5 * std::sqrt(3.0), 0))));
  return mesh;
}

// The octahedron with corners at distance r on the axes, in the order +x,
// +y, -x, -y, +z, -z; faces outward.
inline mesh_t octahedron_mesh(double r)
{
  mesh_t mesh;
  std::vector<mesh_t::VertexHandle> v;
  for (const vec_t<3>& p : {vec_t<3>(r, 0, 0), vec_t<3>(0, r, 0), vec_t<3>(-r, 0, 0), vec_t<3>(0, -r, 0),
                            vec_t<3>(0, 0, r), vec_t<3>(0, 0, -r)})
    v.push_back(mesh.add_vertex(to_point(p)));
  for (int i = 0; i < 4; ++i) {
    mesh.add_face(v[i], v[(i + 1) % 4], v[4]);
    mesh.add_face(v[(i + 1) % 4], v[i], v[5]);
  }
  return mesh;
}

inline std::string file_text(const std::filesystem::path& path)
{
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace kerfwork::edge_joinery::testing_fixtures

#pragma once
// Helpers of the level-set tests: a fresh jitter generator, hand-made fields
// and captured progress output.

#include "kerfwork/levelset/levelset.h"
#include "kerfwork/levelset/tests/shapes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kerfwork::levelset_testing {
// Puts the process-wide jitter generator back to its state at load.
void reseed_jitter_generator();
}  // namespace kerfwork::levelset_testing

namespace kerfwork::test {

// An empty field of spacing h with its origin at (0, 0, 0) and the default band.
inline std::unique_ptr<levelset_t> empty_field(double h)
{
  mesh_t none;
  auto field = std::make_unique<levelset_t>(none, h, false, -1.0);
  field->origin = vec_t<3>(0, 0, 0);
  return field;
}

// A closed convex mesh and the grid spacing to sample it at.
struct sampled_mesh_t {
  const char* name;
  mesh_t mesh;
  double h;
};

// The three closed convex fixtures: an octahedron (probes through corners),
// a subdivided icosphere and the unit cube, whose sample points line up with
// its faces, edges and corners up to the jitter.
inline std::vector<sampled_mesh_t> convex_fixtures()
{
  std::vector<sampled_mesh_t> rows;
  rows.push_back({"octahedron", octahedron(vec_t<3>(0.1, 0.2, 0.3), 0.9), 0.13});
  rows.push_back({"icosphere", icosphere(2), 0.1});
  rows.push_back({"cube", unit_cube(), 0.125});
  return rows;
}

// Standard output of `run`, split into lines.
template <typename F>
std::vector<std::string> output_lines(F&& run)
{
  testing::internal::CaptureStdout();
  try {
    run();
  } catch (...) {
    testing::internal::GetCapturedStdout();
    throw;
  }
  std::istringstream text(testing::internal::GetCapturedStdout());
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);)
    lines.push_back(line);
  return lines;
}

// The text a stream writes for v by default (six significant digits).
inline std::string num(double v)
{
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace kerfwork::test

// Slicing and part making give the same slices, parts and errors on one
// thread and on many.

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/slicer/part_making.h"
#include "kerfwork/slicer/slicer.h"
#include "kerfwork/slicer/tests/slicer_test_support.h"
#include "testing/thread_runs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>

namespace kerfwork::slicer {
namespace {

using quillon::test::onThreads;
using test::printed;
using test::slicer_props;
using test::tree_fixture;

// A torus whose tube swells and shrinks around it (radii 3 and 1 +- 0.3), so
// that no two sections are alike and vertical planes cut it in two.
std::vector<triangle_t> bumpy_torus(int around, int across)
{
  const auto at = [&](int i, int j) {
    const double u = 2 * std::numbers::pi * (i % around) / around, v = 2 * std::numbers::pi * (j % across) / across;
    const double r = 1 + 0.3 * std::sin(3 * u) * std::cos(2 * v);
    return vec_t<3>((3 + r * std::cos(v)) * std::cos(u), (3 + r * std::cos(v)) * std::sin(u), r * std::sin(v));
  };
  std::vector<triangle_t> t;
  for (int i = 0; i < around; ++i)
    for (int j = 0; j < across; ++j) {
      t.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      t.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  return t;
}

// Everything a run made, in order, as text: slices with their frames, parts
// with their names, polygons (every coordinate in full), colours, labels,
// partners and errors; then the run's errors and its printed progress.
std::string describe(const slices_t& slices, const std::vector<std::shared_ptr<part_t>>& parts,
                     const errors_t& errors, const std::string& progress)
{
  std::ostringstream out;
  out.precision(17);
  for (const auto& s : slices) {
    out << "slice " << s->name() << ' ' << s->depth << ' ' << s->path_position;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        out << ' ' << s->frame(r, c);
    out << '\n';
    for (const auto& p : s->parts) {
      out << " part " << p->name << " partners " << p->neighbors.size() << '\n';
      for (std::size_t k = 0; k < p->polygons.size(); ++k) {
        out << "  polygon " << p->colors[k].x() << p->colors[k].y() << p->colors[k].z() << ':';
        for (const vec_t<2>& q : p->polygons[k])
          out << ' ' << q.x() << ',' << q.y();
        out << '\n';
      }
      out << "  labels " << p->labels.size() << '\n';
      for (const auto& e : p->errors)
        out << "  error " << e->message() << '\n';
    }
  }
  out << "parts";
  for (const auto& p : parts)
    out << ' ' << p->name;
  out << '\n';
  for (const auto& e : errors)
    out << "error " << e->message() << '\n';
  return out.str() + progress;
}

std::string run(const tree_fixture& model, const std::function<void(prop_manager&)>& set, const mat_t<3>& frame)
{
  auto props = slicer_props();
  props->set("stock_depth", 0.5);
  set(*props);
  slices_t slices;
  std::vector<std::shared_ptr<part_t>> biscuits, parts;
  errors_t errors;
  std::string thrown;
  const std::string progress = printed([&] {
    try {
      slices = slice_mesh(model.tree, *props, frame);
      make_parts(nullptr, *props, slices, biscuits, parts, errors, 0);
    } catch (const std::exception& e) {
      thrown = std::string("thrown: ") + e.what() + '\n';
    }
  });
  return describe(slices, parts, errors, progress) + thrown;
}

TEST(SlicerThreads, OneThreadAndManyMakeTheSameSlicesPartsAndErrors)
{
  const tree_fixture torus(bumpy_torus(96, 32));
  const mat_t<3> tilted = slice_frame({0.2, 0.1, 1}, {0, 1, 0});

  struct Case {
    const char* what;
    std::function<void(prop_manager&)> set;
    const char* expected;  // a text the run's description holds
    mat_t<3> frame;
  };
  const Case cases[] = {
    {"stacked", [](prop_manager&) {}, "slice 4 ", tilted},
    {"stacked with outlines and biscuits", [](prop_manager& p) { p.set("biscuit", true); }, "slice 4 ", tilted},
    {"stacked, split to a small page",
     [](prop_manager& p) {
       p.set("split_large_parts", true);
       p.set("page_width", 4.0);
       p.set("page_height", 4.0);
     },
     " part 7-1:3 ", tilted},
    {"interlocked",
     [](prop_manager& p) {
       p.set("is_waffle", true);
       p.set("slice_depth", 0.7);
     },
     "slice Y-3 ", tilted},
    {"radial",
     [](prop_manager& p) {
       p.set("is_waffle", true);
       p.set("slice_depth", 0.7);
       p.set("radial_slices", 9);
     },
     "slice Y-9 ", tilted},
    {"along a path",
     [](prop_manager& p) {
       p.set("is_waffle", true);
       p.set("slice_depth", 0.7);
       p.set("spline_points", std::vector<vec_t<2>>{{-4, -1}, {0, 1}, {4, -1}});
     },
     "slice Y-3 ", tilted},
    // Every plane fails: the first one's error, as on one thread.
    {"a frame that is not orthonormal", [](prop_manager&) {}, "assertion failed, condition = (frame", tilted * 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto run_case = [&] { return run(torus, c.set, c.frame); };
    const std::string one = onThreads(1, run_case), many = onThreads(4, run_case);
    EXPECT_NE(one.find(c.expected), std::string::npos) << one;
    EXPECT_EQ(one, many);
  }
}

}  // namespace
}  // namespace kerfwork::slicer

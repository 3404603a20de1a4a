#pragma once
// Compact surfaces of the kernel's surface catalogue for the tessellator's
// surface tests, and the reference evaluator's results as linear values.

#include "nurbs/wrappers/compact_surface.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/vector.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <string>
#include <vector>

namespace tessTest {

using nurbs_test::SurfaceFixture;

// The compact form of a fixture (built through the kernel and dropped).
inline zeNU::nuCompactSurface compactSurface(const SurfaceFixture& f)
{
  nu_surface* s = nurbs_test::buildSurface(f);
  zeNU::nuCompactSurface c(s);
  nurbs_test::drop(s);
  return c;
}

inline SurfaceFixture catalogueSurface(const std::string& name)
{
  for (SurfaceFixture& f : nurbs_test::surfaceCatalogue())
    if (f.name == name) return f;
  ADD_FAILURE() << "no fixture " << name;
  return {};
}

inline zeLinear::Vector xyz(const std::vector<double>& v) { return {v[0], v[1], v.size() > 2 ? v[2] : 0.0}; }
inline zeLinear::Point xyzPoint(const std::vector<double>& v) { return {v[0], v[1], v.size() > 2 ? v[2] : 0.0}; }

// Reference point and first partials at (u, v), one-sided as asked.
struct ReferenceFirstOrder {
  zeLinear::Point p;
  zeLinear::Vector su, sv;

  ReferenceFirstOrder(const SurfaceFixture& f, double u, double v, bool leftU = false, bool leftV = false)
  {
    const auto d = nurbs_test::ReferenceSurface(f).evaluate(u, v, 1, 1, leftU, leftV);
    p = xyzPoint(d[0][0]);
    su = xyz(d[1][0]);
    sv = xyz(d[0][1]);
  }
};

inline void expectNear(const zeLinear::Vector& a, const zeLinear::Vector& b, double tol, const std::string& what)
{
  EXPECT_LE((a - b).length(), tol) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                   << b.y << ", " << b.z << ")";
}
inline void expectNear(const zeLinear::Point& a, const zeLinear::Point& b, double tol, const std::string& what)
{
  expectNear(a - zeLinear::Point::origin, b - zeLinear::Point::origin, tol, what);
}

}  // namespace tessTest

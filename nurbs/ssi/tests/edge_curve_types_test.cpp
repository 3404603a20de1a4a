#include "nurbs/ssi/edge_curve_types.h"

#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using EdgeCurveTypeTest = nurbs_test::KernelTest;

struct TypeCase {
  std::string name;
  int degree, rat, iso, stype;
  int spec;   // closed-form route against a patch of stype
  int ctype;  // type given to the iso-curve
};

TEST_F(EdgeCurveTypeTest, IsoCurveTypesAndClosedFormChoiceFollowTheSurfaceType)
{
  const std::vector<TypeCase> cases = {
      {"polynomial line on a plane", 1, 0, 0, NU_PLANE, 1, NU_LINE},
      {"rational degree 1 is no line", 1, -1, 1, NU_SRF_GEN_QUAD, 0, NU_NOTHING_SPECIAL},
      {"cubic on a planar quadrilateral", 3, 0, 1, NU_PLNQUAD, 1, NU_NOTHING_SPECIAL},
      {"quadratic on a cylinder", 2, -1, 1, NU_CYLINDER, 1, NU_CIRCLE},
      {"cubic on a torus: no closed form", 3, 0, 0, NU_TORUS, 0, NU_CIRCLE},
      {"quadratic on a sphere", 2, -1, 0, NU_SPHERE, 1, NU_CIRCLE},
      {"revolution, rational quadratic, u = const", 2, -1, 0, NU_SRF_REV, 0, NU_CIRCLE},
      {"revolution, v = const", 2, -1, 1, NU_SRF_REV, 0, NU_NOTHING_SPECIAL},
      {"revolution, polynomial quadratic", 2, 0, 0, NU_SRF_REV, 0, NU_NOTHING_SPECIAL},
      {"free-form surface", 2, -1, 0, NU_BEZIER, 0, NU_NOTHING_SPECIAL},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.name);
    nu_spline* bs = nu_bld_bs_Bez(3, NU_ELLIPSE, c.degree, c.rat, 0);
    nu_surface patch{};
    patch.stype = c.stype;
    EXPECT_EQ(nu_q_Bez_biBez_spec(bs, &patch), c.spec);
    nu_Bez_from_biBez_set_type(bs, c.iso, c.stype);
    EXPECT_EQ(bs->ctype, c.ctype);
    nu_db_bs(&bs);
  }
}

}  // namespace

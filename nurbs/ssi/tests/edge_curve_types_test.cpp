/*
 * Checks two decisions about Bézier curves taken from a surface: whether a curve and a patch may
 * be solved in closed form, and which curve type an iso-curve inherits. Both are asked of a bare
 * curve and a patch that carries nothing but its surface type, so degree, rationality, direction
 * and type alone settle the answer. A second test attaches a procedural record to curves that
 * qualify and expects the closed form to be refused.
 */
#include "nurbs/ssi/edge_curve_types.h"

#include "nurbs/core/spline.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/curves/procedural_data.h"
#include "nurbs/core/surface.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using EdgeCurveTypeTest = nurbs_test::KernelTest;

// In the rows below rat is 0 for a polynomial curve and -1 for a rational one; iso is 0 for u =
// const and 1 for v = const.
struct TypeCase {
  std::string name;
  int degree, rat, iso, stype;
  int spec;   // closed-form route against a patch of stype
  int ctype;  // type given to the iso-curve
};

TEST_F(EdgeCurveTypeTest, IsoCurveTypesAndClosedFormChoiceFollowTheSurfaceType)
{
  // The two answers are independent: the cubic on a torus is typed as a circle yet has no closed
  // form. On a surface of revolution the circle needs a rational quadratic at u = const, and a row
  // that breaks one of these conditions gets no special type.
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
    // The curve starts as NU_ELLIPSE, a type no row expects, so a call that left ctype untouched
    // would fail in every row.
    nu_spline* bs = nu_bld_bs_Bez(3, NU_ELLIPSE, c.degree, c.rat, 0);
    nu_surface patch{};
    patch.stype = c.stype;
    EXPECT_EQ(nu_q_Bez_biBez_spec(bs, &patch), c.spec);
    nu_Bez_from_biBez_set_type(bs, c.iso, c.stype);
    EXPECT_EQ(bs->ctype, c.ctype);
    nu_db_bs(&bs);
  }
}

// Gives the procedural record a function to hold; it reports 1 and writes no point.
int noEvaluation(double, int, nu_spline*, double**) { return 1; }

TEST_F(EdgeCurveTypeTest, ProceduralCurvesNeverTakeTheClosedFormRoute)
{
  // Curves that would qualify by degree: their control points do not give
  // their geometry, so no patch type may be solved from them.
  const struct {
    int degree, stype;
  } cases[] = {{1, NU_PLANE}, {2, NU_PLNQUAD}, {2, NU_CYLINDER}, {1, NU_SPHERE}, {2, NU_TORUS}};
  for (const auto& c : cases) {
    SCOPED_TRACE("degree " + std::to_string(c.degree) + " on type " + std::to_string(c.stype));
    nu_spline* bs = nu_bld_bs_Bez(3, NU_NOTHING_SPECIAL, c.degree, 0, 0);
    nu_surface patch{};
    patch.stype = c.stype;
    // Proves that the curve qualifies before the record is attached. Without it, the 0 expected
    // below could come from the degree or the type.
    ASSERT_EQ(nu_q_Bez_biBez_spec(bs, &patch), 1);
    nu_prc_data* rec = nu_prc_bs_bld(bs, 0, 1, nullptr, nullptr, noEvaluation, nullptr);
    // The record now hangs on bs->sub and is not released separately.
    nu_sub_str_add(&bs->sub, rec, 23, static_cast<int>(sizeof(nu_prc_data)), 1);
    EXPECT_EQ(nu_q_Bez_biBez_spec(bs, &patch), 0);
    nu_db_bs(&bs);
  }
}

}  // namespace

// The check of every object kind an object file can hold refuses numbers
// that are not finite: a NaN or an infinite coordinate, weight, knot or
// tolerance read from a file must not pass as a sound object, whose boxes,
// lengths and areas would then be NaN.

#include "nurbs/api/delete_helpers.h"
#include "nurbs/api/object_files.h"
#include "nurbs/builtin_tess/tests/tss_mesh_fixtures.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/plate_record.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/tribezier_record.h"
#include "nurbs/core/vectors.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/source_tree.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using NonFiniteCheckTest = nurbs_test::KernelTest;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

nu_ob* ob(void* record) { return O(record); }

// A sound object of one kind, and the number in it that a file spoils.
struct Case {
  const char* name;
  std::function<nu_ob*()> make;
  std::function<void(nu_ob*, double)> spoil;
  int rule;  // the check's answer once the number is spoilt
  // The spoiling numbers; one that another rule refuses first (an end
  // knot that makes the domain empty, a thickness that is not positive) is
  // not tried.
  std::vector<double> values = {kNaN, kInf, -kInf};
};

nu_spline* cubic(int rat)
{
  return nurbs_test::buildSpline(
      nurbs_test::makeFixture("cubic", 3, 3, rat, nurbs_test::clampedKnots(3, {1, 2}, 0, 3)));
}

nu_surface* bicubic(int rat)
{
  return nurbs_test::buildSurface(nurbs_test::makeSurface(
      "bicubic", 3, 3, 3, rat, nurbs_test::clamped(3, {1}, 0, 2), nurbs_test::clamped(3, {1}, 0, 2)));
}

nu_cp_list* pointList()
{
  nu_cp_list* l = nu_bld_cpl(nullptr, nullptr, 0, 3);
  const double a[3] = {0, 0, 0}, b[3] = {1, 2, 3}, c[3] = {4, -1, 2};
  for (const double* p : {a, b, c}) nu_cpl_app_pt(l, p);
  return l;
}

nu_ob* point()
{
  auto* p = reinterpret_cast<nu_point*>(nu_create(NU_POINT_ID));
  p->dim = 3;
  p->array = nu_al_dbl(3);
  nu_V_set3(p->array, 1, 2, 3);
  return ob(p);
}

nu_ob* grid()
{
  nu_sp_array* g = nu_bld_sp_ary(3, 2, 3);
  int k = 0;
  for (nu_spt* row = g->sp1; row; row = row->vnext)
    for (nu_spt* p = row; p; p = p->unext, ++k) nu_V_set3(p->P, k % 3, k / 3, 0.5 * k);
  return ob(g);
}

nu_ob* patch()
{
  auto* t = reinterpret_cast<nu_tribezier*>(nu_create(NU_TRIBEZIER_ID));
  t->degree = 2;
  t->dim = 3;
  t->rat = 1;
  const long long n = nu_tribezier_values(t);
  t->P = static_cast<double*>(nu_al_mem(static_cast<std::size_t>(n) * sizeof(double)));
  for (long long i = 0; i < n; ++i) t->P[i] = 1.0 + static_cast<double>(i % 4);
  return ob(t);
}

// A plate on the unit square of the xy plane, 0.5 thick.
nu_ob* plate()
{
  auto* p = reinterpret_cast<nu_plate*>(nu_create(NU_PLATE_ID));
  nu_V_set3(p->P00, 0, 0, 0);
  nu_V_set3(p->P10, 1, 0, 0);
  nu_V_set3(p->P01, 0, 1, 0);
  p->thickness = 0.5;
  auto* c = static_cast<nu_plate_boundary*>(nu_al_mem(sizeof(nu_plate_boundary)));
  c->n = 4;
  c->types = static_cast<unsigned char*>(nu_al_mem(4));
  std::memset(c->types, 1, 4);
  const double square[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  c->points = static_cast<double*>(nu_al_mem(sizeof square));
  std::memcpy(c->points, square, sizeof square);
  p->boundary_count = 1;
  p->boundary = static_cast<nu_plate_boundary**>(nu_al_mem(sizeof(nu_plate_boundary*)));
  p->boundary[0] = c;
  return ob(p);
}

// Two triangles of the unit square sharing the diagonal.
nu_ob* tessellation()
{
  return ob(nurbs_test::buildTssMesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2}, {0, 2, 3}}).mesh);
}

nu_cnode* secondNode(nu_ob* o) { return as<nu_spline>(o)->node0->next; }
nu_snode* innerNode(nu_ob* o) { return as<nu_surface>(o)->node0->unext->vnext; }

// The last u knot of the surface (shared by its last columns).
double* lastUKnot(nu_ob* o)
{
  nu_snode* n = nu_srf_first_node(reinterpret_cast<nu_surface*>(o));
  while (n->unext) n = n->unext;
  return n->u;
}

const std::vector<Case>& cases()
{
  static const std::vector<Case> table = {
      {"spline coordinate", [] { return ob(cubic(0)); }, [](nu_ob* o, double x) { secondNode(o)->Pw[1] = x; },
       32},
      {"spline weight (real coordinates)", [] { return ob(cubic(1)); },
       [](nu_ob* o, double x) { secondNode(o)->Pw[3] = x; }, 23},
      {"spline weight (homogeneous)", [] { return ob(cubic(-1)); },
       [](nu_ob* o, double x) { secondNode(o)->Pw[3] = x; }, 23},
      {"spline last knot", [] { return ob(cubic(0)); },
       [](nu_ob* o, double x) { *reinterpret_cast<nu_spline*>(o)->noden->next->t = x; }, 21, {kNaN, kInf}},
      {"curve of two splines",
       [] {
         return ob(nurbs_test::curveOf({nurbs_test::segment(0, 0, 1, 2, 0, 1), nurbs_test::segment(1, 2, -3, 5, 1, 2)}));
       },
       [](nu_ob* o, double x) { reinterpret_cast<nu_curve*>(o)->bs0->node0->next->Pw[0] = x; }, 8},
      {"surface coordinate", [] { return ob(bicubic(0)); }, [](nu_ob* o, double x) { innerNode(o)->Pw[2] = x; },
       59},
      {"surface weight", [] { return ob(bicubic(1)); }, [](nu_ob* o, double x) { innerNode(o)->Pw[3] = x; }, 59},
      {"surface last u knot", [] { return ob(bicubic(0)); }, [](nu_ob* o, double x) { *lastUKnot(o) = x; }, 30,
       {kNaN, kInf}},
      {"point", point, [](nu_ob* o, double x) { reinterpret_cast<nu_point*>(o)->array[2] = x; }, 6},
      {"point list", [] { return ob(pointList()); },
       [](nu_ob* o, double x) { reinterpret_cast<nu_cp_list*>(o)->cpn->P[0] = x; }, 12},
      {"list of point lists",
       [] {
         auto* ll = reinterpret_cast<nu_cpl_list*>(nu_create(NU_CPL_LIST_ID));
         nu_cpll_app_cpl(ll, pointList());
         nu_cpll_app_cpl(ll, pointList());
         return ob(ll);
       },
       [](nu_ob* o, double x) { reinterpret_cast<nu_cpl_list*>(o)->cpln->cp1->next->P[1] = x; }, 6},
      {"point grid", grid, [](nu_ob* o, double x) { reinterpret_cast<nu_sp_array*>(o)->spn->P[1] = x; }, 24},
      {"triangular patch", patch, [](nu_ob* o, double x) { reinterpret_cast<nu_tribezier*>(o)->P[7] = x; }, 2},
      // A NaN or negative thickness is no positive one (rule 3).
      {"plate thickness", plate, [](nu_ob* o, double x) { reinterpret_cast<nu_plate*>(o)->thickness = x; }, 8,
       {kInf}},
      {"plate shift", plate, [](nu_ob* o, double x) { reinterpret_cast<nu_plate*>(o)->shift = x; }, 8},
      {"plate boundary point", plate,
       [](nu_ob* o, double x) { reinterpret_cast<nu_plate*>(o)->boundary[0]->points[5] = x; }, 8},
      {"tessellation vertex", tessellation,
       [](nu_ob* o, double x) { reinterpret_cast<nu_tss_mesh*>(o)->vert->next->xyz[2] = x; }, 26},
      {"tessellation edge end", tessellation,
       [](nu_ob* o, double x) { reinterpret_cast<nu_tss_mesh*>(o)->edge->end[1].uv[0] = x; }, 26},
  };
  return table;
}

// The object written to a memory buffer and read back (null when the
// reader refuses it).
nu_ob* throughAFile(nu_ob* o)
{
  nu_databuffer* buffer = nu_write_buffer(o);
  EXPECT_NE(buffer, nullptr);
  if (!buffer) return nullptr;
  nu_ob* back = nu_read_buffer(buffer);
  nu_db_databuffer(&buffer);
  return back;
}

TEST_F(NonFiniteCheckTest, EveryKindRefusesNumbersThatAreNotFinite)
{
  for (const Case& c : cases())
    for (double bad : c.values) {
      SCOPED_TRACE(std::string(c.name) + " = " + std::to_string(bad));
      nu_ob* sound = c.make();
      ASSERT_NE(sound, nullptr);
      ASSERT_EQ(nu_check(sound), 0);
      nu_ob* back = throughAFile(sound);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(nu_check(back), 0);
      nu_delete(&back);

      c.spoil(sound, bad);
      EXPECT_EQ(nu_check(sound), c.rule) << nu_message(sound, nu_check(sound));
      // What a file holds is refused by the reader or by the check.
      back = throughAFile(sound);
      if (back) {
        EXPECT_EQ(nu_check(back), c.rule);
      }
      nu_delete(&back);
      nu_delete(&sound);
    }
}

TEST_F(NonFiniteCheckTest, MessagesNameTheNonFiniteNumbers)
{
  const struct {
    int id, rule;
    const char* text;
  } rows[] = {
      {NU_SPLINE_ID, 32, "32: control point with a non-finite coordinate"},
      {NU_SURFACE_ID, 59, "59: control point with a non-finite coordinate or weight"},
      {NU_POINT_ID, 6, "6: non-finite coordinate"},
      {NU_CP_LIST_ID, 12, "12: point with a non-finite coordinate"},
      {NU_SP_ARRAY_ID, 24, "24: point with a non-finite coordinate"},
      {NU_TRIBEZIER_ID, 2, "2: control point with a non-finite coordinate or weight"},
      {NU_PLATE_ID, 8, "8: a frame point, ->thickness, ->shift or a boundary point is not finite"},
      {NU_TSS_MESH_ID, 26, "26: Edge end parameter or vertex position is not finite"},
  };
  for (const auto& row : rows) {
    nu_ob o{row.id};
    EXPECT_EQ(std::string(nu_message(&o, row.rule)), row.text);
  }
}

// A spline file whose control points are NaN, read as the convenience
// interface reads .nu files: its check refuses it.
TEST_F(NonFiniteCheckTest, SplineFileWithNaNControlPointsFailsTheCheck)
{
  nu_ob* list = nullptr;
  NUI_readNuFile(quillon::test::sourcePath("nurbs/classes/tests/data/spline_nan_control_points.nu").c_str(), &list);
  ASSERT_NE(list, nullptr);
  ASSERT_GE(nu_count(list), 1);
  nu_ob* spline = nu_index(list, 0);
  ASSERT_NE(spline, nullptr);
  ASSERT_EQ(spline->id, NU_SPLINE_ID);
  EXPECT_EQ(nu_check(spline), 32);
  auto* holder = reinterpret_cast<nu_list*>(list);
  NUI_deleteListAndObjects(&holder);
}

}  // namespace

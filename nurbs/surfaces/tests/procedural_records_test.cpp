/*
 * Attaches a hand-made procedural record to ordinary surfaces and checks that queries, evaluation
 * and copying go through it. The record's evaluator computes a sphere from a payload on the test's
 * stack, and its destroy callback only counts calls. That count shows who owns the payload: the
 * surface that first received the record, not a copy. The payload must therefore outlive each
 * surface that refers to it.
 */
#include "nurbs/surfaces/procedural_records.h"

#include "nurbs/core/sub_structures.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ProceduralRecordsTest = nurbs_test::KernelTest;

struct Payload {
  double radius;
  int destroyed;
};

// A sphere of the payload's radius: point and first partials.
int sphereEval(double u, double v, int uorder, int vorder, nu_surface* srf, double** out)
{
  const double r = static_cast<Payload*>(nu_get_srf_prc(srf)->data)->radius;
  const double P[3] = {r * std::cos(u) * std::cos(v), r * std::sin(u) * std::cos(v), r * std::sin(v)};
  const double Pu[3] = {-r * std::sin(u) * std::cos(v), r * std::cos(u) * std::cos(v), 0};
  const double Pv[3] = {-r * std::cos(u) * std::sin(v), -r * std::sin(u) * std::sin(v),
                        r * std::cos(v)};
  // Indexed by u order, then v order. The output is a full rectangle with vorder + 1 slots per u
  // order, so order (1, 1) means P, Pv, Pu, Puv.
  const double* table[2][2] = {{P, Pv}, {Pu, nullptr}};
  for (int i = 0; i <= uorder; ++i)
    for (int j = 0; j <= vorder; ++j) {
      double* o = out[i * (vorder + 1) + j];
      if (!o) continue;
      // Entries without a formula, the mixed partial and orders above 1, are written as 0, so the
      // tests read only the point and first partials.
      for (int k = 0; k < 3; ++k) o[k] = i < 2 && j < 2 && table[i][j] ? table[i][j][k] : 0;
    }
  return 7;  // a recognisable status
}

void countDestroy(nu_prc_srf** rec) { ++static_cast<Payload*>((*rec)->data)->destroyed; }

nu_surface* proceduralSurface(Payload* payload, const nurbs_test::SurfaceFixture& f)
{
  nu_surface* srf = nurbs_test::buildSurface(f);
  nu_prc_srf* rec = nu_prc_srf_bld(srf, 0, 1, nullptr, payload, sphereEval, nullptr, countDestroy);
  // Once in the surface's sub-structure list, the record goes with the surface: dropping the
  // surface runs countDestroy.
  nu_sub_str_add(&srf->sub, rec, 38, static_cast<int>(sizeof(nu_prc_srf)), 1);
  return srf;
}

TEST_F(ProceduralRecordsTest, RecordIsQueriedAndEvaluated)
{
  Payload payload{2, 0};
  const auto patch = nurbs_test::surfaceCatalogue()[0];
  nu_surface* srf = proceduralSurface(&payload, patch);
  nu_surface* plain = nurbs_test::buildSurface(patch);
  EXPECT_EQ(nu_q_srf_prc(srf), 1);
  EXPECT_EQ(nu_q_srf_prc(plain), 0);
  EXPECT_EQ(nu_q_srf_prc(nullptr), 0);
  nu_prc_srf* rec = nu_get_srf_prc(srf);
  EXPECT_EQ(rec->owner, rec);
  EXPECT_EQ(rec->fns->iso, nullptr);
  EXPECT_EQ(rec->fns->copy, nullptr);
  EXPECT_EQ(rec->fns->cake, nullptr);

  double P[3] = {}, Pu[3] = {};
  // Null slots are skipped, so the caller can ask for P and Pu alone within order (1, 1).
  double* out[4] = {P, nullptr, Pu, nullptr};
  // The evaluator's own status comes back unchanged; 7 could not be mistaken for the 0 that means
  // no record.
  EXPECT_EQ(nu_eval_srf_prc(0.5, 0.25, 1, 1, srf, out), 7);
  EXPECT_NEAR(P[2], 2 * std::sin(0.25), 1e-15);
  EXPECT_NEAR(Pu[0], -2 * std::sin(0.5) * std::cos(0.25), 1e-15);
  P[0] = 42;
  EXPECT_EQ(nu_eval_srf_prc(0.5, 0.25, 0, 0, plain, out), 0);  // no record: 0, untouched
  EXPECT_EQ(P[0], 42);
  // A source without a record gives 1 and leaves the target's record in place.
  EXPECT_EQ(nu_srf_copy_prc(plain, srf, 0), 1);
  EXPECT_EQ(nu_q_srf_prc(srf), 1);
  EXPECT_TRUE(nurbs_test::errors().empty());
  nurbs_test::drop(plain);
  nurbs_test::drop(srf);
  EXPECT_EQ(payload.destroyed, 1);
}

TEST_F(ProceduralRecordsTest, CopySharesThePayloadAndReplacesTheTargetsData)
{
  Payload payload{1, 0};
  nu_surface* srf = proceduralSurface(&payload, nurbs_test::surfaceCatalogue()[0]);
  nu_surface* cylinder = nurbs_test::buildSurface(nurbs_test::cylinder());
  int status = 0;
  // Asking for the description stores it in the cylinder's sub-structures, so the copy below has
  // something to replace.
  ASSERT_NE(nu_get_srf_pro(cylinder, &status), nullptr);  // an analytic description
  ASSERT_NE(cylinder->sub, nullptr);

  ASSERT_EQ(nu_srf_copy_prc(srf, cylinder, 0), 0);
  ASSERT_NE(cylinder->sub, nullptr);
  EXPECT_EQ(cylinder->sub->next, nullptr);  // the description is gone
  nu_prc_srf* copy = nu_get_srf_prc(cylinder);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->srf, cylinder);
  EXPECT_EQ(copy->data, &payload);
  // The copy shares the data pointer and names the source's record as owner, but has its own
  // function table. Its owner differs from itself, unlike an original's.
  EXPECT_EQ(copy->owner, nu_get_srf_prc(srf));
  EXPECT_NE(copy->fns, nu_get_srf_prc(srf)->fns);
  double P[3];
  double* out[1] = {P};
  EXPECT_EQ(nu_eval_srf_prc(0, 0, 0, 0, cylinder, out), 7);
  EXPECT_EQ(P[0], 1);

  // Copying onto itself keeps the record.
  EXPECT_EQ(nu_srf_copy_prc(srf, srf, 0), 0);
  EXPECT_EQ(nu_q_srf_prc(srf), 1);

  // The copy is dropped first, while the source still lives, so the count can show that the
  // payload was left alone. Dropping the source then raises it to 1.
  nurbs_test::drop(cylinder);
  EXPECT_EQ(payload.destroyed, 0);  // a copy never frees the payload
  nurbs_test::drop(srf);
  EXPECT_EQ(payload.destroyed, 1);
}

}  // namespace

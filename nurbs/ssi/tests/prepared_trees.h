#pragma once
// Two surfaces built from fixtures with their bispan trees prepared in a
// header; the trees, the vertex/edge data and the surfaces are freed with
// it.

#include "nurbs/cci/working_records.h"
#include "nurbs/ssi/bispan_trees.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <utility>

namespace ssi_test {

struct PreparedTrees {
  nurbs_test::SurfaceFixture fa, fb;
  nu_surface* A;
  nu_surface* B;
  nu_Hspsp H{};
  PreparedTrees(nurbs_test::SurfaceFixture a, nurbs_test::SurfaceFixture b, double eps)
      : fa(std::move(a)), fb(std::move(b))
  {
    A = nurbs_test::buildSurface(fa);
    B = nurbs_test::buildSurface(fb);
    H.srfA = A;
    H.srfB = B;
    H.eps = eps;
    int err = 0;
    nu_xss_tree_prep(A, B, 0, eps, &H.treeA, &H.treeB, &err);
    EXPECT_EQ(err, 0);
  }
  PreparedTrees(const PreparedTrees&) = delete;
  PreparedTrees& operator=(const PreparedTrees&) = delete;
  ~PreparedTrees()
  {
    nu_xss_db_ve(&H.ve);
    nu_xss_db_tree(&H.treeA);
    nu_xss_db_tree(&H.treeB);
    nurbs_test::drop(A);
    nurbs_test::drop(B);
  }
};

}  // namespace ssi_test

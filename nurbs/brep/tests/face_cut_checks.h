#pragma once
// Checks of faces after a cut: loops closed exactly, records pointing at
// their holders, twins paired, edges on their pedges' images, each face to
// the left of its tedges; and which face of a ring holds a parameter point.

#include "nurbs/brep/boundary_splitting.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "testing/brep_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nurbs_test {

using UV = std::array<double, 2>;

// The largest distance from the surface image of a tedge's pedge, at
// samples, to its 3-D edge (a brute-force search on the edge), over the
// tedges of the face that have an edge: the two agree in shape whatever
// their parametrisations.
inline double maxPedgeImageOffEdge(nu_face* face, int samples = 9)
{
  double worst = 0;
  for (nu_tedge* te : tedgesOf(face)) {
    nu_ob* edge = nu_edge_of_te(te);
    double d[2];
    if (!edge || nu_domain(te->pedge, d) != 0) continue;
    for (int i = 0; i < samples; ++i) {
      double uv[4] = {};
      nu_eval1_0(d[0] + (d[1] - d[0]) * i / (samples - 1), te->pedge, uv);
      const Vec3 S = pointOn(face->srf, uv[0], uv[1]);
      worst = std::max(worst, distanceToCurve(edge, S.data()));
    }
  }
  return worst;
}

// The loops of every face of the ring close exactly, their records point
// at their holders, twins pair up, each edge runs along its pedge's image
// (at equal parameters within gap, or, for a negative gap, in shape within
// -gap) and the face lies to the left of each of its tedges.
inline void expectSoundFaces(nu_face* first, double gap = 1e-9)
{
  for (nu_face* f : nu_ring::members(first)) {
    for (nu_boundary* b : nu_ring::members(f->ob)) {
      EXPECT_EQ(b->owner, f);
      for (nu_tedge* te : nu_ring::members(b->te0)) {
        EXPECT_EQ(te->owner, b);
        if (te->twin) {
          EXPECT_EQ(te->twin->twin, te);
        }
        double e[2], s[2];
        ASSERT_TRUE(nu__pedge_end(te->prev->pedge, 1, e));
        ASSERT_TRUE(nu__pedge_end(te->pedge, 0, s));
        EXPECT_LT(std::hypot(e[0] - s[0], e[1] - s[1]), 1e-12);
        double d[2], m[4] = {}, T[4] = {};
        ASSERT_EQ(nu_domain(te->pedge, d), 0);
        ASSERT_GE(nu_eval1_0tk(0.5 * (d[0] + d[1]), te->pedge, 1, m, T, nullptr), 0);
        EXPECT_EQ(nu_q_f_uv_act(f, m[0] - 1e-3 * T[1], m[1] + 1e-3 * T[0], nullptr), 1)
            << "left of the tedge at (" << m[0] << ", " << m[1] << ")";
      }
    }
    EXPECT_LT(gap > 0 ? maxPedgeEdgeGap(f) : maxPedgeImageOffEdge(f), std::fabs(gap));
  }
}

// The face of the ring holding (u, v) strictly inside; null when none, and
// a failure when more than one does.
inline nu_face* faceHolding(nu_face* first, UV p)
{
  nu_face* found = nullptr;
  for (nu_face* f : nu_ring::members(first)) {
    int on = 0;
    if (nu_q_f_uv_act(f, p[0], p[1], &on) != 1 || on) continue;
    EXPECT_EQ(found, nullptr) << "(" << p[0] << ", " << p[1] << ") lies in two faces";
    found = f;
  }
  return found;
}

// Probes with the same group lie in one face, different groups in
// different faces; every probe lies in some face.
inline void expectPartition(nu_face* first, const std::vector<std::pair<UV, int>>& probes, const std::string& name)
{
  std::map<int, nu_face*> byGroup;
  std::map<nu_face*, int> byFace;
  for (const auto& [p, g] : probes) {
    nu_face* f = faceHolding(first, p);
    ASSERT_NE(f, nullptr) << name << ": (" << p[0] << ", " << p[1] << ")";
    auto [gi, newGroup] = byGroup.emplace(g, f);
    auto [fi, newFace] = byFace.emplace(f, g);
    EXPECT_EQ(gi->second, f) << name << ": group " << g << " spread over two faces";
    EXPECT_EQ(fi->second, g) << name << ": groups " << g << " and " << fi->second << " share a face";
  }
}

}  // namespace nurbs_test

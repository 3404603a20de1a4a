#pragma once
// Face pairs of the analytic face/face tests: whole-domain faces on
// elementary surfaces, intersection points added by hand, and the pieces
// of the two output rings read back and checked on both surfaces.

#include "nurbs/brep/surface_boundary.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/tests/brep_fixtures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace nurbs_test {

inline nu_face* wholeFace(nu_surface* srf, int flipnorm = 0)
{
  return nu_bld_face(nullptr, nullptr, nullptr, srf, flipnorm, 0, nu_bld_srf_bnd(srf, 1));
}

// A pair of faces and its points; owns everything it holds.
struct FacePair {
  nu_fAfBxd* pair = nullptr;
  nu_tedl* ringA = nullptr;
  nu_tedl* ringB = nullptr;
  FacePair(nu_face* A, nu_face* B) { pair = nu_bld_fAfBxd(nullptr, A, B, nullptr); }
  ~FacePair()
  {
    nu_db_tedl(&ringA);
    nu_db_tedl(&ringB);
    nu_face* A = pair->faceA;
    nu_face* B = pair->faceB;
    nu_db_fAfBxd(&pair);
    dropObject(A);
    dropObject(B);
  }
  // Adds a point; its (u, v) on both surfaces are given.
  nu_ffxd* add(Vec3 P, Vec3 dir, int kind, int vid, std::array<double, 2> uvA, std::array<double, 2> uvB,
               int ptype = 0)
  {
    nu_ffxd f{};
    for (int k = 0; k < 3; ++k) f.P[k] = P[k], f.dir[k] = dir[k];
    f.kind = kind, f.vid_a = f.vid_b = vid, f.ptype = ptype;
    f.uv_a[0] = uvA[0], f.uv_a[1] = uvA[1], f.uv_b[0] = uvB[0], f.uv_b[1] = uvB[1];
    nu_ffxd* p = nu_bld_ffxd(pair->points, f);
    if (!pair->points) pair->points = p;
    return p;
  }
};

// The (u, v) of a point on the surface (within 1e-7).
inline std::array<double, 2> paramsOn(nu_surface* srf, Vec3 P)
{
  double uv[2] = {};
  nu_point_on(O(srf), P.data(), 1e-7, uv);
  return {uv[0], uv[1]};
}

inline std::vector<nu_tedl*> records(nu_tedl* ring)
{
  std::vector<nu_tedl*> out;
  if (!ring) return out;
  nu_tedl* r = ring;
  do out.push_back(r), r = r->next;
  while (r && r != ring);
  return out;
}

inline Vec3 curvePoint(nu_ob* crv, double t)
{
  double P[4] = {};
  nu_eval1_0(t, crv, P);
  return {P[0], P[1], P[2]};
}

inline Vec3 surfacePoint(nu_surface* srf, nu_ob* pcrv, double t)
{
  double uv[3] = {};
  nu_eval1_0(t, pcrv, uv);
  return pointOn(srf, uv[0], uv[1]);
}

inline double dist(Vec3 a, Vec3 b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// The largest distance, over samples of the piece's domain, between the
// 3-D edge and each face's surface at its pcurve's point.
inline double pieceGap(nu_tedl* a, nu_tedl* b, nu_surface* sA, nu_surface* sB, int samples = 16)
{
  double dom[2] = {};
  nu_ob* edge = a->tedge->edge;
  nu_domain(edge, dom);
  double gap = 0;
  for (int i = 0; i <= samples; ++i) {
    const double t = dom[0] + (dom[1] - dom[0]) * i / samples;
    const Vec3 P = curvePoint(edge, t);
    gap = std::max({gap, dist(P, surfacePoint(sA, a->tedge->pedge, t)), dist(P, surfacePoint(sB, b->tedge->pedge, t))});
  }
  return gap;
}

inline Vec3 edgeEnd(nu_tedl* a, int which)
{
  double dom[2] = {};
  nu_domain(a->tedge->edge, dom);
  return curvePoint(a->tedge->edge, dom[which]);
}

}  // namespace nurbs_test

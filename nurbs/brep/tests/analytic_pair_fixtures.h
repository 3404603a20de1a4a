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
#include "testing/brep_fixtures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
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

// The distance of P from the polyline (brute force over its segments).
inline double polylineDistance(const std::vector<Vec3>& line, Vec3 P)
{
  double best = dist(P, line.front());
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const Vec3& A = line[i];
    Vec3 d{line[i + 1][0] - A[0], line[i + 1][1] - A[1], line[i + 1][2] - A[2]};
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    double s = dd > 0 ? ((P[0] - A[0]) * d[0] + (P[1] - A[1]) * d[1] + (P[2] - A[2]) * d[2]) / dd : 0;
    s = std::clamp(s, 0.0, 1.0);
    best = std::min(best, dist(P, {A[0] + s * d[0], A[1] + s * d[1], A[2] + s * d[2]}));
  }
  return best;
}

// The largest distance from the 3-D edge (densely sampled) of the surface
// points of both pcurves (sampled over their own domains), and of their
// ends from the edge's ends.
inline double pieceGap(nu_tedl* a, nu_tedl* b, nu_surface* sA, nu_surface* sB, int samples = 32)
{
  double dom[2] = {};
  nu_ob* edge = a->tedge->edge;
  nu_domain(edge, dom);
  std::vector<Vec3> line;
  for (int i = 0; i <= 4000; ++i) line.push_back(curvePoint(edge, dom[0] + (dom[1] - dom[0]) * i / 4000));
  double gap = 0;
  for (auto [te, srf] : {std::pair{a->tedge, sA}, std::pair{b->tedge, sB}}) {
    double pd[2] = {};
    nu_domain(te->pedge, pd);
    gap = std::max({gap, dist(surfacePoint(srf, te->pedge, pd[0]), line.front()),
                    dist(surfacePoint(srf, te->pedge, pd[1]), line.back())});
    for (int i = 0; i <= samples; ++i)
      gap = std::max(gap, polylineDistance(line, surfacePoint(srf, te->pedge, pd[0] + (pd[1] - pd[0]) * i / samples)));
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

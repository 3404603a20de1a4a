#pragma once
// The side-by-side surface runs' shared input: a clamped surface of degree
// m in both directions over the distinct knots `breaks` (the same in u and
// v) with count × count control points (x, y, z; u fastest, count =
// breaks.size() - 1 + m), built for the kernel and for Open CASCADE.

#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"

#include <random>
#include <vector>

#ifdef QUILLON_PEER_OCCT
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>
#endif

namespace bench_nurbs {

// The full clamped knot vector of the breaks (m + 1 copies at each end),
// as SISL reads it.
inline std::vector<double> fullClampedKnots(int m, const std::vector<double>& breaks)
{
  std::vector<double> k(static_cast<std::size_t>(m), breaks.front());
  k.insert(k.end(), breaks.begin(), breaks.end());
  k.insert(k.end(), static_cast<std::size_t>(m), breaks.back());
  return k;
}

// The kernel surface (equal neighbouring knots share one double).
inline nu_surface* kernelClampedSurface(int m, const std::vector<double>& breaks, const std::vector<double>& points)
{
  nu_init();
  const int n = static_cast<int>(breaks.size()) - 1;
  nu_surface* s = nu_bld_srf(3, 0, m, m, n, n, 0, 0, 0, 0);
  std::vector<double> k(static_cast<std::size_t>(m - 1), breaks.front());
  k.insert(k.end(), breaks.begin(), breaks.end());
  k.insert(k.end(), static_cast<std::size_t>(m - 1), breaks.back());
  nu_snode* first = nu_srf_first_node(s);
  std::size_t i = 0;
  for (nu_snode* col = first; col; col = col->unext, ++i) {
    if (!col->uprev || k[i] != k[i - 1]) nu_snode_bld_u(col, k[i]);
    double* d = col->u ? col->u : col->uprev->u;
    for (nu_snode* x = col; x; x = x->vnext) x->u = d;
  }
  i = 0;
  for (nu_snode* row = first; row; row = row->vnext, ++i) {
    if (!row->vprev || k[i] != k[i - 1]) nu_snode_bld_v(row, k[i]);
    double* d = row->v ? row->v : row->vprev->v;
    for (nu_snode* x = row; x; x = x->unext) x->v = d;
  }
  const double* p = points.data();
  for (nu_snode* row = s->node0; row; row = row->vnext)
    for (nu_snode* x = row; x; x = x->unext, p += 3)
      for (int c = 0; c < 3; ++c) x->Pw[c] = p[c];
  return s;
}

// A wavy height field of degree m: spans + 1 breaks with gaps of 0.5 to 1.5
// from 0, and (spans + m)² control points (i, j, height in -1 .. 1).
inline void randomHeightField(int m, int spans, std::mt19937& random, std::vector<double>& breaks,
                              std::vector<double>& points)
{
  std::uniform_real_distribution<double> gap(0.5, 1.5), height(-1.0, 1.0);
  breaks.assign(1, 0.0);
  for (int i = 0; i < spans; ++i) breaks.push_back(breaks.back() + gap(random));
  const int count = spans + m;
  points.clear();
  for (int j = 0; j < count; ++j)
    for (int i = 0; i < count; ++i) points.insert(points.end(), {double(i), double(j), height(random)});
}

// count query points: surface points at uniformly random (u, v) over the
// breaks' range (both directions), each moved by up to 0.6 per coordinate;
// x, y, z per point, from the given random engine.
inline std::vector<double> nearSurfaceQueries(nu_surface* s, const std::vector<double>& breaks, int count,
                                              std::mt19937& random)
{
  std::uniform_real_distribution<double> t(breaks.front(), breaks.back()), offset(-0.6, 0.6);
  std::vector<double> queries;
  for (int q = 0; q < count; ++q) {
    double S[3];
    nu_eval2_0(t(random), t(random), reinterpret_cast<nu_ob*>(s), S);
    queries.insert(queries.end(), {S[0] + offset(random), S[1] + offset(random), S[2] + offset(random)});
  }
  return queries;
}

#ifdef QUILLON_PEER_OCCT
inline Handle(Geom_BSplineSurface) occtClampedSurface(int m, const std::vector<double>& breaks,
                                                     const std::vector<double>& points)
{
  const int nk = static_cast<int>(breaks.size()), count = nk - 1 + m;
  TColgp_Array2OfPnt poles(1, count, 1, count);
  for (int j = 0; j < count; ++j)
    for (int i = 0; i < count; ++i) {
      const double* p = &points[static_cast<std::size_t>((j * count + i) * 3)];
      poles.SetValue(i + 1, j + 1, gp_Pnt(p[0], p[1], p[2]));
    }
  TColStd_Array1OfReal knots(1, nk);
  TColStd_Array1OfInteger mults(1, nk);
  for (int i = 0; i < nk; ++i) {
    knots.SetValue(i + 1, breaks[static_cast<std::size_t>(i)]);
    mults.SetValue(i + 1, i == 0 || i == nk - 1 ? m + 1 : 1);
  }
  return new Geom_BSplineSurface(poles, knots, knots, mults, mults, m, m);
}
#endif

}  // namespace bench_nurbs

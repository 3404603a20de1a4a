/*
 * Turns the control row on one side of a surface and the row next to it into a spline of tangents
 * across that side. Both rows are read into homogeneous form first; if their weights agree, the
 * row differences are the control points, otherwise spline products combine points, weights and
 * differences by the quotient rule. The degree and knot-interval factor of a true derivative is
 * left out, so with positive weights the values keep its direction but not its length.
 */
#include "nurbs/ssi/side_tangents.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/spline_arithmetic.h"

#include <vector>

namespace {

// The control point at index k along the side (boundary row when inner is
// false, the row next to it otherwise).
const double* sidePoint(const nu_surface* srf, unsigned side, int k, bool inner)
{
  // Control points per direction number nu + mu and nv + mv. With nu 3 and mu 2 there are 5, so
  // side 1 reads row 4 and, as inner row, 3.
  const int cu = srf->nu + srf->mu, cv = srf->nv + srf->mv;
  int i = 0, j = 0;
  switch (side) {
  case 0: i = k; j = inner ? 1 : 0; break;
  case 2: i = k; j = inner ? cv - 2 : cv - 1; break;
  case 3: j = k; i = inner ? 1 : 0; break;
  default: j = k; i = inner ? cu - 2 : cu - 1; break;
  }
  const nu_snode* n = srf->node0;
  for (int s = 0; n && s < i; ++s) n = n->unext;
  for (int s = 0; n && s < j; ++s) n = n->vnext;
  return n ? n->Pw : nullptr;
}

// A polynomial spline with the side's knot structure and dimension dim,
// control points unset.
nu_spline* sideSpline(nu_surface* srf, unsigned side, int dim)
{
  const int ratu = srf->ratu, ratv = srf->ratv;
  // Both flags are zeroed so that the builder treats the surface as polynomial. They must be put
  // back even when the build returns null, because the surface belongs to the caller.
  srf->ratu = srf->ratv = 0;
  nu_spline* bs = (side % 2 == 0) ? nu_bld_bs_srf_u(srf, dim) : nu_bld_bs_srf_v(srf, dim);
  srf->ratu = ratu;
  srf->ratv = ratv;
  return bs;
}

// Boundary points, differences, boundary weights and weight differences of
// the side in homogeneous form (weights 1 for a polynomial surface).
struct SideRows {
  std::vector<std::vector<double>> P, dP;
  std::vector<double> w, dw;
};

bool readRows(const nu_surface* srf, unsigned side, SideRows& rows)
{
  const int count = (side % 2 == 0) ? srf->nu + srf->mu : srf->nv + srf->mv;
  const int dim = srf->dim;
  const bool rational = nu_srf_rational(srf), homogeneous = nu_srf_homogeneous(srf);
  for (int k = 0; k < count; ++k) {
    const double* B = sidePoint(srf, side, k, false);
    const double* I = sidePoint(srf, side, k, true);
    if (!B || !I) return false;
    const double wb = rational ? B[dim] : 1.0, wi = rational ? I[dim] : 1.0;
    std::vector<double> p(static_cast<std::size_t>(dim)), d(static_cast<std::size_t>(dim));
    for (int x = 0; x < dim; ++x) {
      // Only a rational surface that stores plain coordinates needs the multiplication: weight 2
      // and coordinate 3 give 6.
      const double b = homogeneous || !rational ? B[x] : wb * B[x];
      const double i = homogeneous || !rational ? I[x] : wi * I[x];
      p[x] = b;
      d[x] = i - b;
    }
    rows.P.push_back(p);
    rows.dP.push_back(d);
    rows.w.push_back(wb);
    rows.dw.push_back(wi - wb);
  }
  return true;
}

nu_spline* filled(nu_surface* srf, unsigned side, const std::vector<std::vector<double>>& points)
{
  const int dim = points.empty() ? 0 : static_cast<int>(points[0].size());
  nu_spline* bs = sideSpline(srf, side, dim);
  if (!bs) return nullptr;
  nu_cnode* c = bs->node0;
  for (const auto& p : points) {
    if (!c) break;
    for (int x = 0; x < dim; ++x) c->Pw[x] = p[static_cast<std::size_t>(x)];
    c = c->next;
  }
  return bs;
}

std::vector<std::vector<double>> scalars(const std::vector<double>& v)
{
  std::vector<std::vector<double>> out;
  for (double x : v) out.push_back({x});
  return out;
}

// w dP - dw P: the numerator of the derivative of P / w across the side.
nu_spline* rationalNumerator(nu_surface* srf, unsigned side, const SideRows& rows)
{
  nu_spline* P = filled(srf, side, rows.P);
  nu_spline* dP = filled(srf, side, rows.dP);
  nu_spline* w = filled(srf, side, scalars(rows.w));
  nu_spline* dw = filled(srf, side, scalars(rows.dw));
  nu_spline *wdP = nullptr, *dwP = nullptr, *out = nullptr;
  if (P && dP && w && dw) {
    // With w 1, P 2 on the side and w 2, P 6 on the inner row, dP is 4 and dw is 1, so the value
    // is 1 * 4 - 1 * 2 = 2, which has the sign of the step from 2/1 to 6/2.
    wdP = nu_bs_mult_bs(w, dP, 1, nullptr, 0, srf->dim);
    dwP = nu_bs_mult_bs(dw, P, 1, nullptr, 0, srf->dim);
    if (wdP && dwP) out = nu_bs_minus_bs(wdP, dwP);
  }
  for (nu_spline* s : {P, dP, w, dw, wdP, dwP}) nu_db_bs(&s);
  return out;
}

}  // namespace

nu_spline* nu_bs_srf_side_tan(nu_surface* srf, unsigned side)
{
  if (!srf || !srf->node0 || side > 3 || srf->dim <= 0) return nullptr;
  SideRows rows;
  if (!readRows(srf, side, rows)) return nullptr;
  bool equalWeights = true;
  // The test is exact on purpose of the algebra: with every dw zero the numerator is just w dP,
  // parallel to dP, so the products can be skipped. A polynomial surface always lands here.
  for (double d : rows.dw) equalWeights = equalWeights && d == 0.0;
  return equalWeights ? filled(srf, side, rows.dP) : rationalNumerator(srf, side, rows);
}

// NU_PLATE: the 3-D curve of a boundary component, one spline per segment
// on consecutive unit parameter intervals.

#include "nurbs/classes/plate_class.h"
#include "nurbs/core/small_geometry.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/circular_arcs.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/reparametrisation.h"

#include <cmath>

namespace {

// Maps the plate's 2-D coordinates onto its frame moved by -shift N.
struct Frame {
  double P00[3], P10[3], P01[3];
  double len1, len2;

  void map(const double* ab, double* out) const
  {
    const double s = ab[0] / len1, t = ab[1] / len2;
    nu_V_aApbBpcC(1.0 - s - t, P00, s, P10, t, P01, out, 3);
  }
};

bool frameOf(const nu_plate* plate, Frame& f)
{
  double N[3];
  if (nu_get_plate_normal(plate, N) != 0) return false;
  nu_V_ApbB(plate->P00, -plate->shift, N, f.P00, 3);
  nu_V_ApbB(plate->P10, -plate->shift, N, f.P10, 3);
  nu_V_ApbB(plate->P01, -plate->shift, N, f.P01, 3);
  f.len1 = nu_v_dist(plate->P10, plate->P00, 3);
  f.len2 = nu_v_dist(plate->P01, plate->P00, 3);
  return true;
}

// Appends the spline on [k, k + 1] and advances k.
void appendSpan(nu_curve* crv, nu_spline* bs, int& k)
{
  nu_bs_chv_ln(bs, k, k + 1);
  ++k;
  nu_crv_app_bs(crv, bs);
}

bool appendLine(nu_curve* crv, const double* from, const double* to, int& k)
{
  nu_spline* bs = nu_bs_line_2pt(from, to, 3);
  if (!bs) return false;
  appendSpan(crv, bs, k);
  return true;
}

// The arc through start, mid and end; two lines through mid when the
// three points give no circle.
bool appendArc(nu_curve* crv, const double* start, const double* mid, const double* end, int& k)
{
  int status = 0;
  nu_spline* bs = nu_bs_carc_3pt(start, mid, end, 3, &status);
  if (bs && status <= 0) {
    appendSpan(crv, bs, k);
    return true;
  }
  if (bs) nu_db_bs(&bs);
  return appendLine(crv, start, mid, k) && appendLine(crv, mid, end, k);
}

// Walks the segments of a walkable component into crv; false when a piece
// cannot be built.
bool buildSegments(const nu_plate_boundary* c, const Frame& f, bool closed, nu_curve* crv)
{
  const int segments = closed ? c->n : c->n - 1;
  const double* p = c->points;
  double start[3], closing[3];
  f.map(p, start);
  nu_V_copy(start, closing, 3);
  int k = 0;
  long long at = 0;  // the stored point at the current segment's start
  for (int s = 0; s < segments; ++s) {
    const bool closes = closed && s == segments - 1;
    double end[3];
    if (c->types[s] == 1) {
      if (closes) nu_V_copy(closing, end, 3); else f.map(p + 2 * (at + 1), end);
      if (!appendLine(crv, start, end, k)) return false;
      at += 1;
    } else {
      const double* end2 = closes ? p : p + 2 * (at + 2);
      double mid2[2] = {p[2 * (at + 1)], p[2 * (at + 1) + 1]};
      // A half circle keeps its centre: the arc then fails and two lines
      // through the centre stand for it.
      nu_2d_arc_center_to_midpoint(p + 2 * at, end2, mid2);
      double mid[3];
      f.map(mid2, mid);
      f.map(end2, end);
      if (!appendArc(crv, start, mid, end, k)) return false;
      at += 2;
    }
    nu_V_copy(end, start, 3);
  }
  return true;
}

}  // namespace

nu_curve* nu_get_plate_boundary_curve(const nu_plate* plate, int i)
{
  const nu_plate_boundary* c = nu_get_plate_boundary_component(plate, i);
  Frame f{};
  if (!nu__plate_boundary_walkable(c) || !frameOf(plate, f)) return nullptr;
  const bool closed = c->types[c->n - 1] != 0;
  nu_curve* crv = nu_bld_crv(3);
  if (!buildSegments(c, f, closed, crv)) {
    nu_db_crv(&crv);
    return nullptr;
  }
  crv->form = closed ? 1 : 0;
  return crv;
}

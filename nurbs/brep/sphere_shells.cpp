#include "nurbs/brep/sphere_shells.h"

#include "nurbs/brep/face_copy.h"
#include "nurbs/brep/face_orientation.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/point_on_analytic.h"
#include "nurbs/surfaces/intersection_directions.h"
#include "nurbs/surfaces/revolve_fits.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <cmath>

namespace {

// A rational quadratic piece of dimension dim over [t0, t1] through the
// three points (dim doubles each) with the weights 1, w, 1.
nu_spline* rationalQuadratic(int dim, int ctype, double t0, double t1, const double* P0, const double* P1,
                             const double* P2, double w)
{
  double P[3 * 4] = {};
  const double* points[3] = {P0, P1, P2};
  const double weights[3] = {1, w, 1};
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < dim; ++i) P[k * (dim + 1) + i] = points[k][i];
    P[k * (dim + 1) + dim] = weights[k];
  }
  const double K[4] = {t0, t0, t1, t1};
  return nu_bs_data(dim, ctype, 2, 1, 0, 1, P, K);
}

// The straight piece from P to Q (dim doubles each) over [t0, t1].
nu_spline* straightPiece(int dim, double t0, double t1, const double* P, const double* Q)
{
  double C[6] = {};
  for (int i = 0; i < dim; ++i) {
    C[i] = P[i];
    C[dim + i] = Q[i];
  }
  const double K[2] = {t0, t1};
  return nu_bs_data(dim, NU_LINE, 1, 1, 0, 0, C, K);
}

// Appends the piece to *curve (the first piece makes the curve).
void appendPiece(nu_curve** curve, nu_spline* piece)
{
  if (!*curve)
    *curve = nu_crv_bs(piece);
  else
    nu_crv_app_bs(*curve, piece);
}

// The first face's patch of the sphere of radius sqrt 2: latitudes +45
// (u = 0) to -45 degrees (u = 2), longitudes 45 (v = 0.5) to 315 degrees
// (v = 3.5), one unit of v a quarter turn. The middle row in u doubles x
// and y of the outer rows, drops z and scales their weights by sqrt 2 / 2.
nu_surface* seamPatch()
{
  const double s = std::sqrt(2.0), h = s / 2, a = s - 1, c = std::cos(M_PI / 8);
  const double ring[9][3] = {{h, h, 1}, {a, 1, c},  {0, 1, 1},  {-1, 1, h}, {-1, 0, 1},
                             {-1, -1, h}, {0, -1, 1}, {a, -1, c}, {h, -h, 1}};  // x, y, weight
  const double one[2] = {0, 1};
  const double Ku[4] = {0, 0, 2, 2};
  const double Kv[10] = {0.5, 0.5, 1, 1, 2, 2, 3, 3, 3.5, 3.5};
  const double Pu[3 * 2] = {0, 1, 0, 1, 0, 1};
  double Pv[9 * 2];
  for (int k = 0; k < 9; ++k) {
    Pv[2 * k] = one[0];
    Pv[2 * k + 1] = one[1];
  }
  nu_spline* bsu = nu_bs_data(1, 0, 2, 1, 0, 1, Pu, Ku);
  nu_spline* bsv = nu_bs_data(1, 0, 2, 7, 0, 1, Pv, Kv);
  nu_surface* srf = nu_bld_srf_uv_bs(3, bsu, bsv);
  nu_db_bs(&bsu);
  nu_db_bs(&bsv);
  srf->stype = NU_SPHERE;
  srf->formu = srf->formv = 0;
  nu_snode* row = srf->node0;  // rows of constant u index along vnext
  for (int i = 0; i < 3; ++i, row = row->unext) {
    nu_snode* n = row;
    for (int j = 0; j < 9; ++j, n = n->vnext) {
      const double* q = ring[j];
      double* Pw = n->Pw;
      if (i == 1) {
        Pw[0] = 2 * q[0];
        Pw[1] = 2 * q[1];
        Pw[2] = 0;
        Pw[3] = q[2] * h;
      } else {
        Pw[0] = q[0];
        Pw[1] = q[1];
        Pw[2] = i == 0 ? 1 : -1;
        Pw[3] = q[2];
      }
    }
  }
  return srf;
}

// The seam: eight quarter circles over [k, k + 1], each from start over
// the corner to the end.
nu_curve* seamCurve()
{
  static const double arcs[8][3][3] = {
      {{0, 1, 1}, {1, 1, 1}, {1, 1, 0}},      {{1, 1, 0}, {1, 1, -1}, {0, 1, -1}},
      {{0, 1, -1}, {-1, 1, -1}, {-1, 0, -1}}, {{-1, 0, -1}, {-1, -1, -1}, {0, -1, -1}},
      {{0, -1, -1}, {1, -1, -1}, {1, -1, 0}}, {{1, -1, 0}, {1, -1, 1}, {0, -1, 1}},
      {{0, -1, 1}, {-1, -1, 1}, {-1, 0, 1}},  {{-1, 0, 1}, {-1, 1, 1}, {0, 1, 1}}};
  nu_curve* seam = nullptr;
  for (int k = 0; k < 8; ++k)
    appendPiece(&seam, rationalQuadratic(3, NU_CIRCLE, k, k + 1, arcs[k][0], arcs[k][1], arcs[k][2],
                                         std::sqrt(0.5)));
  nu_set_form_crv(seam);
  return seam;
}

// The seam in the first patch's (u, v): curved pieces where the seam
// crosses the planes y = +-1, straight ones on the rows u = 0 and u = 2
// (which the patch maps exactly onto the circles z = +-1). shift moves
// every piece's parameter range.
nu_curve* seamPedge(double shift)
{
  static const double curved[4][3][2] = {{{0, 1}, {0, 0.5}, {1, 0.5}},
                                         {{1, 0.5}, {2, 0.5}, {2, 1}},
                                         {{2, 3}, {2, 3.5}, {1, 3.5}},
                                         {{1, 3.5}, {0, 3.5}, {0, 3}}};
  static const double straight[4][2][2] = {{{2, 1}, {2, 2}}, {{2, 2}, {2, 3}}, {{0, 3}, {0, 2}}, {{0, 2}, {0, 1}}};
  const double weight = 0.777875;
  nu_curve* pedge = nullptr;
  for (int k = 0; k < 8; ++k) {
    const double t0 = k + shift, t1 = k + 1 + shift;
    const int group = k / 2 % 2, index = k / 4 * 2 + k % 2;  // 0 1 curved, 2 3 straight, 4 5 curved, ...
    if (group == 0)
      appendPiece(&pedge, rationalQuadratic(2, 0, t0, t1, curved[index][0], curved[index][1], curved[index][2],
                                            weight));
    else
      appendPiece(&pedge, straightPiece(2, t0, t1, straight[index][0], straight[index][1]));
  }
  nu_set_form_crv(pedge);
  return pedge;
}

// One face of the sphere holding the surface and a single outer boundary
// of the tedge.
nu_face* loneFace(nu_surface* srf, nu_tedge* te, int flipnorm)
{
  nu_boundary* b = nu_bld_bnd(nullptr, nullptr, nullptr, 0, te);
  return nu_bld_face(nullptr, nullptr, nullptr, srf, flipnorm, 0, b);
}

// ---- eight-face sphere ---------------------------------------------------

// The fraction tables of the side fit: piece k (from 1) runs between
// fractions T[(k - 1) stride] and T[k stride] of the side arc.
const double T16[17] = {0,      0.1395, 0.2704, 0.3524, 0.4278, 0.506,  0.5785, 0.6455, 0.7065,
                        0.7575, 0.8013, 0.837,  0.8614, 0.8718, 0.8968, 0.9402, 1};
const double T12[13] = {0, 0.18, 0.324, 0.43, 0.535, 0.63, 0.7145, 0.785, 0.839, 0.867, 0.882, 0.93, 1};

struct PieceChoice {
  int pieces, stride;
  const double* table;
  double achieved;  // relative to r
};

// The coarsest piece count that meets the relative tolerance c.
PieceChoice choosePieces(double c)
{
  static const struct {
    double above;
    PieceChoice choice;
  } rows[] = {{0.0011, {2, 8, T16, 0.0011}},   {1.49e-4, {3, 4, T12, 1.49e-4}}, {3.31e-5, {4, 4, T16, 3.31e-5}},
              {4.97e-6, {6, 2, T12, 4.97e-6}}, {1.76e-6, {8, 2, T16, 1.76e-6}}, {2e-7, {12, 1, T12, 2e-7}}};
  for (const auto& row : rows)
    if (c > row.above) return row.choice;
  return {16, 1, T16, 7.75e-8};
}

double cross2(const double* a, const double* b, const double* o)
{
  return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// The middle weight of the rational quadratic from P0 over the corner K to
// P2 that passes through M; 1 when M does not lie inside the triangle
// well enough to tell.
double weightThrough(const double* P0, const double* K, const double* P2, const double* M)
{
  const double A = cross2(P2, K, M), B = cross2(P0, P2, M), D = cross2(K, P0, M);
  const bool one_sign = (A > 0 && B > 0 && D > 0) || (A < 0 && B < 0 && D < 0);
  if (!one_sign || std::fabs(A) <= NU_tol_mach10 || std::fabs(B) <= NU_tol_mach10 ||
      std::fabs(D) <= NU_tol_mach10)
    return 1;
  const double den = 2 * std::sqrt(std::fabs(A) * std::fabs(D));
  if (den < NU_tol_mach10) return 1;
  const double w = std::fabs(B) / den;
  return w < 0.01 || w > 99 ? 1 : w;
}

// The corner of two tangent lines (point P, direction d each); the middle
// of the two points when they are parallel.
void tangentCorner(const double* P0, const double* d0, const double* P2, const double* d2, double* K)
{
  const double det = d0[0] * d2[1] - d0[1] * d2[0];
  if (std::fabs(det) <= NU_tol_mach10) {
    K[0] = 0.5 * (P0[0] + P2[0]);
    K[1] = 0.5 * (P0[1] + P2[1]);
    return;
  }
  const double a = ((P2[0] - P0[0]) * d2[1] - (P2[1] - P0[1]) * d2[0]) / det;
  K[0] = P0[0] + a * d0[0];
  K[1] = P0[1] + a * d0[1];
}

// A sample of the side arc in the surface's parameters: (u, v) and the
// parameter direction of the arc's tangent there.
struct ArcSample {
  double uv[2], dir[2];
};

// The (u, v) of the arc's point at t on the sphere surface (and the
// direction when asked); false with *status set when the point cannot be
// placed.
bool sampleArc(nu_surface* srf, nu_curve* arc, double t, bool with_dir, ArcSample* out, int* status)
{
  double P[3], D[3];
  nu_eval1_1(t, O(arc), P, D);
  int st = 0;
  if (nu_pnt_on_sph(srf, P, &out->uv[0], &out->uv[1], 0.01 * NU_tol_dist, &st) == 0) {
    *status = st != 0 ? st : 1;
    return false;
  }
  if (!with_dir) return true;
  double S[3], Su[3], Sv[3];
  nu_eval2_1(out->uv[0], out->uv[1], O(srf), S, Su, Sv);
  nu_set_ssx_pdir(D, Su, Sv, out->dir, &st);
  if (st != 0) {
    *status = st;
    return false;
  }
  return true;
}

// The parameter curve of the side arc (over the arc's own parameters) on
// the surface: rational quadratic pieces joined in position, the ends set
// exactly to start and end. Null with *status on failure.
nu_curve* fitSidePcurve(nu_surface* srf, nu_curve* arc, const PieceChoice& pc, const double* start,
                        const double* end, int* status)
{
  double dom[2];
  nu_domain(O(arc), dom);
  const double L = dom[1] - dom[0];
  nu_curve* pcurve = nullptr;
  ArcSample a{}, b{}, m{};
  if (!sampleArc(srf, arc, dom[0], true, &a, status)) return nullptr;
  a.uv[0] = start[0];
  a.uv[1] = start[1];
  for (int k = 1; k <= pc.pieces; ++k) {
    const double f0 = pc.table[(k - 1) * pc.stride], f1 = pc.table[k * pc.stride];
    const double t0 = dom[0] + f0 * L, t1 = dom[0] + f1 * L;
    if (!sampleArc(srf, arc, 0.5 * (t0 + t1), false, &m, status) || !sampleArc(srf, arc, t1, true, &b, status)) {
      nu_db_crv(&pcurve);
      return nullptr;
    }
    if (k == pc.pieces) {
      b.uv[0] = end[0];
      b.uv[1] = end[1];
    }
    double K[2];
    tangentCorner(a.uv, a.dir, b.uv, b.dir, K);
    appendPiece(&pcurve, rationalQuadratic(2, 0, t0, t1, a.uv, K, b.uv, weightThrough(a.uv, K, b.uv, m.uv)));
    a = b;
  }
  nu_set_form_crv(pcurve);
  return pcurve;
}

// The sphere patch swept by the quarter great circle from P0 over the
// corner K to P2 (u over [-r pi/4, r pi/4]) through a quarter turn about
// the axis (sqrt 2 / 2, 0, -sqrt 2 / 2), its v range then [v0, v0 + r pi/2].
nu_surface* sweptPatch(double r, const double* P0, const double* K, const double* P2, double v0, int* status)
{
  nu_spline* profile = rationalQuadratic(3, NU_CIRCLE, -r * M_PI / 4, r * M_PI / 4, P0, K, P2, std::sqrt(0.5));
  const double A[3] = {0, 0, 0}, D[3] = {std::sqrt(0.5), 0, -std::sqrt(0.5)};
  int err = 0;
  nu_surface* srf = nu_srf_rev_seg_fit(profile, A, D, 0, M_PI / 2, 0, 0, &err);
  nu_db_bs(&profile);
  if (!srf || err != 0) {
    nu_db_srf(&srf);
    *status = err != 0 ? err : 1;
    return nullptr;
  }
  nu_srf_chv_lnv(srf, v0, v0 + r * M_PI / 2);
  srf->stype = NU_SPHERE;
  return srf;
}

// A sphere tedge (e_tol 0, gcon 2, mono 1).
nu_tedge* sphereTedge(nu_ob* edge, int revedge, nu_curve* pedge, double pe_tol)
{
  return nu_bld_te(nullptr, nullptr, nullptr, edge, 0.0, revedge, 2, 1, O(pedge), pe_tol, nullptr);
}

// A face of the sphere bounded by the three tedges in order.
nu_face* triangleFace(nu_surface* srf, nu_tedge* a, nu_tedge* b, nu_tedge* c)
{
  nu_tedge* ring = nullptr;
  for (nu_tedge* te : {a, b, c}) nu_ring::appendToRing(ring, te);
  return loneFace(srf, ring, 0);
}

nu_curve* copyOf(nu_curve* c) { return nu_crv_copy(c, nullptr); }

// The copy mirrored in the parameter coordinates whose flags are set.
nu_curve* mirrored(nu_curve* c, bool u, bool v)
{
  nu_curve* m = copyOf(c);
  const double origin[2] = {0, 0}, nu[2] = {1, 0}, nv[2] = {0, 1};
  if (u) nu_mirror(O(m), origin, nu);
  if (v) nu_mirror(O(m), origin, nv);
  return m;
}

// The band of four faces: the face and three copies, each turned by
// (x, y, z) -> (z, y, -x) from the one before.
void band(nu_face* face, nu_face* out[4])
{
  const double quarter[4][4] = {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 0, 1}};
  out[0] = face;
  for (int k = 1; k < 4; ++k) {
    out[k] = nu_face_copy(out[k - 1], 0);
    nu_transform_4x4(O(out[k]), quarter);
  }
}

// The k-th tedge (from 0) of the face's outer loop.
nu_tedge* side(nu_face* f, int k)
{
  nu_tedge* te = f->ob->te0;
  while (k-- > 0) te = te->next;
  return te;
}

void twin(nu_tedge* a, nu_tedge* b)
{
  a->twin = b;
  b->twin = a;
}

}  // namespace

nu_shell* nu_sh_sph(const double* centre, double radius)
{
  const double s = std::sqrt(2.0);
  const double r = radius == 0 ? s : std::fabs(radius);
  const int inward = radius < 0 ? 1 : 0;
  const double pe_tol = 0.002 * r / s;

  nu_surface* first = seamPatch();
  nu_tedge* t1 = nu_bld_te(nullptr, nullptr, nullptr, O(seamCurve()), 0.0, 0, 2, 1, O(seamPedge(0)), pe_tol,
                           nullptr);
  nu_face* f1 = loneFace(first, t1, inward);

  // The half turn (x, y, z) -> (-x, z, y) maps the seam onto itself
  // reversed, so the copy's pedge runs against the seam's parameter.
  nu_ob* copy = nu_copy(O(first));
  const double half_turn[4][4] = {{-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}};
  nu_transform_4x4(copy, half_turn);
  nu_tedge* t2 = nu_bld_te(nullptr, nullptr, nullptr, nullptr, 0.0, 1, 2, 1, O(seamPedge(-8)), pe_tol, t1);
  nu_face* f2 = loneFace(reinterpret_cast<nu_surface*>(copy), t2, inward);

  f1->next = f1->prev = f2;
  f2->next = f2->prev = f1;
  nu_shell* shell = nu_bld_sh(nullptr, nullptr, nullptr, inward ? -1 : 1, f1);
  const double lo[3] = {-s, -s, -s}, hi[3] = {s, s, s};
  nu_box_set(O(shell), lo, hi);

  const double origin[3] = {0, 0, 0};
  if (std::fabs(s - r) > NU_tol_mach * s) nu_scale(O(shell), origin, r / s);
  if (centre && (centre[0] != 0 || centre[1] != 0 || centre[2] != 0)) nu_translate(O(shell), centre);
  return shell;
}

nu_shell* nu_sh_sph_wop(const double* centre, double radius, double tol, int* status)
{
  *status = 0;
  const double h = std::sqrt(0.5);
  const double r = radius == 0 ? std::sqrt(2.0) : std::fabs(radius);
  const double L = r * M_PI / 2, U = r * M_PI / 4;
  const PieceChoice pc = choosePieces(r > 1 ? tol / r : tol);
  const double pe_tol = pc.achieved * r;

  // Upper octant x, y, z >= 0 above the profile in y = 0.
  const double up0[3] = {0, 0, r}, upK[3] = {r, 0, r}, up2[3] = {r, 0, 0};
  nu_surface* upper = sweptPatch(r, up0, upK, up2, 0, status);
  if (!upper) return nullptr;
  const double e0[3] = {r, 0, 0}, eK[3] = {r, r, 0}, e2[3] = {0, r, 0};
  nu_curve* arc = nu_crv_bs(rationalQuadratic(3, NU_CIRCLE, 0, L, e0, eK, e2, h));
  const double start[2] = {U, 0}, end[2] = {0, L};
  nu_curve* fitted = fitSidePcurve(upper, arc, pc, start, end, status);
  if (!fitted) {
    nu_db_crv(&arc);
    nu_db_srf(&upper);
    return nullptr;
  }

  // Lower octant below it: the profile through (0, -r, 0), swept onto the
  // upper profile at v = 0.
  const double lo0[3] = {-r / 2, -r * h, r / 2}, loK[3] = {0, -r * std::sqrt(2.0), 0},
               lo2[3] = {r / 2, -r * h, -r / 2};
  nu_surface* lower = sweptPatch(r, lo0, loK, lo2, -L, status);
  if (!lower) {
    nu_db_crv(&fitted);
    nu_db_crv(&arc);
    nu_db_srf(&upper);
    return nullptr;
  }

  const double ua[2] = {-U, 0}, ub[2] = {U, 0};
  nu_tedge* base = sphereTedge(nu_onetwo(O(upper), 0, 2), 0, nu_crv_line_t2pt(-U, U, ua, ub, 2), 0);
  nu_curve* back = mirrored(fitted, true, false);
  nu_crv_rev_dir(back);
  nu_face* top = triangleFace(upper, base, sphereTedge(O(arc), 0, copyOf(fitted), pe_tol),
                              sphereTedge(nullptr, 1, back, pe_tol));

  const double lc0[3] = {0, -r, 0}, lcK[3] = {r, -r, 0}, lc2[3] = {r, 0, 0};
  nu_curve* lower_arc = nu_crv_bs(rationalQuadratic(3, NU_CIRCLE, -L, 0, lc0, lcK, lc2, h));
  nu_curve* down = mirrored(fitted, false, true);
  nu_crv_rev_dir(down);
  nu_face* bottom = triangleFace(lower, sphereTedge(nullptr, 1, nu_crv_line_t2pt(-U, U, ub, ua, 2), 0),
                                 sphereTedge(nullptr, 1, mirrored(fitted, true, true), pe_tol),
                                 sphereTedge(O(lower_arc), 0, down, pe_tol));
  nu_db_crv(&fitted);

  nu_face* uppers[4];
  nu_face* lowers[4];
  band(top, uppers);
  band(bottom, lowers);
  nu_face* ring = nullptr;
  for (int k = 0; k < 4; ++k) {
    const int n = (k + 1) % 4;
    twin(side(uppers[k], 1), side(uppers[n], 2));
    twin(side(lowers[k], 2), side(lowers[n], 1));
    twin(side(lowers[k], 0), side(uppers[k], 0));
  }
  for (nu_face* f : uppers) nu_ring::appendToRing(ring, f);
  for (nu_face* f : lowers) nu_ring::appendToRing(ring, f);
  nu_shell* shell = nu_bld_sh(nullptr, nullptr, nullptr, 1, ring);
  if (radius < 0) nu_sh_flipnrm(shell);
  if (centre && std::sqrt(centre[0] * centre[0] + centre[1] * centre[1] + centre[2] * centre[2]) > NU_tol_dist)
    nu_translate(O(shell), centre);
  return shell;
}

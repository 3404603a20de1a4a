#include "nurbs/api/iges_entities.h"

#include "nurbs/api/high_level_conversions.h"
#include "nurbs/api/high_level_frame.h"
#include "nurbs/api/high_level_surfaces.h"
#include "nurbs/api/iges_faces.h"
#include "nurbs/brep/planar_faces.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/circular_arcs.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/degree_change.h"
#include "nurbs/curves/implicit_conics.h"
#include "nurbs/curves/knot_removal.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/knot_compatibility.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/surfaces/offset_surfaces.h"
#include "nurbs/surfaces/point_objects.h"
#include "nurbs/surfaces/primitive_surfaces.h"
#include "nurbs/surfaces/revolve_fits.h"
#include "nurbs/surfaces/ruled_surfaces.h"
#include "nurbs/surfaces/row_column_fitting.h"
#include "nurbs/surfaces/sub_surfaces.h"
#include "nurbs/surfaces/surface_arrays.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/surfaces/surface_setups.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Check answers the entity test treats apart.
constexpr int kListHasBadObject = 6;
constexpr int kCoincidentEdgePoints = 50;
constexpr int kCoincidentInnerPoints = 51;
constexpr int kSurfaceNotG1 = 55;
constexpr int kExcessKnotMultiplicity = 20;
constexpr int kFaceBadSurface = 11;
constexpr int kFaceNotG1 = 14;

const char* className(const nu_ob* ob)
{
  const char* name = nu_name(nu_id_object(ob));
  return name ? name : "";
}

// A face whose surface has coincident control points along an edge that
// does not collapse: the surface's points welded as a lone surface's are;
// the face's check answer afterwards.
int weldFaceSurface(nu_ob* ob)
{
  nu_surface* srf = reinterpret_cast<nu_face*>(ob)->srf;
  if (srf && nu_check(O(srf)) == kCoincidentEdgePoints) {
    nu_weld_srf_pts(srf, nu__hl_object_tolerance());
    nu_boxdel(ob);
  }
  return nu_check(ob);
}

// Whether the face's only flaw is that its surface has creases (is not
// G1, as a lone surface may be with a warning): checked again with
// creases allowed, it is sound or answers only that it is not G1.
bool faceWithCreasesOnly(nu_ob* ob, int answer)
{
  if (nu_id_object(ob) != NU_FACE_ID || (answer != kFaceBadSurface && answer != kFaceNotG1)) return false;
  nu_surface* srf = reinterpret_cast<nu_face*>(ob)->srf;
  if (!srf || nu_check(O(srf)) != kSurfaceNotG1) return false;
  nu_o_check_allow_srf_kinks(1);
  const int again = nu_check(ob);
  nu_o_check_allow_srf_kinks(0);
  return again == 0 || again == kFaceNotG1;
}

// The surface whose check names coincident control points (those welding
// along the edges left, or inner ones): the object itself or a face's
// surface; *flaw receives the surface's check answer. Null otherwise.
nu_ob* surfaceWithCoincidentPoints(nu_ob* ob, int answer, int* flaw)
{
  nu_ob* srf = nullptr;
  if (nu_id_object(ob) == NU_SURFACE_ID) srf = ob;
  else if (nu_id_object(ob) == NU_FACE_ID && answer == kFaceBadSurface) srf = O(reinterpret_cast<nu_face*>(ob)->srf);
  *flaw = !srf ? 0 : srf == ob ? answer : nu_check(srf);
  return *flaw == kCoincidentEdgePoints || *flaw == kCoincidentInnerPoints ? srf : nullptr;
}

// Coincident control points allowed by the check while it lives.
struct CoincidentPointsAllowed {
  CoincidentPointsAllowed() { nu_o_check_allow_coincident_points(1); }
  ~CoincidentPointsAllowed() { nu_o_check_allow_coincident_points(0); }
  CoincidentPointsAllowed(const CoincidentPointsAllowed&) = delete;
  CoincidentPointsAllowed& operator=(const CoincidentPointsAllowed&) = delete;
};

// The entity test of an object whose check answered answer and that no
// welding mends: kept with a warning when its surface only has creases,
// else by the check flag.
int creasesOrFlaw(int type, nu_ob** out, int answer)
{
  nu_ob* ob = *out;
  if ((nu_id_object(ob) == NU_SURFACE_ID && answer == kSurfaceNotG1) || faceWithCreasesOnly(ob, answer)) {
    nu__iges_log("WARNING: (IGES type %d) Surface has creases ... continuing.\n", type);
    return 99;
  }
  if (Nu_get_check_status()) {
    const std::string flaw = nu__iges_flaw(ob);
    nu__iges_log("ERROR: (IGES type %d) An \"%s\" was created with the following flaw:\n       %s\n"
                 "       If you disable checking, this error will be reduced\n"
                 "       to a warning and the object will be created.\n",
                 type, className(ob), flaw.c_str());
    nu__iges_why("its %s fails the check: %s", className(ob), flaw.c_str());
    nu_delete(out);
    return -99;
  }
  nu__iges_log("WARNING: (IGES type %d) An \"%s\" was created with the following flaw:\n         %s\n"
               "         ... continuing.\n",
               type, className(ob), nu_message(ob, answer));
  return 99;
}

// The entity test of one object; a rejected object is deleted here.
// Control points that coincide (a writer's repeated point, a span of no
// extent) leave the surface's points where they are: such a surface, or a
// face on it, is kept, the flaw named, when nothing else is wrong with it.
int testObject(int type, nu_ob** out)
{
  nu_ob* ob = *out;
  int answer = ob ? nu_check(ob) : -1;
  if (answer < 0) {
    nu__iges_log("ERROR: (IGES type %d) Corrupt data structure ... nothing created.\n", type);
    if (ob) nu_delete(out);
    *out = nullptr;
    return -98;
  }
  if (answer == 0) return 0;
  if (answer == kListHasBadObject && nu_id_object(ob) == NU_LIST_ID) {
    nu_list* list = reinterpret_cast<nu_list*>(ob);
    nu_link* link = list->link0;
    bool all = true;
    for (int k = 0; k < list->length && all; ++k, link = link->next) {
      nu_ob* member = link->object;
      all = testObject(type, &member) >= 0;
      link->object = member;
    }
    if (all) return 99;
    nu_delete(out);
    return -99;
  }
  if (nu_id_object(ob) == NU_SURFACE_ID && answer == kCoincidentEdgePoints) {
    nu_weld_srf_pts(reinterpret_cast<nu_surface*>(ob), nu__hl_object_tolerance());
    answer = nu_check(ob);
    if (answer == 0) return 0;
  }
  if (nu_id_object(ob) == NU_FACE_ID && answer == kFaceBadSurface) answer = weldFaceSurface(ob);
  if (answer == 0) return 0;
  int flaw = 0;
  if (nu_ob* srf = surfaceWithCoincidentPoints(ob, answer, &flaw)) {
    const CoincidentPointsAllowed allowed;
    const int again = nu_check(ob);
    if (again == 0) {
      nu__iges_log("WARNING: (IGES type %d) An \"%s\" was created with the following flaw:\n         %s\n"
                   "         ... continuing.\n",
                   type, className(srf), nu_message(srf, flaw));
      return 99;
    }
    return creasesOrFlaw(type, out, again);
  }
  return creasesOrFlaw(type, out, answer);
}

struct Point3 {
  double x, y, z;
};

Point3 readPoint(nu_iges_params& p)
{
  const double x = p.real(), y = p.real(), z = p.real();
  return {x, y, z};
}

// Circular arc: ZT, centre, start, end in the plane z = ZT,
// counter-clockwise from the start to the end; a full circle when they
// meet.
int convertArc(nu_iges_params& p, nu_ob** out)
{
  const double zt = p.real();
  const double cx = p.real(), cy = p.real(), sx = p.real(), sy = p.real(), ex = p.real(), ey = p.real();
  const double r = std::hypot(sx - cx, sy - cy);
  if (!(r > NU_tol_dist)) return -1;
  const double S[3] = {sx, sy, zt}, E[3] = {ex, ey, zt};
  const double a0 = std::atan2(sy - cy, sx - cx), a1 = std::atan2(ey - cy, ex - cx);
  const double sine = std::sin(a1 - a0), cosine = std::cos(a1 - a0);
  const bool sameDirection = std::fabs(sine) <= NU_tol_machsqrt && cosine >= 0;
  const double apart = std::hypot(ex - sx, ey - sy);
  int status = 0;
  nu_spline* bs = nullptr;
  if (apart > std::fmax(NU_tol_dist, r * NU_tol_machsqrt) && !sameDirection) {
    double theta = a1 - a0;
    while (theta <= 0) theta += 2 * std::numbers::pi;
    while (theta >= 2 * std::numbers::pi) theta -= 2 * std::numbers::pi;
    nu__iges_log("CARC of angle %.15g radians\n", theta);
    nu__iges_log("  Center C: %g,%g,%g  P0: %g %g %g  P2: %g %g %g\n", cx, cy, zt, sx, sy, zt, ex, ey, zt);
    const double M[3] = {cx + r * std::cos(a0 + theta / 2), cy + r * std::sin(a0 + theta / 2), zt};
    bs = nu_bs_carc_3pt(S, M, E, 3, &status);
  } else {
    nu__iges_log("CARC is a full circle, C: %g,%g,%g  r = %g\n", cx, cy, zt, r);
    const double Q[3] = {cx - (sy - cy), cy + (sx - cx), zt};
    const double O2[3] = {2 * cx - sx, 2 * cy - sy, zt};
    bs = nu_bs_cir_3pt(S, Q, O2, 3, &status);
  }
  *out = O(bs);
  return 0;
}

int convertLine(nu_iges_params& p, nu_ob** out)
{
  const Point3 a = readPoint(p), b = readPoint(p);
  const double P0[3] = {a.x, a.y, a.z}, P1[3] = {b.x, b.y, b.z};
  *out = O(nu_crv_line_t2pt(0, 1, P0, P1, 3));
  return 0;
}

int convertPoint(nu_iges_params& p, nu_ob** out)
{
  const Point3 a = readPoint(p);
  nu_point* point = nu_bld_pt(3, nullptr);
  if (point) {
    point->array[0] = a.x;
    point->array[1] = a.y;
    point->array[2] = a.z;
  }
  *out = O(point);
  return 0;
}

// Whether the matrix entity's form carries the twelve values: 0 and 1
// (rotations of determinant +1, -1), and 10, 11, 12 (the frames of
// cartesian, cylindrical and spherical coordinate systems, given alike).
bool formHoldsMatrix(int form)
{
  return form == 0 || form == 1 || form == 10 || form == 11 || form == 12;
}

// Transformation matrix: a point of its 16 values, or of none for the
// identity (and for forms that carry no matrix).
int convertMatrix(const nu_iges_entry& e, nu_iges_params& p, nu_ob** out)
{
  double m[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  bool identity = true;
  if (formHoldsMatrix(e.form)) {
    for (int k = 0; k < 12; ++k) {
      m[k] = p.real();
      const double unit = k % 5 == 0 ? 1.0 : 0.0;
      if (m[k] != unit) identity = false;
    }
  }
  if (identity) {
    nu__iges_log("Transformation is the identity\n");
    *out = O(nu_bld_pt(0, nullptr));
    return 0;
  }
  nu__iges_log("Transformation is not the identity\n");
  nu_point* point = nu_bld_pt(16, nullptr);
  if (point)
    for (int k = 0; k < 16; ++k) point->array[k] = m[k];
  *out = O(point);
  return 0;
}

bool anyWeightOff(const std::vector<double>& w)
{
  for (double v : w)
    if (v != 1.0) return true;
  return false;
}

// Whether the rest of the record can hold that many values. The count is
// worked out in floating point from the counts the record gives, so that no
// sum or product of them can overflow, however large they are.
bool credible(const nu_iges_params& p, double values)
{
  return values >= 0 && values <= static_cast<double>(p.valuesLeftAtMost());
}

// Whether the knots never decrease; the first knot that does is logged.
// The kernel's splines assume it: dividing one whose knots go back (to
// split or trim it) leaves the pieces sharing knots.
bool nonDecreasing(const std::vector<double>& knots, int type)
{
  for (std::size_t k = 1; k < knots.size(); ++k)
    if (knots[k] < knots[k - 1]) {
      nu__iges_log("ERROR: (IGES type %d) knot %zu (%.15g) is less than the knot before it (%.15g).\n", type, k + 1,
                   knots[k], knots[k - 1]);
      return false;
    }
  return true;
}

// Whether the kernel's object files hold a spline of that degree (what the
// reader makes must write and read back); the degree refused is said
// otherwise.
bool degreeHeld(int type, int degree, const char* direction)
{
  if (degree <= NU_FILE_MAX_DEGREE) return true;
  nu__iges_log("ERROR: (IGES type %d) degree %d%s is above %d, the highest the kernel's object files hold.\n", type,
               degree, direction, NU_FILE_MAX_DEGREE);
  nu__iges_why("its degree %d%s is above %d, the highest the kernel's object files hold", degree, direction,
               NU_FILE_MAX_DEGREE);
  return false;
}

// Rational B-spline curve: K, M, PROP1..4, knots, weights, points, V0, V1.
int convertSplineCurve(nu_iges_params& p, nu_ob** out)
{
  const int K = p.integer(), M = p.integer();
  p.integer();
  const int closed = p.integer();
  p.integer();
  const int periodic = p.integer();
  const long long spans = static_cast<long long>(K) - M + 1;
  if (!degreeHeld(126, M, "")) return -2;
  if (M < 1 || spans < 1 || !credible(p, 2.0 * K + M + 2 + 3.0 * (K + 1.0))) return -2;
  const std::vector<double> knots = p.reals(static_cast<std::size_t>(K + M + 2));
  if (!nonDecreasing(knots, 126)) return -2;
  const std::vector<double> weights = p.reals(static_cast<std::size_t>(K + 1));
  const std::vector<double> xyz = p.reals(3 * static_cast<std::size_t>(K + 1));
  const double v0 = p.real(), v1 = p.real();
  const int form = periodic ? 2 : closed ? 1 : 0;
  const bool rational = anyWeightOff(weights);
  nu_spline* bs = nu_bs_from_array(nullptr, 0, M, static_cast<int>(spans), rational ? 1 : 0, xyz.data(),
                                   weights.data(), form, knots.data() + 1);
  if (!bs) return -2;
  double range[2] = {0, 0};
  nu_domain(O(bs), range);
  const double t0 = range[0], t1 = range[1];
  // The range is taken within the knots; one that leaves nothing there
  // (empty, reversed, or outside: writers leave V0 = V1 = 0) bounds
  // nothing, and the whole spline is kept.
  const double lo = std::fmax(v0, t0), hi = std::fmin(v1, t1);
  const bool bounds = hi > lo + NU_tol_knot;
  if (!bounds)
    nu__iges_log("WARNING: (IGES type 126) parameter range %.15g .. %.15g leaves nothing of the knots %.15g .. %.15g:"
                 " the whole spline is kept.\n", v0, v1, t0, t1);
  if (bounds && (std::fabs(lo - t0) > NU_tol_knot || std::fabs(hi - t1) > NU_tol_knot)) {
    nu_spline* part = nu_bs_trim(lo, hi, bs);
    nu_db_bs(&bs);
    if (!part) return -2;
    bs = part;
  }
  // The form from the geometry, as for a surface: writers leave a full
  // circle's closed flag at 0 (and may set it on an open curve).
  nu_set_form_bs_invalid(bs);
  nu_set_form_bs(bs);
  nu_set_type_bs(bs);
  if (nu_check(O(bs)) == kExcessKnotMultiplicity) nu_bs_rem_kn_mult(bs);
  nu_curve* crv = nu_crv_bs(bs);
  if (!crv) {
    nu_db_bs(&bs);
    return -2;
  }
  if (M > 1) nu_crv_split_bs_G1(crv);
  *out = O(crv);
  return 0;
}

// Power coefficients a_0..a_degree on [0, 1] to the Bezier ordinates
// b_i = sum over j <= i of binom(i, j) / binom(degree, j) a_j.
void powerToBezier(const double* a, int degree, double* b)
{
  for (int i = 0; i <= degree; ++i) {
    double value = 0, bi = 1, bm = 1;
    for (int j = 0; j <= i; ++j) {
      value += bi / bm * a[j];
      bi = bi * (i - j) / (j + 1);
      bm = bm * (degree - j) / (j + 1);
    }
    b[i] = value;
  }
}

// Parametric spline curve: CTYPE (the degree when 1 to 3, else 3), H,
// NDIM, N segments, the N + 1 breakpoints, then per segment the four power
// coefficients of x, y and z in the segment's own parameter s in
// [0, T(k+1) - T(k)]. Each segment becomes a Bezier span; a span that
// starts (or ends the curve) within 10 NU_tol_dist of its neighbour's end
// (or the curve's start) is made to meet it exactly.
int convertParametricSpline(nu_iges_params& p, nu_ob** out)
{
  const int ctype = p.integer();
  const int degree = ctype >= 1 && ctype <= 3 ? ctype : 3;
  p.integer();
  p.integer();
  const int n = p.integer();
  if (n < 1 || !credible(p, 13.0 * n + 1)) return -2;
  const std::vector<double> T = p.reals(static_cast<std::size_t>(n) + 1);
  const std::size_t width = 3 * static_cast<std::size_t>(degree + 1);
  std::vector<std::vector<double>> spans;
  for (int k = 0; k < n; ++k) {
    const double length = T[static_cast<std::size_t>(k) + 1] - T[static_cast<std::size_t>(k)];
    if (!(length > 0)) return -2;
    std::vector<double> P(width, 0.0);
    for (int d = 0; d < 3; ++d) {
      double a[4];
      for (int j = 0; j < 4; ++j) a[j] = p.real() * std::pow(length, j);
      double b[4];
      powerToBezier(a, degree, b);
      for (int i = 0; i <= degree; ++i) P[static_cast<std::size_t>(3 * i + d)] = b[i];
    }
    spans.push_back(std::move(P));
  }
  const double near = 10 * NU_tol_dist;
  auto apart = [](const double* a, const double* b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); };
  for (std::size_t k = 1; k < spans.size(); ++k) {
    double* last = spans[k - 1].data() + width - 3;
    double* start = spans[k].data();
    if (apart(start, last) <= near) std::copy(start, start + 3, last);
    double* end = spans[k].data() + width - 3;
    if (apart(end, spans[0].data()) <= near) std::copy(spans[0].data(), spans[0].data() + 3, end);
  }
  nu_curve* crv = nullptr;
  for (std::size_t k = 0; k < spans.size(); ++k) {
    std::vector<double> knots(2 * static_cast<std::size_t>(degree), T[k]);
    std::fill(knots.begin() + degree, knots.end(), T[k + 1]);
    nu_spline* bs = nu_bs_from_array(nullptr, 0, degree, 1, 0, spans[k].data(), nullptr, 0, knots.data());
    if (!bs) continue;
    if (!crv) crv = nu_crv_bs(bs);
    else nu_crv_app_bs(crv, bs);
  }
  if (!crv) return -2;
  nu_crv_merge_bs_G1(crv);
  nu_spline* bs = crv->bs0;
  for (int k = 0; k < crv->nbs; ++k, bs = bs->next) nu_bs_rem_kn_red(bs, NU_tol_knot);
  nu_set_form_crv_invalid(crv);
  *out = O(crv);
  return 0;
}

// Parametric spline surface: CTYPE, PTYPE, M, N, the breakpoints TU(0..M)
// and TV(0..N), then for each u segment the N patches of 48 power
// coefficients (x, y, z; u fastest) in the patch's own parameters and one
// further patch, and a last row of N + 1 patches, not read. The bicubic
// Bezier patches share their edge rows in one grid with triple inner
// knots; knots whose removal keeps the surface within NU_tol_dist go.
int convertParametricSurface(nu_iges_params& p, nu_ob** out)
{
  p.integer();
  p.integer();
  const int M = p.integer(), N = p.integer();
  if (M < 1 || N < 1 || !credible(p, 48.0 * M * (N + 1.0) + M + N + 2.0)) return -2;
  const std::vector<double> TU = p.reals(static_cast<std::size_t>(M) + 1);
  const std::vector<double> TV = p.reals(static_cast<std::size_t>(N) + 1);
  const std::size_t cu = 3 * static_cast<std::size_t>(M) + 1, cv = 3 * static_cast<std::size_t>(N) + 1;
  std::vector<double> grid(3 * cu * cv, 0.0);
  for (std::size_t i = 0; i < static_cast<std::size_t>(M); ++i) {
    const double du = TU[i + 1] - TU[i];
    if (!(du > 0)) return -2;
    for (std::size_t j = 0; j <= static_cast<std::size_t>(N); ++j) {
      const std::vector<double> c = p.reals(48);
      if (j == static_cast<std::size_t>(N)) break;
      const double dv = TV[j + 1] - TV[j];
      if (!(dv > 0)) return -2;
      for (int d = 0; d < 3; ++d) {
        // a[r][q]: the coefficient of u^q v^r on the unit square; rows to
        // Bezier form along u, then columns along v.
        double a[4][4], b[4][4];
        for (int r = 0; r < 4; ++r)
          for (int q = 0; q < 4; ++q)
            a[r][q] = c[static_cast<std::size_t>(16 * d + 4 * r + q)] * std::pow(du, q) * std::pow(dv, r);
        for (int r = 0; r < 4; ++r) powerToBezier(a[r], 3, b[r]);
        for (int q = 0; q < 4; ++q) {
          double column[4] = {b[0][q], b[1][q], b[2][q], b[3][q]}, bez[4];
          powerToBezier(column, 3, bez);
          for (int r = 0; r < 4; ++r)
            grid[3 * ((3 * j + static_cast<std::size_t>(r)) * cu + 3 * i + static_cast<std::size_t>(q)) +
                 static_cast<std::size_t>(d)] = bez[r];
        }
      }
    }
  }
  auto tripled = [](const std::vector<double>& breaks) {
    std::vector<double> knots;
    for (double t : breaks) knots.insert(knots.end(), 3, t);
    return knots;
  };
  const std::vector<double> uk = tripled(TU), vk = tripled(TV);
  nu_surface* srf = nu_srf_from_array(3, 0, 3, 3, 3 * M - 2, 3 * N - 2, 0, 0, grid.data(), nullptr, 0, 0,
                                      uk.data(), vk.data());
  if (!srf) return -2;
  int status = 0;
  nu_srf_rem_kn_red(srf, NU_tol_dist, 3, &status);
  nu_set_poleuv(srf);
  nu_set_formuv(srf);
  *out = O(srf);
  return 0;
}

// Logs every run of equal knots longer than the degree.
void logExcessRuns(const std::vector<double>& knots, int degree, char direction)
{
  std::size_t k = 0;
  while (k < knots.size()) {
    std::size_t run = 1;
    while (k + run < knots.size() && knots[k + run] == knots[k]) ++run;
    if (static_cast<int>(run) > degree)
      nu__iges_log("  mult %d > m%c %d at %c[%d} = %.15g\n", static_cast<int>(run), direction, degree,
                   direction, static_cast<int>(k), knots[k]);
    k += run;
  }
}

// The control net of a rational B-spline surface as the entity gives it:
// K + 1 points a direction, the degrees, the knots in full, weights and
// points u fastest.
struct SplineNet {
  int K1 = 0, K2 = 0, M1 = 0, M2 = 0;
  std::vector<double> uk, vk, weights, xyz;
  std::size_t at(int i, int j) const { return static_cast<std::size_t>(i + j * (K1 + 1)); }
};

// The net with u and v swapped, so that one routine serves both.
SplineNet transposed(const SplineNet& n)
{
  SplineNet t;
  t.K1 = n.K2, t.K2 = n.K1, t.M1 = n.M2, t.M2 = n.M1;
  t.uk = n.vk, t.vk = n.uk;
  t.weights.resize(n.weights.size());
  t.xyz.resize(n.xyz.size());
  for (int i = 0; i <= n.K1; ++i)
    for (int j = 0; j <= n.K2; ++j) {
      t.weights[t.at(j, i)] = n.weights[n.at(i, j)];
      for (std::size_t c = 0; c < 3; ++c) t.xyz[3 * t.at(j, i) + c] = n.xyz[3 * n.at(i, j) + c];
    }
  return t;
}

// The first index a of an interior run of degree + 1 equal u knots (t_a ..
// t_{a+M1}, with at least degree + 1 points on either side), 0 for none.
int fullInteriorKnot(const SplineNet& n)
{
  for (int a = n.M1 + 1; a <= n.K1 - n.M1; ++a) {
    const std::size_t k = static_cast<std::size_t>(a);
    if (n.uk[k - 1] < n.uk[k] && n.uk[k] == n.uk[k + static_cast<std::size_t>(n.M1)]) return a;
  }
  return 0;
}

// The columns 0 .. a - 1 (before) or a .. K1 (after) of the net, with
// their knots: the knot of the run closes the one and opens the other.
SplineNet columns(const SplineNet& n, int a, bool before)
{
  SplineNet part = n;
  const int first = before ? 0 : a, last = before ? a - 1 : n.K1;
  part.K1 = last - first;
  const auto k0 = n.uk.begin() + (before ? 0 : a);
  part.uk.assign(k0, k0 + part.K1 + n.M1 + 2);
  part.weights.clear();
  part.xyz.clear();
  for (int j = 0; j <= n.K2; ++j)
    for (int i = first; i <= last; ++i) {
      part.weights.push_back(n.weights[n.at(i, j)]);
      for (std::size_t c = 0; c < 3; ++c) part.xyz.push_back(n.xyz[3 * n.at(i, j) + c]);
    }
  return part;
}

// Whether the columns a - 1 and a meet (the pieces on both sides of the
// knot run join up): points within tol, weights in one ratio; *ratio is
// it, w(a - 1) / w(a).
bool columnsMeet(const SplineNet& n, int a, double tol, double* ratio)
{
  *ratio = n.weights[n.at(a - 1, 0)] / n.weights[n.at(a, 0)];
  for (int j = 0; j <= n.K2; ++j) {
    const std::size_t p = n.at(a - 1, j), q = n.at(a, j);
    double gap = 0;
    for (std::size_t c = 0; c < 3; ++c) gap += (n.xyz[3 * p + c] - n.xyz[3 * q + c]) * (n.xyz[3 * p + c] - n.xyz[3 * q + c]);
    if (!(std::sqrt(gap) <= tol) || !(std::fabs(n.weights[p] - *ratio * n.weights[q]) <= 1e-9 * std::fabs(n.weights[p])))
      return false;
  }
  return true;
}

// The nets of the surface without interior knots of full multiplicity
// (which the entity allows and the kernel's surfaces do not hold), in u
// and then in v: where the pieces on both sides meet, one knot and the
// column after it go (the weights after it scaled to meet the column
// before, which leaves the surface as it is); where they do not, the net
// is split there.
void netsWithoutFullKnots(SplineNet n, bool inV, double tol, std::vector<SplineNet>* out)
{
  for (int a = 0; (a = fullInteriorKnot(n)) != 0;) {
    double ratio = 1;
    if (!columnsMeet(n, a, tol, &ratio)) {
      netsWithoutFullKnots(columns(n, a, true), inV, tol, out);
      netsWithoutFullKnots(columns(n, a, false), inV, tol, out);
      return;
    }
    SplineNet before = columns(n, a, true), after = columns(n, a, false);
    for (double& w : after.weights) w *= ratio;
    // The knots t_0 .. t_{a-1} and the run less one knot, then the rest.
    n.uk.erase(n.uk.begin() + a);
    n.K1 -= 1;
    n.weights.clear();
    n.xyz.clear();
    for (int j = 0; j <= n.K2; ++j) {
      for (int i = 0; i <= before.K1; ++i) {
        n.weights.push_back(before.weights[before.at(i, j)]);
        for (std::size_t c = 0; c < 3; ++c) n.xyz.push_back(before.xyz[3 * before.at(i, j) + c]);
      }
      for (int i = 1; i <= after.K1; ++i) {
        n.weights.push_back(after.weights[after.at(i, j)]);
        for (std::size_t c = 0; c < 3; ++c) n.xyz.push_back(after.xyz[3 * after.at(i, j) + c]);
      }
    }
  }
  if (inV) {
    out->push_back(transposed(n));
    return;
  }
  netsWithoutFullKnots(transposed(n), true, tol, out);
}

// The kernel surface of a net, trimmed to [lo, hi] where that differs
// from its knots' range (a piece of a split surface: to the part of it
// inside them); null when it cannot be built or a piece's range leaves
// nothing of it.
nu_surface* surfaceOfNet(const SplineNet& n, int formu, int formv, const double* lo, const double* hi, bool piece)
{
  const int rat = anyWeightOff(n.weights) ? 1 : 0;
  nu_surface* srf = nu_srf_from_array(3, 0, n.M1, n.M2, n.K1 - n.M1 + 1, n.K2 - n.M2 + 1, rat, rat, n.xyz.data(),
                                      n.weights.data(), formu, formv, n.uk.data() + 1, n.vk.data() + 1);
  if (!srf) return nullptr;
  const double U[2] = {n.uk[static_cast<std::size_t>(n.M1)], n.uk[static_cast<std::size_t>(n.K1 + 1)]};
  const double V[2] = {n.vk[static_cast<std::size_t>(n.M2)], n.vk[static_cast<std::size_t>(n.K2 + 1)]};
  double a[2] = {lo[0], lo[1]}, b[2] = {hi[0], hi[1]};
  if (piece) {
    a[0] = std::fmax(a[0], U[0]), a[1] = std::fmax(a[1], V[0]);
    b[0] = std::fmin(b[0], U[1]), b[1] = std::fmin(b[1], V[1]);
    if (!(b[0] > a[0] + NU_tol_knot && b[1] > a[1] + NU_tol_knot)) {
      nu_db_srf(&srf);
      return nullptr;
    }
  }
  if (std::fabs(a[0] - U[0]) > NU_tol_knot || std::fabs(b[0] - U[1]) > NU_tol_knot ||
      std::fabs(a[1] - V[0]) > NU_tol_knot || std::fabs(b[1] - V[1]) > NU_tol_knot)
    nu_srf_sub_trim(a, b, srf);
  nu_set_poleuv(srf);
  nu_set_formuv(srf);
  return srf;
}

// Rational B-spline surface: K1, K2, M1, M2, PROP1..5, knots, weights,
// points (u fastest), U0, U1, V0, V1. Interior knots of full multiplicity
// are taken out where the surface is continuous across them; where it is
// not, the surface comes as a list of the pieces between them.
int convertSplineSurface(nu_iges_params& p, nu_ob** out)
{
  const int K1 = p.integer(), K2 = p.integer(), M1 = p.integer(), M2 = p.integer();
  const int closedU = p.integer(), closedV = p.integer();
  p.integer();
  const int periodicU = p.integer(), periodicV = p.integer();
  const long long nu = static_cast<long long>(K1) - M1 + 1, nv = static_cast<long long>(K2) - M2 + 1;
  nu__iges_log("typ 128   nu, nv  %lld, %lld    mu, mv  %d,%d\n", nu, nv, M1, M2);
  if (!degreeHeld(128, M1, " in u") || !degreeHeld(128, M2, " in v")) return -2;
  if (M1 < 1 || M2 < 1 || nu < 1 || nv < 1) return -2;
  if (!credible(p, 2.0 * K1 + M1 + 2.0 * K2 + M2 + 4 + 4 * (K1 + 1.0) * (K2 + 1.0))) return -2;
  const long long points = (static_cast<long long>(K1) + 1) * (static_cast<long long>(K2) + 1);
  SplineNet net;
  net.K1 = K1, net.K2 = K2, net.M1 = M1, net.M2 = M2;
  net.uk = p.reals(static_cast<std::size_t>(K1 + M1 + 2));
  logExcessRuns(net.uk, M1, 'u');
  net.vk = p.reals(static_cast<std::size_t>(K2 + M2 + 2));
  logExcessRuns(net.vk, M2, 'v');
  net.weights = p.reals(static_cast<std::size_t>(points));
  net.xyz = p.reals(3 * static_cast<std::size_t>(points));
  const double u0 = p.real(), u1 = p.real(), v0 = p.real(), v1 = p.real();
  const double from[2] = {u0, v0}, to[2] = {u1, v1};
  const int formu = periodicU ? 2 : closedU ? 1 : 0;
  const int formv = periodicV ? 2 : closedV ? 1 : 0;
  std::vector<SplineNet> nets;
  netsWithoutFullKnots(net, false, nu__hl_object_tolerance(), &nets);
  if (nets.size() == 1) {
    nu_surface* srf = surfaceOfNet(nets[0], formu, formv, from, to, false);
    if (!srf) return -2;
    *out = O(srf);
    return 0;
  }
  nu__iges_log("  split at %d knots of full multiplicity where the surface jumps\n", static_cast<int>(nets.size()) - 1);
  nu_list* list = reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID));
  for (const SplineNet& piece : nets)
    if (nu_surface* srf = surfaceOfNet(piece, 0, 0, from, to, true)) nu_add_link(list, O(srf), 1);
  *out = O(list);
  return list && list->length > 0 ? 0 : -2;
}

// A count of members (pointers) read from the record: at least one, and no
// more than the record can hold.
bool memberCount(const nu_iges_params& p, int n)
{
  return n >= 1 && credible(p, n);
}

// The points at both ends of a one-parameter object.
bool endPoints(nu_ob* ob, double* S, double* E)
{
  double range[2] = {0, 0};
  if (nu_domain(ob, range) < 0) return false;
  return nu_eval1_0(range[0], ob, S) >= 0 && nu_eval1_0(range[1], ob, E) >= 0;
}

double gap(const double* a, const double* b, int dim)
{
  double s = 0;
  for (int c = 0; c < dim; ++c) s += (a[c] - b[c]) * (a[c] - b[c]);
  return std::sqrt(s);
}

// Turns the members of a composite curve that a writer gave in the wrong
// sense: a member whose end, not its start, meets the end of the chain
// before it (within the object tolerance, the start missing it) is
// reversed, and so is a first member whose start, not its end, meets the
// second. Members that meet as given, or that meet in neither sense, stay.
void orientMembers(std::vector<nu_curve*>& members)
{
  const double tol = nu__hl_object_tolerance();
  const int dim = 3;
  auto meets = [&](const double* a, const double* b) { return gap(a, b, dim) <= tol; };
  double S[2][4] = {}, E[2][4] = {};
  for (std::size_t k = 0; k + 1 < members.size(); ++k) {
    if (!endPoints(O(members[k]), S[0], E[0]) || !endPoints(O(members[k + 1]), S[1], E[1])) continue;
    if (k == 0 && !meets(E[0], S[1]) && !meets(E[0], E[1]) && (meets(S[0], S[1]) || meets(S[0], E[1]))) {
      nu_crv_dir_rev(members[k]);
      std::swap(S[0], E[0]);
    }
    if (!meets(E[0], S[1]) && meets(E[0], E[1])) nu_crv_dir_rev(members[k + 1]);
  }
}

// Composite curve: N member pointers; the converted members' splines in
// order in one curve, each member in the sense that continues the chain.
// Members that do not resolve or convert are skipped.
int convertComposite(nu_iges_file& file, nu_iges_params& p, nu_ob** out)
{
  const int n = p.integer();
  if (!memberCount(p, n)) return -2;
  std::vector<nu_curve*> members;
  for (int k = 0; k < n; ++k) {
    nu_ob* member = nu__iges_object(file, p.integer());
    nu_ob* converted = nullptr;
    if (!member || Nu_convert_to_crv(member, &converted) < 0 || !converted) continue;
    members.push_back(reinterpret_cast<nu_curve*>(converted));
  }
  orientMembers(members);
  nu_curve* result = nullptr;
  for (nu_curve* crv : members) {
    if (!result) {
      result = crv;
      continue;
    }
    nu_spline* ring = crv->bs0;
    crv->bs0 = crv->bs = nullptr;
    crv->nbs = 0;
    if (ring) nu_crv_app_bs(result, ring);
    nu_ob* emptied = O(crv);
    nu_delete(&emptied);
  }
  if (result) nu_set_form_crv_invalid(result);
  *out = O(result);
  return 0;
}

// Conic arc: coefficients a to f of the implicit equation, ZT, start, end.
int convertConic(nu_iges_params& p, nu_ob** out)
{
  const std::vector<double> c = p.reals(6);
  const double zt = p.real();
  const double P0[2] = {p.real(), p.real()};
  const double P1[2] = {p.real(), p.real()};
  int status = 0;
  nu_spline* bs = nu_bs_conic_coef(c.data(), P0, P1, 2, &status);
  if (!bs) return -2;
  nu_bs_dim_up(bs, zt);
  *out = O(bs);
  return 0;
}

// Copious data: IP (1 common z, 2 xyz, 3 xyz and a vector), N points; a
// point list (forms 1, 2) or a polyline (11, 12, 63).
int convertCopious(const nu_iges_entry& e, nu_iges_params& p, nu_ob** out)
{
  const bool polyline = e.form == 11 || e.form == 12 || e.form == 63;
  if (!polyline && e.form != 1 && e.form != 2) return -2;
  const int ip = p.integer(), n = p.integer();
  if (n <= 0) return -3;
  if (ip < 1 || ip > 3) return -4;
  const int perPoint = ip == 1 ? 2 : ip == 2 ? 3 : 6;
  if (!credible(p, static_cast<double>(n) * perPoint)) return -3;
  const double z = ip == 1 ? p.real() : 0.0;
  nu_cp_list* list = nu_bld_cpl(nullptr, nullptr, 0, 3);
  if (!list) return -3;
  for (int k = 0; k < n; ++k) {
    double P[3] = {p.real(), p.real(), z};
    if (ip != 1) P[2] = p.real();
    nu_cpl_app_pt(list, P);
    if (ip == 3) {
      const double V[3] = {p.real(), p.real(), p.real()};
      nu_cpl_app_pt(list, V);
    }
  }
  if (polyline) {
    nu_cpl_rem_dup(list);
    if (list->n >= 2) {
      nu_curve* crv = nu_crv_linear(list);
      nu_db_cpl(&list);
      *out = O(crv);
      return 0;
    }
  }
  *out = O(list);
  return 0;
}

// Plane: a x + b y + c z = d, optionally bounded by a curve: a planar face
// bounded by the curve, else a square patch of side 9000 about the plane's
// point on the axis of the normal's largest component.
int convertPlane(nu_iges_file& file, nu_iges_params& p, nu_ob** out)
{
  const double N[3] = {p.real(), p.real(), p.real()};
  const double d = p.real();
  const int boundary = p.integer();
  int axis = 2;
  if (std::fabs(N[1]) > std::fabs(N[axis])) axis = 1;
  if (std::fabs(N[0]) > std::fabs(N[axis])) axis = 0;
  if (N[axis] == 0) return -2;
  double P[3] = {0, 0, 0};
  P[axis] = d / N[axis];
  nu_ob* bound = boundary ? nu__iges_object(file, boundary) : nullptr;
  nu_ob* converted = nullptr;
  if (bound && Nu_convert_to_crv(bound, &converted) >= 0 && converted) {
    const double length = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
    const double unitN[3] = {N[0] / length, N[1] / length, N[2] / length};
    double range[2] = {0, 0}, start[3] = {0, 0, 0}, X[3] = {0, 0, 0};
    nu_domain(converted, range);
    nu_eval1_0tk(range[0], converted, 1, start, X, nullptr);
    const double Y[3] = {unitN[1] * X[2] - unitN[2] * X[1], unitN[2] * X[0] - unitN[0] * X[2],
                         unitN[0] * X[1] - unitN[1] * X[0]};
    nu_curve* crv = reinterpret_cast<nu_curve*>(converted);
    nu_face* face = nu_face_planer_crv(&crv, start, unitN, X, Y);
    if (crv) {
      nu_ob* left = O(crv);
      nu_delete(&left);
    }
    *out = O(face);
    return 0;
  }
  const double lo[3] = {P[0] - 1000, P[1] - 1000, P[2] - 1000};
  const double hi[3] = {P[0] + 1000, P[1] + 1000, P[2] + 1000};
  const double* const box[2] = {lo, hi};
  *out = O(nu_srf_ipl(P, N, box));
  return 0;
}

// Says why the curve an entity refers to (its role named by which) is
// missing: what it gives, and why its entity failed when it did.
void missingCurve(nu_iges_file& file, int pointer, const char* which, const char* gives = "no curve")
{
  const nu_iges_entry* e = nu__iges_entry(file, pointer);
  const std::string failure = !e ? " (the pointer names no entity)" : e->failure.empty() ? "" : " (" + e->failure + ")";
  nu__iges_why("its %s ID %d gives %s%s", which, pointer, gives, failure.c_str());
}

// A rail of a ruled surface as one spline over [0, 1]; null (the reason
// said) when the entity gives no curve or no single spline.
nu_spline* ruledRail(nu_iges_file& file, int pointer, const char* which)
{
  nu_ob* ob = nu__iges_object(file, pointer);
  nu_ob* bs = nullptr;
  if (!ob || Nu_convert_to_bs(ob, &bs) < 0 || nu_id_object(bs) != NU_SPLINE_ID) {
    if (bs) nu_delete(&bs);
    missingCurve(file, pointer, which, ob ? "no single spline" : "no curve");
    return nullptr;
  }
  nu_spline* rail = as<nu_spline>(bs);
  nu_bs_chv_ln01(rail);
  return rail;
}

// Ruled surface: the surface linear between two rails, u along both over
// [0, 1] (the same fraction of each rail's parameter range), v from the
// first rail (0) to the second (1); the second runs backwards when the
// direction flag is 1. The trimming curves of a face on it are in these
// parameters.
int convertRuled(nu_iges_file& file, nu_iges_params& p, nu_ob** out)
{
  const int first = p.integer(), second = p.integer(), flip = p.integer();
  nu_spline* A = ruledRail(file, first, "first curve");
  if (!A) return -2;
  nu_spline* B = ruledRail(file, second, "second curve");
  nu_ob* a = O(A);
  if (!B) {
    nu_delete(&a);
    return -3;
  }
  nu_ob* b = O(B);
  if (flip == 1) nu_bs_dir_rev(B);
  nu_surface* srf = nullptr;
  if (nu_bs_compat(A, B) == 0) srf = nu_srf_rule(A, B, 0, 1, 1);
  nu_delete(&a);
  nu_delete(&b);
  if (!srf) {
    nu__iges_why("no surface could be ruled between its curves ID %d and ID %d", first, second);
    return -4;
  }
  *out = O(srf);
  return 0;
}


// A new spline of the generatrix: a spline copied, a curve merged into
// one, anything else through the spline conversion.
nu_spline* generatrixSpline(nu_ob* ob)
{
  if (nu_id_object(ob) == NU_SPLINE_ID) return reinterpret_cast<nu_spline*>(nu_copy(ob));
  if (nu_id_object(ob) == NU_CURVE_ID) return nu_bs_crv(reinterpret_cast<nu_curve*>(ob));
  nu_ob* bs = nullptr;
  if (Nu_convert_to_bs(ob, &bs) < 0) return nullptr;
  return reinterpret_cast<nu_spline*>(bs);
}

// Surface of revolution: axis line, generatrix, start and end angles
// (radians); the whole turn when they differ by 0 or 360 degrees within
// the angle tolerance.
int convertRevolution(nu_iges_file& file, nu_iges_params& p, nu_ob** out)
{
  const int axisPointer = p.integer(), profilePointer = p.integer();
  nu_ob* axis = nu__iges_object(file, axisPointer);
  nu_ob* profile = nu__iges_object(file, profilePointer);
  const double sa = p.real(), ta = p.real();
  if (!axis) {
    missingCurve(file, axisPointer, "axis");
    return -2;
  }
  if (!profile) {
    missingCurve(file, profilePointer, "generatrix");
    return -3;
  }
  double S[3] = {0, 0, 0}, E[3] = {0, 0, 0};
  if (!endPoints(axis, S, E)) return -2;
  double D[3] = {S[0] - E[0], S[1] - E[1], S[2] - E[2]};
  const double length = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
  if (length <= NU_tol_dist) return -2;
  for (double& d : D) d /= length;
  nu_spline* G = generatrixSpline(profile);
  if (!G) return -3;
  double tolerance = 0;
  Nu_get_angle_tolerance(&tolerance);
  const double turn = std::fabs(sa - ta) * 180 / std::numbers::pi;
  int err = 0;
  nu_surface* srf = turn <= tolerance || std::fabs(turn - 360) <= tolerance
                        ? nu_srf_arclen_rev_fit(G, S, D, sa, 0, &err)
                        : nu_srf_rev_seg_fit(G, S, D, sa, ta, 0, 0, &err);
  nu_db_bs_loop(&G);
  *out = O(srf);
  return 0;
}

// Tabulated cylinder: the directrix swept by the vector from its start to
// (LX, LY, LZ).
int convertTabulated(nu_iges_file& file, nu_iges_params& p, nu_ob** out)
{
  const int directrixPointer = p.integer();
  nu_ob* directrix = nu__iges_object(file, directrixPointer);
  const double L[3] = {p.real(), p.real(), p.real()};
  if (!directrix) {
    missingCurve(file, directrixPointer, "directrix");
    return -2;
  }
  double range[2] = {0, 0}, S[3] = {0, 0, 0};
  if (nu_domain(directrix, range) < 0) return -2;
  nu_eval1_0tk(range[0], directrix, 1, S, nullptr, nullptr);
  const double V[3] = {L[0] - S[0], L[1] - S[1], L[2] - S[2]};
  const double length = std::sqrt(V[0] * V[0] + V[1] * V[1] + V[2] * V[2]);
  if (length < NU_tol_dist) return -3;
  const double D[3] = {V[0] / length, V[1] / length, V[2] / length};
  const int status = Nu_constr_srf_tabcyl(directrix, D, length, out);
  return status < 0 || !*out ? -4 : 0;
}

// Offset surface: NX, NY, NZ (not read), D, the surface pointer. An
// offset stacked on NU_IGES_MAX_OFFSET_DEPTH others, and one whose
// least-squares fit reaches its own bound of work or what is left of the
// file's, is given up.
int convertOffset(nu_iges_file& file, nu_iges_params& p, nu_ob** out)
{
  p.reals(3);
  const double distance = p.real();
  nu_ob* base = nu__iges_object(file, p.integer());
  if (!base) return -2;
  if (file.offsetsBelow >= NU_IGES_MAX_OFFSET_DEPTH) {
    nu__iges_log("ERROR: (IGES type 140) offset of a surface holding %d offsets stacked: more than %d are not"
                 " approximated.\n", file.offsetsBelow, NU_IGES_MAX_OFFSET_DEPTH);
    nu__iges_give_up();
    return -5;
  }
  nu_ob* srf = nullptr;
  if (Nu_convert_to_srf(base, &srf) < 0 || !srf) return -3;
  if (nu_id_object(srf) != NU_SURFACE_ID) {
    nu_delete(&srf);
    return -4;
  }
  int status = 0;
  const long long allowed = file.offsetSpansLeft;
  long long spans = allowed;
  nu_surface* offset = nu_srf_offset(reinterpret_cast<nu_surface*>(srf), distance, 0.001, 0, &status, &spans);
  nu_delete(&srf);
  file.offsetSpansLeft -= spans;
  if (status == 4 && allowed >= NU_LSQ_MAX_REFIT_SPANS) {
    nu__iges_log("ERROR: (IGES type 140) offset surface: its least-squares fit would make more than %lld spans:"
                 " not approximated.\n", NU_LSQ_MAX_REFIT_SPANS);
    nu__iges_give_up();
  } else if (status == 4) {
    nu__iges_log("ERROR: (IGES type 140) offset surface: the least-squares fits of the file's offset surfaces may"
                 " make %lld spans together (a file of %lld bytes), %lld are left and its fit would make more:"
                 " not approximated.\n", file.offsetSpanBudget, file.fileBytes, allowed);
    nu__iges_why("the fits of the file's offset surfaces would make more than the %lld spans a file of %lld bytes"
                 " allows", file.offsetSpanBudget, file.fileBytes);
    nu__iges_give_up();
  }
  if (!offset || status != 0) {
    nu_ob* drop = O(offset);
    if (drop) nu_delete(&drop);
    return -5;
  }
  *out = O(offset);
  return 0;
}

// Subfigure definition (DEPTH, NAME, N, pointers) and group (N,
// pointers): a list of copies of the members' objects. A group leaves out
// the members that reach the result on their own (independent, shown), so
// that none comes twice; *standalone counts them.
int convertMembers(nu_iges_file& file, nu_iges_params& p, bool subfigure, nu_ob** out, int* standalone = nullptr)
{
  if (subfigure) {
    p.integer();
    p.text();
  }
  const int n = p.integer();
  if (!memberCount(p, n)) {
    nu__iges_why(n < 1 ? "it has no members (count %d)" : "its member count %d does not fit its record", n);
    return -3;
  }
  nu_list* list = reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID));
  for (int k = 0; k < n && list; ++k) {
    const int pointer = p.integer();
    const nu_iges_entry* entry = nu__iges_entry(file, pointer);
    if (standalone && entry && nu__iges_reaches_result(*entry)) {
      ++*standalone;
      continue;
    }
    nu_ob* member = nu__iges_object(file, pointer);
    nu_ob* copy = member ? nu_copy(member) : nullptr;
    if (copy) nu_add_link(list, copy, 1);
  }
  if (list && list->length == 0) {
    nu_ob* empty = O(list);
    nu_delete(&empty);
    list = nullptr;
  }
  *out = O(list);
  return 0;
}

// Singular subfigure instance: a copy of the definition, moved by (X, Y,
// Z) and scaled by S (0 counts as 1) about the origin.
int convertInstance(nu_iges_file& file, nu_iges_params& p, nu_ob** out)
{
  nu_ob* definition = nu__iges_object(file, p.integer());
  const double T[3] = {p.real(), p.real(), p.real()};
  double scale = p.real();
  if (scale == 0) scale = 1;
  nu_ob* copy = definition ? nu_copy(definition) : nullptr;
  if (copy && (T[0] != 0 || T[1] != 0 || T[2] != 0)) {
    const bool moved = nu_translate(copy, T) == 0;
    const double origin[3] = {0, 0, 0};
    if (moved && scale != 1) nu_scale(copy, origin, scale);
  }
  *out = copy;
  return 0;
}

}  // namespace

int nu__iges_convert(nu_iges_file& file, nu_iges_entry& entry, int type, nu_iges_params& params,
                     nu_ob** out)
{
  *out = nullptr;
  int status = 0;
  switch (type) {
  case 100: status = convertArc(params, out); break;
  case 102: status = convertComposite(file, params, out); break;
  case 104: status = convertConic(params, out); break;
  case 106: status = convertCopious(entry, params, out); break;
  case 108: status = convertPlane(file, params, out); break;
  case 118: status = convertRuled(file, params, out); break;
  case 120: status = convertRevolution(file, params, out); break;
  case 122: status = convertTabulated(file, params, out); break;
  case 140: status = convertOffset(file, params, out); break;
  case 308: status = convertMembers(file, params, true, out); break;
  case 402: {
    if (file.pass != 2) return 0;
    int standalone = 0;
    status = convertMembers(file, params, false, out, &standalone);
    // A group of members that all come on their own adds nothing.
    if (status == 0 && !*out && standalone > 0) return 0;
    break;
  }
  case 408: status = convertInstance(file, params, out); break;
  case 110: status = convertLine(params, out); break;
  case 112: status = convertParametricSpline(params, out); break;
  case 114: status = convertParametricSurface(params, out); break;
  case 116: status = convertPoint(params, out); break;
  case 124: return convertMatrix(entry, params, out);
  case 126: status = convertSplineCurve(params, out); break;
  case 128: status = convertSplineSurface(params, out); break;
  case 143: status = nu__iges_bounded_surface(file, params, out); break;
  case 144: status = nu__iges_trimmed_surface(file, params, out); break;
  case 186: status = nu__iges_solid(file, params, out); break;
  // Trimming loops and the B-rep topology are used by the faces and shells
  // built from them, which are tested themselves.
  case 141: return nu__iges_boundary_entity(file, params, out);
  case 142: return nu__iges_curve_on_surface(file, params, out);
  case 502: return nu__iges_vertex_list(entry, params);
  case 504: return nu__iges_edge_list(file, entry, params);
  case 508: return nu__iges_loop(file, entry, params);
  case 510: return nu__iges_face_entity(file, params, out);
  case 514: return nu__iges_shell(file, params, out);
  default: return 0;
  }
  if (status < 0) {
    if (*out) nu_delete(out);
    return status;
  }
  return testObject(type, out);
}

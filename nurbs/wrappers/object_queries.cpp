// Domains, boxes, planarity and straightness tests, casts and deletion of
// kernel objects for the class layer.
#include "nurbs/wrappers/object_queries.h"

#include "nurbs/api/spline_node_helpers.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/surface_predicates.h"
#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/compact_surface.h"
#include "nurbs/wrappers/object_evaluation.h"
#include "nurbs/wrappers/value_scratch.h"

#include <algorithm>
#include <vector>

namespace zeNU {

namespace {

using namespace value_scratch;
using zeLinear::Normal;
using zeLinear::ParamLine;
using zeLinear::Plane;
using zeLinear::Point;
using zeLinear::Range1d;
using zeLinear::Range3d;

// The first three of dim coordinates (missing ones 0).
Point pointOf(const double* c, int dim)
{
  Point p;
  for (int k = 0; k < std::min(dim, 3); ++k) p[k] = c[k];
  return p;
}

// Without an object, a complete box or a positive dimension the range becomes unbounded, not
// empty. Coordinates past the third are dropped, and a 2-D box lies at z = 0.
void boxOf(nu_ob* ob, Range3d& range)
{
  const nu_mmbox* b = ob ? nu_box(ob) : nullptr;
  const int dim = nu_dim(ob);
  if (!b || !b->min || !b->max || dim < 1) {
    range.setUnbounded();
    return;
  }
  range.set(pointOf(b->min, dim), pointOf(b->max, dim));
}

template <class Compact>
void compactBoxOf(const Compact& s, Range3d& range)
{
  const int dim = s.getDim();
  // Room for two corners of the full dimension, since getBoundingBox works in the object's own
  // dimension even though only three coordinates are kept.
  Scratch corners(dim, 2);
  s.getBoundingBox(corners[0], corners[1]);
  range.set(pointOf(corners[0], dim), pointOf(corners[1], dim));
}

// The control points of a kernel spline as 3-D points (homogeneous ones
// divided by their weights), from node0 to the end of the node list.
std::vector<Point> controlPoints(const nu_spline* bs)
{
  std::vector<Point> out;
  if (!bs) return out;
  // A node list never holds more than n + 2m - 1 nodes: a longer walk is a
  // loop.
  const long long limit = static_cast<long long>(bs->n) + 2LL * bs->m;
  for (const nu_cnode* c = bs->node0; c && c->Pw && static_cast<long long>(out.size()) < limit; c = c->next) {
    Point p = pointOf(c->Pw, bs->dim);
    // The weight follows the coordinates, at index dim, so (2, 4, 6, 2) in dimension 3 becomes (1,
    // 2, 3). A point with zero weight stays undivided, and values of rat other than -1 leave the
    // coordinates as stored.
    if (bs->rat == -1 && c->Pw[bs->dim] != 0)
      for (int k = 0; k < 3; ++k) p[k] /= c->Pw[bs->dim];
    out.push_back(p);
  }
  return out;
}

std::vector<Point> controlPoints(const nuCompactSpline& s)
{
  std::vector<Point> out;
  for (int i = 0; i < s.getNumCVs(); ++i) out.push_back(pointOf(s.CV(i), s.getDim()));
  return out;
}

// The line through the points when every one lies on it within NU_tol_dist.
bool pointsStraight(const std::vector<Point>& pts, ParamLine& line)
{
  // Cleared first, so every false answer leaves a default line and not the caller's old one.
  line = ParamLine();
  if (pts.size() < 2) return false;
  const Point& first = pts.front();
  const Point& last = pts.back();
  if (pts.size() > 2)
    for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
      const double a[3] = {first.x, first.y, first.z}, b[3] = {pts[i].x, pts[i].y, pts[i].z},
                   c[3] = {pts[i + 1].x, pts[i + 1].y, pts[i + 1].z};
      int coincident = 0;
      if (!nu_q_3pt_colin(a, b, c, 3, &coincident)) return false;
    }
  // Ends that coincide give no direction, whatever lies between them.
  if (zeLinear::equivalent(first, last, NU_tol_dist)) return false;
  // The direction handed over is the whole vector from the first to the last point, not a unit
  // vector.
  line = ParamLine(first, last - first);
  return true;
}

template <class Record>
Record* ofClass(nu_ob* ob, int id)
{
  // The cast happens only when the stored id matches; an object of another class answers null, so
  // callers can use these casts as class tests.
  return nu_id_object(ob) == id ? reinterpret_cast<Record*>(ob) : nullptr;
}

template <class Record>
int deleteRecord(Record** p)
{
  if (!p) return 0;
  // nu_delete takes the address of a generic pointer, so it works on a local copy and the caller's
  // typed pointer has to be cleared separately.
  nu_ob* ob = O(*p);
  nu_delete(&ob);
  *p = nullptr;
  return 0;
}

}  // namespace

int domain(nu_spline* bs, Range1d& range)
{
  double d[2];
  const int r = nu_domain(O(bs), d);
  // On a nonzero code the range keeps its former value, so callers must check the result before
  // using it.
  if (r == 0) range.set(d[0], d[1]);
  return r;
}

int domain(nu_surface* srf, Range1d& u, Range1d& v)
{
  double d[4];
  const int r = nu_domain(O(srf), d);
  if (r == 0) {
    // The array holds both lower bounds first and then both upper ones: {0, 10, 1, 20} means u
    // from 0 to 1 and v from 10 to 20.
    u.set(d[0], d[2]);
    v.set(d[1], d[3]);
  }
  return r;
}

void domain(const nuCompactSpline& s, Range1d& range)
{
  double lo = 0, hi = 0;
  s.getDomain(lo, hi);
  range.set(lo, hi);
}

void domain(const nuCompactSurface& s, Range1d& u, Range1d& v)
{
  double lo = 0, hi = 0;
  s.getUDomain(lo, hi);
  // u has to be set before the next call, which reuses lo and hi for v.
  u.set(lo, hi);
  s.getVDomain(lo, hi);
  v.set(lo, hi);
}

// The kernel overloads can answer an unbounded range, while the compact ones take whatever corners
// the object reports.
void box(nu_spline* bs, Range3d& range) { boxOf(O(bs), range); }
void box(nu_face* face, Range3d& range) { boxOf(O(face), range); }
void box(const nuCompactSpline& s, Range3d& range) { compactBoxOf(s, range); }
void box(const nuCompactSurface& s, Range3d& range) { compactBoxOf(s, range); }

// Answers 0 for a null spline, 1 or 2 when plane was set, and 3 when the test gave no plane and
// left it untouched. Since 3 is nonzero as well, the result must be compared with the codes and
// not used as a truth value.
int isPlanar(nu_spline* bs, Plane& plane, double tol)
{
  if (!bs) return 0;
  double normal[3] = {};
  const int r = NUI_isCurvePlanar(bs, tol, normal);
  if (r != 1 && r != -1) return 3;
  Point start, end;
  evaluateEndPoints(bs, start, end);
  if (r == 1) {
    plane = Plane(start, Normal(normal[0], normal[1], normal[2]));
    return 2;
  }
  // For the -1 result the normal runs from the start point to the end point, so this plane stands
  // across that chord; code 1 lets callers tell it from the plane of code 2.
  plane = Plane(start, Normal(end - start));
  return 1;
}

int isPlanar(nu_curve* crv, Plane& plane, double tol)
{
  // A curve without a first spline answers 0, just as a null one does; otherwise the codes are
  // those of the spline overload for bs0.
  if (!crv || !crv->bs0) return 0;
  return isPlanar(crv->bs0, plane, tol);
}

bool isPlanar(nu_surface* srf, Plane& plane, double tol)
{
  Scratch at(nu_dim(O(srf)), 1);
  double N[3] = {};
  // The plane is assigned only after the test succeeds, so a false answer leaves the caller's
  // value alone.
  if (!nu_q_srf_plnr(srf, tol, at[0], N)) return false;
  plane = Plane(pointOf(at[0], 3), Normal(N[0], N[1], N[2]));
  return true;
}

// A null spline yields no points and therefore answers false with a default line.
bool isStraight(nu_spline* bs, ParamLine& line) { return pointsStraight(controlPoints(bs), line); }
bool isStraight(const nuCompactSpline& s, ParamLine& line) { return pointsStraight(controlPoints(s), line); }

nu_spline* asSpline(nu_ob* ob) { return ofClass<nu_spline>(ob, NU_SPLINE_ID); }
nu_curve* asCurve(nu_ob* ob) { return ofClass<nu_curve>(ob, NU_CURVE_ID); }
nu_surface* asSurface(nu_ob* ob) { return ofClass<nu_surface>(ob, NU_SURFACE_ID); }
nu_face* asFace(nu_ob* ob) { return ofClass<nu_face>(ob, NU_FACE_ID); }
nu_shell* asShell(nu_ob* ob) { return ofClass<nu_shell>(ob, NU_SHELL_ID); }
nu_boundary* asBoundary(nu_ob* ob) { return ofClass<nu_boundary>(ob, NU_BOUNDARY_ID); }
nu_tedge* asTEdge(nu_ob* ob) { return ofClass<nu_tedge>(ob, NU_TEDGE_ID); }

// These take the address of the caller's pointer, which is null afterwards; other copies of that
// pointer are not cleared.
int nuDelete(nu_spline** p) { return deleteRecord(p); }
int nuDelete(nu_curve** p) { return deleteRecord(p); }
int nuDelete(nu_surface** p) { return deleteRecord(p); }
int nuDelete(nu_face** p) { return deleteRecord(p); }
int nuDelete(nu_shell** p) { return deleteRecord(p); }
int nuDelete(nu_boundary** p) { return deleteRecord(p); }
int nuDelete(nu_tedge** p) { return deleteRecord(p); }

}  // namespace zeNU

// Seams of faces closed on themselves turned off the other operand.
#include "nurbs/brep/seam_clearance.h"

#include "nurbs/brep/point_classification.h"
#include "nurbs/brep/surface_boundary.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/sub_surfaces.h"
#include "nurbs/surfaces/surface_joining.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <cmath>
#include <vector>

namespace {

constexpr int kSamples = 16;

double gap(const double* P, const double* Q)
{
  return std::sqrt((P[0] - Q[0]) * (P[0] - Q[0]) + (P[1] - Q[1]) * (P[1] - Q[1]) + (P[2] - Q[2]) * (P[2] - Q[2]));
}

// A tedge without a twin whose surface points at its pedge's ends and
// middle coincide: the collapsed side at a pole.
bool collapsedSide(nu_tedge* te, nu_surface* srf)
{
  double d[2];
  if (!te->pedge || nu_domain(te->pedge, d) != 0) return false;
  double P[3][4] = {};
  for (int k = 0; k < 3; ++k) {
    double uv[4] = {};
    if (nu_eval1_0(d[0] + 0.5 * k * (d[1] - d[0]), te->pedge, uv) < 0) return false;
    if (nu_eval2_0(uv[0], uv[1], O(srf), P[k]) < 0) return false;
  }
  return gap(P[0], P[1]) <= NU_tol_dist10 && gap(P[1], P[2]) <= NU_tol_dist10;
}

// Every tedge of the face twinned within it or collapsed at a pole: the
// face alone bounds a solid.
bool closedOnItself(nu_face* face)
{
  if (!face || !face->srf || !face->ob) return false;
  for (nu_boundary* b : nu_ring::members(face->ob)) {
    if (!b->te0) return false;
    for (nu_tedge* te : nu_ring::members(b->te0)) {
      if (te->twin ? nu_face_of_te(te->twin) != face : !collapsedSide(te, face->srf)) return false;
    }
  }
  return true;
}

// How the knot line at s of direction dir (0 u, 1 v) lies on the other
// shell: 2 two consecutive samples within tol of it, 1 one sample, 0
// none; -1 when a sample could not be evaluated.
int lineOnShell(nu_surface* srf, int dir, double s, nu_shell* other, double tol)
{
  const nu_srf_box dom = nu_srf_domain(srf);
  const double a = dir == 0 ? dom.v0 : dom.u0, b = dir == 0 ? dom.v1 : dom.u1;
  int result = 0;
  bool previous = false;
  for (int k = 0; k < kSamples; ++k) {
    const double t = a + (k + 0.5) / kSamples * (b - a);
    double P[4] = {};
    if (nu_eval2_0(dir == 0 ? s : t, dir == 0 ? t : s, O(srf), P) < 0) return -1;
    double dist = -1;
    const bool on = nu_cls_pt_sh(other, P, nullptr, nullptr, nullptr, &dist) == 1 && dist >= 0 && dist <= tol;
    if (on) result = previous ? 2 : std::max(result, 1);
    previous = on;
  }
  return result;
}

// The distinct knots of direction dir strictly inside the domain.
std::vector<double> innerKnots(nu_surface* srf, int dir)
{
  const nu_srf_box dom = nu_srf_domain(srf);
  const double lo = dir == 0 ? dom.u0 : dom.v0, hi = dir == 0 ? dom.u1 : dom.v1;
  std::vector<double> knots;
  for (nu_snode* n = srf->node0; n; n = dir == 0 ? n->unext : n->vnext) {
    const double k = dir == 0 ? *n->u : *n->v;
    if (k > lo + NU_tol_knot && k < hi - NU_tol_knot && (knots.empty() || k > knots.back() + NU_tol_knot))
      knots.push_back(k);
    if (n == srf->noden || (dir == 0 ? *n->u : *n->v) >= hi) break;
  }
  return knots;
}

// The surface turned in direction dir so that its period starts at s:
// the piece after s followed by the piece before it. Null when a piece
// cannot be had or the two do not join.
nu_surface* turned(nu_surface* srf, int dir, double s)
{
  const nu_srf_box dom = nu_srf_domain(srf);
  const double lo0[2] = {dom.u0, dom.v0}, hi1[2] = {dom.u1, dom.v1};
  double hi0[2] = {dom.u1, dom.v1}, lo1[2] = {dom.u0, dom.v0};
  hi0[dir] = s;
  lo1[dir] = s;
  nu_surface* before = nu_srf_sub_uvbox(lo0, hi0, srf);
  nu_surface* after = nu_srf_sub_uvbox(lo1, hi1, srf);
  const bool joins = before && after && (dir == 0 ? nu_srf_srf_chku(after, before) : nu_srf_srf_chkv(after, before));
  if (!joins) {
    if (before) nu_db_srf(&before);
    if (after) nu_db_srf(&after);
    return nullptr;
  }
  if (dir == 0) nu_srf_mrg_u(after, &before);
  else nu_srf_mrg_v(after, &before);
  after->stype = srf->stype;
  return after;
}

// The face's surface replaced by srf and its boundary by srf's natural one.
void rebuildFace(nu_face* face, nu_surface* srf)
{
  while (face->ob) {
    nu_boundary* b = face->ob;
    face->ob = b->next != b ? b->next : nullptr;
    b->prev->next = b->next;
    b->next->prev = b->prev;
    b->next = b->prev = b;
    b->owner = nullptr;
    nu_db_bnd(&b);
  }
  nu_db_srf(&face->srf);
  face->srf = srf;
  face->ob = nu_bld_srf_bnd(srf, 1);
  for (nu_boundary* b : nu_ring::members(face->ob)) b->owner = face;
  nu_boxdel(O(face));
}

}  // namespace

int nu_sh_clear_seam(nu_shell* shell, nu_shell* other, double tol)
{
  if (!shell || !other || !shell->face || shell->face->next != shell->face) return 0;
  nu_face* face = shell->face;
  if (!closedOnItself(face)) return 0;
  int count = 0;
  for (int dir = 0; dir < 2; ++dir) {
    nu_surface* srf = face->srf;
    if ((dir == 0 ? srf->formu : srf->formv) <= 0) continue;
    const nu_srf_box dom = nu_srf_domain(srf);
    if (lineOnShell(srf, dir, dir == 0 ? dom.u0 : dom.v0, other, tol) != 2) continue;
    for (double s : innerKnots(srf, dir)) {
      if (lineOnShell(srf, dir, s, other, tol) != 0) continue;
      nu_surface* t = turned(srf, dir, s);
      if (!t) break;
      rebuildFace(face, t);
      ++count;
      break;
    }
  }
  if (count) nu_boxdel(O(shell));
  return count;
}

// Holes touching the outer loop at a pole merged into it as notches.
#include "nurbs/brep/pole_loops.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/lines.h"

#include <cmath>
#include <vector>

namespace {

// A collapsed tedge that runs along a line of constant parameter: its
// ends, the constant coordinate and its pedge's domain.
struct Straight {
  double from[2], to[2];
  int fixed;  // 0: u constant, 1: v constant
  double t0, t1;
};

// The tedge as a collapsed straight piece, or false: no 3-D edge, no twin,
// ends on one iso line whose surface points coincide.
bool collapsed(nu_tedge* te, nu_surface* srf, double tol, Straight& s)
{
  if (!te || te->edge || te->twin || !te->pedge) return false;
  double d[2];
  if (nu_domain(te->pedge, d) != 0) return false;
  double P[4] = {}, Q[4] = {};
  if (nu_eval1_0(d[0], te->pedge, P) < 0 || nu_eval1_0(d[1], te->pedge, Q) < 0) return false;
  int fixed = -1;
  if (std::fabs(P[1] - Q[1]) <= tol && std::fabs(P[0] - Q[0]) > tol) fixed = 1;
  else if (std::fabs(P[0] - Q[0]) <= tol && std::fabs(P[1] - Q[1]) > tol) fixed = 0;
  if (fixed < 0) return false;
  double A[4] = {}, B[4] = {};
  if (nu_eval2_0(P[0], P[1], O(srf), A) < 0 || nu_eval2_0(Q[0], Q[1], O(srf), B) < 0) return false;
  const double gap = std::sqrt((A[0] - B[0]) * (A[0] - B[0]) + (A[1] - B[1]) * (A[1] - B[1]) + (A[2] - B[2]) * (A[2] - B[2]));
  if (gap > NU_tol_dist10) return false;
  s = {{P[0], P[1]}, {Q[0], Q[1]}, fixed, d[0], d[1]};
  return true;
}

// The hole's piece lies inside the outer one's, on the same line, running
// the other way.
bool alongAgainst(const Straight& outer, const Straight& hole, double tol)
{
  if (outer.fixed != hole.fixed) return false;
  const int c = outer.fixed, r = 1 - c;
  if (std::fabs(outer.from[c] - hole.from[c]) > tol) return false;
  const double dir = outer.to[r] - outer.from[r];
  if (dir * (hole.to[r] - hole.from[r]) >= 0) return false;
  // Along the outer piece: from, hole.to, hole.from, to.
  auto at = [&](const double* p) { return (p[r] - outer.from[r]) / dir; };
  const double a = at(hole.to), b = at(hole.from);
  return a >= -tol && b <= 1 + tol && a <= b;
}

void replacePedge(nu_tedge* te, const double* from, const double* to, double t0, double t1)
{
  nu_ob* old = te->pedge;
  te->pedge = O(nu_crv_line_t2pt(t0, t1, from, to, 2));
  nu_delete(&old);
}

// Splices the hole's ring into the outer ring at the outer tedge Ot: Ot
// keeps [Ot.from, H.to], H becomes [H.from, Ot.to], the hole's other
// tedges run between them.
void splice(nu_boundary* outer, nu_tedge* Ot, const Straight& so, nu_boundary* hole, nu_tedge* H, const Straight& sh)
{
  nu_tedge* X = Ot->next;
  nu_tedge* hn = H->next;
  for (nu_tedge* te : nu_ring::members(hole->te0)) te->owner = outer;
  replacePedge(Ot, so.from, sh.to, so.t0, so.t1);
  replacePedge(H, sh.from, so.to, sh.t0, sh.t1);
  if (hn != H) {
    Ot->next = hn;
    hn->prev = Ot;
  } else {
    Ot->next = H;
    H->prev = Ot;
  }
  H->next = X;
  X->prev = H;
  hole->te0 = nullptr;
  // The hole's record leaves the face's ring.
  nu_face* face = hole->owner;
  if (face->ob == hole) face->ob = hole->next != hole ? hole->next : nullptr;
  hole->prev->next = hole->next;
  hole->next->prev = hole->prev;
  hole->next = hole->prev = hole;
  hole->owner = nullptr;
  nu_db_bnd(&hole);
  nu_boxdel(O(outer));
}

}  // namespace

int nu_face_merge_pole_holes(nu_face* face)
{
  if (!face || !face->srf || !face->ob) return 0;
  nu_surface* srf = face->srf;
  if (!srf->poleu && !srf->polev) return 0;
  const double tol = 100 * NU_tol_knot;
  int merged = 0;
  bool again = true;
  while (again) {
    again = false;
    nu_boundary* outer = nullptr;
    for (nu_boundary* b : nu_ring::members(face->ob))
      if (b->btype == 0) outer = b;
    if (!outer) break;
    for (nu_boundary* hole : nu_ring::members(face->ob)) {
      if (hole == outer || !hole->te0) continue;
      for (nu_tedge* H : nu_ring::members(hole->te0)) {
        Straight sh{};
        if (!collapsed(H, srf, tol, sh)) continue;
        for (nu_tedge* Ot : nu_ring::members(outer->te0)) {
          Straight so{};
          if (!collapsed(Ot, srf, tol, so) || !alongAgainst(so, sh, tol)) continue;
          splice(outer, Ot, so, hole, H, sh);
          ++merged;
          again = true;
          break;
        }
        if (again) break;
      }
      if (again) break;
    }
  }
  if (merged) nu_boxdel(O(face));
  return merged;
}

int nu_sh_merge_pole_holes(nu_shell* shell)
{
  if (!shell || !shell->face) return 0;
  int merged = 0;
  for (nu_face* f : nu_ring::members(shell->face)) merged += nu_face_merge_pole_holes(f);
  return merged;
}

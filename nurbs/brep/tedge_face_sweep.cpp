/*
 * Collects tedge/face points by four nested loops, over the faces of B, the faces of A, their
 * boundaries and their tedges, and discards pairs by box before paying for an intersection.
 * boxesMeet prunes whole faces and mayMeet single tedges; what survives goes from nu_x_te_face_eps
 * through the local ring pts into set. The order of the loops fixes the order in which points are
 * entered.
 */
#include "nurbs/brep/tedge_face_sweep.h"

#include "nurbs/brep/tedge_face_data.h"
#include "nurbs/brep/tedge_face_intersection.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/project/brep_navigation.h"

#include <algorithm>
#include <vector>

namespace {

// The faces of a face (itself) or a shell; false for anything else.
bool facesOf(nu_ob* ob, std::vector<nu_face*>* out)
{
  if (!ob) return false;
  if (ob->id == NU_FACE_ID) {
    out->push_back(reinterpret_cast<nu_face*>(ob));
    return true;
  }
  if (ob->id != NU_SHELL_ID) return false;
  *out = nu_ring::members(reinterpret_cast<nu_shell*>(ob)->face);
  return true;
}

bool boxesMeet(nu_ob* a, nu_ob* b, double r)
{
  nu_mmbox *x = nu_box(a), *y = nu_box(b);
  return nu_q_box_valid(x) && nu_q_box_valid(y) && nu_box_Xover(x, y, r, 3);
}

// Whether the tedge is worth intersecting with face F.
bool mayMeet(nu_tedge* te, nu_face* F, int twinEdges, double r)
{
  nu_ob* curve = te->edge;
  if (!curve && twinEdges && te->twin && nu_face_of_te(te->twin) != nu_face_of_te(te)) curve = te->twin->edge;
  if (curve) {
    const double tol = std::max({te->e_tol, te->twin ? te->twin->e_tol : 0.0, r});
    return boxesMeet(curve, O(F), tol);
  }
  double Q[3] = {};
  // With no curve there is no box to compare, so the pole Q stands for the whole tedge.
  if (nu_q_te_sing(te, 0, Q) <= 0) return false;
  nu_mmbox* b = nu_box(O(F));
  return nu_q_box_valid(b) && nu_box_pt_eps2(b, Q, r * r, 3);
}

}  // namespace

void nu_x_te_faces_eps(nu_ob* A, nu_ob* B, double tol, int twin_edges, nu_tefxdh* set, int* status)
{
  int local = 0;
  if (!status) status = &local;
  if (*status) return;
  std::vector<nu_face*> as, bs;
  if (!set || !facesOf(A, &as) || !facesOf(B, &bs)) {
    *status = -1;
    return;
  }
  const double r = 2 * NU_tol_dist;
  for (nu_face* F : bs) {
    if (!boxesMeet(A, O(F), r)) continue;
    for (nu_face* G : as) {
      if (!boxesMeet(O(G), O(F), r)) continue;
      for (nu_boundary* b : nu_ring::members(G->ob)) {
        for (nu_tedge* te : nu_ring::members(b->te0)) {
          if (!mayMeet(te, F, twin_edges, r)) continue;
          nu_tefxdp* pts = nullptr;
          int code = 0;
          nu_x_te_face_eps(te, F, tol, &pts, &code, status);
          if (*status) {
            nu_db_tefxdpl(&pts);
            return;
          }
          if (!pts) continue;
          // nu_tefxde_find makes the same switch to the twin when a tedge has no edge, so a later
          // look-up by te lands on this entry.
          nu_tedge* holder = te->edge || !te->twin ? te : te->twin;
          nu_tefxd_add(holder, &pts, set, status);
          // pts is released before the status is tested, so a failed nu_tefxd_add leaves by the
          // same path as a good one.
          nu_db_tefxdpl(&pts);
          if (*status) return;
        }
      }
    }
  }
}

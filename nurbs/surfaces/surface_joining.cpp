// Joining surfaces along a shared edge: B's grid is spliced onto A's last
// column (row), B's first control line dropped in favour of A's, and the
// knot doubles B no longer uses freed once each.

#include "nurbs/surfaces/surface_joining.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/core/surface_grid.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/surfaces/surface_setups.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

nu_snode* last(nu_snode* n, bool u)
{
  while (n && nu_snode_next(n, u)) n = nu_snode_next(n, u);
  return n;
}

void setNext(nu_snode* n, bool u, nu_snode* to) { (u ? n->unext : n->vnext) = to; }
void setPrev(nu_snode* n, bool u, nu_snode* to) { (u ? n->uprev : n->vprev) = to; }
double*& knotRef(nu_snode* n, bool u) { return u ? n->u : n->v; }

// The nodes of the line across direction u through n, from its top (far)
// end back to its start.
std::vector<nu_snode*> lineFromTop(nu_snode* n, bool u)
{
  std::vector<nu_snode*> nodes;
  for (nu_snode* x = last(n, !u); x; x = nu_snode_prev(x, !u)) nodes.push_back(x);
  return nodes;
}

int check(const nu_surface* a, const nu_surface* b, bool u)
{
  if (!a || !b || !a->node0 || !b->node0) return 0;
  if (a->mu != b->mu || a->mv != b->mv || a->ratu != b->ratu || a->ratv != b->ratv) return 0;
  if (u ? a->nv != b->nv : a->nu != b->nu) return 0;
  const std::vector<nu_snode*> edgeA = lineFromTop(last(a->node0, u), u), edgeB = lineFromTop(b->node0, u);
  if (edgeA.size() != edgeB.size()) return 0;
  for (std::size_t k = 0; k < edgeA.size(); ++k) {
    const double* ka = nu_snode_knot(edgeA[k], !u);
    const double* kb = nu_snode_knot(edgeB[k], !u);
    if (!ka || !kb || std::fabs(*ka - *kb) > NU_tol_knot) return 0;
    const double* p = edgeA[k]->Pw;
    const double* q = edgeB[k]->Pw;
    if (p && q && nu_v_dist2(p, q, a->dim) > NU_tol_dist2) return 0;
  }
  return 1;
}

void join(nu_surface* a, nu_surface** pb, bool u)
{
  if (!a || !pb || !*pb) return;
  nu_surface* b = *pb;
  if (!a->node0 || !b->node0 || !a->noden || !b->noden) return;
  const int width = nu_srf_width(b);
  // 1. B starts where A ends.
  const double end = *nu_snode_knot(a->noden, u);
  if (std::fabs(*nu_snode_knot(b->node0, u) - end) > NU_tol_knot)
    (u ? nu_srf_re_par_u : nu_srf_re_par_v)(end, b);
  else
    *nu_snode_knot(b->node0, u) = end;

  // The doubles and nodes B gives up: its lines up to node0's in the
  // joining direction (their knots unless a kept line shares one) and all
  // its knots across.
  const int degree = u ? b->mu : b->mv;
  std::vector<double*> knots;
  std::vector<nu_snode*> dropped;
  const nu_snode* firstKept = nu_snode_next(b->node0, u);
  const double* keptKnot = firstKept ? nu_snode_knot(firstKept, u) : nullptr;
  nu_snode* line = nu_srf_first_node(b);
  for (int k = 0; k < degree && line; ++k, line = nu_snode_next(line, u)) {
    if (nu_snode_knot(line, u) != keptKnot) knots.push_back(nu_snode_knot(line, u));
    for (nu_snode* x = line; x; x = nu_snode_next(x, !u)) dropped.push_back(x);
  }
  for (nu_snode* x = nu_srf_first_node(b); x; x = nu_snode_next(x, !u)) knots.push_back(nu_snode_knot(x, !u));

  // 2. Splice, top down: A's last node of each line links to the node after
  // B's node0 line, and B's nodes from there take A's knot across.
  const std::vector<nu_snode*> edgeA = lineFromTop(last(a->node0, u), u), edgeB = lineFromTop(b->node0, u);
  for (std::size_t k = 0; k < edgeA.size() && k < edgeB.size(); ++k) {
    nu_snode* next = nu_snode_next(edgeB[k], u);
    setNext(edgeA[k], u, next);
    if (next) setPrev(next, u, edgeA[k]);
    for (nu_snode* x = next; x; x = nu_snode_next(x, u)) knotRef(x, !u) = nu_snode_knot(edgeA[k], !u);
  }

  // 3. Free what B gave up.
  nu__srf_free_nodes(std::move(knots), dropped, width);

  // 4. A's header; B's record goes without its grid.
  a->noden = b->noden;
  if (u)
    a->nu = a->nu + b->nu + a->mu - 1;
  else
    a->nv = a->nv + b->nv + a->mv - 1;
  if (nu_q_box_valid(a->box) && nu_q_box_valid(b->box))
    nu_box_box_join(a->box, b->box, a->box, a->dim);
  else
    nu_boxdel(O(a));
  nu_sub_str_clr(&a->sub);
  b->node0 = b->noden = b->node = nullptr;
  nu_ob* ob = O(b);
  nu_delete(&ob);
  *pb = nullptr;
  a->stype = 0;
  nu_set_formuv(a);
  nu_set_poleuv(a);
}

}  // namespace

int nu_srf_srf_chku(const nu_surface* a, const nu_surface* b) { return check(a, b, true); }
int nu_srf_srf_chkv(const nu_surface* a, const nu_surface* b) { return check(a, b, false); }

void nu_srf_mrg_u(nu_surface* a, nu_surface** b) { join(a, b, true); }
void nu_srf_mrg_v(nu_surface* a, nu_surface** b) { join(a, b, false); }

#include "nurbs/ssi/span_topology.h"

#include "nurbs/core/startup.h"

#include <cmath>

namespace {

double u0(const nu_snode* n) { return *n->u; }
double u1(const nu_snode* n) { return *n->unext->u; }
double v0(const nu_snode* n) { return *n->v; }
double v1(const nu_snode* n) { return *n->vnext->v; }

bool nearly(double a, double b) { return std::fabs(a - b) < NU_tol_mach10; }

// Backwards across repeated knots: the first node whose knot differs from
// the start node's, which is the lower-left node of the span before.
nu_snode* stepBackU(nu_snode* n)
{
  nu_snode* m = n->uprev;
  while (m && m->u == n->u) m = m->uprev;
  return m;
}

nu_snode* stepBackV(nu_snode* n)
{
  nu_snode* m = n->vprev;
  while (m && m->v == n->v) m = m->vprev;
  return m;
}

// Forwards to the next node and on through its run of equal knots: the
// last node of the run starts the span after.
nu_snode* stepOnU(nu_snode* n)
{
  nu_snode* m = n->unext;
  while (m && m->unext && m->unext->u == m->u) m = m->unext;
  return m;
}

nu_snode* stepOnV(nu_snode* n)
{
  nu_snode* m = n->vnext;
  while (m && m->vnext && m->vnext->v == m->v) m = m->vnext;
  return m;
}

// Across the seam: the span whose lower edge (left edge) carries the first
// knot, or whose next node carries the last knot.
nu_snode* wrapToFirstU(const nu_surface* s, nu_snode* n)
{
  while (n && n->u != s->node0->u) n = n->uprev;
  return n;
}

nu_snode* wrapToLastU(const nu_surface* s, nu_snode* n)
{
  while (n && n->unext && n->unext->u != s->noden->u) n = n->unext;
  return n && n->unext ? n : nullptr;
}

nu_snode* wrapToFirstV(const nu_surface* s, nu_snode* n)
{
  while (n && n->v != s->node0->v) n = n->vprev;
  return n;
}

nu_snode* wrapToLastV(const nu_surface* s, nu_snode* n)
{
  while (n && n->vnext && n->vnext->v != s->noden->v) n = n->vnext;
  return n && n->vnext ? n : nullptr;
}

nu_snode* acrossEdge(const nu_surface* s, nu_snode* n, int edge)
{
  switch (edge) {
    case 0:
      if (n->v != s->node0->v) return stepBackV(n);
      return s->formv < 1 ? nullptr : wrapToLastV(s, n);
    case 1:
      if (n->unext->u != s->noden->u) return stepOnU(n);
      return s->formu < 1 ? nullptr : wrapToFirstU(s, n);
    case 2:
      if (n->vnext->v != s->noden->v) return stepOnV(n);
      return s->formv < 1 ? nullptr : wrapToFirstV(s, n);
    case 3:
      if (n->u != s->node0->u) return stepBackU(n);
      return s->formu < 1 ? nullptr : wrapToLastU(s, n);
    default:
      return nullptr;
  }
}

// The point of an edge seen from the span across it: the parameter along
// the edge kept, the one across it replaced by that span's shared knot.
void shareEdgePoint(const nu_snode* nbr, int edge, double* u, double* v)
{
  switch (edge) {
    case 0: *v = v1(nbr); break;
    case 1: *u = u0(nbr); break;
    case 2: *v = v0(nbr); break;
    case 3: *u = u1(nbr); break;
    default: break;
  }
}

}  // namespace

void nu_get_e_uvmid(const nu_snode* node, int edge, double* u, double* v)
{
  switch (edge) {
    case 0: *u = 0.5 * (u0(node) + u1(node)); *v = v0(node); break;
    case 1: *u = u1(node); *v = 0.5 * (v0(node) + v1(node)); break;
    case 2: *u = 0.5 * (u0(node) + u1(node)); *v = v1(node); break;
    case 3: *u = u0(node); *v = 0.5 * (v0(node) + v1(node)); break;
    default: break;
  }
}

void nu_get_corner_uv(const nu_snode* node, int corner, double* u, double* v)
{
  switch (corner) {
    case 0: *u = u0(node); *v = v0(node); break;
    case 1: *u = u1(node); *v = v0(node); break;
    case 2: *u = u1(node); *v = v1(node); break;
    case 3: *u = u0(node); *v = v1(node); break;
    default: break;
  }
}

void nu_get_uv_from_t(const nu_snode* node, int edge, double t, double* uv)
{
  switch (edge) {
    case 0: uv[0] = t; uv[1] = v0(node); break;
    case 1: uv[0] = u1(node); uv[1] = t; break;
    case 2: uv[0] = t; uv[1] = v1(node); break;
    case 3: uv[0] = u0(node); uv[1] = t; break;
    default: break;
  }
}

void nu_set_uv_corner_edge(const nu_snode* node, double u, double v, int* corner, int* edge)
{
  const bool atV0 = nearly(v, v0(node)), atV1 = nearly(v, v1(node));
  int c = -1, e = -1;
  if (nearly(u, u0(node))) {
    if (atV0) c = 0;
    else if (atV1) c = 3;
    else e = 3;
  } else if (nearly(u, u1(node))) {
    if (atV0) c = 1;
    else if (atV1) c = 2;
    else e = 1;
  } else if (atV0) {
    e = 0;
  } else if (atV1) {
    e = 2;
  }
  *corner = c;
  *edge = e;
}

int nu_get_neighbor_snode(const nu_surface* srf, nu_snode* node, int edge, nu_snode** nbr,
                          int* nbr_edge)
{
  nu_snode* found = edge >= 0 && edge <= 3 ? acrossEdge(srf, node, edge) : nullptr;
  if (!found) {
    *nbr_edge = -1;
    return 0;
  }
  *nbr = found;
  *nbr_edge = (edge + 2) % 4;
  return 1;
}

int nu_equiv_uv_nodes(const nu_surface* srf, nu_snode** nodes, double* u, double* v)
{
  int corner = -1, edge = -1;
  nu_set_uv_corner_edge(nodes[0], u[0], v[0], &corner, &edge);
  int count = 1;
  nu_snode* nbr = nullptr;
  int there = -1;
  if (corner >= 0) {
    // The edges meeting at each corner (first, second) and the corner's
    // number in the span across each of them.
    static const int firstEdge[4] = {3, 1, 1, 3}, secondEdge[4] = {0, 0, 2, 2};
    static const int acrossFirst[4] = {1, 0, 3, 2}, acrossSecond[4] = {3, 2, 1, 0};
    const bool haveFirst = nu_get_neighbor_snode(srf, nodes[0], firstEdge[corner], &nbr, &there) == 1;
    if (haveFirst) {
      nodes[count] = nbr;
      nu_get_corner_uv(nbr, acrossFirst[corner], &u[count], &v[count]);
      ++count;
    }
    if (nu_get_neighbor_snode(srf, nodes[0], secondEdge[corner], &nbr, &there) == 1) {
      nodes[count] = nbr;
      nu_get_corner_uv(nbr, acrossSecond[corner], &u[count], &v[count]);
      ++count;
      nu_snode* diagonal = nullptr;
      if (haveFirst && nu_get_neighbor_snode(srf, nbr, firstEdge[corner], &diagonal, &there) == 1) {
        nodes[count] = diagonal;
        nu_get_corner_uv(diagonal, (corner + 2) % 4, &u[count], &v[count]);
        ++count;
      }
    }
  } else if (edge >= 0 && nu_get_neighbor_snode(srf, nodes[0], edge, &nbr, &there) == 1) {
    nodes[1] = nbr;
    u[1] = u[0];
    v[1] = v[0];
    shareEdgePoint(nbr, edge, &u[1], &v[1]);
    count = 2;
  }
  return count;
}

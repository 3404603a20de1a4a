#pragma once
// One parameter direction of a surface grid, for code written once for u
// and v: the flag u (true: u, the lines are columns walked with vnext;
// false: v, the lines are rows walked with unext) picks the degree, span
// count, form, knot and neighbours of that direction.

#include "nurbs/core/surface.h"

namespace nu_srf_dir {

inline int degree(const nu_surface* s, bool u) { return u ? s->mu : s->mv; }
inline int& spans(nu_surface* s, bool u) { return u ? s->nu : s->nv; }
inline int form(const nu_surface* s, bool u) { return u ? s->formu : s->formv; }
inline double*& knotRef(nu_snode* n, bool u) { return u ? n->u : n->v; }
inline double knot(const nu_snode* n, bool u) { return *nu_snode_knot(n, u); }

// k lines on (k < 0: back) along the direction; null past the grid.
inline nu_snode* step(nu_snode* n, int k, bool u) { return nu_snode_step(n, u ? k : 0, u ? 0 : k); }

// The first node of the line through n (the nodes sharing its knot).
inline nu_snode* lineStart(nu_snode* n, bool u)
{
  while (nu_snode_prev(n, !u)) n = nu_snode_prev(n, !u);
  return n;
}
// Every node of the line through n takes the knot double k.
inline void setLineKnot(nu_snode* n, bool u, double* k)
{
  for (nu_snode* x = lineStart(n, u); x; x = nu_snode_next(x, !u)) knotRef(x, u) = k;
}

// A grid (knots not required), and a grid with its domain knots.
inline bool hasGrid(const nu_surface* s) { return s && s->node0 && s->noden && s->mu >= 1 && s->mv >= 1; }
inline bool validGrid(const nu_surface* s)
{
  return hasGrid(s) && s->node0->u && s->node0->v && s->noden->u && s->noden->v;
}

// Real rational points (x, w) to (w x, w) (forward) and back; other
// storage forms are left alone.
inline void toHomogeneous(const nu_surface* s, double* p, bool forward)
{
  if (!nu_srf_rational(s) || nu_srf_homogeneous(s)) return;
  const double w = p[s->dim];
  for (int i = 0; i < s->dim; ++i) p[i] = forward ? p[i] * w : (w != 0.0 ? p[i] / w : p[i]);
}

}  // namespace nu_srf_dir

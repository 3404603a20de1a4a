#pragma once
// What the fitting tests sample: the knots that bound a spline's spans,
// and the order in which the data inside a span are visited, coarse to
// fine, so that a poor span usually fails on its first sample.

#include "nurbs/core/spline.h"

#include <vector>

// The knots of node0 .. noden.
inline std::vector<double> nu__domain_knots(const nu_spline* bs)
{
  std::vector<double> t;
  for (const nu_cnode* c = bs->node0; c; c = c->next) {
    t.push_back(*c->t);
    if (c == bs->noden) break;
  }
  return t;
}

// Steps 1 .. count: the odd multiples of the largest power of two not
// above count, then of each half down to 1; each step once.
inline std::vector<int> nu__coarse_to_fine(int count)
{
  std::vector<int> order;
  int stride = 1;
  while (stride * 2 <= count) stride *= 2;
  for (; stride >= 1; stride /= 2)
    for (int k = stride; k <= count; k += 2 * stride) order.push_back(k);
  return order;
}

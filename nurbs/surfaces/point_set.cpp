#include "nurbs/surfaces/point_set.h"

#include "nurbs/core/hooks.h"
#include "nurbs/curves/lsq_alloc.h"

using nu_lsq::al;
using nu_lsq::dal;

namespace {

double* filled(int n, double value)
{
  double* a = nu_al_dbl(n);
  for (int i = 0; a && i < n; ++i) a[i] = value;
  return a;
}

}  // namespace

double** nu_al_pnt_block(int n, int width, double** src)
{
  if (n < 1) return nullptr;
  double** rows = al<double*>(n);
  double* block = nu_al_dbl(n * width);
  if (!rows || !block) {
    dal(&rows, n);
    nu_dal_dbl(&block, n * width);
    return nullptr;
  }
  for (int i = 0; i < n; ++i) {
    rows[i] = block + i * width;
    for (int k = 0; k < width; ++k) rows[i][k] = src && src[i] ? src[i][k] : 0.0;
  }
  return rows;
}

void nu_dal_pnt_block(double*** rows, int n, int width)
{
  if (!rows || !*rows) return;
  double* block = (*rows)[0];
  nu_dal_dbl(&block, n * width);
  dal(rows, n);
}

nu_pnt_set* nu_bld_pnt_set(int n, double** points, double** normals, double** params, double weight,
                           double dtol, double atol, double frac)
{
  if (n < 0) n = 0;
  nu_pnt_set* s = al<nu_pnt_set>(1);
  if (!s) return nullptr;
  *s = nu_pnt_set{};
  s->n = n;
  s->pts = points;
  s->nrm = normals;
  s->w0 = weight;
  s->dtol = dtol;
  s->atol = atol;
  s->frac = frac;
  bool ok = true;
  if (n > 0) {
    if (params) ok = (s->uv = nu_al_pnt_block(n, 2, params)) != nullptr;
    ok = ok && (s->w = filled(n, weight)) != nullptr;
    if (normals) ok = ok && (s->wn = filled(n, weight)) != nullptr;
    ok = ok && (s->dev = filled(n, -99.0)) != nullptr;
  }
  if (!ok) nu_free_pnt_set(&s);
  return s;
}

int nu_add_pnt_set(nu_pnt_set* set, nu_pnt_set** first)
{
  if (!set || !first) return 1;
  nu_pnt_set** at = first;
  while (*at) at = &(*at)->next;
  *at = set;
  return 0;
}

void nu_free_pnt_set(nu_pnt_set** set)
{
  if (!set || !*set) return;
  nu_pnt_set* s = *set;
  nu_dal_pnt_block(&s->uv, s->n, 2);
  nu_dal_dbl(&s->w, s->n);
  nu_dal_dbl(&s->wn, s->n);
  nu_dal_dbl(&s->dev, s->n);
  dal(&s, 1);
  *set = nullptr;
}

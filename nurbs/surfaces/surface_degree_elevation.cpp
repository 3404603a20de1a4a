// Degree elevation of surfaces by blossoming, one direction at a time. The
// degree-(m+1) blossom of a degree-m polynomial is the mean of its degree-m
// blossoms with one argument left out; every line of control points along
// the direction is raised on its own, evaluated on an old span inside the
// new point's support.

#include "nurbs/surfaces/surface_degree_elevation.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/scratch_block.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/core/surface_predicates.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/procedural_records.h"
#include "nurbs/surfaces/surface_knots.h"

#include <utility>
#include <vector>

namespace {

constexpr int kMaxDegree = 31;  // the raised degree stays within the pools' 32
constexpr int kMaxWidth = 4;

nu_ob* O(nu_surface* s) { return reinterpret_cast<nu_ob*>(s); }

// The direction's knot vector along the first line, from the first node.
std::vector<double> knotsOf(const nu_surface* s, bool u)
{
  std::vector<double> K;
  for (nu_snode* n = nu_srf_first_node(s); n; n = nu_snode_next(n, u)) K.push_back(*nu_snode_knot(n, u));
  return K;
}

// Every run of equal values one longer.
std::vector<double> raisedKnots(const std::vector<double>& K, int* runs)
{
  std::vector<double> R;
  *runs = 0;
  for (std::size_t q = 0; q < K.size(); ++q) {
    R.push_back(K[q]);
    if (q + 1 == K.size() || K[q + 1] != K[q]) {
      R.push_back(K[q]);
      ++*runs;
    }
  }
  return R;
}

// One de Boor level r (1 .. m) at the argument a over the old span starting
// at grid position k of the knot vector K, in place on D (m + 1 points of
// width w; entries r .. m change).
void deBoorLevel(const std::vector<double>& K, int k, int m, int r, double a, double* D, int w)
{
  for (int j = m; j >= r; --j) {
    const double lo = K[static_cast<std::size_t>(k - m + j)], hi = K[static_cast<std::size_t>(k + j + 1 - r)];
    const double alpha = hi - lo > NU_tol_mach ? (a - lo) / (hi - lo) : 0.0;
    double* x = D + j * w;
    const double* y = x - w;
    for (int c = 0; c < w; ++c) x[c] = (1 - alpha) * y[c] + alpha * x[c];
  }
}

// The sum over l of the span's blossom at the m + 1 arguments a without
// a[l], in out. T runs de Boor's triangle on a[0 .. r - 1]; U holds the sum
// of the leave-one-out triangles of those arguments, one level behind, and
// grows by T at each step. T and U hold (m + 1) w doubles. O(m² w).
void leaveOneOutSum(const std::vector<double>& K, int k, int m, const double* P, int w, const double* a,
                    double* T, double* U, double* out)
{
  const int size = (m + 1) * w;
  for (int c = 0; c < size; ++c) T[c] = U[c] = P[c];
  deBoorLevel(K, k, m, 1, a[0], T, w);
  for (int r = 1; r <= m; ++r) {
    deBoorLevel(K, k, m, r, a[r], U, w);
    for (int c = r * w; c < size; ++c) U[c] += T[c];
    if (r < m) deBoorLevel(K, k, m, r + 1, a[r], T, w);
  }
  for (int c = 0; c < w; ++c) out[c] = U[m * w + c];
}

struct Raise {
  bool u;
  int m, n, width, dim;
  bool real;  // rational points stored as (x, w): blended homogeneously
  std::vector<double> K, R;
};

// Raises one line: old points P (n + m of them) into new points Q.
void raiseLine(const Raise& r, const double* P, double* Q)
{
  const int m = r.m, w = r.width;
  const int newPoints = static_cast<int>(r.R.size()) - m;  // grid positions - (m + 1) + 1
  nu_scratch_block<> work(static_cast<std::size_t>(2 * (m + 1) * w));
  double* T = work.data();
  double* U = T + (m + 1) * w;
  int k = m - 1;  // the old span used, moving right only
  const int lastSpan = r.n + m - 2;
  for (int i = 0; i < newPoints; ++i) {
    const double start = r.R[static_cast<std::size_t>(i == 0 ? 0 : i - 1)];
    while (k < lastSpan && (r.K[static_cast<std::size_t>(k)] < start || r.K[static_cast<std::size_t>(k + 1)] <= r.K[static_cast<std::size_t>(k)])) ++k;
    double* q = Q + i * w;
    leaveOneOutSum(r.K, k, m, P + (k - m + 1) * w, w, &r.R[static_cast<std::size_t>(i)], T, U, q);
    for (int c = 0; c < w; ++c) q[c] /= m + 1;
  }
}

// The control lines along the direction, each from its node at node0's
// line across.
std::vector<nu_snode*> lineStarts(const nu_surface* s, bool u)
{
  std::vector<nu_snode*> starts;
  for (nu_snode* n = s->node0; n; n = nu_snode_next(n, !u)) starts.push_back(n);
  return starts;
}

bool clampedBothEnds(const nu_surface* s, bool u) { return u ? nu_q_srf_mek_u(s) : nu_q_srf_mek_v(s); }

nu_surface* raise(const nu_surface* src, bool u)
{
  if (!src || !src->node0 || !src->noden || src->dim < 1) return nullptr;
  Raise r{u, u ? src->mu : src->mv, u ? src->nu : src->nv, nu_srf_width(src), src->dim,
          nu_srf_rational(src) && !nu_srf_homogeneous(src), knotsOf(src, u), {}};
  if (!clampedBothEnds(src, u) || !(*nu_snode_knot(src->noden, u) > *nu_snode_knot(src->node0, u))) return nullptr;
  int runs = 0;
  r.R = raisedKnots(r.K, &runs);
  const int spans = r.n + runs - 2;
  nu_surface* dst = nu_bld_srf(src->dim, 0, src->mu + (u ? 1 : 0), src->mv + (u ? 0 : 1), u ? spans : src->nu,
                               u ? src->nv : spans, src->ratu, src->ratv, src->formu, src->formv);
  if (!dst) return nullptr;
  nu__srf_write_knots(dst, u ? 0 : 1, r.R.data(), static_cast<int>(r.R.size()));
  if (u)
    nu_set_srf_dup_knv(src, dst);
  else
    nu_set_srf_dup_knu(src, dst);

  const int w = r.width, oldCount = r.n + r.m, newCount = spans + r.m + 1;
  std::vector<double> P(static_cast<std::size_t>(oldCount * w)), Q(static_cast<std::size_t>(newCount * w));
  const std::vector<nu_snode*> from = lineStarts(src, u), to = lineStarts(dst, u);
  for (std::size_t l = 0; l < from.size() && l < to.size(); ++l) {
    int i = 0;
    for (nu_snode* x = from[l]; x && i < oldCount; x = nu_snode_next(x, u), ++i) {
      double* p = &P[static_cast<std::size_t>(i * w)];
      nu_V_copy(x->Pw, p, w);
      if (r.real) nu_V_aA(p[r.dim], p, p, r.dim);
    }
    raiseLine(r, P.data(), Q.data());
    i = 0;
    for (nu_snode* y = to[l]; y && i < newCount; y = nu_snode_next(y, u), ++i) {
      double* q = &Q[static_cast<std::size_t>(i * w)];
      if (r.real && q[r.dim] != 0.0) nu_V_aA(1.0 / q[r.dim], q, q, r.dim);
      nu_V_copy(q, y->Pw, w);
    }
  }
  dst->poleu = src->poleu;
  dst->polev = src->polev;
  dst->node = dst->node0;
  if (nu_q_srf_prc(src)) nu_srf_copy_prc(const_cast<nu_surface*>(src), dst, 0);
  return dst;
}

nu_surface* raiseChecked(const nu_surface* src, bool u)
{
  if (!src) return nullptr;
  if ((u ? src->mu : src->mv) > kMaxDegree || nu_srf_width(src) > kMaxWidth) return nullptr;
  return raise(src, u);
}

}  // namespace

nu_surface* nu_srf_deg_up_u(const nu_surface* srf) { return raiseChecked(srf, true); }
nu_surface* nu_srf_deg_up_v(const nu_surface* srf) { return raiseChecked(srf, false); }

nu_surface* nu_srf_deg_up_uv(const nu_surface* srf)
{
  nu_surface* once = nu_srf_deg_up_u(srf);
  if (!once) return nullptr;
  nu_surface* twice = nu_srf_deg_up_v(once);
  nu_db_srf(&once);
  return twice;
}

void nu_srf_deg_up(nu_surface* srf, int direction)
{
  nu_surface* raised = raise(srf, direction == 0);
  if (!raised) return;
  // The record keeps its identity; the old grid leaves with the raised
  // record's shell.
  std::swap(srf->mu, raised->mu);
  std::swap(srf->mv, raised->mv);
  std::swap(srf->nu, raised->nu);
  std::swap(srf->nv, raised->nv);
  std::swap(srf->node0, raised->node0);
  std::swap(srf->noden, raised->noden);
  std::swap(srf->node, raised->node);
  nu_sub_str_clr(&srf->sub);
  nu_boxdel(O(srf));
  nu_db_srf(&raised);
}

void nu_srf_up_mu_mv(nu_surface* srf, int mu, int mv)
{
  if (!srf) return;
  while (srf->mu < mu) {
    const int before = srf->mu;
    nu_srf_deg_up(srf, 0);
    if (srf->mu == before) return;
  }
  while (srf->mv < mv) {
    const int before = srf->mv;
    nu_srf_deg_up(srf, 1);
    if (srf->mv == before) return;
  }
}

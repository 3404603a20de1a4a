// One knot copy removed by left-to-right recombination of the m control
// points it influences.

#include "nurbs/curves/knot_removal.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/parametric.h"
#include "nurbs/curves/lsq_curve_fitting.h"
#include "nurbs/curves/representation.h"
#include "nurbs/curves/spline_division.h"

#include <cmath>
#include <vector>

namespace {

nu_cnode* stepBy(nu_cnode* c, int k)
{
  for (; c && k > 0; --k) c = c->next;
  for (; c && k < 0; ++k) c = c->prev;
  return c;
}

int nodeIndex(const nu_spline* bs, const nu_cnode* target)
{
  const nu_cnode* c = bs->node0;
  while (c->prev) c = c->prev;
  int i = 0;
  for (; c && c != target; c = c->next) ++i;
  return c ? i : -1;
}

// True when the knot's run starts at least m nodes after node0 and at
// least 2m nodes before noden, so no periodic copy depends on it.
bool nu_bs_kn_interior(const nu_spline* bs)
{
  if (bs->n < bs->m || !bs->node) return false;
  nu_cnode* p = bs->node;
  while (p->prev && p->prev->t == p->t) p = p->prev;
  const int c = nodeIndex(bs, p) + 1;
  return 2 * bs->m <= c && c <= bs->n - bs->m;
}

// The recombination of one knot copy: the first node of the knot's run,
// its list index, the recombined homogeneous points W_0 .. W_(m+1) and
// their deviation d.
struct Removal {
  nu_cnode* P = nullptr;
  int p = 0;
  double u = 0;
  std::vector<std::vector<double>> W;
  double d = 0;
};

// Steps 1 to 5 of a removal; false when the knot cannot be removed at all.
bool recombine(nu_spline* bs, Removal& r)
{
  nu_cnode* cur = bs->node;
  if (!cur || !cur->t || !bs->node0 || !bs->noden) return false;
  if (cur->t == bs->node0->t || cur->t == bs->noden->t) return false;
  const double u = *cur->t;
  if (!(*bs->node0->t < u && u < *bs->noden->t)) return false;

  nu_cnode* P = cur;
  while (P->prev && P->prev->t == P->t) P = P->prev;
  const int m = bs->m, dim = bs->dim, width = nu_bs_width(bs);
  std::vector<double> t(static_cast<std::size_t>(2 * m + 1));
  for (int k = -m; k <= m; ++k) {
    nu_cnode* c = stepBy(P, k);
    if (!c || !c->t) return false;
    t[static_cast<std::size_t>(k + m)] = *c->t;
  }
  auto knot = [&](int k) { return t[static_cast<std::size_t>(k + m)]; };  // t(P + k)
  std::vector<std::vector<double>> W(static_cast<std::size_t>(m + 2), std::vector<double>(static_cast<std::size_t>(width)));
  for (int j = 0; j <= m + 1; ++j) {
    nu_cnode* c = stepBy(P, j - 1);
    if (!c || !c->Pw) return false;
    auto& w = W[static_cast<std::size_t>(j)];
    for (int k = 0; k < width; ++k) w[static_cast<std::size_t>(k)] = c->Pw[k];
    if (bs->rat == 1)
      for (int k = 0; k < dim; ++k) w[static_cast<std::size_t>(k)] *= w[static_cast<std::size_t>(dim)];
  }
  for (int j = 0; j < m; ++j) {
    const double alpha = (knot(1 + j) - knot(-m + j)) / (u - knot(-m + j));
    auto& lo = W[static_cast<std::size_t>(j)];
    auto& hi = W[static_cast<std::size_t>(j + 1)];
    for (int k = 0; k < width; ++k)
      hi[static_cast<std::size_t>(k)] = lo[static_cast<std::size_t>(k)] + alpha * (hi[static_cast<std::size_t>(k)] - lo[static_cast<std::size_t>(k)]);
    if (bs->rat && hi[static_cast<std::size_t>(dim)] < NU_tol_mach) return false;
  }
  double d = 0.0;
  for (int k = 0; k < width; ++k)
    d += std::fabs(W[static_cast<std::size_t>(m)][static_cast<std::size_t>(k)] - W[static_cast<std::size_t>(m + 1)][static_cast<std::size_t>(k)]);
  r.P = P;
  r.p = nodeIndex(bs, P);
  r.u = u;
  r.W = std::move(W);
  r.d = d;
  return r.p >= 0;
}

// The mode's decision: 1 when the removal goes ahead.
bool accepted(const Removal& r, double tol, int mode) { return mode == 2 || (mode == 1 && r.d <= tol); }

// A homogeneous point back in the stored form of the spline.
void storePoint(const nu_spline* bs, const std::vector<double>& w, double* Pw)
{
  const int dim = bs->dim, width = nu_bs_width(bs);
  for (int k = 0; k < width; ++k) Pw[k] = w[static_cast<std::size_t>(k)];
  if (bs->rat == 1 && w[static_cast<std::size_t>(dim)] != 0.0)
    for (int k = 0; k < dim; ++k) Pw[k] /= w[static_cast<std::size_t>(dim)];
}

int nu_bs_rem_kn_one(nu_spline* bs, double tol, int mode)
{
  if (mode < 0 || mode > 2) return 0;
  Removal r;
  if (!recombine(bs, r)) return 0;
  if (mode == 0) return r.d <= tol ? 1 : 0;
  if (!accepted(r, tol, mode)) return 0;

  const int m = bs->m, width = nu_bs_width(bs);
  nu_cnode* P = r.P;
  nu_cnode* after = P->next && P->next->t == P->t ? P->next : P->prev;
  nu_cnode* follower = P->next;
  nu_db_cnd(&P, width);
  bs->n -= 1;
  nu_cnode* c = follower;
  for (int j = 1; j <= m - 1 && c; ++j, c = c->next) storePoint(bs, r.W[static_cast<std::size_t>(j)], c->Pw);
  while (after != bs->noden && after->next && after->next->t == after->t) after = after->next;
  bs->node = after;
  nu_boxdel(O(bs));
  return 1;
}

// The knots of a periodic spline with the copy at list index p left out:
// one period of the old knots before p, continued by the period T, as the
// n + 2m - 2 values of the new node list.
std::vector<double> periodicKnotsWithout(const nu_spline* bs, int p)
{
  const int m = bs->m, n = bs->n, n1 = n - 1;
  nu_cnode* first = bs->node0;
  while (first->prev) first = first->prev;
  std::vector<double> k;
  for (nu_cnode* c = first; c; c = c->next) k.push_back(*c->t);
  const double T = *bs->noden->t - *bs->node0->t;
  const int L = static_cast<int>(k.size());
  auto oldKnot = [&](int j) {
    double shift = 0;
    while (j < 0) j += n, shift -= T;
    while (j >= L) j -= n, shift += T;
    return k[static_cast<std::size_t>(j)] + shift;
  };
  std::vector<double> period;  // new knots p - n + 1 .. p - 1 (old indices)
  for (int j = p - n + 1; j <= p - 1; ++j) period.push_back(oldKnot(j));
  std::vector<double> knots;
  const int base = p - n + 1;
  for (int j = 0; j < n1 + 2 * m - 1; ++j) {
    double shift = 0;
    int i = j;
    while (i < base) i += n1, shift -= T;
    while (i >= base + n1) i -= n1, shift += T;
    knots.push_back(period[static_cast<std::size_t>(i - base)] + shift);
  }
  return knots;
}

// bs takes over fresh (homogeneous points when rational) as a periodic
// spline; the current node goes to the removed knot's run when copies of u
// remain at list index p, else before it.
void installPeriodic(nu_spline* bs, nu_spline* fresh, int p, double u)
{
  const int rat = bs->rat;
  if (rat == 1) nu_bs_to_real(fresh);
  fresh->ctype = bs->ctype;
  fresh->form = 2;
  nu_bs_transfer(bs, &fresh);
  bs->form = 2;
  nu_cnode* c = stepBy(bs->node0, p - (bs->m - 1));
  if (c && c->t && *c->t == u) {
    while (c != bs->noden && c->next && c->next->t == c->t) c = c->next;
  } else if (c) {
    c = c->prev;
  }
  bs->node = c ? c : bs->node0;
  nu_boxdel(O(bs));
}

// Removal from a periodic spline with fewer spans than its degree: the knot
// goes without a tolerance test and the control points are fitted again
// (least squares in homogeneous coordinates, periodic ties kept) to
// samples of the old curve at the Greville abscissae and the midpoints
// between them. 0 (spline unchanged) when u is outside the open domain,
// the spline has a single span or the fit fails.
int nu_bsp_rem_kn_lsq(nu_spline* bs)
{
  const int m = bs->m, n = bs->n, dim = bs->dim, width = nu_bs_width(bs);
  nu_cnode* cur = bs->node;
  if (!cur || !cur->t || n < 2) return 0;
  const double u = *cur->t, t0 = *bs->node0->t, tn = *bs->noden->t;
  if (!(t0 < u && u < tn)) return 0;
  nu_cnode* P = cur;
  while (P->prev && P->prev->t == P->t) P = P->prev;
  const int p = nodeIndex(bs, P);

  nu_cnode* first = bs->node0;
  while (first->prev) first = first->prev;
  std::vector<double> k;
  for (nu_cnode* c = first; c; c = c->next) k.push_back(*c->t);
  std::vector<double> greville, params;
  for (int i = 0; i < n + m; ++i) {
    double s = 0;
    for (int j = 0; j < m; ++j) s += k[static_cast<std::size_t>(i + j)];
    greville.push_back(s / m);
  }
  for (std::size_t i = 0; i < greville.size(); ++i) {
    for (double g : {greville[i], i + 1 < greville.size() ? (greville[i] + greville[i + 1]) / 2 : greville[i]})
      if (g >= t0 + NU_tol_knot && g <= tn - NU_tol_knot && (params.empty() || g > params.back())) params.push_back(g);
  }

  // The homogeneous curve sampled as a polynomial one of width coordinates.
  nu_spline* view = nu_bs_copy(bs, nullptr, nullptr);
  if (!view) return 0;
  if (view->rat == 1) nu_bs_to_hom(view);
  nu_db_mmbox(&view->box, view->dim);  // the box is sized by dim
  view->rat = 0;
  view->dim = width;
  std::vector<double> flat(static_cast<std::size_t>(width) * (params.size() + 1));
  std::vector<double*> samples;
  bool sampled = nu_eval1_0(t0, O(view), flat.data()) >= 0;
  for (std::size_t i = 0; i < params.size(); ++i) {
    samples.push_back(&flat[static_cast<std::size_t>(width) * (i + 1)]);
    sampled = sampled && nu_eval1_0(params[i], O(view), samples.back()) >= 0;
  }
  nu_db_bs(&view);
  if (!sampled) return 0;

  const std::vector<double> knots = periodicKnotsWithout(bs, p);
  const std::vector<double> zeros(static_cast<std::size_t>((n - 1 + m) * width), 0.0);
  int status = 0;
  nu_spline* fresh = nu_bs_array(m, n - 1, knots.data(), 0, zeros.data(), width, 0, &status);
  if (!fresh) return 0;
  fresh->form = 2;
  if (nu_bs_lsq_fit_1(fresh, static_cast<int>(samples.size()), samples.data(), params.data(), flat.data(), nullptr,
                      nullptr, nullptr, -1, -1) != 0) {
    nu_db_bs(&fresh);
    return 0;
  }
  if (bs->rat) {
    fresh->dim = dim;
    fresh->rat = -1;
  }
  installPeriodic(bs, fresh, p, u);
  return 1;
}

// Removal from a periodic spline (n >= m) whose knot lies near the
// wrap-around: the recombination is the one of the node list, and the
// spline is rebuilt from one period of the new knots (the old ones with
// the removed copy left out, continued by the period) and of the new
// control points (the m points around the knot replaced by the m - 1
// recombined ones), so every periodic copy agrees again.
int nu_bsp_rem_kn(nu_spline* bs, double tol, int mode)
{
  const int m = bs->m, n = bs->n, width = nu_bs_width(bs), dim = bs->dim;
  if (mode < 1 || mode > 2) return 0;
  if (n < m) return nu_bsp_rem_kn_lsq(bs);
  Removal r;
  if (!recombine(bs, r) || !accepted(r, tol, mode)) return 0;

  std::vector<std::vector<double>> C;  // one period of homogeneous points
  for (nu_cnode* c = bs->node0; c && static_cast<int>(C.size()) < n; c = c->next) {
    std::vector<double> w(c->Pw, c->Pw + width);
    if (bs->rat == 1)
      for (int x = 0; x < dim; ++x) w[static_cast<std::size_t>(x)] *= w[static_cast<std::size_t>(dim)];
    C.push_back(std::move(w));
  }
  const int n1 = n - 1, p = r.p, q = p - (m - 1);  // q: the deleted node's control point index
  auto oldPoint = [&](int i) { return C[static_cast<std::size_t>(((i % n) + n) % n)]; };
  std::vector<std::vector<double>> period1;  // new points q .. q + n1 - 1
  for (int j = 1; j <= m - 1; ++j) period1.push_back(r.W[static_cast<std::size_t>(j)]);
  for (int i = q + m - 1; i < q + n1; ++i) period1.push_back(oldPoint(i + 1));
  auto newPoint = [&](int i) { return period1[static_cast<std::size_t>((((i - q) % n1) + n1) % n1)]; };

  std::vector<double> points;
  for (int i = 0; i < n1 + m; ++i) {
    const std::vector<double> w = newPoint(i);
    points.insert(points.end(), w.begin(), w.end());
  }
  const std::vector<double> knots = periodicKnotsWithout(bs, p);
  int status = 0;
  nu_spline* fresh = nu_bs_array(m, n1, knots.data(), 0, points.data(), dim, bs->rat ? 1 : 0, &status);
  if (!fresh) return 0;
  if (bs->rat) fresh->rat = -1;  // the points were given homogeneous
  installPeriodic(bs, fresh, p, r.u);
  return 1;
}

// Deletes the spline's node (control point and knot copy); the spline's
// end pointers are kept valid by the caller.
void deleteNode(nu_spline* bs, nu_cnode* c)
{
  nu_db_cnd(&c, nu_bs_width(bs));
  bs->n -= 1;
}

// Knot copies beyond the degree at the domain ends: the control points
// they leave without support go with them. -1 for a zero-length domain.
int nu_bs_rem_end_mult(nu_spline* bs)
{
  if (*bs->node0->t == *bs->noden->t) return -1;
  int count = 0;
  while (bs->node0->next && bs->node0->next != bs->noden && *bs->node0->next->t == *bs->node0->t) {
    nu_cnode* old = bs->node0;
    bs->node0 = old->next;
    deleteNode(bs, old);
    ++count;
  }
  while (bs->noden->prev && bs->noden->prev != bs->node0 && *bs->noden->prev->t == *bs->noden->t) {
    nu_cnode* last = bs->noden;
    while (last->next) last = last->next;
    bs->noden = bs->noden->prev;
    deleteNode(bs, last);
    ++count;
  }
  bs->node = bs->node0;
  return count;
}

// The control points on either side of an interior run of m + 1 knots
// (the end of the piece before it and the start of the piece after it)
// within NU_tol_dist.
bool piecesMeet(const nu_spline* bs, const nu_cnode* excess)
{
  const nu_cnode* before = excess->prev;
  if (!before || !before->Pw || !excess->Pw) return false;
  const int dim = bs->dim;
  double a[8] = {}, b[8] = {};
  for (int x = 0; x < dim && x < 8; ++x) {
    a[x] = before->Pw[x];
    b[x] = excess->Pw[x];
    if (bs->rat == -1) {
      a[x] /= before->Pw[dim];
      b[x] /= excess->Pw[dim];
    }
  }
  double d2 = 0;
  for (int x = 0; x < dim && x < 8; ++x) d2 += (a[x] - b[x]) * (a[x] - b[x]);
  return dim <= 8 && d2 <= NU_tol_dist2;
}

// Splits the spline at an interior run of m + 1 knots (from start): the
// piece before it becomes a new spline linked into the ring before bs
// (ending with m copies of the knot), bs keeps the piece after it. False
// when a piece cannot be built (bs unchanged).
bool splitAtRun(nu_spline* bs, nu_cnode* start)
{
  const int m = bs->m, width = nu_bs_width(bs);
  nu_cnode* first = bs->node0;
  while (first->prev) first = first->prev;
  std::vector<double> k, P;
  for (nu_cnode* c = first; c; c = c->next) k.push_back(*c->t);
  for (nu_cnode* c = bs->node0; c; c = c->next) P.insert(P.end(), c->Pw, c->Pw + width);
  const int s = nodeIndex(bs, start), L = static_cast<int>(k.size());
  const int nf = s - m + 1, nr = L - s - 2 * m;
  if (s < 0 || nf < 1 || nr < 1) return false;
  int status = 0;
  nu_spline* front = nu_bs_array(m, nf, k.data(), 0, P.data(), bs->dim, bs->rat ? 1 : 0, &status);
  nu_spline* rest = nu_bs_array(m, nr, k.data() + s + 1, 0, P.data() + static_cast<std::size_t>((s + 1) * width),
                                bs->dim, bs->rat ? 1 : 0, &status);
  if (!front || !rest) {
    if (front) nu_db_bs(&front);
    if (rest) nu_db_bs(&rest);
    return false;
  }
  for (nu_spline* piece : {front, rest}) {
    piece->rat = bs->rat;  // the stored values were copied as they are
    piece->ctype = 0;
    piece->form = -2;
  }
  nu_bs_transfer(bs, &rest);
  bs->form = -2;
  if (!bs->prev || !bs->next) bs->next = bs->prev = bs;
  front->prev = bs->prev;
  front->next = bs;
  bs->prev->next = front;
  bs->prev = front;
  return true;
}

}  // namespace

int nu_bs_rem_knot(nu_spline* bs, double tol, int mode)
{
  if (!bs) return 0;
  nu_cnode* saved = bs->node;
  const int form = nu_get_form_bs(bs);
  bs->node = saved;
  if (mode != 0 && form == 2 && !nu_bs_kn_interior(bs)) {
    if (mode == 1) {
      const int removable = nu_bs_rem_kn_one(bs, tol, 0);
      bs->node = saved;
      if (!removable) return 0;
    }
    return nu_bsp_rem_kn(bs, tol, mode == 1 ? 2 : mode);
  }
  return nu_bs_rem_kn_one(bs, tol, mode);
}

int nu_bs_rem_kn_red(nu_spline* bs, double tol)
{
  if (!bs || !bs->node0 || !bs->noden) return 0;
  int removed = 0;
  bs->node = bs->node0->next;
  while (bs->node && bs->node != bs->noden) {
    nu_cnode* here = bs->node;
    if (nu_bs_rem_knot(bs, tol, 1) == 1) {
      removed = 1;
      continue;  // the current node now sits on the run the copy came from
    }
    bs->node = here->next;
  }
  bs->node = bs->node0;
  return removed;
}

int nu_bs_rem_kn_mult(nu_spline* bs)
{
  if (!bs || !bs->node0 || !bs->noden) return 0;
  int count = nu_bs_rem_end_mult(bs);
  if (count < 0) return -1;
  const int m = bs->m;
  for (nu_cnode* c = bs->node0->next; c && c != bs->noden;) {
    nu_cnode* start = c;
    int run = 1;
    while (c->next && c != bs->noden && *c->next->t == *start->t && run <= m) {
      c = c->next;
      ++run;
    }
    if (run <= m || c == bs->noden) {
      c = c->next;
      continue;
    }
    // c is the (m + 1)-th copy: its control point starts the piece after
    // the knot, its predecessor's ends the piece before it.
    if (piecesMeet(bs, c)) {
      deleteNode(bs, c);
      ++count;
      c = start;  // the run may hold still more copies
      continue;
    }
    // The curve jumps here: it becomes two splines of the ring.
    if (!splitAtRun(bs, start)) break;
    c = bs->node0->next;
  }
  bs->node = bs->node0;
  nu_boxdel(O(bs));
  return count;
}

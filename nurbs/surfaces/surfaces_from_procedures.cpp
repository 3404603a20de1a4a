/*
 * Builds bicubic surfaces by interpolation, from given data or from procedures that return points
 * and derivatives. nu_srf_proc samples the procedures on a grid of u- and v-lines, interpolates
 * the flagged lines, tests the surface at points in between and flags more lines where it misses,
 * until the tolerance or the pass limit is met. Each interpolation goes through
 * nu_srf_bcub_intp_kn, which solves curves along u and then curves along v through their control
 * points. The remaining functions copy points between splines, chains and surface nodes.
 */
#include "nurbs/surfaces/surfaces_from_procedures.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/cubic_interpolation.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_setups.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Vec = std::array<double, 3>;

// Control point k of a spline.
const double* controlPoint(const nu_spline* bs, int k)
{
  // Walks the list from node0, so k must be below the number of control points.
  const nu_cnode* c = bs->node0;
  for (int i = 0; i < k; ++i) c = c->next;
  return c->Pw;
}

// Owns the temporary splines of one interpolation, so that each early return frees those built so
// far.
struct SplineSet {
  std::vector<nu_spline*> splines;
  ~SplineSet()
  {
    for (nu_spline*& bs : splines) nu_db_bs(&bs);
  }
};

// The adaptive grid of nu_srf_proc: lines sorted by parameter, nodes
// row by row (one row per v-line, one column per u-line).
enum State { kActive = 1, kAccepted = 2, kToTest = 3, kNew = 4 };

struct Node {
  Vec P;
  int state;
};

struct Line {
  double t;
  Vec d0, d1;  // cross derivatives at the two ends of the line
  // Set once and not cleared again, so the set of interpolated lines only grows from pass to pass.
  bool flagged;
};

struct Grid {
  nu_srf_proc_fn point, du, dv;
  void* data;
  double umin, umax, vmin, vmax;
  std::vector<Line> U, V;
  std::vector<std::vector<Node>> rows;  // rows[v][u]
  int status = 0;

  bool call(nu_srf_proc_fn f, double u, double v, Vec& out)
  {
    const int s = f(u, v, data, out.data());
    // The first failure is kept and sampling goes on; nu_srf_proc looks at status after each batch
    // of new lines.
    if (s && !status) status = s;
    return s == 0;
  }
  void addU(double u, int state)
  {
    Line line{u, {}, {}, false};
    // A line of constant u ends at vmin and vmax, so the derivative across those edges is dv; addV
    // takes du at umin and umax likewise.
    call(dv, u, vmin, line.d0);
    call(dv, u, vmax, line.d1);
    const auto at = std::lower_bound(U.begin(), U.end(), u, [](const Line& l, double x) { return l.t < x; });
    const std::size_t i = static_cast<std::size_t>(at - U.begin());
    U.insert(at, line);
    // The column goes in at the same index as its line, keeping rows[j][i] the point at V[j],
    // U[i]. While there are no rows yet, as when nu_srf_proc loads the u-lines, no points are
    // sampled; each addV then samples a whole row.
    for (std::size_t j = 0; j < rows.size(); ++j) {
      Node node{{}, state};
      call(point, u, V[j].t, node.P);
      rows[j].insert(rows[j].begin() + static_cast<long>(i), node);
    }
  }
  void addV(double v, int state)
  {
    Line line{v, {}, {}, false};
    call(du, umin, v, line.d0);
    call(du, umax, v, line.d1);
    const auto at = std::lower_bound(V.begin(), V.end(), v, [](const Line& l, double x) { return l.t < x; });
    const std::size_t j = static_cast<std::size_t>(at - V.begin());
    V.insert(at, line);
    std::vector<Node> row(U.size());
    for (std::size_t i = 0; i < U.size(); ++i) {
      row[i].state = state;
      call(point, U[i].t, v, row[i].P);
    }
    rows.insert(rows.begin() + static_cast<long>(j), row);
  }
};

// Pass step (a): lines meeting missed points are flagged, the points where
// flagged lines cross become interpolation points.
void flagLines(Grid& g)
{
  const std::size_t nv = g.V.size(), nu = g.U.size();
  auto isNew = [&](std::size_t j, std::size_t i) { return g.rows[j][i].state == kNew; };
  for (std::size_t j = 0; j < nv; ++j)
    for (std::size_t i = 0; i < nu; ++i) {
      if (!isNew(j, i)) continue;
      const bool vertical = (j > 0 && isNew(j - 1, i)) || (j + 1 < nv && isNew(j + 1, i));
      const bool horizontal = (i > 0 && isNew(j, i - 1)) || (i + 1 < nu && isNew(j, i + 1));
      // A run of misses along one line flags just that line, an isolated miss flags both of its
      // lines. Misses in rows 1 and 2 of column 3 alone flag U[3], but not V[1] or V[2].
      if (vertical || !horizontal) g.U[i].flagged = true;
      if (horizontal || !vertical) g.V[j].flagged = true;
    }
  // States change only after all flags are set, since the loop above reads neighbouring states. A
  // missed point with just one of its lines flagged is tested again on the next surface.
  for (std::size_t j = 0; j < nv; ++j)
    for (std::size_t i = 0; i < nu; ++i) {
      Node& node = g.rows[j][i];
      if (g.U[i].flagged && g.V[j].flagged)
        node.state = kActive;
      else if (node.state == kNew)
        node.state = kToTest;
    }
}

// Pass step (c): the surface through the active points.
nu_surface* interpolateActive(const Grid& g, Vec corners[4], int* status)
{
  std::vector<double> uk, vk, pts, du0, du1, dv0, dv1;
  for (const Line& l : g.U)
    if (l.flagged) {
      uk.push_back(l.t);
      dv0.insert(dv0.end(), l.d0.begin(), l.d0.end());
      dv1.insert(dv1.end(), l.d1.begin(), l.d1.end());
    }
  // Points are gathered row by row with u running fastest, the layout nu_srf_bcub_intp_kn reads.
  for (std::size_t j = 0; j < g.V.size(); ++j) {
    if (!g.V[j].flagged) continue;
    vk.push_back(g.V[j].t);
    du0.insert(du0.end(), g.V[j].d0.begin(), g.V[j].d0.end());
    du1.insert(du1.end(), g.V[j].d1.begin(), g.V[j].d1.end());
    for (std::size_t i = 0; i < g.U.size(); ++i)
      if (g.U[i].flagged) pts.insert(pts.end(), g.rows[j][i].P.begin(), g.rows[j][i].P.end());
  }
  double c[12];
  for (int k = 0; k < 4; ++k) std::copy(corners[k].begin(), corners[k].end(), c + 3 * k);
  return nu_srf_bcub_intp_kn(uk.data(), static_cast<int>(uk.size()), vk.data(),
                             static_cast<int>(vk.size()), pts.data(), du0.data(), du1.data(),
                             dv0.data(), dv1.data(), c, 3, status);
}

// Pass step (d): new lines midway between neighbouring flagged lines.
void refine(Grid& g)
{
  // The midpoints are collected first because addU and addV insert into the lists being scanned.
  // Flagged lines at 0 and 1 give an unflagged one at 0.5; only once that is flagged too do 0.25
  // and 0.75 follow.
  std::vector<double> newU, newV;
  for (std::size_t i = 0; i + 1 < g.U.size(); ++i)
    if (g.U[i].flagged && g.U[i + 1].flagged) newU.push_back(0.5 * (g.U[i].t + g.U[i + 1].t));
  for (std::size_t j = 0; j + 1 < g.V.size(); ++j)
    if (g.V[j].flagged && g.V[j + 1].flagged) newV.push_back(0.5 * (g.V[j].t + g.V[j + 1].t));
  for (double u : newU) g.addU(u, kToTest);
  for (double v : newV) g.addV(v, kToTest);
}

// Pass step (e): points to test are accepted or missed; true on a miss.
bool checkPoints(Grid& g, nu_surface* srf, double tol)
{
  bool miss = false;
  for (std::size_t j = 0; j < g.V.size(); ++j)
    for (std::size_t i = 0; i < g.U.size(); ++i) {
      Node& node = g.rows[j][i];
      // Accepted points are not compared with later surfaces; they can still become active when
      // both their lines are flagged.
      if (node.state != kToTest) continue;
      double S[3];
      nu_eval_srf_0(g.U[i].t, g.V[j].t, srf, S);
      const bool within = nu_v_dist2(S, node.P.data(), 3) <= tol * tol;
      node.state = within ? kAccepted : kNew;
      miss = miss || !within;
    }
  return miss;
}

bool ascending(const double* t, int count)
{
  if (!t || count < 2) return false;
  // Written with ! so that NaN is refused as well as equal or falling values.
  for (int i = 1; i < count; ++i)
    if (!(t[i] > t[i - 1])) return false;
  return true;
}

}  // namespace

nu_spline* nu_bs_cub_intp_kn(nu_spline** bs, const double* knots, int count, const double* points,
                             const double* D0, const double* Dn, int dim, int* status)
{
  *status = 0;
  if (!ascending(knots, count) || dim < 1) {
    *status = 1;
    return *bs;
  }
  if (!*bs) {
    // End knots are threefold: knots 0, 1, 2 become 0, 0, 0, 1, 2, 2, 2, for count + 2 = 5 control
    // points. A spline passed in through bs is refilled instead and must already have this form.
    std::vector<double> kv(3, knots[0]);
    kv.insert(kv.end(), knots + 1, knots + count - 1);
    kv.insert(kv.end(), 3, knots[count - 1]);
    int s = 0;
    *bs = nu_bs_array(3, count - 1, kv.data(), 0, nullptr, dim, 0, &s);
    if (!*bs) {
      *status = 1;
      return nullptr;
    }
  }
  const double* Pn = points + static_cast<std::size_t>(count - 1) * dim;
  (*bs)->node = (*bs)->node0;
  // The two end points and end derivatives settle the first two and last two control points. With
  // count 2 that is all four of them; otherwise a linear system through the interior points gives
  // the rest.
  nu_set_cub_end_coef_soe(*bs, points, D0, Pn, Dn, 3);
  if (count > 2) {
    std::vector<nu_cpoint> chain(static_cast<std::size_t>(count - 2));
    nu_set_cpn(chain.data(), const_cast<double*>(points + dim), count - 3, dim);
    (*bs)->node = (*bs)->node0;
    nu_set_cub_int_coef_soe(*bs, count - 2, chain.data(), 0, 0, status);
  }
  (*bs)->node = (*bs)->node0;
  return *bs;
}

nu_surface* nu_srf_bcub_intp_kn(const double* uk, int nu, const double* vk, int nv,
                                const double* points, const double* du0, const double* du1,
                                const double* dv0, const double* dv1, const double* corners,
                                int dim, int* status)
{
  SplineSet temp;
  int s = 0;
  auto fail = [&]() -> nu_surface* {
    *status = s ? s : 1;
    int hookStatus = 0;
    nu_error(4283, 1, 904, 2, &hookStatus);
    return nullptr;
  };
  *status = 0;
  if (!ascending(uk, nu) || !ascending(vk, nv)) return fail();
  const std::size_t d = static_cast<std::size_t>(dim);
  std::vector<nu_spline*> rowSplines;
  for (int j = 0; j < nv; ++j) {
    nu_spline* bs = nullptr;
    nu_bs_cub_intp_kn(&bs, uk, nu, points + static_cast<std::size_t>(j) * nu * d, du0 + j * d,
                      du1 + j * d, dim, &s);
    // Handed to temp before the test, because a failed solve can set s and still return a spline
    // that has to be freed.
    if (bs) temp.splines.push_back(bs);
    if (!bs || s) return fail();
    rowSplines.push_back(bs);
  }
  nu_spline* bound[2] = {nullptr, nullptr};
  const double* dvs[2] = {dv0, dv1};
  // The cross derivatives at v-min and v-max are interpolated over the same u knots, with the
  // corner values as their end derivatives. Corners are ordered (u-min, v-min), (u-max, v-min),
  // (u-min, v-max), (u-max, v-max).
  for (int e = 0; e < 2; ++e) {
    nu_bs_cub_intp_kn(&bound[e], uk, nu, dvs[e], corners + 2 * e * d, corners + (2 * e + 1) * d,
                      dim, &s);
    if (bound[e]) temp.splines.push_back(bound[e]);
    if (!bound[e] || s) return fail();
  }
  const int columns = nu + 2;
  std::vector<nu_spline*> columnSplines;
  std::vector<double> colPoints(static_cast<std::size_t>(nv) * d);
  // Control point c of every row becomes the data of column c, and control point c of the two
  // boundary splines its end derivatives. With nu = 4 and nv = 3, three rows of 6 points lead to
  // six columns of 5.
  for (int c = 0; c < columns; ++c) {
    for (int j = 0; j < nv; ++j)
      std::copy_n(controlPoint(rowSplines[static_cast<std::size_t>(j)], c), d,
                  colPoints.begin() + static_cast<long>(j * d));
    nu_spline* bs = nullptr;
    nu_bs_cub_intp_kn(&bs, vk, nv, colPoints.data(), controlPoint(bound[0], c),
                      controlPoint(bound[1], c), dim, &s);
    if (bs) temp.splines.push_back(bs);
    if (!bs || s) return fail();
    columnSplines.push_back(bs);
  }
  nu_surface* srf = nu_bld_srf_uv_bs(dim, rowSplines[0], columnSplines[0]);
  if (!srf) return fail();
  nu_snode* column = srf->node0;
  for (int c = 0; c < columns; ++c, column = column->unext)
    nu_snd_bs(columnSplines[static_cast<std::size_t>(c)], column);
  return srf;
}

nu_surface* nu_srf_proc(nu_srf_proc_fn point, nu_srf_proc_fn du, nu_srf_proc_fn dv,
                        nu_srf_proc_fn corner, const double* us, int nus, const double* vs,
                        int nvs, void* data, double tol, int n, int* passes, int* status)
{
  *passes = 0;
  *status = 0;
  if (!point || !du || !dv || !corner || !ascending(us, nus) || !ascending(vs, nvs) || !(tol > 0)) {
    *status = 1;
    return nullptr;
  }
  Grid g{point, du, dv, data, us[0], us[nus - 1], vs[0], vs[nvs - 1], {}, {}, {}};
  for (int i = 0; i < nus; ++i) g.addU(us[i], kNew);
  for (int j = 0; j < nvs; ++j) g.addV(vs[j], kNew);
  Vec corners[4];
  const double cu[4] = {g.umin, g.umax, g.umin, g.umax}, cv[4] = {g.vmin, g.vmin, g.vmax, g.vmax};
  for (int k = 0; k < 4; ++k) g.call(corner, cu[k], cv[k], corners[k]);
  if (g.status) {
    *status = g.status;
    return nullptr;
  }
  nu_surface* srf = nullptr;
  for (;;) {
    flagLines(g);
    if (srf) nu_db_srf(&srf);
    srf = interpolateActive(g, corners, status);
    if (!srf) return nullptr;
    refine(g);
    if (g.status) {
      *status = g.status;
      nu_db_srf(&srf);
      return nullptr;
    }
    // The count is raised before the test, so *passes is the number of surfaces built. With n = 2
    // the third is returned unchecked and *passes is 3; a value of at most n means that the last
    // test found no miss.
    if ((*passes)++ >= n || !checkPoints(g, srf, tol)) break;
  }
  nu_set_formuv(srf);
  nu_box(O(srf));
  return srf;
}

nu_cpoint* nu_cpt_spt_row(const nu_spt* first, int count, int dim, nu_cpoint* chain)
{
  if (!first || count < 1) return chain;
  if (!chain) chain = nu_bld_cpts(nullptr, nullptr, count, dim);
  nu_cpoint* to = chain;
  // Stops at the shortest of count, row and chain; chain points beyond that keep their values.
  for (int i = 0; i < count && first && to; ++i, first = first->unext, to = to->next)
    std::copy_n(first->P, dim, to->P);
  return chain;
}

nu_cpoint* nu_cpt_bsl_col(const nu_spline* bs, int count, int dim, nu_cpoint* chain)
{
  if (!bs || !chain) return chain;
  const nu_spline* s = bs;
  nu_cpoint* to = chain;
  for (int i = 0; i < count && s && to; ++i, to = to->next) {
    // Each spline in the list gives the point at its cursor, or its first one when no cursor is
    // set, so callers choose the column by placing the cursors.
    const nu_cnode* c = s->node ? s->node : s->node0;
    if (!c || !c->Pw) break;
    std::copy_n(c->Pw, dim, to->P);
    s = s->next;
    // The list may be circular; coming back to bs ends the copy even if count asks for more.
    if (s == bs) break;
  }
  return chain;
}

int nu_snd_bs(const nu_spline* bs, nu_snode* node)
{
  if (!bs || !node || !bs->node0) return 1;
  // The column must take every control point before anything is written.
  const nu_snode* p = node;
  // Both lists are walked in step; a column that ends early returns 1 with its points unchanged,
  // while a longer one keeps its further points.
  for (const nu_cnode* c = bs->node0; c; c = c->next, p = p->vnext)
    if (!p || !p->Pw) return 1;
  const int width = nu_bs_width(bs);
  for (const nu_cnode* c = bs->node0; c; c = c->next, node = node->vnext) std::copy_n(c->Pw, width, node->Pw);
  return 0;
}

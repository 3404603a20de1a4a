#include "nurbs/api/iso_line_interpolation.h"

#include "nurbs/api/high_level_frame.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/lsq_equations.h"
#include "nurbs/curves/lsq_smoothing.h"
#include "nurbs/curves/lsq_system.h"
#include "nurbs/surfaces/lsq_symbolic.h"

#include <vector>

namespace {

// ---- target rows -------------------------------------------------------

struct TargetRow {
  int line;      // the iso-line's place in the list
  nu_spline* bs;
  double t;
  int order;     // 0 point, 1 first derivative
  int side;      // 0 for points, +1 from the right, -1 from the left
  bool multiple; // a row of an interior multiple knot
};

struct KnotRun {
  double t;
  int multiplicity;
};

// The distinct knots from node0 to noden with the lengths of their runs
// (nodes of a run share one value); the first run is the start knot, the
// last the end knot.
std::vector<KnotRun> knotRuns(const nu_spline* bs)
{
  std::vector<KnotRun> runs;
  for (const nu_cnode* c = bs->node0; c; c = c->next) {
    if (!runs.empty() && (c->t == c->prev->t || *c->t == *c->prev->t))
      ++runs.back().multiplicity;
    else
      runs.push_back({*c->t, 1});
    if (c == bs->noden) break;
  }
  // Nodes past noden still belong to the end knot's run.
  if (bs->noden)
    for (const nu_cnode* c = bs->noden->next; c && *c->t == runs.back().t; c = c->next) ++runs.back().multiplicity;
  return runs;
}

bool isSpline(const nu_ob* ob) { return ob && ob->id == NU_SPLINE_ID; }

// Every target row of the list in the order both functions use; closed
// tells for a spline whether its end point row is left out. False when a
// member is not a spline.
template <class Closed>
bool collectRows(nu_list* list, Closed closed, std::vector<TargetRow>* rows)
{
  std::vector<nu_spline*> splines;
  nu_link* l = list->link0;
  for (int i = 0; i < list->length && l; ++i, l = l->next) {
    if (!isSpline(l->object)) return false;
    splines.push_back(reinterpret_cast<nu_spline*>(l->object));
  }
  const int n = static_cast<int>(splines.size());
  for (int i = 0; i < n; ++i) {
    nu_spline* bs = splines[static_cast<std::size_t>(i)];
    const std::vector<KnotRun> runs = knotRuns(bs);
    rows->push_back({i, bs, runs.front().t, 0, 0, false});
    if (!closed(bs) && runs.size() > 1) rows->push_back({i, bs, runs.back().t, 0, 0, false});
    for (std::size_t r = 1; r + 1 < runs.size(); ++r) rows->push_back({i, bs, runs[r].t, 0, 0, false});
  }
  for (int i = 0; i < n; ++i) {
    nu_spline* bs = splines[static_cast<std::size_t>(i)];
    const std::vector<KnotRun> runs = knotRuns(bs);
    for (std::size_t r = 0; r < runs.size(); ++r) {
      if (r == 0) {
        rows->push_back({i, bs, runs[r].t, 1, 1, false});
      } else if (r + 1 == runs.size()) {
        rows->push_back({i, bs, runs[r].t, 1, -1, false});
      } else if (runs[r].multiplicity == 2) {
        rows->push_back({i, bs, runs[r].t, 1, 1, true});
      } else if (runs[r].multiplicity >= 3) {
        rows->push_back({i, bs, runs[r].t, 1, 1, true});
        rows->push_back({i, bs, runs[r].t, 1, -1, true});
      }
    }
  }
  return true;
}

// ---- set-up of the least-squares system --------------------------------

struct Setup {
  nu_surface* srf;
  int flag;      // 0: iso-lines of constant u, 1: of constant v
  int k = -1;    // the surface's index in the system
  bool closedAlong() const { return (flag == 0 ? srf->formv : srf->formu) == 1 ||
                                    (flag == 0 ? srf->formv : srf->formu) == 2; }
  int ncpAcross() const { return flag == 0 ? srf->nu + srf->mu : srf->nv + srf->mv; }
  int ncpAlong() const { return flag == 0 ? srf->nv + srf->mv : srf->nu + srf->mu; }
};

// The boundary rows of control points parallel to the iso-lines fixed; for
// a surface closed along, the first and last control points along tied on
// every interior row across. 0 or the failure's code.
int fixBoundaryAndSeam(nu_mvls* ls, const Setup& s)
{
  int st = 0;
  if (s.flag == 1)
    nu_mvls_con_srf_bnd_1(ls, s.k, 1, 0, 1, 0, &st);
  else
    nu_mvls_con_srf_bnd_1(ls, s.k, 0, 1, 0, 1, &st);
  if (st != 0) return -12;
  if (!s.closedAlong()) return 0;
  const int last = s.ncpAlong() - 1;
  for (int i = 1; i + 1 < s.ncpAcross(); ++i) {
    const int first[3] = {s.flag == 0 ? i : 0, s.flag == 0 ? 0 : i, 0};
    const int end[3] = {s.flag == 0 ? i : last, s.flag == 0 ? last : i, 0};
    nu_mvls_eq_mxi(ls, s.k, first, s.k, end, &st);
    if (st != 0) return -23;
  }
  return 0;
}

// Row r: the surface's point or derivative along at (value, knot) or
// (knot, value) equals symbolic target r. 0 or the failure's code.
int submitRow(nu_mvls* ls, const Setup& s, const TargetRow& row, double value, int r, bool soft)
{
  int st = 0;
  nu_mvls_peq_sym(ls, -1.0, r, &st);
  if (st != 0) return -15;
  const double t[2] = {s.flag == 0 ? value : row.t, s.flag == 0 ? row.t : value};
  const int along = row.order * (row.side < 0 ? -1 : 1);
  const int orders[2] = {s.flag == 0 ? 0 : along, s.flag == 0 ? along : 0};
  nu_mvls_peq_dPi(ls, 1.0, s.k, t, orders, 0, &st);
  if (st != 0) return -16;
  if (soft)
    nu_mvls_submit_sc(ls, 100.0, &st);
  else
    nu_mvls_submit_hc(ls, &st);
  return st != 0 ? -17 : 0;
}

// The whole system from the surface index on: boundary, seam, rows, the
// keep-in-place terms and the symbolic solve. 0 or the failure's code;
// *mod receives the solve's record even when it is empty.
int solveForModifier(nu_mvls* ls, Setup& s, const std::vector<TargetRow>& rows,
                     const std::vector<double>& rowValues, bool soft, nu_mvls_mod** mod)
{
  s.k = nu_mvls_aob_index(ls, O(s.srf));
  if (s.k < 0) return -11;
  if (int code = fixBoundaryAndSeam(ls, s)) return code;
  int st = 0;
  nu_mvls_fix(ls, &st);
  if (st != 0) return -13;
  nu_mvls_sym(ls, &st);
  if (st != 0) return -14;
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (int code = submitRow(ls, s, rows[r], rowValues[r], static_cast<int>(r), soft)) return code;
  nu_mvls_haze_same(ls, s.k, 1.0, &st);
  if (st != 0) return -18;
  nu_mvls_solve_sym(ls, mod, &st);
  if (st != 0 || !*mod) return -19;
  return 0;
}

// ---- update ------------------------------------------------------------

// Rows a modifier holds (see nu_mvls_mod).
int modifierRows(const nu_mvls_mod* mod)
{
  if (mod->nrow > 0) return mod->nrow;
  if (mod->len < 1) return 0;
  return mod->model == 1 ? mod->nsym : mod->nsym / mod->len;
}

// The spline's point or one-sided first derivative at the row's knot into
// out (the modifier's row length). False when it cannot be evaluated.
bool evaluateTarget(const TargetRow& row, int length, double* out)
{
  if (row.bs->dim != length) return false;
  std::vector<double> point(static_cast<std::size_t>(length)), deriv(static_cast<std::size_t>(length));
  double* derivs[2] = {point.data(), row.order == 1 ? deriv.data() : nullptr};
  if (nu_eval1_n(row.t, O(row.bs), row.side, row.order, derivs) < 0) return false;
  const std::vector<double>& v = row.order == 1 ? deriv : point;
  for (int j = 0; j < length; ++j) out[j] = v[static_cast<std::size_t>(j)];
  return true;
}

}  // namespace

int NUI_InitSurfaceToInterpolateIsoLines(nu_surface* surface, nu_list* isolines, double* values, int count,
                                         int flag, nu_mvls_mod** modifier)
{
  if (modifier) *modifier = nullptr;
  if (!surface || !isolines || !values || !modifier) return -1;
  if (flag != 0 && flag != 1) return -4;
  if (surface->id != NU_SURFACE_ID) return -2;
  if (isolines->id != NU_LIST_ID) return -3;
  if (isolines->length < 1 || !isolines->link0) return -5;
  if (count != isolines->length) return -6;
  const bool checking = Nu_get_check_status() != 0;
  if (checking && nu_check(O(surface)) < 0) return -8;
  nu_link* l = isolines->link0;
  for (int i = 0; i < count; ++i, l = l->next) {
    if (!isSpline(l->object)) return -7;
    if (checking && nu_check(l->object) < 0) return -9;
  }

  Setup s{surface, flag};
  std::vector<TargetRow> rows;
  collectRows(isolines, [&s](const nu_spline*) { return s.closedAlong(); }, &rows);
  // The constant parameter of every row's iso-line.
  std::vector<double> rowValues;
  for (const TargetRow& row : rows) rowValues.push_back(values[row.line]);
  const bool soft = count > s.ncpAcross() - 2;

  int st = 0;
  nu_mvls* ls = nu_mvls_ob(O(surface), 1, &st);
  if (!ls || st != 0) {
    if (ls) nu_mvls_db(&ls, &st);
    return -10;
  }
  nu_mvls_mod* mod = nullptr;
  int code = solveForModifier(ls, s, rows, rowValues, soft, &mod);
  nu_mvls_db(&ls, &st);
  if (code == 0 && st != 0) code = -20;
  if (code == 0) {
    nu_mvls_mod_init(mod, 0, &st);
    if (st != 0) code = -21;
  }
  if (code != 0) {
    if (mod) nu_mvls_mod_delete(&mod, &st);
    return code;
  }
  *modifier = mod;
  return 0;
}

int NUI_UpdateSurfaceToInterpolateIsoLines(nu_mvls_mod* modifier, nu_list* isolines)
{
  if (!modifier || !isolines) return -1;
  if (isolines->id != NU_LIST_ID) return -2;
  std::vector<TargetRow> rows;
  if (!collectRows(isolines, [](const nu_spline* bs) { return bs->form == 1 || bs->form == 2; }, &rows))
    return -3;
  // A list of another structure than at set-up would address rows the
  // modifier does not hold: refuse it before anything moves.
  if (static_cast<int>(rows.size()) != modifierRows(modifier)) return -4;
  std::vector<double> value(static_cast<std::size_t>(modifier->len));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (!evaluateTarget(rows[r], modifier->len, value.data())) return -3;
    int st = 0;
    nu_mvls_mod_set(modifier, static_cast<int>(r), value.data(), &st);
    if (st != 0) return rows[r].multiple ? -22 : -4;
  }
  return 0;
}

int NUI_DeleteModifier(nu_mvls_mod* modifier)
{
  if (!modifier) return 0;
  int st = 0;
  nu_mvls_mod_delete(&modifier, &st);
  return st != 0 ? -1 : 0;
}

#include "nurbs/wrappers/face_cleanup.h"

#include "nurbs/api/spline_node_helpers.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/project/brep_navigation.h"

#include <cmath>
#include <vector>

namespace zeNU {
namespace {

nu_curve* curveOf(nu_ob* ob) { return nu_id_object(ob) == NU_CURVE_ID ? reinterpret_cast<nu_curve*>(ob) : nullptr; }

// The weight a homogeneous control point carries (1 otherwise).
double weightOf(const nu_spline* bs, const nu_cnode* c) { return bs->rat == -1 ? c->Pw[bs->dim] : 1.0; }

// A single tedge closing on itself whose edge is one spline (or none)
// with a known, open or closed form: its edge's form flags are kept.
bool simpleBoundary(const nu_boundary* b)
{
  const nu_tedge* te = b->te0;
  if (!te || te->next != te) return false;
  if (!te->edge) return true;
  const std::vector<nu_spline*> splines = nu__splines_of(te->edge);
  if (splines.size() > 1) return false;
  const nu_curve* crv = curveOf(te->edge);
  if (crv && crv->form < 0) return false;
  return splines.empty() || splines.front()->form >= 0;
}

// Every spline open; a curve whose form is not computed open as well.
void resetForms(nu_ob* ob, const std::vector<nu_spline*>& splines)
{
  for (nu_spline* bs : splines) nu_set_form_bs_value(bs, 0);
  if (nu_curve* crv = curveOf(ob); crv && crv->form < 0) nu_set_form_crv_value(crv, 0);
}

// Each spline starts where the one before ends.
void makeContiguous(const std::vector<nu_spline*>& splines)
{
  for (std::size_t i = 1; i < splines.size(); ++i) {
    const double end = *splines[i - 1]->noden->t;
    if (*splines[i]->node0->t != end) nu_bs_chv_ln(splines[i], end, *splines[i]->noden->t);
  }
}

// Clamps every spline and closes the gaps between consecutive ones at
// their midpoint, measured and moved in the first two coordinates.
void clampAndJoin(const std::vector<nu_spline*>& splines)
{
  for (nu_spline* bs : splines) nu_bs_mek(bs, 0);
  for (std::size_t i = 1; i < splines.size(); ++i) {
    nu_spline* before = splines[i - 1];
    nu_spline* after = splines[i];
    nu_cnode* last = NUI_getLastNode(before);
    nu_cnode* first = after->node0;
    const double wl = weightOf(before, last), wf = weightOf(after, first);
    const int n = before->dim < 2 || after->dim < 2 ? 1 : 2;
    double gap = 0;
    for (int k = 0; k < n; ++k) gap += std::pow(last->Pw[k] / wl - first->Pw[k] / wf, 2);
    if (std::sqrt(gap) <= 1e-12) continue;
    for (int k = 0; k < n; ++k) {
      const double mid = 0.5 * (last->Pw[k] / wl + first->Pw[k] / wf);
      last->Pw[k] = mid * wl;
      first->Pw[k] = mid * wf;
    }
    nu_boxdel(O(before));
    nu_boxdel(O(after));
  }
}

// The last control point of the curve becomes the first of next (the
// curve's dimension many coordinates, as points).
void endAtStartOf(const std::vector<nu_spline*>& splines, nu_ob* next)
{
  const std::vector<nu_spline*> following = nu__splines_of(next);
  if (splines.empty() || following.empty()) return;
  nu_spline* bs = splines.back();
  nu_spline* start = following.front();
  // The next curve may not be clamped yet: its first control point must be
  // its start point.
  nu_bs_mek(start, -1);
  nu_cnode* last = NUI_getLastNode(bs);
  const double w = weightOf(bs, last), ws = weightOf(start, start->node0);
  for (int k = 0; k < bs->dim && k < start->dim; ++k) last->Pw[k] = start->node0->Pw[k] / ws * w;
  nu_boxdel(O(bs));
}

// Cleans a pcurve (next: the following tedge's pcurve) or, with next null,
// an edge curve whose forms are reset only when resetForm is set.
void cleanCurve(nu_ob* ob, bool resetForm, nu_ob* next)
{
  const std::vector<nu_spline*> splines = nu__splines_of(ob);
  if (splines.empty()) return;
  if (resetForm) resetForms(ob, splines);
  makeContiguous(splines);
  clampAndJoin(splines);
  if (next) endAtStartOf(splines, next);
  nu_boxdel(ob);
}

// The pcurve of te takes the domain of edge in te's direction.
void matchDomain(nu_tedge* te, nu_ob* edge)
{
  double e[2], p[2];
  if (!te->pedge || nu_domain(edge, e) != 0 || nu_domain(te->pedge, p) != 0) return;
  const double a = te->revedge ? -e[1] : e[0], b = te->revedge ? -e[0] : e[1];
  if (p[0] == a && p[1] == b) return;
  if (nu_curve* crv = curveOf(te->pedge)) nu_crv_chv_ln(crv, a, b);
  else if (nu_id_object(te->pedge) == NU_SPLINE_ID) nu_bs_chv_ln(reinterpret_cast<nu_spline*>(te->pedge), a, b);
}

void cleanTedge(nu_tedge* te, bool simple)
{
  cleanCurve(te->pedge, true, te->next ? te->next->pedge : nullptr);
  nu_tedge* twin = te->twin;
  if (twin) cleanCurve(twin->pedge, true, twin->next ? twin->next->pedge : nullptr);
  if (!te->edge) return;
  cleanCurve(te->edge, !simple, nullptr);
  matchDomain(te, te->edge);
  if (twin) matchDomain(twin, te->edge);
}

}  // namespace

void nuCleanupFace(nu_face* face)
{
  if (!face) return;
  for (nu_boundary* b : nu_ring::members(face->ob)) {
    const bool simple = simpleBoundary(b);
    for (nu_tedge* te : nu_ring::members(b->te0)) cleanTedge(te, simple);
  }
}

void nuCleanupShell(nu_shell* shell)
{
  if (!shell) return;
  for (nu_face* f : nu_ring::members(shell->face)) nuCleanupFace(f);
}

}  // namespace zeNU

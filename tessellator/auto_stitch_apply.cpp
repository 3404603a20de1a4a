// Applying the stitcher's result to the kernel shell: flipped faces, kernel
// twins given up by the orientation, matched pairs twinned (their tedges
// split where a match begins or ends), then tolerances and curve forms.

#include "tessellator/auto_stitch_state.h"

#include "nurbs/brep/tedge_point_division.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/seam_closest_points.h"
#include "platform/basekit/stop_watch.h"

#include <algorithm>
#include <cmath>

namespace zeTess {
namespace {

// Projection steps when checking where a tedge may be split.
constexpr int splitProjectionIterations = 20;
// A split this close (in knot tolerances) to an end of the pcurve is refused.
constexpr double splitEndKnots = 100;
// Tolerances after stitching: this share above the largest reach.
constexpr double reachShare = 1.2;

bool domainOf(nu_ob* ob, double d[2]) { return ob && nu_domain(ob, d) == 0; }

zeLinear::Point pointAt(nu_ob* curve, double t)
{
  double P[4] = {};
  nu_eval1_0(t, curve, P);
  return zeLinear::Point(P[0], P[1], P[2]);
}

void setOpen(nu_ob* ob)
{
  nu_curve* c = stitchCurveOf(ob);
  if (!c) return;
  c->form = 0;
  for (nu_spline* bs : nu_ring::members(c->bs0)) bs->form = 0;
}

// One spline: the form its ends give it; more: every spline open.
void resetForm(nu_ob* ob)
{
  nu_curve* c = stitchCurveOf(ob);
  if (!c || !c->bs0) return;
  if (c->bs0->next == c->bs0) {
    c->form = c->bs0->form = nu_q_bsp(c->bs0, NU_tol_knot, NU_tol_dist);
    return;
  }
  for (nu_spline* bs : nu_ring::members(c->bs0)) bs->form = 0;
}

// Drops the splines whose knot span is shorter than the knot tolerance
// (never the last one).
void dropShortSplines(nu_curve* c)
{
  if (!c) return;
  for (nu_spline* bs : nu_ring::members(c->bs0)) {
    if (c->bs0->next == c->bs0) break;
    // The negated test keeps a spline whose knot span comes out as not a number, since that
    // comparison is false.
    if (!(std::fabs(*bs->noden->t - *bs->node0->t) < NU_tol_knot)) continue;
    nu_ring::leaveRing(bs, &c->bs0);
    bs->next = bs->prev = nullptr;
    // The curve's bs must not go on naming the spline that is deleted below; leaveRing gets the
    // address of bs0, so the head of the ring can move as well.
    if (c->bs == bs) c->bs = c->bs0;
    nu_ob* ob = O(bs);
    nu_delete(&ob);
  }
  nu_set_nbs(c);
  nu_set_box_crv(c);
}

// -2 well before the start, -1 near the start, 0 inside, 1 near the end,
// 2 well after the end of [t0, t1].
int classify(double t, const double d[2])
{
  // The margin grows with the size of the parameters but does not fall below the knot tolerance:
  // on [0, 1] it is NU_tol_knot, on [0, 1000] a thousand times that.
  const double e = std::max({std::fabs(NU_tol_knot * d[0]), std::fabs(NU_tol_knot * d[1]), NU_tol_knot});
  if (t < d[0] - e) return -2;
  if (t > d[1] + e) return 2;
  if (t < d[0] + e) return -1;
  if (t > d[1] - e) return 1;
  return 0;
}

}  // namespace

void AutoStitchState::apply()
{
  zeOS::StopWatch watch;
  watch.start();
  zeOS::AppOutputStatusTab tab(0);
  for (AutoStitchFace& face : faces)
    if (face.flipped) face.face->flipnorm = face.face->flipnorm ? 0 : 1;
  // Kernel twins the orientation gave up: each side with its own edge.
  for (AutoStitchFace& face : faces)
    for (AutoStitchFaceTwinEdge& e : face.entries) {
      // Clearing both twin pointers below makes this test skip the entry of the other side, so a
      // pair is taken apart once.
      if (!e.tedge || e.partner || !e.tedge->twin) continue;
      nu_tedge* te = e.tedge;
      nu_tedge* twin = te->twin;
      // Twins can share an edge that only one of them holds, so the side without one gets a copy
      // before the tie between them is cut.
      nu_tedge* holder = te->edge ? te : twin;
      nu_tedge* lacking = holder == te ? twin : te;
      if (!lacking->edge && stitchCurveOf(holder->edge)) lacking->edge = O(nu_crv_copy(stitchCurveOf(holder->edge), nullptr));
      te->twin = twin->twin = nullptr;
    }
  // Both entries of a pair are met here, and done stops the second from twinning it again. A pair
  // that failed has done unset and is tried once more from its other side.
  for (AutoStitchFace& face : faces)
    for (AutoStitchFaceTwinEdge& e : face.entries)
      if (e.match && e.partner && !e.done) twinPair(e, *e.partner);
  double reach = 0;
  for (AutoStitchEdge& e : edges) reach = std::max(reach, e.reach());
  // With a largest reach of 0.5 the tedges of the shell get 0.6, matched or not, which replaces
  // the value splitPiece may have set. Without loose edges reach stays 0 and the tolerances are
  // left alone.
  const double raised = reachShare * reach;
  for (nu_face* f : nu_ring::members(shell->face))
    for (nu_boundary* b : nu_ring::members(f->ob))
      for (nu_tedge* te : nu_ring::members(b->te0)) {
        resetForm(te->pedge);
        resetForm(te->edge);
        if (raised > 0) te->e_tol = te->pe_tol = raised;
      }
  output.print(2, "applying autostitch details to shell: %s\n", zeOS::AppOutputStream::elapsed(watch.seconds()).c_str());
}

void AutoStitchState::twinPair(AutoStitchFaceTwinEdge& e, AutoStitchFaceTwinEdge& f)
{
  const double s = 2 * e.match->projection->largestGap;
  nu_tedge* pe = findPiece(*e.match, s);
  nu_tedge* pf = pe ? findPiece(*f.match, s) : nullptr;
  if (!pe || !pf) {
    output.error(2, "Warning: unsuccessful in twinning edge pair\n    Edge pair between: %d %d\n",
                 e.match->edge()->index, f.match->edge()->index);
    return;
  }
  nu_tedge* keeper = e.leader ? pe : pf;
  nu_tedge* loser = e.leader ? pf : pe;
  nu_delete(&loser->edge);
  pe->twin = pf;
  pf->twin = pe;
  pe->revedge = e.reversed ? 1 : 0;
  pf->revedge = f.reversed ? 1 : 0;
  double d[2];
  // The loser's pcurve must run over the parameters of the edge it now shares with the keeper. On
  // a reversed side they are negated and swapped: an edge on [2, 5] gives a pcurve on [-5, -2].
  if (domainOf(keeper->edge, d) && stitchCurveOf(loser->pedge)) {
    if (loser->revedge)
      nu_crv_chv_ln(stitchCurveOf(loser->pedge), -d[1], -d[0]);
    else
      nu_crv_chv_ln(stitchCurveOf(loser->pedge), d[0], d[1]);
    dropShortSplines(stitchCurveOf(loser->pedge));
  }
  e.done = f.done = true;
}

void AutoStitchState::tidyMatches(AutoStitchEdge& edge)
{
  nu_ob* curve = edge.tedge->edge;
  const double gap = edge.gapTolerance();
  const auto close = [&](double a, double b) {
    return std::fabs(a - b) <= NU_tol_knot || zeLinear::distance(pointAt(curve, a), pointAt(curve, b)) < gap;
  };
  for (auto p = edge.matches.begin(); p != edge.matches.end(); ++p) {
    auto q = std::next(p);
    if (q == edge.matches.end()) break;
    // Neighbouring ranges that nearly meet are joined at their midpoint, 0.48 and 0.52 both
    // becoming 0.5, so that splitting leaves no sliver between them. This relies on the matches
    // being sorted by range start.
    if (close(p->range[1], q->range[0])) p->range[1] = q->range[0] = 0.5 * (p->range[1] + q->range[0]);
  }
  double d[2];
  if (edge.matches.empty() || !domainOf(curve, d)) return;
  if (close(edge.matches.front().range[0], d[0])) edge.matches.front().range[0] = d[0];
  if (close(edge.matches.back().range[1], d[1])) edge.matches.back().range[1] = d[1];
}

nu_tedge* AutoStitchState::findPiece(AutoStitchEdgeMatch& match, double s)
{
  AutoStitchEdge& edge = *match.edge();
  // tidyMatches changes the ranges, so it runs on the first request for this edge and before a and
  // b are read.
  if (edge.pieces.empty()) {
    edge.pieces.push_back(edge.tedge);
    tidyMatches(edge);
  }
  const double a = match.range[0], b = match.range[1];
  for (std::size_t k = 0; k < edge.pieces.size(); ++k) {
    nu_tedge* piece = edge.pieces[k];
    double d[2];
    if (piece->twin || !domainOf(piece->edge, d)) continue;
    const int ca = classify(a, d), cb = classify(b, d);
    // The piece must contain the whole range. For a piece on [0, 1] and a range [0.3, 0.6], the
    // first split returns [0.3, 1], the second cuts that at 0.6, and [0.6, 1] stays in the list
    // for later matches.
    if ((ca != -1 && ca != 0) || (cb != 0 && cb != 1)) continue;
    if (ca == 0) {
      piece = splitPiece(edge, piece, a, s);
      if (!piece || !domainOf(piece->edge, d)) return nullptr;
    }
    if (classify(b, d) == 0 && !splitPiece(edge, piece, b, s)) return nullptr;
    return piece;
  }
  return nullptr;
}

// Shortens piece to the part before t and returns the new part after it, which is also appended to
// the edge's pieces. A null result makes findPiece, and with it the twinning of the pair, give up.
nu_tedge* AutoStitchState::splitPiece(AutoStitchEdge& edge, nu_tedge* piece, double t, double s)
{
  double P[4] = {};
  // The point on the edge is carried to the surface and from there to the pcurve, to learn where
  // the cut would fall on it before anything is changed.
  if (nu_eval1_0(t, piece->edge, P) < 0) return nullptr;
  double uv[3] = {};
  if (jxw_clspt_srf(edge.face->face->srf, P, splitProjectionIterations, uv) < 0) return nullptr;
  double onPcurve = 0, pd[2];
  if (jxw_clspt_crv(piece->pedge, uv, splitProjectionIterations, &onPcurve) != 0 || !domainOf(piece->pedge, pd))
    return nullptr;
  const double nearEnd = splitEndKnots * NU_tol_knot;
  if (std::fabs(onPcurve - pd[0]) <= nearEnd || std::fabs(onPcurve - pd[1]) <= nearEnd) return nullptr;
  double d[2];
  domainOf(piece->edge, d);
  int status = 0;
  if (!nu_te_div_at_pt(t, piece, P, &status) || piece->next == piece) {
    output.error(2, "Error: Geometric problem in splitting an edge.  Edge %d at %f\n", edge.index, t);
    return nullptr;
  }
  nu_tedge* second = piece->next;
  for (nu_tedge* te : {piece, second}) {
    setOpen(te->pedge);
    setOpen(te->edge);
  }
  double first[2];
  // If the division gave the first edge an end other than t, both halves are put back on the old
  // parameters, [0, 10] cut at 4 becoming [0, 4] and [4, 10], because the match ranges are still
  // expressed in them.
  if (domainOf(piece->edge, first) && std::fabs(first[1] - t) > NU_tol_knot) {
    nu_crv_chv_ln(stitchCurveOf(piece->edge), d[0], t);
    nu_crv_chv_ln(stitchCurveOf(piece->pedge), d[0], t);
    nu_crv_chv_ln(stitchCurveOf(second->edge), t, d[1]);
    nu_crv_chv_ln(stitchCurveOf(second->pedge), t, d[1]);
  }
  piece->e_tol = second->e_tol = std::max({piece->e_tol, second->e_tol, s});
  edge.pieces.push_back(second);
  return second;
}

}  // namespace zeTess

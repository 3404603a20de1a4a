// The orientation half of the shell stitcher: twin entries per face, their
// links and direction values, connected sets grown from the best-matched
// faces with flips (or given-up links) where neighbours disagree, the
// majority rule per set, and the seam test of two edges of one face.

#include "tessellator/auto_stitch_state.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "platform/basekit/stop_watch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace zeTess {
namespace {

// Coverage below which a tedge counts as only partly matched.
constexpr double fullCoverage = 0.95;
// Score added for a partly matched tedge, and once for a face with an
// unmatched one.
constexpr double partlyMatchedPenalty = 1000;
// A hundred times the partial penalty: before match scores are added, a face with one unmatched
// tedge ranks behind a face with 99 partly matched ones.
constexpr double unmatchedPenalty = 100000;
// Parameter extent below which a pcurve runs along an iso-line, and the
// closeness of an iso value to a domain end.
constexpr double isoTolerance = 1e-8;

// ---- entries and links ----

bool directionOf(const AutoStitchFaceTwinEdge& e) { return e.reversed != e.face->flipnorm; }

// Two linked entries whose faces run along the shared edge in opposite
// directions.
bool isConsistent(const AutoStitchFaceTwinEdge& e) { return directionOf(e) != directionOf(*e.partner); }

void link(AutoStitchFaceTwinEdge& e, AutoStitchFaceTwinEdge& f)
{
  e.partner = &f;
  f.partner = &e;
}

void unlink(AutoStitchFaceTwinEdge& e)
{
  if (e.partner) e.partner->partner = nullptr;
  e.partner = nullptr;
}

// The entries of a face that view the match between edge r and edge s from r.
std::vector<AutoStitchFaceTwinEdge*> matchEntries(AutoStitchFace& face, const AutoStitchEdge* r, const AutoStitchEdge* s)
{
  // Two edges can overlap in several places, so more than one entry may come back, in the order
  // they were appended. The pointers hold because entries is a std::list.
  std::vector<AutoStitchFaceTwinEdge*> out;
  for (AutoStitchFaceTwinEdge& e : face.entries)
    if (e.match && e.match->edge() == r && e.match->otherEdge() == s) out.push_back(&e);
  return out;
}

// The points of an entry's own polyline at the five quarters of its range.
std::array<zeLinear::Point, 5> quarterPoints(const AutoStitchFaceTwinEdge& e)
{
  std::array<zeLinear::Point, 5> p;
  const double* r = e.match->range;
  for (int k = 0; k < 5; ++k) p[std::size_t(k)] = e.match->edge()->polyline.eval(r[0] + k * (r[1] - r[0]) / 4);
  return p;
}

// p leads; q's direction flag turns when its edge runs against p's.
void testDirection(AutoStitchFaceTwinEdge& p)
{
  // After twinning, both tedges use the leader's edge, so q's flag has to be relative to p's edge.
  // Comparing the samples in equal and in reversed order decides; on equal sums the flag turns.
  AutoStitchFaceTwinEdge& q = *p.partner;
  p.leader = true;
  const auto a = quarterPoints(p), b = quarterPoints(q);
  double same = 0, opposite = 0;
  for (std::size_t k = 0; k < 5; ++k) {
    same += zeLinear::distance2(a[k], b[k]);
    opposite += zeLinear::distance2(a[k], b[4 - k]);
  }
  if (!(opposite > same)) q.reversed = !q.reversed;
}

// ---- sets ----

bool linksTo(const AutoStitchFaceTwinEdge& e, int set) { return e.partner && e.partner->face->setNum == set; }

// The links of f to other faces of the set.
template <class Visit>
void forEachLinkTo(AutoStitchFace& f, int set, const Visit& visit)
{
  // Links of the face to itself are left out: a flip turns both ends, so they say nothing about
  // how the face agrees with the set. The visitor may unlink e, as that changes pointers and not
  // the list.
  for (AutoStitchFaceTwinEdge& e : f.entries)
    if (linksTo(e, set) && e.partner->face != &f) visit(e);
}

}  // namespace

void AutoStitchState::orient()
{
  zeOS::StopWatch watch;
  watch.start();
  zeOS::AppOutputStatusTab tab(0);
  linkEntries();
  orientSets();
  output.print(2, "orientation of %d faces in %d connected set%s: %s\n", int(faces.size()), connectedSets,
               zeOS::AppOutputStream::plural(connectedSets), zeOS::AppOutputStream::elapsed(watch.seconds()).c_str());
}

void AutoStitchState::linkEntries()
{
  // Entries of existing kernel twins, then of matches.
  for (AutoStitchFace& face : faces)
    for (nu_boundary* b : nu_ring::members(face.face->ob))
      for (nu_tedge* te : nu_ring::members(b->te0)) {
        if (!te->twin) continue;
        AutoStitchFaceTwinEdge& e = face.entries.emplace_back();
        e.tedge = te;
        e.face = &face;
        e.leader = te->edge != nullptr;
        e.reversed = te->revedge != 0;
      }
  for (AutoStitchEdge& edge : edges)
    for (AutoStitchEdgeMatch& m : edge.matches) {
      AutoStitchFaceTwinEdge& e = edge.face->entries.emplace_back();
      e.match = &m;
      e.face = edge.face;
      e.reversed = edge.tedge->revedge != 0;
    }
  // Kernel twins link to the entry of their twin.
  for (AutoStitchFace& face : faces)
    for (AutoStitchFaceTwinEdge& e : face.entries) {
      if (!e.tedge || e.partner) continue;
      auto at = faceIndex.find(nu_face_of_te(e.tedge->twin));
      if (at == faceIndex.end()) continue;
      for (AutoStitchFaceTwinEdge& f : faces[std::size_t(at->second)].entries)
        if (f.tedge == e.tedge->twin) link(e, f);
    }
  // Matches link pairwise, in range order on both edges.
  for (AutoStitchEdge& edge : edges)
    for (AutoStitchEdgeMatch& m : edge.matches) {
      AutoStitchEdge* s = m.otherEdge();
      std::vector<AutoStitchFaceTwinEdge*> mine = matchEntries(*edge.face, &edge, s);
      std::vector<AutoStitchFaceTwinEdge*> theirs = matchEntries(*s->face, s, &edge);
      if (mine.size() != theirs.size()) break;
      // The ranges on an edge running the other way come in opposite order: with three overlaps,
      // the first here pairs with the last there.
      if (m.projection->reversed) std::reverse(theirs.begin(), theirs.end());
      for (std::size_t k = 0; k < mine.size(); ++k) link(*mine[k], *theirs[k]);
    }
  // The first entry met of a matched pair becomes its leader. The leader checks keep the pair from
  // being tested again from the other side, which could turn the leader's flag too; kernel twins
  // are left out by the match checks.
  for (AutoStitchFace& face : faces)
    for (AutoStitchFaceTwinEdge& p : face.entries)
      if (p.partner && !p.leader && !p.partner->leader && p.match && p.partner->match) testDirection(p);
}

void AutoStitchState::orientSets()
{
  // Sets, each seeded by the best-matched face left.
  connectedSets = 0;
  // A negative setNum marks a face without a set. The lowest score wins, the earlier face wins a
  // tie, and the loop ends when no such face is left.
  for (;;) {
    AutoStitchFace* seed = nullptr;
    for (AutoStitchFace& face : faces)
      if (face.setNum < 0 && (!seed || faceScore(face) < faceScore(*seed))) seed = &face;
    if (!seed) break;
    growSet(*seed, connectedSets);
  }
  // The majority of each set keeps its kernel orientation.
  for (int set = 0; set < connectedSets; ++set) {
    int members = 0, flipped = 0;
    for (const AutoStitchFace& face : faces)
      if (face.setNum == set) ++members, flipped += face.flipped ? 1 : 0;
    // Three flipped out of five exceed 5 / 2 = 2, so all five turn, leaving two flipped; two out
    // of four are left as they are. Turning the whole set keeps its links consistent, because
    // isConsistent compares the two sides with each other.
    if (flipped <= members / 2) continue;
    for (AutoStitchFace& face : faces)
      if (face.setNum == set) {
        face.fixed = false;
        face.flip();
      }
  }
}

void AutoStitchState::orientSinglePass(AutoStitchFace& face, int set)
{
  if (face.setNum >= 0) return;
  face.setNum = set;
  const auto value = [](const AutoStitchFaceTwinEdge& e) { return e.match ? e.match->projection->score : 0.0; };
  for (std::size_t n = 0; n < face.entries.size(); ++n) {
    AutoStitchFaceTwinEdge* next = nullptr;
    for (AutoStitchFaceTwinEdge& e : face.entries)
      if (!e.visited && (!next || value(e) < value(*next))) next = &e;
    if (!next) break;
    // A neighbour not yet fixed is turned to agree and then held. One already fixed may not turn
    // again, as that could upset a link settled earlier, so this link is given up instead.
    if (next->partner && !isConsistent(*next)) {
      AutoStitchFace& other = *next->partner->face;
      if (!other.fixed) {
        other.flip();
        other.fixed = true;
      } else {
        const zeOS::AppOutputStatusTab tab(0);
        output.print(2, "Untwinning edge as surface orientations along edge can not agree.\n");
        const AutoStitchProjection* pair = next->match ? next->match->projection : nullptr;
        output.print(2, "    edges: %d %d\n", pair ? pair->a->index : -1, pair ? pair->b->index : -1);
        unlink(*next);
        ++untwinned;
      }
    }
    next->visited = true;
  }
  face.fixed = true;
}

bool AutoStitchState::hasNoInconsistentLink(const AutoStitchFace& face) const
{
  return std::none_of(face.entries.begin(), face.entries.end(),
                      [](const AutoStitchFaceTwinEdge& e) { return e.partner && !isConsistent(e); });
}

double AutoStitchState::faceScore(AutoStitchFace& face)
{
  // Computed once, a negative score meaning not yet. The computation also sets face.open, which
  // collectCandidates reads, so faces have to be scored before a set is grown.
  if (face.score >= 0) return face.score;
  struct Tally {
    double coverage = 0, score = -1;
  };
  std::map<const nu_tedge*, Tally> tally;
  // The map is ordered by pointer and would add the scores in address order; this list keeps the
  // sum in ring order, independent of where the tedges lie in memory.
  std::vector<const nu_tedge*> order;
  for (nu_boundary* b : nu_ring::members(face.face->ob))
    for (nu_tedge* te : nu_ring::members(b->te0)) tally[te], order.push_back(te);
  for (AutoStitchFaceTwinEdge& e : face.entries) {
    if (e.tedge) {
      tally[e.tedge] = {1, 0};
      continue;
    }
    // Several matches on one tedge add up: coverages of 0.5 and 0.47 give 0.97, which counts as
    // full. The first score replaces the -1 that marks a tedge without an entry.
    Tally& t = tally[e.match->edge()->tedge];
    t.score = t.score < 0 ? e.match->projection->score : t.score + e.match->projection->score;
    t.coverage += e.match->projection->coverage(true);
  }
  double score = 0;
  bool unmatched = false;
  for (const nu_tedge* te : order) {
    const Tally& t = tally[te];
    // A fully covered tedge scoring 2, a partly matched one and an unmatched one give 2 + 1000 +
    // 100000 = 101002; the partly matched tedge's own score is not added.
    if (t.score < 0) {
      face.open = unmatched = true;
    } else if (t.coverage < fullCoverage) {
      face.open = true;
      score += partlyMatchedPenalty;
    } else {
      score += t.score;
    }
  }
  if (unmatched) score += unmatchedPenalty;
  face.score = score;
  return score;
}

std::vector<AutoStitchFace*> AutoStitchState::collectCandidates(int set, bool& holdBackOpen, bool secondTry)
{
  std::vector<AutoStitchFace*> out;
  for (AutoStitchFace& face : faces) {
    if (face.setNum >= 0 || (holdBackOpen && face.open)) continue;
    if (std::any_of(face.entries.begin(), face.entries.end(),
                    [set](const AutoStitchFaceTwinEdge& e) { return linksTo(e, set); }))
      out.push_back(&face);
  }
  // Open faces join only when no other face links to the set. The flag belongs to the caller, so
  // once cleared it stays cleared for the rest of this set.
  if (out.empty() && holdBackOpen && secondTry) {
    holdBackOpen = false;
    return collectCandidates(set, holdBackOpen, false);
  }
  return out;
}

void AutoStitchState::evaluate(AutoStitchFace& f, int set)
{
  f.consistent = f.inconsistent = 0;
  forEachLinkTo(f, set, [&f](AutoStitchFaceTwinEdge& e) { ++(isConsistent(e) ? f.consistent : f.inconsistent); });
  if (f.consistent + f.inconsistent == 0) return;
  // With normals preserved the face cannot turn, so one disagreement costs it all its links to
  // other faces of the set, agreeing ones included; growSet then no longer finds it as a
  // candidate.
  if (preserveSurfaceNormal && f.inconsistent > 0) {
    forEachLinkTo(f, set, [this](AutoStitchFaceTwinEdge& e) {
      unlink(e);
      ++untwinned;
    });
    f.consistent = f.inconsistent = 0;
    return;
  }
  if (!preserveSurfaceNormal && f.consistent == 0) f.flip();
}

void AutoStitchState::giveUpShortestLink(AutoStitchFace& f, int set)
{
  AutoStitchFaceTwinEdge* chosen = nullptr;
  double shortest = 0;
  AutoStitchFaceTwinEdge* firstKernelTwin = nullptr;
  forEachLinkTo(f, set, [&](AutoStitchFaceTwinEdge& e) {
    // The shortest matched link goes first, and a kernel twin is dropped only when no matched link
    // to the set is left. A kernel twin unlinked here is taken apart later, in apply.
    if (!e.match) {
      if (!firstKernelTwin) firstKernelTwin = &e;
      return;
    }
    const double length = e.match->edge()->lengthOver(e.match->range);
    if (!chosen || length < shortest) chosen = &e, shortest = length;
  });
  if (!chosen) chosen = firstKernelTwin;
  if (!chosen) return;
  unlink(*chosen);
  ++untwinned;
}

void AutoStitchState::growSet(AutoStitchFace& seed, int set)
{
  seed.setNum = set;
  ++connectedSets;
  bool holdBackOpen = true;
  std::vector<AutoStitchFace*> candidates = collectCandidates(set, holdBackOpen, true);
  while (!candidates.empty()) {
    // In the first pass the candidates are compared with the set as it stood; afterwards they
    // carry its number, so the second pass also counts the links among themselves.
    for (int pass = 0; pass < 2; ++pass) {
      for (AutoStitchFace* f : candidates) {
        evaluate(*f, set);
        while (f->consistent > 0 && f->inconsistent > 0) {
          giveUpShortestLink(*f, set);
          evaluate(*f, set);
        }
      }
      // collectCandidates takes only faces without a set, so the number is withdrawn before asking
      // again. A face that lost its last link to the set drops out and can seed or join a later
      // one.
      for (AutoStitchFace* f : candidates) f->setNum = -1;
      candidates = collectCandidates(set, holdBackOpen, false);
      for (AutoStitchFace* f : candidates) f->setNum = set;
    }
    candidates = collectCandidates(set, holdBackOpen, true);
  }
}

void AutoStitchState::assignSetsByKernelTwins()
{
  connectedSets = 0;
  for (AutoStitchFace& start : faces) {
    if (start.setNum >= 0) continue;
    const int set = connectedSets++;
    start.setNum = set;
    std::vector<AutoStitchFace*> open{&start};
    while (!open.empty()) {
      AutoStitchFace* f = open.back();
      open.pop_back();
      for (nu_boundary* b : nu_ring::members(f->face->ob))
        for (nu_tedge* te : nu_ring::members(b->te0)) {
          auto at = te->twin ? faceIndex.find(nu_face_of_te(te->twin)) : faceIndex.end();
          if (at == faceIndex.end()) continue;
          AutoStitchFace& g = faces[std::size_t(at->second)];
          if (g.setNum >= 0) continue;
          // Numbered before it is pushed, so a face enters the list once even when several twins
          // lead to it.
          g.setNum = set;
          open.push_back(&g);
        }
    }
  }
}

// ---- the seam test ----

void AutoStitchState::computeIso(AutoStitchEdge& e)
{
  if (e.isoComputed) return;
  e.isoComputed = true;
  const nu_ob* ob = e.tedge->pedge;
  if (!ob || ob->id != NU_CURVE_ID) return;
  const nu_curve* pcurve = reinterpret_cast<const nu_curve*>(ob);
  double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
  for (nu_spline* bs : nu_ring::members(pcurve->bs0)) {
    nu_cnode* node = bs->node0;
    for (int k = 0; node && node->Pw && k < bs->n + bs->m; ++k, node = node->next)
      for (int c = 0; c < 2; ++c) {
        // Rational control points are stored multiplied by their weight: (1, 2) with weight 2 is
        // the point (0.5, 1).
        const double x = bs->rat < 0 ? node->Pw[c] / node->Pw[bs->dim] : node->Pw[c];
        lo[c] = std::min(lo[c], x), hi[c] = std::max(hi[c], x);
      }
  }
  const bool uFlat = hi[0] - lo[0] < isoTolerance, vFlat = hi[1] - lo[1] < isoTolerance;
  // Both flat means a pcurve shrunk to a point, or one without control points, whose bounds stay
  // infinite; neither flat means it follows no iso-line.
  if (uFlat == vFlat) return;
  e.isIso = true;
  e.isoInU = uFlat;
  e.isoValue = uFlat ? 0.5 * (lo[0] + hi[0]) : 0.5 * (lo[1] + hi[1]);
}

bool AutoStitchState::isSeam(AutoStitchEdge& a, AutoStitchEdge& b)
{
  computeIso(a);
  computeIso(b);
  if (!a.isIso || !b.isIso || a.isoInU != b.isoInU) return false;
  double dom[4];  // u0, v0, u1, v1
  // Only a's surface is asked for its domain, so both edges must lie on the same face.
  if (nu_domain(O(a.face->face->srf), dom) != 0) return false;
  const double start = a.isoInU ? dom[0] : dom[1], end = a.isoInU ? dom[2] : dom[3];
  const bool aStart = std::fabs(a.isoValue - start) < isoTolerance, aEnd = std::fabs(a.isoValue - end) < isoTolerance;
  const bool bStart = std::fabs(b.isoValue - start) < isoTolerance, bEnd = std::fabs(b.isoValue - end) < isoTolerance;
  // The edges must lie at opposite ends: with u over [0, 1], iso values 0 and 1 form a seam, 0 and
  // 0 do not.
  return (aStart || aEnd) && (bStart || bEnd) && aStart != bStart && aEnd != bEnd;
}

}  // namespace zeTess

/*
 * Walks the linked records of an intersection and writes them as indented text, one helper per
 * record type, with arrays going through vectorLine. The public dumps at the end start from a
 * header and descend ring by ring with forRing, passing each record's position on to its helper.
 * The vertex/edge dump descends four levels with forLevel and makes the same descent when printing
 * is off, because its closing summary is gathered in a VeCounts on the way. Nothing is kept here
 * between calls, but span pairs made by the tree dump belong to the header and so may show up in a
 * later nu_pr_xss_ph.
 */
#include "nurbs/ssi/debug_dumps.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/bispan_trees.h"
#include "nurbs/ssi/vertex_edge_lookup.h"

#include <cinttypes>
#include <cstdint>
#include <string>

namespace {

// The PRIxPTR conversion expects a uintptr_t, so a pointer has to be converted before it goes
// through the variadic print.
std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// ---- common line formats -------------------------------------------------------

void vectorLine(const char* label, const double* x, int n)
{
  // Each component ends its own line and a blank line closes the block: label "pV" with {0.5, 1}
  // gives "pV:  0.5", then " 1", then an empty line. Fifteen significant digits can make two
  // doubles that differ only in their last bits look alike.
  nu_printf("%s: ", label);
  for (int k = 0; k < n; ++k) nu_printf(" %.15g\n", x[k]);
  nu_printf("\n");
}

std::string number(int k) { return std::to_string(k); }

// Calls f with each record and its position, counting from 1. The walk ends when next leads back
// to the start or is null, so a ring of one, an open list and a null ring (f never called) all
// work. next is read after f returns, so f must not free or unlink its record.
template <class R, class F>
void forRing(R* ring, F f)
{
  int k = 1;
  for (R* r = ring; r; r = r->next == ring ? nullptr : r->next) f(r, k++);
}

// ---- records ------------------------------------------------------------------------

void pointData(const nu_xss_pdat& pd)
{
  // A null node marks this side's data as not set; the heading printed by the caller then stands
  // with nothing below it.
  if (!pd.node) return;
  vectorLine("      pV ", pd.pV, 2);
  vectorLine("      dpV", pd.dpV, 2);
  nu_printf("      sing: %d", pd.sing);
  nu_printf("  pc_on_s: %d", pd.pc_on_s);
  nu_printf("  udir: %d", pd.udir);
  nu_printf("  vdir: %d", pd.vdir);
  nu_printf("  lhs: %d", pd.lhs);
  nu_printf("  rhs: %d", pd.rhs);
  nu_printf("\n");
}

// title is the position in the ring, or "ssxd0" and "ssxd1" when nu_pr_xss_unfin prints the two
// ends of a segment.
void point(const nu_xssd* x, const std::string& title)
{
  if (!x) {
    nu_printf("    ssxd is null\n");
    return;
  }
  nu_printf("\n   span/span data  %s\n", title.c_str());
  nu_printf("   V_id %d", x->V_id);
  nu_printf("   ss_tan %d", x->ss_tan);
  nu_printf("   s_e_i %d\n", x->s_e_i);
  vectorLine("   V ", x->V, 3);
  vectorLine("   dV", x->dV, 3);
  nu_printf("   m_seg? %d", x->m_seg);
  nu_printf("\n");
  nu_printf("   point data span A :\n");
  pointData(x->pdA);
  nu_printf("   point data span B :\n");
  pointData(x->pdB);
}

void pointRing(const nu_xssd* ring)
{
  if (!ring) {
    nu_printf("  ssxd loop is null\n");
    return;
  }
  nu_printf("\n  intersection points\n");
  forRing(ring, [](const nu_xssd* x, int k) { point(x, number(k)); });
}

// The points are reached from xssd0 through next until the ring closes; xssd1 is not consulted, so
// a segment with a null xssd0 prints its two heading lines alone.
void pointSegment(const nu_xss_ptseg* s, int k)
{
  nu_printf("\n   point segment # %d", k);
  nu_printf("   lhsA, rhsA, lhsB, rhsB: %d  %d  %d  %d\n", s->lhsA, s->rhsA, s->lhsB, s->rhsB);
  forRing(s->xssd0, [](const nu_xssd* x, int j) { point(x, number(j)); });
}

// A box holds a (u, v) minimum and maximum. The maximum gets a blank label so that it reads as a
// continuation of the labelled minimum, and a missing box leaves no trace in the output.
void boxLines(const char* label, const nu_mmbox* box)
{
  if (!box) return;
  vectorLine(label, box->min, 2);
  vectorLine("              ", box->max, 2);
}

void commonNormal(const nu_cnormd* c, const std::string& title)
{
  nu_printf("    common normal data  %s\n", title.c_str());
  nu_printf("      V_id %d", c->V_id);
  nu_printf("      samedir %d", c->samedir);
  // A scalar is passed by address with length 1 to share the array format.
  vectorLine("      dist ", &c->dist, 1);
  vectorLine("        Va ", c->Va, 3);
  vectorLine("        Vb ", c->Vb, 3);
  vectorLine("        Na ", c->Na, 3);
  vectorLine("        Nb ", c->Nb, 3);
  vectorLine("       pVa ", c->pVa, 2);
  vectorLine("       pVb ", c->pVb, 2);
  vectorLine("       uva ", c->uva, 2);
  vectorLine("       uvb ", c->uvb, 2);
  boxLines("       uvboxa ", c->uvboxa);
  boxLines("       uvboxb ", c->uvboxb);
}

void commonNormalRing(const nu_cnormd* ring)
{
  if (!ring) {
    nu_printf("  cnorm loop is null\n");
    return;
  }
  nu_printf("\n  common normal points\n");
  forRing(ring, [](const nu_cnormd* c, int k) { commonNormal(c, number(k)); });
}

void inactivePoint(const nu_inactd* p, const std::string& title)
{
  nu_printf("    inactive point data  %s\n", title.c_str());
  nu_printf("      V_id = %d  type = %d\n", p->V_id, p->type);
  vectorLine("      dist ", &p->dist, 1);
  nu_printf("      cornerA = %d  edgeA = %d  singA = %d\n", p->cornerA, p->edgeA, p->singA);
  nu_printf("      cornerB = %d  edgeB = %d  singB = %d\n", p->cornerB, p->edgeB, p->singB);
  vectorLine("      Va ", p->Va, 3);
  vectorLine("      Vb ", p->Vb, 3);
  vectorLine("     pVa ", p->pVa, 2);
  vectorLine("     pVb ", p->pVb, 2);
}

void inactiveRing(const nu_inactd* ring)
{
  if (!ring) {
    nu_printf("  inactive point loop is null\n");
    return;
  }
  nu_printf("\n  inactive points\n");
  forRing(ring, [](const nu_inactd* p, int k) { inactivePoint(p, number(k)); });
}

// Numbers use a fixed exponent format, unlike vectorLine: sign, 15 digits, point and a two-digit
// exponent fill exactly 21 columns, as in -1.00000000000000e+00, and shorter ones are padded on
// the right so the columns stay even.
void crossing(const nu_csxd_eps* c)
{
  nu_printf("\n");
  nu_printf("        t: %-21.14e\n", c->t);
  nu_printf("        u: %-21.14e\n", c->uv[0]);
  nu_printf("        v: %-21.14e\n", c->uv[1]);
  for (int k = 0; k < 3; ++k) nu_printf("        C[%d]: %-21.14e\n", k, c->C[k]);
  for (int k = 0; k < 3; ++k) nu_printf("        S[%d]: %-21.14e\n", k, c->S[k]);
  nu_printf("        dist: %-21.14e\n", c->dist);
  nu_printf("        atkn .. t: %d, u: %d, v: %d\n", c->at_t_knot, c->at_u_knot, c->at_v_knot);
  nu_printf("        md .. CSu: %d, CSv: %d, SC: %d\n", c->md_C_to_su, c->md_C_to_sv, c->md_S_to_C);
  nu_printf("        parallel: %d, from: %d, to: %d\n", c->parallel, c->from, c->to);
}

// One pass over the leaves of a single tree. The crossings hang on the leaf's candidate entries,
// so the path is leaf, then candidate, then the four edges of the leaf; the candidate's own edges
// are covered when the other tree is walked.
void treeLeaves(nu_Hspsp* H, bool treeA)
{
  const char* own = treeA ? "A" : "B";
  const char* other = treeA ? "B" : "A";
  nu_printf("\nLooping over tree%s's leaves\n", own);
  for (nu_xss_node* leaf = nu_xss_tree_init_leaf(treeA ? H->treeA : H->treeB); leaf;
       leaf = nu_xss_tree_next_leaf(leaf)) {
    nu_printf("\n  node%s: u = %-21.14e, v = %-21.14e\n", own, *leaf->snode->u, *leaf->snode->v);
    for (nu_xss_tnode* t = leaf->tnode0; t; t = t->next) {
      nu_printf("\n    tnode%s: u = %-21.14e, v = %-21.14e\n", other, *t->node->snode->u, *t->node->snode->v);
      nu_spAspB* pair = nullptr;
      // The A node goes first whichever tree is walked, so leaf and candidate change places in the
      // pass over tree B.
      nu_xss_find_AB(H, treeA ? leaf->snode : t->node->snode, treeA ? t->node->snode : leaf->snode, &pair);
      for (int i = 0; i < 4; ++i) {
        // An empty entry prints nothing, so an edge without crossings and an edge that has not
        // been computed look the same here.
        if (!t->ecsx[i]) continue;
        nu_printf("\n      edge %d of node%s vs tnode%s\n", i, own, other);
        forRing(t->ecsx[i], [](const nu_csxd_eps* c, int) { crossing(c); });
      }
    }
  }
}

// ---- vertex/edge data ----------------------------------------------------------------

struct VeCounts {
  // Tallies of the records met in one walk of the vertex/edge data. The uA, vA and uB levels share
  // one record type, while vB records have their own, hence the separate term in bytes().
  int uA = 0, vA = 0, uB = 0, vB = 0, poncrv = 0, ponsrf = 0, ccx = 0;
  long bytes() const
  {
    // Only record sizes are summed: allocator overhead and the nu_xss_ve itself are left out. With
    // 1 uA, 2 vA and 3 uB the first term is six times sizeof(nu_ve_knot). The curve points at_u
    // and at_v are members of nu_ponsrf, so its size already includes them.
    return static_cast<long>(sizeof(nu_ve_knot)) * (uA + vA + uB) + static_cast<long>(sizeof(nu_ve_vb)) * vB +
           static_cast<long>(sizeof(nu_poncrv)) * poncrv + static_cast<long>(sizeof(nu_ponsrf)) * ponsrf +
           static_cast<long>(sizeof(nu_ccxd_eps)) * ccx;
  }
};

// The records of the level ring holding first (links prev before next).
template <class R, class F>
void forLevel(R* first, F f)
{
  // Passes no position, unlike forRing: the callers number records with the running totals in
  // VeCounts.
  for (R* r = first; r; r = r->next == first ? nullptr : r->next) f(r);
}

void pointOnCurve(const nu_poncrv* p, bool print)
{
  if (!print) return;
  if (!p) {
    nu_printf("          NULL point on curve\n");
    return;
  }
  nu_printf("             at_knot: %d\n", p->at_knot);
  // Each flag governs the three values after it: at_knot for s, S and dS, perp for t, T and dT. A
  // group whose flag is 0 is left out, so its contents cannot be mistaken for a result.
  if (p->at_knot) {
    vectorLine("             s:", &p->s, 1);
    vectorLine("             S", p->S, 3);
    vectorLine("             dS", &p->dS, 1);
  }
  nu_printf("             perp: %d\n", p->perp);
  if (p->perp) {
    vectorLine("             t:", &p->t, 1);
    vectorLine("             T", p->T, 3);
    vectorLine("             dT", &p->dT, 1);
  }
}

void pointOnSurface(const nu_ponsrf* p, bool print)
{
  if (!print) return;
  if (!p) {
    nu_printf("\n          NULL point on surface\n");
    return;
  }
  nu_printf("          at_u_knot: %d\n", p->at_u_knot);
  if (p->at_u_knot) {
    vectorLine("          u:", &p->u, 1);
    nu_printf("          point on curve data at u-knot:\n");
    // The nested curve point is part of this record, so it is printed from here without adding to
    // the poncrv count.
    pointOnCurve(&p->at_u, true);
  }
  nu_printf("          at_v_knot: %d\n", p->at_v_knot);
  if (p->at_v_knot) {
    vectorLine("          v:", &p->v, 1);
    nu_printf("          point on curve data at v-knot:\n");
    pointOnCurve(&p->at_v, true);
  }
  nu_printf("          perp: %d\n", p->perp);
  if (p->perp) {
    vectorLine("          uv", p->uv, 2);
    vectorLine("          P", p->P, 3);
    vectorLine("          dP", &p->dP, 1);
  }
}

void crossingRing(const nu_ccxd_eps* ring, bool print, VeCounts* n)
{
  if (!ring) {
    if (print) nu_printf("          NULL c/c intersection\n");
    return;
  }
  forRing(ring, [&](const nu_ccxd_eps* c, int) {
    // Counted ahead of the print test, so a silent walk ends with the same totals as a printed
    // one.
    ++n->ccx;
    if (!print) return;
    nu_printf("\n          ccxd: 0x%" PRIxPTR "\n", addr(c));
    nu_printf("          next: 0x%" PRIxPTR "\n", addr(c->next));
    nu_printf("          prev: 0x%" PRIxPTR "\n", addr(c->prev));
    vectorLine("          s", &c->s, 1);
    vectorLine("          t", &c->t, 1);
    vectorLine("          A", c->A, 3);
    vectorLine("          B", c->B, 3);
    vectorLine("          dist:", &c->dist, 1);
    nu_printf("          at_s_knot: %d\n", c->at_s_knot);
    nu_printf("          at_t_knot: %d\n", c->at_t_knot);
    nu_printf("          md_A_to_B: %d\n", c->md_A_to_B);
    nu_printf("          md_B_to_A: %d\n", c->md_B_to_A);
    nu_printf("          parallel: %d\n", c->parallel);
    nu_printf("          from: %d\n", c->from);
    nu_printf("          to: %d\n", c->to);
  });
}

// Prints and counts what hangs on one VB record. Every counter is raised outside the print tests,
// and print is handed down so that the helpers stay silent while the counting goes on.
void vertexPair(const nu_ve_vb* r, bool print, VeCounts* n)
{
  auto q = [r](int flag) { return nu_ve_q_flag(r, flag); };
  if (print) {
    vectorLine("      knot:", r->knot, 1);
    nu_printf("\n");
    nu_printf("      q_VASB, q_VBSA: %d %d\n", q(NU_VE_Q_VASB), q(NU_VE_Q_VBSA));
  }
  // Both the flag and the pointer are needed. A flag set over a null pointer shows in the q_ lines
  // but adds no record to the count; the same holds for the curve points and edge crossings below.
  if (q(NU_VE_Q_VASB) && r->VAonSB) {
    ++n->ponsrf;
    if (print) nu_printf("      VAonSB: \n");
    pointOnSurface(r->VAonSB, print);
  }
  if (q(NU_VE_Q_VBSA) && r->VBonSA) {
    ++n->ponsrf;
    if (print) nu_printf("      VBonSA: \n");
    pointOnSurface(r->VBonSA, print);
  }
  if (print) {
    nu_printf("      q_VAEB: %d %d\n", q(NU_VE_Q_VAEB), q(NU_VE_Q_VAEB + 1));
    nu_printf("      q_VBEA: %d %d\n", q(NU_VE_Q_VBEA), q(NU_VE_Q_VBEA + 1));
  }
  for (int i = 0; i < 2; ++i) {
    // The flags of the two edges are consecutive, so index i selects both the flag NU_VE_Q_VAEB +
    // i and the matching entry of VAonEB.
    if (q(NU_VE_Q_VAEB + i) && r->VAonEB[i]) {
      ++n->poncrv;
      if (print) nu_printf("      VAonEB[%d]: \n", i);
      pointOnCurve(r->VAonEB[i], print);
    }
    if (q(NU_VE_Q_VBEA + i) && r->VBonEA[i]) {
      ++n->poncrv;
      if (print) nu_printf("      VBonEA[%d]: \n", i);
      pointOnCurve(r->VBonEA[i], print);
    }
  }
  bool any = false;
  for (int k = 0; k < 4; ++k) any = any || q(NU_VE_Q_EAEB + k) || q(NU_VE_Q_EBEA + k);
  // With all eight edge/edge flags at 0 no ring below could be printed or counted, so one line
  // replaces eight zero lines.
  if (!any) {
    if (print) nu_printf("      All q_ExE's = 0\n");
    return;
  }
  for (int l = 0; l < 2; ++l)
    for (int i = 0; i < 2; ++i) {
      // The four flags of a kind are stored row by row: l = 1, i = 0 reads offset 2 and belongs to
      // EAxEB[1][0].
      const int ab = q(NU_VE_Q_EAEB + 2 * l + i), ba = q(NU_VE_Q_EBEA + 2 * l + i);
      if (print) nu_printf("      q_EAEB[%d][%d]: %d\n", l, i, ab);
      if (ab && r->EAxEB[l][i]) {
        if (print) nu_printf("      EAxEB[%d][%d]: \n", l, i);
        crossingRing(r->EAxEB[l][i], print, n);
      }
      if (print) nu_printf("      q_EBEA[%d][%d]: %d\n", l, i, ba);
      if (ba && r->EBxEA[l][i]) {
        if (print) nu_printf("      EBxEA[%d][%d]: \n", l, i);
        crossingRing(r->EBxEA[l][i], print, n);
      }
    }
}

}  // namespace

void nu_pr_xss_segs(const char* title, const nu_xss_header* hs)
{
  nu_printf("Surface/surface inters. segment data for %s\n", title);
  // The title is already out at this point, so a null header still leaves a heading followed by
  // this line.
  if (!hs || !hs->pseg0) {
    nu_printf("no point segments\n");
    return;
  }
  nu_printf("eps  = ");
  nu_printf("%.15g", hs->eps);
  nu_printf(" ftol = ");
  nu_printf("%.15g", hs->ftol);
  nu_printf("\n");
  nu_printf("point segments:\n");
  forRing(hs->pseg0, pointSegment);
}

void nu_pr_xss_unfin(const nu_xss_header* hs)
{
  // Returns without a word here; the "No unfinished" line appears only when there were segments to
  // test.
  if (!hs || !hs->pseg0) return;
  int count = 0;
  forRing(hs->pseg0, [&](const nu_xss_ptseg* s, int k) {
    const nu_xssd* first = s->xssd0;
    const nu_xssd* last = s->xssd1;
    // Must come before the comparison below, which reads both ends. The return leaves only the
    // lambda, so the walk goes on with the next segment.
    if (!first || !last) {
      nu_printf("\npoint segment %d has null end xssd\n", k);
      ++count;
      return;
    }
    // Equal V_id at both ends means a closed segment. Otherwise it must start with -2 (enters on a
    // boundary edge) and end with 2 (leaves on one). Ends 7 and 7 pass, as do 3 and 9 with
    // indicators -2 and 2; 3 and 9 with -2 and 1 are reported, and so is a segment running from 2
    // to -2.
    if (first->V_id == last->V_id || (first->s_e_i == -2 && last->s_e_i == 2)) return;
    nu_printf("\npoint segment # %d is unfinished:\n", k);
    point(first, "ssxd0");
    point(last, "ssxd1");
    ++count;
  });
  if (count)
    nu_printf("\nTotal of %d unfinished point segments\n", count);
  else
    nu_printf("  No unfinished point segments\n");
}

void nu_pr_xss_ph(const char* title, const nu_Hspsp* H)
{
  nu_printf("Surface bispan intersection data for %s\n", title);
  if (!H) return;
  if (H->xssd0) {
    nu_printf("undistributed ssxd points\n");
    pointRing(H->xssd0);
  } else {
    nu_printf("no undistributed ssxds\n");
  }
  if (const nu_cnormh* c = H->cnormh) {
    // status is read before the ring: -1 and 0 decide the message alone, and only for another
    // value does an empty cnorm0 mean that none were found. A null cnormh prints nothing.
    if (c->status == -1)
      nu_printf("no global common normal points; not special case\n");
    else if (c->status == 0)
      nu_printf("special case global cnorms not yet computed\n");
    else if (c->cnorm0) {
      nu_printf("special case global cnorms\n");
      commonNormalRing(c->cnorm0);
    } else {
      nu_printf("no special case global cnorms were found\n");
    }
  }
  if (!H->spA0) {
    nu_printf("no nodeA nodes\n");
    return;
  }
  forRing(H->spA0, [](const nu_spA* a, int k) {
    nu_printf("srf/srf spanA/span  %s\n", number(k).c_str());
    nu_printf("  node A\n");
    if (!a->spAspB0) {
      nu_printf("  no nodeB nodes\n");
      return;
    }
    forRing(a->spAspB0, [](const nu_spAspB* p, int j) {
      nu_printf("  spanA/spanB  %s", number(j).c_str());
      nu_printf("  for node B\n");
      // Each of these prints its own null line, so every span pair shows three entries even when
      // it holds no data.
      pointRing(p->xssd0);
      commonNormalRing(p->cnorm0);
      inactiveRing(p->inact0);
    });
  });
}

void nu_pr_xss_treecs(nu_Hspsp* H)
{
  if (!H) return;
  // Both passes are needed: entries under tree A hold crossings of A's edges with patches of B,
  // those under tree B the reverse.
  treeLeaves(H, true);
  treeLeaves(H, false);
}

void nu_xss_pr_ve(const nu_xss_ve* ve, int print)
{
  const bool p = print != 0;
  VeCounts n;
  if (p) {
    nu_printf("\nV/E data structure\n\n");
    // A null ve is accepted: both addresses print as those of null pointers, the walk is skipped
    // and the summary shows zeros.
    nu_printf("Root UA node: 0x%" PRIxPTR "\n", addr(ve ? ve->UA0 : nullptr));
    nu_printf("Current leaf: 0x%" PRIxPTR "\n\n", addr(ve ? ve->current : nullptr));
  }
  if (ve)
    forLevel(ve->UA0, [&](const nu_ve_knot* ua) {
      ++n.uA;
      if (p) {
        nu_printf("\n");
        nu_printf("******** UA RECORD #%d *********\n", n.uA);
        vectorLine("knot:", ua->knot, 1);
        nu_printf("first VA: 0x%" PRIxPTR "\n\n", addr(ua->child));
      }
      // child carries no record type, so the depth decides the cast: VA and UB records are
      // nu_ve_knot, the last level is nu_ve_vb. The casts must match the way the levels are
      // linked.
      forLevel(static_cast<const nu_ve_knot*>(ua->child), [&](const nu_ve_knot* va) {
        // The number runs on across parents: if the first UA record has three VA records, the
        // first one under the second UA is #4.
        ++n.vA;
        if (p) {
          nu_printf("\n");
          nu_printf("  ******** VA RECORD #%d *********\n", n.vA);
          vectorLine("knot:", va->knot, 1);
          nu_printf("  first UB: 0x%" PRIxPTR "\n\n", addr(va->child));
        }
        forLevel(static_cast<const nu_ve_knot*>(va->child), [&](const nu_ve_knot* ub) {
          ++n.uB;
          if (p) {
            nu_printf("\n");
            nu_printf("    ******** UB RECORD #%d *********\n", n.uB);
            nu_printf("    knot: %f\n", *ub->knot);
            nu_printf("    first VB: 0x%" PRIxPTR "\n\n", addr(ub->child));
          }
          forLevel(static_cast<const nu_ve_vb*>(ub->child), [&](const nu_ve_vb* vb) {
            ++n.vB;
            if (p) {
              nu_printf("\n");
              nu_printf("      ******** VB RECORD #%d *********\n", n.vB);
            }
            // Called with printing off as well, since the point and crossing counts are raised
            // inside.
            vertexPair(vb, p, &n);
          });
        });
      });
    });
  nu_printf("\n***** SUMMARY OF VE DATA MEMORY ******\n");
  nu_printf("   number of uA's: %d\n", n.uA);
  nu_printf("   number of vA's: %d\n", n.vA);
  nu_printf("   number of uB's: %d\n", n.uB);
  nu_printf("   number of vB's: %d\n", n.vB);
  nu_printf("   number of poncrv's: %d\n", n.poncrv);
  nu_printf("   number of ponsrf's: %d\n", n.ponsrf);
  nu_printf("   number of ccxeps's: %d\n", n.ccx);
  nu_printf("   total bytes allocated for VE data: %d\n", static_cast<int>(n.bytes()));
}

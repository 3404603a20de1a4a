/*
 * Compares the text that the nu_pr_ and nu_xss_pr_ve dumps print with expected strings, most of
 * them whole and character by character. The dumps write through the library's print hook, which
 * printed() points at a shared buffer for the length of one call before masking what changes from
 * run to run. Segment dumps read a header filled by hand through SegmentHeader and addPoint, while
 * the record and tree dumps read surfaces prepared by PreparedTrees. Dumps of empty data come
 * before those of filled data in the segment and bispan tests, because later steps add to the same
 * header.
 */
#include "nurbs/ssi/debug_dumps.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/tests/prepared_trees.h"
#include "nurbs/ssi/vertex_edge_lookup.h"
#include "nurbs/tests/captured_output.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

using DebugDumpsTest = nurbs_test::KernelTest;

// What f prints through the print hook, addresses and byte totals masked.
template <class F>
std::string printed(F f)
{
  // The buffer is shared by all captures, so text left by an earlier one has to go first or it
  // would lead the result.
  nurbs_test::printed().clear();
  // nu_init_prstr hands back the hook it replaces; it is put back right after f, so later output
  // does not land in the buffer.
  nu_print_fn previous = nu_init_prstr(nurbs_test::collect);
  f();
  nu_init_prstr(previous);
  // The mask hides the value of an address, not its presence: a null pointer printed as 0x0 and a
  // live one both become 0x@.
  std::string text = std::regex_replace(nurbs_test::printed(), std::regex("0x[0-9a-f]+"), "0x@");
  // $1 puts the label back and @ replaces the digits, so a total of 0 reads the same as any other.
  // A test that cares about the number has to capture the raw text itself.
  return std::regex_replace(text, std::regex("(total bytes allocated for VE data: )[0-9]+"), "$1@");
}

// A point of a segment: id, s_e_i, its point; parameters on A only.
nu_xssd* addPoint(nu_xssd** ring, int id, int sei, double x, nu_snode* nodeA)
{
  // The head and its prev are the neighbours of the new point, so it is added at the tail. An
  // empty ring passes null for both. Fields not set below, such as V[2], are expected to print as
  // 0, so the record has to arrive zeroed.
  auto* p = static_cast<nu_xssd*>(nu_al_loop(*ring, *ring ? (*ring)->prev : nullptr, static_cast<int>(sizeof(nu_xssd))));
  // Only the first point becomes the head, which leaves (*ring)->prev as the latest point added.
  if (!*ring) *ring = p;
  p->V_id = id, p->s_e_i = sei, p->ss_tan = 1;
  p->V[0] = x, p->V[1] = 0.5, p->dV[0] = 1;
  // pdB.node is left unset, which is why the expected dumps show the heading for span B with
  // nothing under it.
  p->pdA.node = nodeA;
  p->pdA.pV[0] = x, p->pdA.dpV[0] = 1;
  p->pdA.lhs = 10;
  return p;
}

// Owns the point segments hung on hs. The destructor releases the contents only, since hs itself
// is a member. The node passed to add() stays with the caller.
struct SegmentHeader {
  nu_xss_header hs{};
  ~SegmentHeader() { nu_db_Hsegs_contents(&hs); }
  void add(int id0, int sei0, int id1, int sei1, nu_snode* node)
  {
    nu_xssd* ring = nullptr;
    addPoint(&ring, id0, sei0, 0.25, node);
    addPoint(&ring, id1, sei1, 0.75, node);
    // The ring's head and tail become the two ends of the segment. The four numbers come back in
    // the dump as lhsA, rhsA, lhsB, rhsB: 10 0 0 10.
    nu_xss_ptseg* s = nu_bld_xss_ptseg(hs.pseg0, ring, ring->prev, 10, 0, 0, 10);
    // The head stays on the first segment, so the dumps number the segments in the order they were
    // added.
    if (!hs.pseg0) hs.pseg0 = s;
  }
};

TEST_F(DebugDumpsTest, PointSegments)
{
  SegmentHeader h;
  h.hs.eps = 1e-6, h.hs.ftol = 0.5;
  // Without segments the dump stops after its title and one line: eps and ftol are set here but
  // not printed.
  EXPECT_EQ(printed([&] { nu_pr_xss_segs("empty", &h.hs); }),
            "Surface/surface inters. segment data for empty\nno point segments\n");
  // An empty header prints nothing at all, unlike a header whose segments are all finished, which
  // gets a line saying so.
  EXPECT_EQ(printed([&] { nu_pr_xss_unfin(&h.hs); }), "");
  nu_snode node{};
  // Ends with s_e_i of -2 and 2 count as finished; the later segment with -1 and 1 does not.
  h.add(3, -2, 4, 2, &node);
  EXPECT_EQ(printed([&] { nu_pr_xss_unfin(&h.hs); }), "  No unfinished point segments\n");
  EXPECT_EQ(printed([&] { nu_pr_xss_segs("one", &h.hs); }),
            "Surface/surface inters. segment data for one\n"
            "eps  = 1e-06 ftol = 0.5\n"
            "point segments:\n"
            "\n   point segment # 1   lhsA, rhsA, lhsB, rhsB: 10  0  0  10\n"
            "\n   span/span data  1\n"
            "   V_id 3   ss_tan 1   s_e_i -2\n"
            "   V :  0.25\n 0.5\n 0\n\n"
            "   dV:  1\n 0\n 0\n\n"
            "   m_seg? 0\n"
            "   point data span A :\n"
            "      pV :  0.25\n 0\n\n"
            "      dpV:  1\n 0\n\n"
            "      sing: 0  pc_on_s: 0  udir: 0  vdir: 0  lhs: 10  rhs: 0\n"
            "   point data span B :\n"
            "\n   span/span data  2\n"
            "   V_id 4   ss_tan 1   s_e_i 2\n"
            "   V :  0.75\n 0.5\n 0\n\n"
            "   dV:  1\n 0\n 0\n\n"
            "   m_seg? 0\n"
            "   point data span A :\n"
            "      pV :  0.75\n 0\n\n"
            "      dpV:  1\n 0\n\n"
            "      sing: 0  pc_on_s: 0  udir: 0  vdir: 0  lhs: 10  rhs: 0\n"
            "   point data span B :\n");
  // A segment between two inner crossings is unfinished; one that closes
  // on itself is not.
  h.add(5, -1, 6, 1, &node);
  // The s_e_i values match those of the unfinished segment before it; only the equal ids, 7 and 7,
  // make this one closed.
  h.add(7, -1, 7, 1, &node);
  const std::string unfinished = printed([&] { nu_pr_xss_unfin(&h.hs); });
  // A position of 0 means the text starts with segment 2, so the finished segment 1 has left no
  // trace, though it still counts in the numbering.
  EXPECT_EQ(unfinished.find("\npoint segment # 2 is unfinished:\n"), 0u);
  EXPECT_NE(unfinished.find("span/span data  ssxd0"), std::string::npos);
  EXPECT_NE(unfinished.find("span/span data  ssxd1"), std::string::npos);
  EXPECT_EQ(unfinished.find("point segment # 3"), std::string::npos);
  EXPECT_NE(unfinished.find("\nTotal of 1 unfinished point segments\n"), std::string::npos);
}

TEST_F(DebugDumpsTest, VertexEdgeSummaryOfNothing)
{
  // The total is written as @ to match masked output, and the same text is reused as the tail of
  // the longer dump.
  const std::string summary =
      "\n***** SUMMARY OF VE DATA MEMORY ******\n"
      "   number of uA's: 0\n   number of vA's: 0\n   number of uB's: 0\n   number of vB's: 0\n"
      "   number of poncrv's: 0\n   number of ponsrf's: 0\n   number of ccxeps's: 0\n"
      "   total bytes allocated for VE data: @\n";
  nu_xss_ve empty{};
  // With 0 as second argument only the summary is printed; with 1 the structure comes first and
  // the summary follows.
  EXPECT_EQ(printed([&] { nu_xss_pr_ve(&empty, 0); }), summary);
  EXPECT_EQ(printed([&] { nu_xss_pr_ve(&empty, 1); }),
            "\nV/E data structure\n\nRoot UA node: 0x@\nCurrent leaf: 0x@\n\n" + summary);
  // The byte total of nothing is 0 itself.
  nurbs_test::printed().clear();
  // The hook is set by hand here because printed() would turn the 0 being checked into @.
  nu_print_fn previous = nu_init_prstr(nurbs_test::collect);
  nu_xss_pr_ve(&empty, 0);
  nu_init_prstr(previous);
  EXPECT_NE(nurbs_test::printed().find("total bytes allocated for VE data: 0\n"), std::string::npos);
}

// One vertex pair recorded with a corner of A on an edge of B and one
// edge/edge crossing: the whole dump, addresses and bytes masked.
TEST_F(DebugDumpsTest, VertexEdgeRecords)
{
  ssi_test::PreparedTrees t(nurbs_test::flatGrid("A", 1, 1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}),
                            nurbs_test::flatGrid("B", 1, 1, {0.5, 0.5, 0}, {0, 1, 0}, {0, 0, 1}), 1e-6);
  nu_ve_key a, b;
  // Corner 1 of A's first span shows up in the dump as UA knot 1 and VA knot 0, corner 0 of B's as
  // knots 0 and 0.
  nu_ve_vertex_key(t.A, t.A->node0, 1, &a);
  nu_ve_vertex_key(t.B, t.B->node0, 0, &b);
  nu_ve_vb* r = nu_ve_find(&t.H, &a, &b, 1);
  ASSERT_NE(r, nullptr);
  // Flag and record are set separately and printed separately: the flag gives the line q_VAEB: 1
  // 0, the pointer gives the VAonEB[0] block.
  nu_ve_set_flag(r, NU_VE_Q_VAEB);
  r->VAonEB[0] = static_cast<nu_poncrv*>(nu_al_mem(sizeof(nu_poncrv)));
  *r->VAonEB[0] = nu_poncrv{1, 0.5, {1, 0.5, 0}, 0, 0, 0, {0, 0, 0}, 0};
  nu_ve_set_flag(r, NU_VE_Q_EAEB);
  auto* c = static_cast<nu_ccxd_eps*>(nu_al_loop(nullptr, nullptr, static_cast<int>(sizeof(nu_ccxd_eps))));
  // These values are not the result of an intersection. They differ from one another so that a
  // field printed under the wrong label would show.
  c->s = 0.25, c->t = 0.75, c->A[0] = 1, c->B[1] = 2, c->dist = 0.125, c->parallel = 1;
  r->EAxEB[0][0] = c;
  const std::string text = printed([&] { nu_xss_pr_ve(t.H.ve, 1); });
  EXPECT_EQ(text,
            "\nV/E data structure\n\nRoot UA node: 0x@\nCurrent leaf: 0x@\n\n"
            "\n******** UA RECORD #1 *********\nknot::  1\n\nfirst VA: 0x@\n\n"
            "\n  ******** VA RECORD #1 *********\nknot::  0\n\n  first UB: 0x@\n\n"
            "\n    ******** UB RECORD #1 *********\n    knot: 0.000000\n    first VB: 0x@\n\n"
            "\n      ******** VB RECORD #1 *********\n      knot::  0\n\n\n"
            "      q_VASB, q_VBSA: 0 0\n"
            "      q_VAEB: 1 0\n      q_VBEA: 0 0\n"
            "      VAonEB[0]: \n"
            "             at_knot: 1\n"
            "             s::  0.5\n\n"
            "             S:  1\n 0.5\n 0\n\n"
            "             dS:  0\n\n"
            "             perp: 0\n"
            "      q_EAEB[0][0]: 1\n      EAxEB[0][0]: \n"
            "\n          ccxd: 0x@\n          next: 0x@\n          prev: 0x@\n"
            "          s:  0.25\n\n          t:  0.75\n\n"
            "          A:  1\n 0\n 0\n\n          B:  0\n 2\n 0\n\n          dist::  0.125\n\n"
            "          at_s_knot: 0\n          at_t_knot: 0\n          md_A_to_B: 0\n          md_B_to_A: 0\n"
            "          parallel: 1\n          from: 0\n          to: 0\n"
            "      q_EBEA[0][0]: 0\n"
            "      q_EAEB[0][1]: 0\n      q_EBEA[0][1]: 0\n"
            "      q_EAEB[1][0]: 0\n      q_EBEA[1][0]: 0\n"
            "      q_EAEB[1][1]: 0\n      q_EBEA[1][1]: 0\n"
            "\n***** SUMMARY OF VE DATA MEMORY ******\n"
            "   number of uA's: 1\n   number of vA's: 1\n   number of uB's: 1\n   number of vB's: 1\n"
            "   number of poncrv's: 1\n   number of ponsrf's: 0\n   number of ccxeps's: 1\n"
            "   total bytes allocated for VE data: @\n");
}

// The bispan header and the tree candidates of two crossing flat grids:
// the header's sections in order, and every leaf/candidate pair visited
// gets its span pair.
TEST_F(DebugDumpsTest, BispanHeaderAndTreeCandidates)
{
  // A is the unit square at z = 0, split at x = 0.5. B stands upright in the plane y = 0.5 with x
  // from 0.3 to 0.7, so it cuts both spans of A.
  ssi_test::PreparedTrees t(nurbs_test::flatGrid("A", 2, 1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}),
                            nurbs_test::flatGrid("B", 1, 1, {0.3, 0.5, -0.5}, {0, 0, 1}, {0.4, 0, 0}), 1e-6);
  // This has to run before the tree dump, which fills t.H.spA0 as it goes.
  EXPECT_EQ(printed([&] { nu_pr_xss_ph("none", &t.H); }),
            "Surface bispan intersection data for none\nno undistributed ssxds\nno nodeA nodes\n");
  const std::string trees = printed([&] { nu_pr_xss_treecs(&t.H); });
  EXPECT_EQ(trees.find("\nLooping over treeA's leaves\n\n  nodeA: u = 0.00000000000000e+00 , v = 0.00000000000000e+00 \n"),
            0u);
  EXPECT_NE(trees.find("\nLooping over treeB's leaves\n"), std::string::npos);
  EXPECT_NE(trees.find("    tnodeB: u = "), std::string::npos);
  ASSERT_NE(t.H.spA0, nullptr) << "span pairs made on the way";
  const std::string header = printed([&] { nu_pr_xss_ph("pairs", &t.H); });
  EXPECT_NE(header.find("srf/srf spanA/span  1\n  node A\n  spanA/spanB  1  for node B\n  ssxd loop is null\n"
                        "  cnorm loop is null\n  inactive point loop is null\n"),
            std::string::npos);
  // The span pairs made by the tree dump are released here, before the trees go.
  nu_db_spAl(&t.H.spA0);
}

}  // namespace

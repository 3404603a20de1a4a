// Kernel objects written as packets and read back: splines, curves and
// surfaces with their knot sharing, faces and shells with their rings,
// twins and owners under each writer option, and shared owners.

#include "nurbs/wrappers/object_packets.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parts.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "testing/brep_fixtures.h"
#include "nurbs/wrappers/shared_objects.h"
#include "nurbs/wrappers/tests/packet_file_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace {

using ObjectPacketsTest = nurbs_test::KernelTest;
using packet_test::ReadBack;
using packet_test::writeFile;

// Everything a record holds besides its addresses, as numbers: equal
// signatures mean equal records. Knot sharing enters as 1 where a node
// shares its predecessor's stored knot.
using Signature = std::vector<double>;

// Writes six header numbers, then the control values, then every knot with its sharing flag. The
// node list starts m - 1 nodes before node0, so control values are taken from node0 onward while
// knots are taken from the true start of the list.
void sign(Signature& s, const nu_spline* bs)
{
  s.insert(s.end(), {double(bs->ctype), double(bs->dim), double(bs->m), double(bs->n), double(bs->rat),
                     double(bs->form)});
  const int w = nu_bs_width(bs);
  nu_cnode* c = bs->node0;
  // From node0 there are n + m nodes to the end of the list. With m = 3 and seven knots, n is 2:
  // two nodes come before node0 and these five make up the rest.
  for (int k = 0; k < bs->n + bs->m; ++k, c = c->next) s.insert(s.end(), c->Pw, c->Pw + w);
  // Following prev until it runs out finds the first knot node whatever m is.
  for (c = nurbs_test::lastNode(bs); c->prev; c = c->prev) {}
  // The flag compares addresses, not values. Two neighbours that each store their own 1.0 give 0;
  // only one common double gives 1. The first node has no predecessor and gives 0.
  for (; c; c = c->next) s.insert(s.end(), {*c->t, double(c->prev && c->prev->t == c->t)});
}

void sign(Signature& s, const nu_curve* crv)
{
  s.insert(s.end(), {double(crv->dim), double(crv->nbs), double(crv->form)});
  // The walk starts at bs0, so the order of the splines and the choice of the first one count. The
  // ring's prev links do not enter, which is why the curve test checks them itself.
  for (nu_spline* bs : nu_ring::members(crv->bs0)) sign(s, bs);
}

void sign(Signature& s, const nu_ob* ob)
{
  // An absent object adds -1 and so still takes a place in the sequence. Whatever is neither null
  // nor a curve is read as a spline, so callers must pass nothing else.
  if (!ob) {
    s.push_back(-1);
  } else if (ob->id == NU_CURVE_ID) {
    sign(s, reinterpret_cast<const nu_curve*>(ob));
  } else {
    sign(s, reinterpret_cast<const nu_spline*>(ob));
  }
}

void sign(Signature& s, const nu_surface* srf)
{
  if (!srf) {
    s.push_back(-1);
    return;
  }
  s.insert(s.end(), {double(srf->dim), double(srf->stype), double(srf->mu), double(srf->mv), double(srf->nu),
                     double(srf->nv), double(srf->ratu), double(srf->ratv), double(srf->formu),
                     double(srf->formv), double(srf->poleu), double(srf->polev)});
  const int w = nu_srf_width(srf);
  nu_snode* row = srf->node0;
  // Control values are taken row by row from node0: mv + nv rows along vnext, each with mu + nu
  // nodes along unext.
  for (int j = 0; j < srf->mv + srf->nv; ++j, row = row->vnext) {
    nu_snode* n = row;
    for (int i = 0; i < srf->mu + srf->nu; ++i, n = n->unext) s.insert(s.end(), n->Pw, n->Pw + w);
  }
  nu_snode* corner = nu_srf_first_node(srf);
  // The first row supplies the u knots and whether each shares its predecessor's double. The inner
  // loop then goes down the column and records whether every node there points at that same u.
  // Equal values stored separately would give 0.
  for (nu_snode* top = corner; top; top = top->unext) {
    s.insert(s.end(), {*top->u, double(top->uprev && top->uprev->u == top->u)});
    for (nu_snode* n = top->vnext; n; n = n->vnext) s.push_back(n->u == top->u);
  }
  // The same for v, with the directions swapped: the first column supplies the knots and each row
  // must share its v.
  for (nu_snode* start = corner; start; start = start->vnext) {
    s.insert(s.end(), {*start->v, double(start->vprev && start->vprev->v == start->v)});
    for (nu_snode* n = start->unext; n; n = n->unext) s.push_back(n->v == start->v);
  }
}

// A shell: per face its surface and flags, per boundary its type, per
// tedge its values, curves, twin (as an index) and whether every owner and
// ring link is in place.
Signature signShell(nu_shell* sh)
{
  Signature s{double(sh->outer)};
  std::vector<nu_tedge*> all = nurbs_test::tedgesOf(sh);
  // Twin pointers differ between the written shell and the one read back, so a twin is recorded as
  // its position in tedgesOf. The map has to be complete before the main loop, since a twin may
  // belong to a face visited later.
  std::map<const nu_tedge*, double> index;
  for (std::size_t k = 0; k < all.size(); ++k) index[all[k]] = double(k);
  for (nu_face* f : nu_ring::members(sh->face)) {
    sign(s, f->srf);
    // Links and owners enter as 0 or 1 instead of addresses, so shells at different places in
    // memory can still compare equal.
    s.insert(s.end(), {double(f->flipnorm), double(f->ftype), double(f->owner == sh),
                       double(f->next->prev == f)});
    for (nu_boundary* b : nu_ring::members(f->ob)) {
      s.insert(s.end(), {double(b->btype), double(b->owner == f), double(b->next->prev == b)});
      for (nu_tedge* te : nu_ring::members(b->te0)) {
        // A null twin gives -1, which no index can equal. A twin that is not among this shell's
        // tedges makes at() throw, so a pointer leading out of the shell cannot go unnoticed.
        s.insert(s.end(), {te->e_tol, double(te->revedge), double(te->gcon), double(te->mono), te->pe_tol,
                           double(te->owner == b), double(te->next->prev == te),
                           te->twin ? index.at(te->twin) : -1.0});
        sign(s, te->edge);
        sign(s, te->pedge);
      }
    }
  }
  return s;
}

template <class T>
Signature signOf(const T* record)
{
  // The record's type selects the sign overload, so a new kind of record needs its own overload
  // before it can be compared here.
  Signature s;
  sign(s, record);
  return s;
}

template <class T>
void drop(T* record)
{
  // nu_delete gets the address of a local copy, so the caller's pointer keeps its old value and
  // must not be used afterwards.
  nu_ob* ob = O(record);
  nu_delete(&ob);
}

std::vector<nu_spline*> splineCatalogue()
{
  // The splines are newly built and pass to the caller, who has to drop each of them.
  std::vector<nu_spline*> out;
  for (const auto& f : nurbs_test::splineCatalogue()) out.push_back(nurbs_test::buildSpline(f));
  out.push_back(nurbs_test::buildSpline(nurbs_test::rationalCircle()));
  out.push_back(nurbs_test::periodicCubic(0));
  out.push_back(nurbs_test::periodicCubic(1));
  return out;
}

TEST_F(ObjectPacketsTest, SplinesAndSurfacesRoundTripWithTheirKnotSharing)
{
  for (nu_spline* bs : splineCatalogue()) {
    // The spline is listed as the file's only root, which is why it comes back as root 0.
    packet_test::Written file = writeFile([&](zeNU::WriteInterface& wi) { wi.writeNUSpline(bs, false); }, {bs});
    ASSERT_EQ(file.status, ioStatusOK);
    ReadBack back(file.bytes);
    ASSERT_TRUE(back.ok) << ioStatusText(back.status);
    auto* read = back.root<nu_spline>(0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(signOf(read), signOf(bs));
    EXPECT_EQ(read->next, read);  // a spline of no curve links to itself
    // The two check results are compared with each other, not with a fixed value, so the read
    // spline must get the same verdict as its source, whatever that is.
    EXPECT_EQ(nu_check(O(read)), nu_check(O(bs)));
    // The test takes over the objects it reads and must drop them along with the ones it wrote.
    drop(read);
    drop(bs);
  }
  for (const auto& f : nurbs_test::surfaceCatalogue()) {
    SCOPED_TRACE(f.name);
    nu_surface* srf = nurbs_test::buildSurface(f);
    packet_test::Written file = writeFile([&](zeNU::WriteInterface& wi) { wi.writeNUSurface(srf, false); }, {srf});
    ReadBack back(file.bytes);
    ASSERT_TRUE(back.ok) << ioStatusText(back.status);
    auto* read = back.root<nu_surface>(0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(signOf(read), signOf(srf));
    drop(read);
    drop(srf);
  }
}

TEST_F(ObjectPacketsTest, ClampedCubicKeepsSharedEndKnots)
{
  nu_spline* bs = nurbs_test::buildSpline(nurbs_test::makeFixture("c", 3, 3, 0, {0, 0, 0, 1, 2, 2, 2}));
  ReadBack back(writeFile([&](zeNU::WriteInterface& wi) { wi.writeNUSpline(bs, false); }, {bs}).bytes);
  ASSERT_TRUE(back.ok);
  auto* read = back.root<nu_spline>(0);
  std::vector<nu_cnode*> nodes;
  // With m = 3, two nodes lie before node 0, so two steps back reach the first knot. Starting at
  // node 0 would find only five of the seven nodes.
  for (nu_cnode* c = nu_bs_node_at(read, 0)->prev->prev; c; c = c->next) nodes.push_back(c);
  ASSERT_EQ(nodes.size(), 7u);
  // Multiplicity 3 at each end, one stored double per run.
  EXPECT_EQ(nodes[0]->t, nodes[1]->t);
  EXPECT_EQ(nodes[1]->t, nodes[2]->t);
  // The inner knot 1 must have a double of its own, apart from the runs on either side. Sharing
  // across this border would tie different knot values together.
  EXPECT_NE(nodes[2]->t, nodes[3]->t);
  EXPECT_NE(nodes[3]->t, nodes[4]->t);
  EXPECT_EQ(nodes[4]->t, nodes[5]->t);
  EXPECT_EQ(nodes[5]->t, nodes[6]->t);
  EXPECT_EQ(*nodes[0]->t, 0.0);
  EXPECT_EQ(*nodes[3]->t, 1.0);
  EXPECT_EQ(*nodes[6]->t, 2.0);
  EXPECT_EQ(signOf(read), signOf(bs));
  drop(read);
  drop(bs);
}

TEST_F(ObjectPacketsTest, NearlyEqualKnotsMergeAndOverlongRunsAreLifted)
{
  struct Case {
    const char* name;
    int m;
    std::vector<double> knots;     // as the written spline holds them
    std::vector<double> expected;  // as read back
    std::vector<bool> shared;      // node k shares node k - 1's double
  };
  // The first case has knots 5e-10 apart, less than this step, and they come back as one shared 1.
  // In the second, m = 1 and the value 1 occurs three times: the later two come back as 1 + 2e-9
  // and 1 + 3e-9, each with its own double.
  const double e = 1e-9;
  const Case cases[] = {
      {"5e-10 apart", 2, {0, 0, 1, 1 + 5e-10, 2, 2}, {0, 0, 1, 1, 2, 2}, {false, true, false, true, false, true}},
      {"a linear run of three", 1, {0, 1, 1, 1, 2}, {0, 1, 1 + 2 * e, 1 + 3 * e, 2},
       {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_spline* bs = nurbs_test::buildSpline(nurbs_test::makeFixture("k", c.m, 3, 0, c.knots));
    ReadBack back(writeFile([&](zeNU::WriteInterface& wi) { wi.writeNUSpline(bs, false); }, {bs}).bytes);
    ASSERT_TRUE(back.ok);
    auto* read = back.root<nu_spline>(0);
    nu_cnode* c0 = read->node0;
    // Steps back m - 1 nodes to the first knot: one step for m = 2, none for m = 1.
    for (int k = 1; k < c.m; ++k) c0 = c0->prev;
    std::size_t i = 0;
    for (nu_cnode* n = c0; n; n = n->next, ++i) {
      // Stops before the expected values are overrun if the list is too long; the count after the
      // loop catches one that is too short.
      ASSERT_LT(i, c.expected.size());
      // The tolerance is far below the 1e-9 steps, so a knot that was not lifted, or was lifted by
      // the wrong multiple, fails.
      EXPECT_NEAR(*n->t, c.expected[i], 1e-15) << i;
      EXPECT_EQ(n->prev && n->prev->t == n->t, c.shared[i]) << i;
    }
    EXPECT_EQ(i, c.expected.size());
    drop(read);
    drop(bs);
  }
}

TEST_F(ObjectPacketsTest, NaNControlValuesReadAsOneAndOtherValuesStay)
{
  // The fixture is rational with dim 3, so each node holds four values and Pw[3] is the weight.
  nu_spline* bs = nurbs_test::buildSpline(nurbs_test::makeFixture("r", 2, 3, 1, {0, 0, 1, 2, 2}));
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  bs->node0->Pw[1] = nan;
  bs->node0->next->Pw[3] = nan;  // a weight
  bs->noden->Pw[0] = inf;
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue().front());
  srf->node0->Pw[2] = nan;
  ReadBack back(writeFile(
                    [&](zeNU::WriteInterface& wi) {
                      wi.writeNUSpline(bs, false);
                      wi.writeNUSurface(srf, false);
                    },
                    {bs, srf})
                    .bytes);
  ASSERT_TRUE(back.ok);
  auto* read = back.root<nu_spline>(0);
  EXPECT_EQ(read->node0->Pw[1], 1.0);
  EXPECT_EQ(read->node0->next->Pw[3], 1.0);
  // Only NaN is replaced. Infinity equals itself, so an exact comparison works here.
  EXPECT_EQ(read->noden->Pw[0], inf);
  // The value next to a replaced NaN must be untouched: the replacement works on single values,
  // not on whole nodes.
  EXPECT_EQ(read->node0->Pw[0], bs->node0->Pw[0]);
  EXPECT_EQ(back.root<nu_surface>(1)->node0->Pw[2], 1.0);
  drop(read);
  drop(back.root<nu_surface>(1));
  drop(bs);
  drop(srf);
}

TEST_F(ObjectPacketsTest, MismatchedNodeListsAreWrittenWithoutDataAndSignalsFollowWholeObjects)
{
  nu_spline* good = nurbs_test::buildSpline(nurbs_test::makeFixture("g", 2, 3, -1, {0, 0, 1, 2, 2}));
  nu_spline* bad = nurbs_test::buildSpline(nurbs_test::makeFixture("b", 2, 3, -1, {0, 0, 1, 2, 2}));
  nu_spline* quiet = nurbs_test::buildSpline(nurbs_test::makeFixture("q", 1, 2, 0, {0, 1, 2}));
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue().front());
  // Five knots with m = 2 give n = 2. Raising it to 3 makes the header promise one node more than
  // the list has.
  bad->n += 1;  // the node list no longer matches
  std::vector<nu_spline*> splinesSignalled;
  std::vector<nu_surface*> surfacesSignalled;
  packet_test::Written file = writeFile(
      [&](zeNU::WriteInterface& wi) {
        // The slots are connected before the first write, so no signal can be missed.
        wi.splineWritten.connect([&](nu_spline* s) { splinesSignalled.push_back(s); });
        wi.surfaceWritten.connect([&](nu_surface* s) { surfacesSignalled.push_back(s); });
        wi.writeNUSpline(good, true);
        wi.writeNUSpline(bad, true);
        wi.writeNUSpline(quiet, false);
        wi.writeNUSurface(srf, true);
        wi.writeNUSpline(good, true);  // once per file
      },
      {bad});
  // Puts n back to 2, so that count and node list agree again before the spline is dropped.
  bad->n -= 1;
  // Of the four spline writes only the first signals: bad has no usable data, quiet passes false,
  // and the second write of good finds it already in the file.
  EXPECT_EQ(splinesSignalled, std::vector<nu_spline*>{good});
  EXPECT_EQ(surfacesSignalled, std::vector<nu_surface*>{srf});
  ReadBack back(file.bytes);
  ASSERT_TRUE(back.ok);
  // Good, bad and quiet give one packet each; the repeated good adds none.
  EXPECT_EQ(back.packets[zeNU::splinePacketType], 3);
  // Read back: the counts as written, rat 0, zero points, knots 0, 1, 2, ...
  auto* read = back.root<nu_spline>(0);
  // Root 0 is the bad spline, the only root listed. With n = 3 and m = 2 it has 3 + 2 * 2 - 1 = 6
  // knots and 5 points of 3 values, hence the 15 zeros below.
  EXPECT_EQ(read->n, 3);
  EXPECT_EQ(read->rat, 0);
  nurbs_test::SplineFixture f = nurbs_test::readBack(read);
  EXPECT_EQ(f.knots, (std::vector<double>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(f.points, std::vector<double>(15, 0.0));
  // The client keeps nothing it read: the interface deletes it all.
  back.ri->discardObjectsRead();
  for (nu_spline* s : {good, bad, quiet}) drop(s);
  drop(srf);
}

TEST_F(ObjectPacketsTest, CurvesKeepTheirSplineRings)
{
  for (bool closed : {false, true}) {
    nu_curve* crv = nurbs_test::polylineCurve({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 3, 1}}, 3, closed);
    ReadBack back(writeFile([&](zeNU::WriteInterface& wi) { wi.writeNUCurve(crv); }, {crv}).bytes);
    ASSERT_TRUE(back.ok) << ioStatusText(back.status);
    auto* read = back.root<nu_curve>(0);
    EXPECT_EQ(signOf(read), signOf(crv));
    // After reading, the curve's current spline must be its first one.
    EXPECT_EQ(read->bs, read->bs0);
    // The signature follows the ring one way only, so the backward links are checked here.
    for (nu_spline* bs : nu_ring::members(read->bs0)) EXPECT_EQ(bs->next->prev, bs);
    drop(read);
    drop(crv);
  }
}

// The fixture supplies a bare face; this puts it into a shell so that it fits the make pointer of
// the case table.
nu_shell* faceWithHoleShell() { return nu_bld_sh(nullptr, nullptr, nullptr, 0, nurbs_test::faceWithHole()); }

TEST_F(ObjectPacketsTest, ShellsRoundTripUnderEachWriterOption)
{
  // Each case pairs a shell builder with at most one writer switch. A null option leaves the
  // writer at its defaults.
  struct Case {
    const char* name;
    nu_shell* (*make)();
    void (zeNU::WriteInterface::*option)(bool);
  };
  const Case cases[] = {
      {"two faces with twins", nurbs_test::twoFaceShell, nullptr},
      {"unit box", nurbs_test::unitBoxShell, nullptr},
      {"cylinder with its seam", nurbs_test::cylinderShell, nullptr},
      {"face with a hole", faceWithHoleShell, nullptr},
      {"unit box without face list links", nurbs_test::unitBoxShell, &zeNU::WriteInterface::writeFaceListReferences},
      {"unit box without face owners", nurbs_test::unitBoxShell, &zeNU::WriteInterface::writeFaceOwnerReferences},
      {"unit box without twins", nurbs_test::unitBoxShell, &zeNU::WriteInterface::writeTEdgeTwinReferences},
      {"unit box without 3-D edges", nurbs_test::unitBoxShell, &zeNU::WriteInterface::write3DTrimCurves},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nu_shell* sh = c.make();
    std::vector<nu_face*> facesSignalled;
    packet_test::Written file = writeFile(
        [&](zeNU::WriteInterface& wi) {
          // The switch must be turned off before the shell is written, since it governs that
          // write.
          if (c.option) (wi.*c.option)(false);
          wi.faceWritten.connect([&](nu_face* f) { facesSignalled.push_back(f); });
          wi.writeNUShell(sh);
        },
        {sh});
    ASSERT_EQ(file.status, ioStatusOK);
    // One signal per face, in ring order.
    EXPECT_EQ(facesSignalled, nu_ring::members(sh->face));
    ReadBack back(file.bytes);
    ASSERT_TRUE(back.ok) << ioStatusText(back.status);
    auto* read = back.root<nu_shell>(0);
    ASSERT_NE(read, nullptr);
    const std::size_t tedges = nurbs_test::tedgesOf(sh).size();
    // Whatever was left out, the face ring is whole and closed.
    ASSERT_EQ(nu_ring::members(read->face).size(), nu_ring::members(sh->face).size());
    EXPECT_EQ(read->face->prev->next, read->face);
    // A switch that loses data gets its own branch, which checks just the part left out. Leaving
    // out the face list links has no branch: that shell must come back with its full signature,
    // ring order included.
    if (c.option == &zeNU::WriteInterface::writeTEdgeTwinReferences) {
      for (nu_tedge* te : nurbs_test::tedgesOf(read)) EXPECT_EQ(te->twin, nullptr);
    } else if (c.option == &zeNU::WriteInterface::write3DTrimCurves) {
      for (nu_tedge* te : nurbs_test::tedgesOf(read)) EXPECT_EQ(te->edge, nullptr);
      // Only the parameter-space curves have packets.
      EXPECT_EQ(back.packets[zeNU::curvePacketType], int(tedges));
    } else if (c.option == &zeNU::WriteInterface::writeFaceOwnerReferences) {
      // Without owners the face list still holds the ring together; the
      // owners stay null.
      for (nu_face* f : nu_ring::members(read->face)) EXPECT_EQ(f->owner, nullptr);
    } else {
      EXPECT_EQ(signShell(read), signShell(sh));
      EXPECT_EQ(nu_check(O(read)), nu_check(O(sh)));
      // Compared exactly, because curves and surfaces that come back unchanged must produce the
      // same gap.
      EXPECT_EQ(nurbs_test::maxPedgeEdgeGap(read->face), nurbs_test::maxPedgeEdgeGap(sh->face));
    }
    drop(read);
    drop(sh);
  }
}

TEST_F(ObjectPacketsTest, FacesWrittenWithoutTheirSurface)
{
  nu_face* f = nurbs_test::faceWithHole();
  ReadBack back(writeFile([&](zeNU::WriteInterface& wi) { wi.writeNUFace(f, false, false); }, {f}).bytes);
  ASSERT_TRUE(back.ok) << ioStatusText(back.status);
  auto* read = back.root<nu_face>(0);
  EXPECT_EQ(read->srf, nullptr);
  // Looking up a type that was never met yields 0, so this holds only if no surface packet was
  // read.
  EXPECT_EQ(back.packets[zeNU::surfacePacketType], 0);
  // Losing the surface must not cost the face its boundaries: the outer one and the hole both
  // remain.
  EXPECT_EQ(nu_ring::members(read->ob).size(), nu_ring::members(f->ob).size());
  drop(read);
  drop(f);
}

TEST_F(ObjectPacketsTest, SharedOwnersTakeTheirObjects)
{
  // The count is taken relative to this start value, so owners alive elsewhere do not disturb the
  // test.
  const int before = zeNU::number_of_active_nu_entities();
  {
    // The shared owner takes over the kernel object, so this test never drops the spline or the
    // face itself.
    ze::Reference<zeNU::NUShared> spline(new zeNU::NUShared(O(nurbs_test::buildSpline(
        nurbs_test::makeFixture("s", 3, 3, 0, nurbs_test::clampedKnots(3, {1}, 0, 2))))));
    ze::Reference<zeNU::NUShared> face(new zeNU::NUShared(O(nurbs_test::faceWithHole())));
    ze::Reference<zeNU::NUShared> empty(new zeNU::NUShared(nullptr));
    packet_test::Written file = writeFile(
        [&](zeNU::WriteInterface& wi) {
          // The face is written on its own before its owner, so the owner's packet has to cope
          // with an object that is already in the file.
          wi.writeNUFace(reinterpret_cast<nu_face*>(face->get()), false, true);
          for (zeNU::NUShared* pf : {spline.get(), face.get(), empty.get()}) zeNU::writePF(pf, wi);
        },
        {spline.get(), face.get(), empty.get()});
    ASSERT_EQ(file.status, ioStatusOK);
    ReadBack back(file.bytes);
    ASSERT_TRUE(back.ok) << ioStatusText(back.status);
    EXPECT_EQ(back.packets[zeNU::sharedPacketType], 3);
    auto* readSpline = back.root<zeNU::NUShared>(0);
    auto* readFace = back.root<zeNU::NUShared>(1);
    ASSERT_TRUE(readSpline && readFace && back.root<zeNU::NUShared>(2));
    EXPECT_TRUE(readSpline->isSpline());
    EXPECT_TRUE(readFace->isFace());
    // An owner without an object comes back as an owner holding null, not as a null owner; the
    // assertion above has already shown that it exists.
    EXPECT_EQ(back.root<zeNU::NUShared>(2)->get(), nullptr);
    EXPECT_EQ(signOf(reinterpret_cast<nu_spline*>(readSpline->get())),
              signOf(reinterpret_cast<nu_spline*>(spline->get())));
    // Three owners were built and three read, and the empty ones count too, which makes six.
    EXPECT_EQ(zeNU::number_of_active_nu_entities(), before + 6);
  }
  // The interface's counts were the last: the owners deleted their objects.
  EXPECT_EQ(zeNU::number_of_active_nu_entities(), before);
}

}  // namespace

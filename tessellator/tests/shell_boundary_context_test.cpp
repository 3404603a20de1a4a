/*
 * Runs ShellTesselationContext over small kernel shells and checks the edge samples, loops and
 * links that compute() leaves behind. The tests follow a context's life: edge ends are welded into
 * common corners, samples on the two sides of a shared edge are linked as twins, settings are
 * copied and adjusted, and a face is retessellated after its samples or its validity change.
 * ComputedShell carries out the required order, with the surface mark before compute() and the
 * context destroyed before its shell. The last test reads back the debug files.
 */
#include "tessellator/shell_boundary_context.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/ring_walk.h"
#include "testing/brep_fixtures.h"
#include "tessellator/boundary_loop.h"
#include "tessellator/edge_tessellation.h"
#include "tessellator/tests/captured_kernel_test.h"
#include "tessellator/tests/face_loop_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using zeTess::BoundaryUVPoint;
using zeTess::ShellBoundaryTesselation;
using zeTess::ShellEdgeTesselation;
using zeTess::ShellTesselationContext;

// A context over a shell it deletes after the context.
struct ComputedShell {
  // The settings need to live only as long as this call, since the context keeps its own copy. The
  // tests rely on that when they pass the object behind a temporary reference.
  ComputedShell(nu_shell* s, const zeTess::TessellationProperties& settings, bool surface = false)
      : shell(s), context(std::make_unique<ShellTesselationContext>(s, settings))
  {
    // The mark decides whether the edges are sampled adaptively, so it has to be set before
    // compute() takes the samples.
    if (surface) context->markSurface();
    context->compute();
  }
  ~ComputedShell()
  {
    // The context's faces point into the shell. Members are destroyed only after this body has
    // run, so without the explicit reset the shell would go first.
    context.reset();
    nurbs_test::dropObject(shell);
  }
  // A copy would drop the same shell a second time.
  ComputedShell(const ComputedShell&) = delete;
  ComputedShell& operator=(const ComputedShell&) = delete;

  // Every edge of every valid loop.
  std::vector<ShellEdgeTesselation*> validLoopEdges() const
  {
    // A shared edge appears twice, once from each side, when both loops are valid. The pointers
    // belong to the context, so collect them again after another compute().
    std::vector<ShellEdgeTesselation*> edges;
    for (int i = 0; i < context->getFaceCount(); ++i)
      for (int k = 0; k < context->getFace(i)->getLoopCount(); ++k) {
        ShellBoundaryTesselation* loop = context->getFace(i)->getLoop(k);
        if (!loop->isValid()) continue;
        for (int j = 0; j < loop->getEdgeCount(); ++j) edges.push_back(loop->getEdge(j));
      }
    return edges;
  }

  nu_shell* shell;
  std::unique_ptr<ShellTesselationContext> context;
};

class ShellBoundaryContext : public tessTest::CapturedKernelTest {
protected:

  // Settings asking for a fixed number of samples over each edge.
  static ze::Reference<zeTess::TessellationProperties> fixedSettings(int samples)
  {
    ze::Reference<zeTess::TessellationProperties> s(new zeTess::TessellationProperties(zeTess::tessellationMesh));
    s->setIsAdaptive(false);
    s->setSampleType(zeTess::sampleEntireDomain);
    s->setNumSamples(samples);
    return s;
  }
  static ze::Reference<zeTess::TessellationProperties> defaultSettings()
  {
    return ze::Reference<zeTess::TessellationProperties>(
        new zeTess::TessellationProperties(zeTess::tessellationMesh));
  }
};

// Compares bit for bit, without a tolerance: welded ends and twin samples must carry the same
// point, not merely close ones.
void expectSamePoint(const zeLinear::Point& a, const zeLinear::Point& b, const std::string& where)
{
  EXPECT_EQ(a.x, b.x) << where;
  EXPECT_EQ(a.y, b.y) << where;
  EXPECT_EQ(a.z, b.z) << where;
}

// The square [0, 1]^2 whose first tedge has neither a twin nor an edge but
// claims to run against one.
nu_face* squareWithReversedPcurveOnly()
{
  nu_face* face = nurbs_test::polygonFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  nu_tedge* first = face->ob->te0;
  // Only the parameter curve is left to describe this side, so the flag set below refers to a
  // curve that is not there.
  nu_delete(&first->edge);
  first->revedge = 1;
  return face;
}

// ---- welding ---------------------------------------------------------------------

TEST_F(ShellBoundaryContext, ConsecutiveEdgesOfAOneFaceShellMeetInOneWeldedPoint)
{
  struct Case {
    const char* name;
    // A function rather than a face, so that each case builds its kernel objects only when its
    // turn comes.
    std::function<nu_face*()> face;
  };
  const Case cases[] = {
      {"square", [] { return nurbs_test::polygonFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}}); }},
      {"square with a hole", [] { return nurbs_test::faceWithHole(); }},
      {"edge ends 1e-3 off the next edge's start", [] { return tessTest::squareWithGap(1e-3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComputedShell shell(tessTest::shellOf(c.face()), *defaultSettings());
    ASSERT_EQ(shell.context->getFaceCount(), 1);
    ASSERT_TRUE(shell.context->getFace(0)->isValid());
    for (int k = 0; k < shell.context->getFace(0)->getLoopCount(); ++k) {
      ShellBoundaryTesselation& loop = *shell.context->getFace(0)->getLoop(k);
      ASSERT_TRUE(loop.isValid());
      for (int j = 0; j < loop.getEdgeCount(); ++j) {
        ShellEdgeTesselation* e = loop.getEdge(j);
        // The index wraps at the end of the loop, so the last edge is checked against the first
        // one too.
        ShellEdgeTesselation* f = loop.getEdge(loop.nextEdgeIndex(j));
        // With a single face there is no neighbour to take points from, so the equal ends come
        // from welding along the loop.
        EXPECT_EQ(e->getTwin(), nullptr);
        ASSERT_GE(e->sampleCount(), 2);
        expectSamePoint(e->lastSample()->getPoint(), f->firstSample()->getPoint(),
                        "loop " + std::to_string(k) + " edge " + std::to_string(j));
      }
      const auto& points = loop.getPoints();
      ASSERT_GE(points.size(), 4u);
      // The closing point is the first point object again, not a copy of it, hence the comparison
      // of pointers. A loop of three edges therefore has four points already.
      EXPECT_EQ(points.front().get(), points.back().get());
    }
  }
}

TEST_F(ShellBoundaryContext, AWeldedCornerIsTheMeanOfTheEdgeEnds)
{
  ComputedShell shell(tessTest::shellOf(tessTest::squareWithGap(1e-3)), *defaultSettings());
  ShellBoundaryTesselation& loop = *shell.context->getFace(0)->getLoop(0);
  const zeLinear::Point& corner = loop.getEdge(0)->lastSample()->getPoint();
  EXPECT_NEAR(corner.x, 1, 1e-12);
  // The first edge ends at y = 0 and the next starts at y = 1e-3, so the mean is 5e-4.
  EXPECT_NEAR(corner.y, 5e-4, 1e-12);
  EXPECT_NEAR(corner.z, 0, 1e-12);
  // The untouched corners keep their places.
  const zeLinear::Point& start = loop.getEdge(0)->firstSample()->getPoint();
  EXPECT_NEAR(start.x, 0, 1e-12);
  EXPECT_NEAR(start.y, 0, 1e-12);
  EXPECT_NEAR(start.z, 0, 1e-12);
}

TEST_F(ShellBoundaryContext, TwinnedEdgesShareTheirSamplesOnBothSides)
{
  struct Case {
    const char* name;
    std::function<nu_shell*()> shell;
  };
  const Case cases[] = {
      {"two faces sharing an edge", [] { return nurbs_test::twoFaceShell(); }},
      {"unit box", [] { return nurbs_test::unitBoxShell(); }},
      {"cylinder with a seam", [] { return nurbs_test::cylinderShell(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComputedShell shell(c.shell(), *defaultSettings());
    int twinned = 0;
    for (ShellEdgeTesselation* e : shell.validLoopEdges()) {
      ShellEdgeTesselation* twin = e->getTwin();
      if (!twin) continue;
      ++twinned;
      // The link must lead back. As the list holds both sides, each pair is checked from either
      // end.
      EXPECT_EQ(twin->getTwin(), e);
      ASSERT_EQ(e->sampleCount(), twin->sampleCount());
      const int n = e->sampleCount();
      for (int k = 0; k < n; ++k) {
        const BoundaryUVPoint& s = *e->getSamples()[std::size_t(k)];
        // Twins that run opposite ways pair their samples from opposite ends: with n = 5, sample 0
        // faces sample 4 and sample 1 faces sample 3.
        const BoundaryUVPoint& t = *twin->getSamples()[std::size_t(e->runsOppositeToTwin() ? n - 1 - k : k)];
        EXPECT_EQ(s.getTwin(), &t) << "sample " << k;
        // Both sides hold the same parameter even when they run opposite ways, so a parameter does
        // not count from the start of its own side.
        EXPECT_EQ(s.getParameter(), t.getParameter()) << "sample " << k;
        expectSamePoint(s.getPoint(), t.getPoint(), "sample " + std::to_string(k));
      }
    }
    // Without a twinned edge the loop above would check nothing and still pass.
    EXPECT_GT(twinned, 0);
  }
}

TEST_F(ShellBoundaryContext, EveryCornerOfTheBoxIsOnePointForAllItsEdges)
{
  ComputedShell shell(nurbs_test::unitBoxShell(), *defaultSettings());
  ASSERT_EQ(shell.context->getFaceCount(), 6);
  for (ShellEdgeTesselation* e : shell.validLoopEdges()) {
    ASSERT_TRUE(e->isValid());
    for (const BoundaryUVPoint* end : {e->firstSample(), e->lastSample()}) {
      const zeLinear::Point& p = end->getPoint();
      // Three faces meet at a corner, each with the end of one edge and the start of the next.
      // Welding these six ends must give back exactly 0 or 1, so no tolerance is used.
      for (double c : {p.x, p.y, p.z}) EXPECT_TRUE(c == 0.0 || c == 1.0) << c;
    }
  }
}

// Two unit squares sharing the edge x = 1 (from (1, 0, 0) to (1, 1, 0)),
// the second face's bottom edge starting dy above the shared corner
// (1, 0, 0).
nu_shell* twoFacesWithGapAtSharedCorner(double dy)
{
  nu_shell* shell = nurbs_test::twoFaceShell();
  nu_tedge* bottom = shell->face->next->ob->te0;
  // p and q are in the second face's parameters, P and Q in space, where that face lies one unit
  // further along x. Both curves are replaced together so that they still describe the same line,
  // and only its start moves.
  const double p[2] = {0, dy}, q[2] = {1, 0}, P[3] = {1, dy, 0}, Q[3] = {2, 0, 0};
  nu_delete(&bottom->edge);
  nu_delete(&bottom->pedge);
  bottom->edge = O(nu_crv_line_t2pt(0, 1, P, Q, 3));
  bottom->pedge = O(nu_crv_line_t2pt(0, 1, p, q, 2));
  return shell;
}

TEST_F(ShellBoundaryContext, EdgesMeetingAtASharedCornerAreWeldedAcrossBothFaces)
{
  ComputedShell shell(twoFacesWithGapAtSharedCorner(1e-3), *defaultSettings());
  // Every edge end near (1, 0, 0), on either face, is the one welded point:
  // the mean of the two bottom edges' ends and the shared edge's two sides.
  int ends = 0;
  for (ShellEdgeTesselation* e : shell.validLoopEdges())
    for (const BoundaryUVPoint* s : {e->firstSample(), e->lastSample()}) {
      const zeLinear::Point& p = s->getPoint();
      // The window is ten times the gap of 1e-3, so an end left at its old place would still be
      // picked up and fail the checks below.
      if (std::fabs(p.x - 1) > 0.01 || std::fabs(p.y) > 0.01) continue;
      ++ends;
      EXPECT_NEAR(p.x, 1, 1e-12);
      // Three of the ends lie at y = 0 and one at y = 1e-3, which gives 1e-3 / 4 = 2.5e-4. Welding
      // each loop by itself would give 0 on the first face and 5e-4 on the second.
      EXPECT_NEAR(p.y, 2.5e-4, 1e-12);
      EXPECT_NEAR(p.z, 0, 1e-12);
    }
  // Two ends from each of the two loops.
  EXPECT_EQ(ends, 4);
}

// ---- settings --------------------------------------------------------------------

TEST_F(ShellBoundaryContext, AShellIsSampledAdaptivelyUnlessMarkedAsASurface)
{
  struct Case {
    const char* name;
    bool surface;
  };
  const Case cases[] = {{"shell", false}, {"single surface", true}};
  const int fixed = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ComputedShell shell(tessTest::shellOf(nurbs_test::polygonFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}})),
                        *fixedSettings(fixed), c.surface);
    EXPECT_EQ(shell.context->isSurface(), c.surface);
    // The caller asks for fixed sampling in both cases. A plain shell overrides that, while a
    // marked surface keeps it.
    EXPECT_EQ(shell.context->getSettings().isAdaptive(), !c.surface);
    for (ShellEdgeTesselation* e : shell.validLoopEdges()) {
      // A straight edge needs no inner sample when sampled adaptively.
      if (c.surface) {
        EXPECT_EQ(e->sampleCount(), fixed);
      } else {
        EXPECT_LT(e->sampleCount(), fixed);
      }
    }
  }
}

TEST_F(ShellBoundaryContext, TheCallersSettingsAreCopiedNotChanged)
{
  auto settings = fixedSettings(5);
  ComputedShell shell(tessTest::shellOf(nurbs_test::polygonFace({{0, 0}, {1, 0}, {1, 1}, {0, 1}})), *settings);
  // Adaptive sampling is switched on in the context's copy, so one settings object can serve
  // several contexts.
  EXPECT_FALSE(settings->isAdaptive());
  EXPECT_TRUE(shell.context->getSettings().isAdaptive());
}

// ---- building --------------------------------------------------------------------

TEST_F(ShellBoundaryContext, AnEdgeWithoutTwinOrCurveRunsAlongItsPcurve)
{
  ComputedShell shell(tessTest::shellOf(squareWithReversedPcurveOnly()), *defaultSettings());
  nu_tedge* first = shell.shell->face->ob->te0;
  // Computing corrects the flag in the kernel shell itself, so the caller's shell is not left as
  // it was.
  EXPECT_EQ(first->revedge, 0);
  ShellBoundaryTesselation& loop = *shell.context->getFace(0)->getLoop(0);
  ASSERT_TRUE(loop.isValid());
  ShellEdgeTesselation* e = loop.getEdge(0);
  ASSERT_GE(e->sampleCount(), 2);
  // The parameter curve runs from (0, 0) to (1, 0). Had the reversed flag been followed, u would
  // go from 1 to 0.
  EXPECT_NEAR(e->firstSample()->getUV().x, 0, 1e-9);
  EXPECT_NEAR(e->lastSample()->getUV().x, 1, 1e-9);
}

TEST_F(ShellBoundaryContext, FacesFollowTheShellsFaceRing)
{
  ComputedShell shell(nurbs_test::unitBoxShell(), *defaultSettings());
  const auto faces = nu_ring::members(shell.shell->face);
  ASSERT_EQ(shell.context->getFaceCount(), static_cast<int>(faces.size()));
  for (int i = 0; i < shell.context->getFaceCount(); ++i) {
    // Face numbers are positions in the shell's ring, so index i can be used on both sides.
    EXPECT_EQ(shell.context->getFace(i)->getFace(), faces[std::size_t(i)]);
    EXPECT_EQ(shell.context->getFace(i)->getContext(), shell.context.get());
    // The same address is expected, not equal values: the faces read the context's one settings
    // object.
    EXPECT_EQ(shell.context->getFace(i)->getProperties(), &shell.context->getSettings());
  }
  EXPECT_EQ(shell.context->getFace(-1), nullptr);
  EXPECT_EQ(shell.context->getFace(shell.context->getFaceCount()), nullptr);
}

TEST_F(ShellBoundaryContext, AnEmptyContextComputesNothing)
{
  ShellTesselationContext context(nullptr, *defaultSettings());
  context.compute();
  EXPECT_EQ(context.getFaceCount(), 0);
  // With no shell there is no face 0, and the call must return without touching anything.
  context.retessellateBoundary(0);
  EXPECT_FALSE(context.getWorkspace().hasAllocator());
  // The allocator is made on first request, and later requests return that same one.
  context.getWorkspace().getAllocator();
  EXPECT_TRUE(context.getWorkspace().hasAllocator());
  EXPECT_EQ(&context.getWorkspace().getAllocator(), context.getWorkspace().allocator.get());
  (void)context.getOverlappingBoundaries();
}

TEST_F(ShellBoundaryContext, ComputingAgainStartsFromTheShell)
{
  ComputedShell shell(nurbs_test::twoFaceShell(), *defaultSettings());
  shell.context->compute();
  // Still two faces: a second run replaces the faces of the first instead of adding to them.
  ASSERT_EQ(shell.context->getFaceCount(), 2);
  for (ShellEdgeTesselation* e : shell.validLoopEdges()) {
    ASSERT_GE(e->sampleCount(), 2);
    if (e->getTwin()) {
      // A link left over from the first run would lead to a sample whose owner is not the present
      // twin edge.
      EXPECT_EQ(e->firstSample()->getTwin()->getOwner(), e->getTwin());
    }
  }
}

// ---- retessellation --------------------------------------------------------------

TEST_F(ShellBoundaryContext, RetessellatingAFaceReassemblesTheLoopsOfItsTwins)
{
  ComputedShell shell(nurbs_test::twoFaceShell(), *defaultSettings());
  ShellEdgeTesselation* shared = nullptr;
  for (ShellEdgeTesselation* e : shell.validLoopEdges())
    if (e->getTwin() && e->getBoundary() == shell.context->getFace(0)->getLoop(0)) shared = e;
  ASSERT_NE(shared, nullptr);
  ShellBoundaryTesselation* mine = shared->getBoundary();
  ShellBoundaryTesselation* theirs = shared->getTwin()->getBoundary();
  ASSERT_NE(mine, theirs);
  // Refining one side adds a matching sample on the twin as well, so the point lists of both loops
  // are out of date until they are reassembled.
  BoundaryUVPoint* added = shared->refineBetween(*shared->firstSample(), *shared->lastSample());
  ASSERT_NE(added, nullptr);
  ASSERT_NE(added->getTwin(), nullptr);
  EXPECT_FALSE(mine->isAssembled());
  EXPECT_FALSE(theirs->isAssembled());

  // Only face 0 is named, yet the loop of face 1 must be brought up to date too, or the two faces
  // would disagree about their common edge.
  shell.context->retessellateBoundary(0);
  EXPECT_TRUE(mine->isAssembled());
  EXPECT_TRUE(theirs->isAssembled());
  EXPECT_GE(mine->indexOf(added), 0);
  EXPECT_GE(theirs->indexOf(added->getTwin()), 0);
  shell.context->retessellateBoundary(2);  // out of range: nothing
}

TEST_F(ShellBoundaryContext, AnInvalidLoopLosesTheTwinLinksOfItsSamplesOnBothSides)
{
  ComputedShell shell(nurbs_test::twoFaceShell(), *defaultSettings());
  ShellBoundaryTesselation* dropped = shell.context->getFace(1)->getLoop(0);
  ShellEdgeTesselation* shared = nullptr;
  for (int j = 0; j < dropped->getEdgeCount(); ++j)
    if (dropped->getEdge(j)->getTwin()) shared = dropped->getEdge(j);
  ASSERT_NE(shared, nullptr);
  // Taken while the link is known to exist, so that the checks after the loop is dropped can reach
  // both sides.
  ShellEdgeTesselation* twin = shared->getTwin();
  ASSERT_NE(twin->firstSample()->getTwin(), nullptr);

  // Marking the loop does not by itself stand for the whole change: the links are checked after
  // the face has been retessellated.
  dropped->setInvalid();
  shell.context->retessellateBoundary(1);
  for (const auto& s : shared->getSamples()) {
    EXPECT_EQ(s->getTwin(), nullptr);
    EXPECT_EQ(s->getStitch(), nullptr);
  }
  // The neighbour must not keep links to samples of a loop that no longer takes part.
  for (const auto& s : twin->getSamples()) EXPECT_EQ(s->getTwin(), nullptr);
  // The neighbour's loop is reassembled and keeps its shape.
  EXPECT_TRUE(twin->getBoundary()->isAssembled());
  EXPECT_TRUE(twin->getBoundary()->isValid());
}

// ---- debug files -----------------------------------------------------------------

TEST_F(ShellBoundaryContext, DebugFilesHoldTheLoopsAndTheKernelObjects)
{
  ComputedShell shell(nurbs_test::twoFaceShell(), *defaultSettings());
  const std::filesystem::path here = std::filesystem::current_path();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("shell_boundary_debug_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The files go to the current directory under fixed names. Working in a directory named after
  // the process id keeps parallel runs apart.
  std::filesystem::current_path(dir);
  shell.context->writeDebugFiles();
  // Restored before the first assertion, because a failing ASSERT leaves the test at once and
  // later tests would run in the wrong directory.
  std::filesystem::current_path(here);

  for (int i = 0; i < 2; ++i) {
    for (const char* pattern : {"tess_boundary_%d_2d.tt", "tess_boundary_%d_3d.tt", "tess_boundary_%d_2d.nu",
                                "tess_face_%d_3d.nu", "tess_face_%d_2d.nu"}) {
      char name[64];
      std::snprintf(name, sizeof name, pattern, i);
      EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    }
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "tess_face_twins.nu"));
  // The 3-D face file starts with the kernel face.
  std::FILE* file = std::fopen((dir / "tess_face_0_3d.nu").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  nu_ob* face = nu_read(file);
  // Closed before the result is checked, so a failed read does not leave the file open.
  std::fclose(file);
  ASSERT_NE(face, nullptr);
  // Reading builds a new object, which the test has to delete, so the object ids are compared and
  // not the pointers.
  EXPECT_EQ(nu_id_object(face), nu_id_object(O(shell.shell->face)));
  nu_delete(&face);
  // The parameter-space loop file lists the loop's points.
  std::ifstream tt(dir / "tess_boundary_1_2d.tt");
  const std::string text((std::istreambuf_iterator<char>(tt)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("crv_line_strip"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace

/*
 * Samples the edges of small shells and checks the samples' points, uv, order and links between
 * twins. ShellEdges builds one tessellation per tedge, links the twins and owns everything the
 * edges point to, including one settings object shared by the faces. A test may change those
 * settings after construction, but must do so before classifyAndSample, which classifies the edges
 * and then samples them. Refinement comes last, as it inserts between samples that already exist.
 */
#include "tessellator/edge_tessellation.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "testing/brep_fixtures.h"
#include "testing/curve_fixtures.h"
#include "nurbs/wrappers/compact_surface.h"
#include "tessellator/edge_sample_record.h"
#include "tessellator/tessellation_properties.h"
#include "tessellator/tests/captured_output.h"
#include "tessellator/tests/shell_edge_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>

namespace {

using zeLinear::Point;
using zeLinear::Point2;
using zeTess::BoundaryUVPoint;
using zeTess::ShellEdgeTesselation;

class EdgeTessellation : public nurbs_test::KernelTest {};

// The edge tessellations of every tedge of a shell, each face with its
// compact surface, five samples over each edge's whole domain, twins linked
// as the tedges are.
struct ShellEdges {
  explicit ShellEdges(nu_shell* s) : shell(s)
  {
    settings->setIsAdaptive(false);
    settings->setSampleType(zeTess::sampleEntireDomain);
    settings->setNumSamples(5);
    for (nu_face* f : nu_ring::members(shell->face)) {
      surfaces.emplace_back(f->srf);
      faces.push_back({&surfaces.back(), nullptr, f->flipnorm != 0, settings.get(), &record});
      for (nu_boundary* b : nu_ring::members(f->ob))
        for (nu_tedge* te : nu_ring::members(b->te0)) {
          edges.emplace_back(new ShellEdgeTesselation(reinterpret_cast<zeTess::ShellBoundaryTesselation*>(b), te,
                                                      &faces.back()));
          of[te] = edges.back().get();
        }
    }
    // Linking needs a second pass because a twin may belong to a face not yet visited in the
    // first. The lookup throws if a tedge's twin lies outside this shell.
    for (auto& e : edges)
      if (e->getTedge()->twin) e->setTwin(of.at(e->getTedge()->twin));
  }
  ~ShellEdges()
  {
    // The edges refer to tedges of the shell, so they are released before the shell is deleted.
    // The surfaces and face data are members and outlive both steps.
    edges.clear();
    nurbs_test::dropObject(shell);
  }
  void classifyAndSample()
  {
    // Sampling an edge also concerns its twin, so both must be classified before either is
    // sampled. This is why the two loops can't be merged into one.
    for (auto& e : edges) e->classify();
    for (auto& e : edges) e->tessellateIfNeeded();
  }

  nu_shell* shell;
  ze::Reference<zeTess::TessellationProperties> settings{new zeTess::TessellationProperties(zeTess::tessellationMesh)};
  zeTess::EdgeSampleRecord record;
  // Face data keeps the address of its surface, and edges keep the address of their face data. A
  // deque leaves existing elements in place when it grows at the end; a vector could move them and
  // leave those pointers dangling.
  std::deque<zeNU::nuCompactSurface> surfaces;
  std::deque<zeTess::EdgeFaceData> faces;
  std::vector<ze::Reference<ShellEdgeTesselation>> edges;
  std::map<nu_tedge*, ShellEdgeTesselation*> of;
};

// Every sample's uv lies on its face's surface at the sample's 3-D point.
void expectSamplesOnTheirFaces(const ShellEdgeTesselation& e)
{
  for (const auto& s : e.getSamples()) {
    double P[4] = {};
    e.getFace()->surface->eval(s->getUV().x, s->getUV().y, P);
    EXPECT_LT(zeLinear::distance(s->getPoint(), Point(P[0], P[1], P[2])), 1e-9);
    // The twin has samples at the same 3-D points, so only the owner tells that this list holds
    // the edge's own samples and not its twin's.
    EXPECT_EQ(s->getOwner(), &e);
  }
}

TEST_F(EdgeTessellation, ATwinnedEdgeIsSampledOnceForBothFaces)
{
  struct Case {
    const char* name;
    nu_shell* (*make)();
    // True where the two twinned tedges bound the same face, as where the cylinder closes on
    // itself.
    bool seam;
  } cases[] = {
      {"two faces sharing an edge (opposite tedges)", nurbs_test::twoFaceShell, false},
      {"unit box", nurbs_test::unitBoxShell, false},
      {"cylinder seam", nurbs_test::cylinderShell, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShellEdges shell(c.make());
    shell.classifyAndSample();
    int twinned = 0;
    for (auto& e : shell.edges) {
      ASSERT_TRUE(e->isValid());
      ASSERT_GE(e->sampleCount(), 2);
      expectSamplesOnTheirFaces(*e);
      ShellEdgeTesselation* twin = e->getTwin();
      if (!twin) continue;
      ++twinned;
      EXPECT_EQ(e->isSeam(), c.seam);
      ASSERT_EQ(e->sampleCount(), twin->sampleCount());
      const int n = e->sampleCount();
      for (int i = 0; i < n; ++i) {
        const BoundaryUVPoint& s = *e->getSamples()[i];
        // Twins running opposite ways list the shared points in reverse: with n = 5, sample 1 here
        // pairs with sample 3 there.
        const BoundaryUVPoint& other = *twin->getSamples()[e->runsOppositeToTwin() ? n - 1 - i : i];
        EXPECT_EQ(s.getTwin(), &other);
        EXPECT_EQ(s.getParameter(), other.getParameter());
        // Exact equality, not a tolerance: the meshes of the two faces must meet without a gap.
        // The vertices still differ, since each side has its own.
        EXPECT_EQ(s.getPoint(), other.getPoint());
        EXPECT_NE(s.getVertex(), other.getVertex());
        EXPECT_EQ(s.isSeam(), c.seam);
      }
    }
    // Untwinned edges are skipped above, so a shell whose twins were never linked would otherwise
    // pass with nothing compared.
    EXPECT_GT(twinned, 0);
  }
}

TEST_F(EdgeTessellation, SampleSettingsChooseTheSampler)
{
  // The outer edges of the two-face shell are lines of one span on [0, 1].
  struct Case {
    const char* name;
    bool adaptive;
    zeTess::sampleType type;
    int samples;
    // On one span the per-span count is also the total. The last two cases ask for 7 samples, so a
    // count that was wrongly obeyed would show up against the expected 2.
    int expected;
  } cases[] = {
      {"whole domain", false, zeTess::sampleEntireDomain, 4, 4},
      {"per span", false, zeTess::samplePerSpan, 3, 3},
      {"per span, at least two", false, zeTess::samplePerSpan, 1, 2},
      {"other types: two per span", false, zeTess::sampleG1Segments, 7, 2},
      {"adaptive line", true, zeTess::sampleEntireDomain, 7, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShellEdges shell(nurbs_test::twoFaceShell());
    // Replaces the five whole-domain samples set by the constructor; this works because nothing
    // has been sampled yet.
    shell.settings->setIsAdaptive(c.adaptive);
    shell.settings->setSampleType(c.type);
    shell.settings->setNumSamples(c.samples);
    shell.classifyAndSample();
    ShellEdgeTesselation& e = *shell.edges.front();
    ASSERT_FALSE(e.getTwin());
    EXPECT_EQ(e.sampleCount(), c.expected);
  }
}

TEST_F(EdgeTessellation, SamplesFollowTheTedgesDirection)
{
  // This shell has a shared edge with opposite tedges, so a twin filled in the same order as its
  // partner would start at the wrong end and fail here.
  ShellEdges shell(nurbs_test::twoFaceShell());
  shell.classifyAndSample();
  for (auto& e : shell.edges) {
    // The first sample is the tedge's start: its pcurve's start point.
    nu_tedge* te = e->getTedge();
    double domain[2] = {}, uv[3] = {};
    nu_domain(te->pedge, domain);
    nu_eval1_0(domain[0], te->pedge, uv);
    EXPECT_LT(zeLinear::distance(e->firstSample()->getUV(), Point2(uv[0], uv[1])), 1e-12);
  }
}

// A shell of one face bounded by one tedge with the given pcurve.
nu_shell* oneEdgeShell(nu_surface* srf, nu_ob* pcurve)
{
  // anyEdge() takes nothing from the pcurve, so the 3-D edge need not match it. What the tests
  // expect rests on the surface and the pcurve.
  return nu_bld_sh(nullptr, nullptr, nullptr, 0, tessTest::oneEdgeFace(srf, pcurve, tessTest::anyEdge()));
}

using tessTest::uvLine;

TEST_F(EdgeTessellation, APoleEdgeIsTwoSamplesOnOneVertex)
{
  // Along v = 0 the cone shrinks to its apex: u runs from 0 to 4 while the 3-D point stays at the
  // origin. Hence two different uv on one shared vertex.
  ShellEdges shell(oneEdgeShell(tessTest::coneSurface(), uvLine(0, 0, 4, 0)));
  shell.classifyAndSample();
  ShellEdgeTesselation& e = *shell.edges.front();
  ASSERT_TRUE(e.isPole());
  ASSERT_EQ(e.sampleCount(), 2);
  EXPECT_EQ(e.firstSample()->getVertex(), e.lastSample()->getVertex());
  EXPECT_LT(zeLinear::distance(e.firstSample()->getPoint(), Point(0, 0, 0)), 1e-12);
  EXPECT_EQ(e.firstSample()->getUV(), Point2(0, 0));
  EXPECT_EQ(e.lastSample()->getUV(), Point2(4, 0));
  EXPECT_TRUE(e.firstSample()->isPole());
  EXPECT_TRUE(e.lastSample()->isPole());
  // A pole is never refined.
  EXPECT_EQ(e.refineBetween(*e.firstSample(), *e.lastSample()), nullptr);
}

TEST_F(EdgeTessellation, ATinyEdgeWarnsOnceAndIsLeftOut)
{
  tessTest::CapturedOutput out;
  // The line moves 4e-7 in both u and v, so on the unit plane it is about 5.7e-7 long: tiny, but
  // not zero.
  ShellEdges shell(oneEdgeShell(tessTest::unitPlane(), uvLine(0.5, 0.5, 0.5 + 4e-7, 0.5 + 4e-7)));
  shell.classifyAndSample();
  ShellEdgeTesselation& e = *shell.edges.front();
  EXPECT_FALSE(e.isValid());
  EXPECT_EQ(e.sampleCount(), 0);
  // The measured size is printed between the two texts, so they are matched separately and the
  // number is left open.
  EXPECT_EQ(out.occurrences("Warning: Tiny edge found in shell, size = "), 1);
  EXPECT_EQ(out.occurrences("Ignoring it.\n"), 1);
}

TEST_F(EdgeTessellation, RefinementAddsOneSampleToBothTwinsBetweenTheGivenOnes)
{
  ShellEdges shell(nurbs_test::twoFaceShell());
  shell.classifyAndSample();
  ShellEdgeTesselation* e = nullptr;
  for (auto& edge : shell.edges)
    if (edge->getTwin()) e = edge.get();
  ASSERT_NE(e, nullptr);
  ShellEdgeTesselation* twin = e->getTwin();
  const int before = e->sampleCount();
  int signals = 0;
  // Listens on the twin although the other edge is refined, to show that the change is announced
  // on both sides.
  auto connection = twin->changed.connect([&] { ++signals; });
  // Counted references, not plain pointers into the list, because the insertion below shifts the
  // list: the new sample takes index 2 and s1 moves to 3.
  zeTess::BoundaryUVPointRef s0 = e->getSamples()[1], s1 = e->getSamples()[2];
  BoundaryUVPoint* added = e->refineBetween(*s0, *s1);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(e->sampleCount(), before + 1);
  EXPECT_EQ(twin->sampleCount(), before + 1);
  EXPECT_EQ(e->getSamples()[2].get(), added);
  EXPECT_TRUE(added->isRefine());
  ASSERT_NE(added->getTwin(), nullptr);
  EXPECT_EQ(added->getTwin()->getOwner(), twin);
  EXPECT_EQ(added->getTwin()->getParameter(), added->getParameter());
  // The new sample halves the parameter interval; parameters 0.25 and 0.5, for example, would give
  // 0.375.
  EXPECT_NEAR(added->getParameter(), 0.5 * (s0->getParameter() + s1->getParameter()), 1e-15);
  EXPECT_GT(signals, 0);
  expectSamplesOnTheirFaces(*e);
  expectSamplesOnTheirFaces(*twin);
  // The lambda refers to signals, which goes out of scope before the shell does, so it must be
  // detached before the edges are destroyed.
  connection->disconnect();
}

TEST_F(EdgeTessellation, RefinementRefusesStepsBelowTheTolerance)
{
  ShellEdges shell(nurbs_test::twoFaceShell());
  shell.classifyAndSample();
  ShellEdgeTesselation& e = *shell.edges.front();  // an outer edge of length 1 on [0, 1]
  ASSERT_FALSE(e.getTwin());
  struct Case {
    const char* name;
    // The first pair is 2e-6 apart and fails the parameter limit. The second, 5e-6 apart, passes
    // it, but on an edge of length 1 the midpoint is only 2.5e-6 from either end, under the 3-D
    // limit.
    double t0, t1;
  } cases[] = {
      {"parameters closer than 3e-6", 0.5, 0.5 + 2e-6},
      {"midpoint within 3e-6 in 3-D", 0.5, 0.5 + 5e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made by hand because the sampler's own five samples lie 0.25 apart, far above the limits
    // under test.
    zeTess::BoundaryUVPointRef a = e.createSample(c.t0, e.evalPoint(c.t0), {c.t0, 0}, {0, 0, 1});
    zeTess::BoundaryUVPointRef b = e.createSample(c.t1, e.evalPoint(c.t1), {c.t1, 0}, {0, 0, 1});
    EXPECT_EQ(e.refineBetween(*a, *b), nullptr);
  }
  // Far apart in 3-D but with samples whose uv sit on the midpoint's uv.
  zeTess::BoundaryUVPointRef a = e.createSample(0.0, e.evalPoint(0.0), {0.5, 0}, {0, 0, 1});
  // The midpoint t = 0.5 has uv (0.5, 0), which is the uv given to a. One coinciding end is enough
  // for a refusal, although b is at (1, 0).
  zeTess::BoundaryUVPointRef b = e.createSample(1.0, e.evalPoint(1.0), {1, 0}, {0, 0, 1});
  const int before = e.sampleCount();
  EXPECT_EQ(e.refineBetween(*a, *b), nullptr);
  EXPECT_EQ(e.sampleCount(), before);
}

}  // namespace

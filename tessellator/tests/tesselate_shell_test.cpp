/*
 * Tessellates whole shells into one mesh per face and checks that neighbouring meshes meet without
 * gaps. ShellRun ties a shell to its facade, and a test normally calls compute before it looks at
 * meshes, edge polylines or messages. Faces are addressed by their position in the shell's face
 * ring, tedges by pointer. The main check is that each polyline point of a shared edge is found,
 * bit for bit, among the vertices of both faces. Recompute tests repeat this check after one face
 * and its neighbours have been given new meshes.
 */
#include "tessellator/tesselate_shell.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/ring_walk.h"
#include "testing/brep_fixtures.h"
#include "tessellator/face_tesselator.h"
#include "tessellator/shell_tesselator.h"
#include "tessellator/tests/captured_kernel_test.h"
#include "tessellator/tests/face_loop_fixtures.h"
#include "tessellator/tests/face_mesh_checks.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using zeTess::TesselateShell;
using MeshRef = ze::Reference<zeGeom::CompactMesh>;

class TesselateShellTest : public tessTest::CapturedKernelTest {};

ze::Reference<zeTess::TessellationProperties> settingsWith(double deviation, double normalDegrees,
                                                           double maxChord = -1)
{
  ze::Reference<zeTess::TessellationProperties> s(new zeTess::TessellationProperties(zeTess::tessellationMesh));
  s->setChordalDeviation(deviation);
  s->setNormalTolerance(normalDegrees);
  // The default of -1, like any value not above 0, leaves the maximum chord length unset.
  if (maxChord > 0) s->setMaxChordLength(maxChord);
  return s;
}

// A facade over a shell it deletes after the facade.
struct ShellRun {
  // Members are initialised in the order they are declared, so shell is set before the facade is
  // built over it.
  ShellRun(nu_shell* s, const zeTess::TessellationProperties& settings)
      : shell(s), facade(std::make_unique<TesselateShell>(s, settings))
  {
  }
  ~ShellRun()
  {
    facade.reset();
    nurbs_test::dropObject(shell);
  }
  // A copy would drop the same shell a second time in its destructor.
  ShellRun(const ShellRun&) = delete;
  ShellRun& operator=(const ShellRun&) = delete;

  // Ring order from shell->face; faceOf relies on it matching the facade's face indices.
  std::vector<nu_face*> faces() const { return nu_ring::members(shell->face); }
  std::vector<const zeGeom::CompactMesh*> meshes() const
  {
    std::vector<const zeGeom::CompactMesh*> out;
    // These are borrowed pointers: the temporary reference ends with the statement and the facade
    // keeps the mesh alive. Collect them anew after a recompute, which replaces meshes.
    for (int i = 0; i < facade->getNumFaces(); ++i) out.push_back(facade->getMesh(i, false).get());
    return out;
  }
  double area() const
  {
    double a = 0;
    for (const zeGeom::CompactMesh* m : meshes()) a += tessTest::meshArea(*m);
    return a;
  }
  int faceOf(const nu_tedge* te) const
  {
    int i = 0;
    for (nu_face* f : faces()) {
      // Two owner steps lead from a tedge to its face. A tedge of some other shell matches none
      // and yields -1.
      if (f == te->owner->owner) return i;
      ++i;
    }
    return -1;
  }

  nu_shell* shell;
  std::unique_ptr<TesselateShell> facade;
};

using Key = std::tuple<float, float, float>;
std::set<Key> verticesOf(const zeGeom::CompactMesh& m)
{
  // Keys are the exact float coordinates, without a tolerance, so two points match only when they
  // are equal. Repeated positions collapse into one entry.
  std::set<Key> out;
  for (int v = 0; v < m.numVertices(); ++v) out.insert({m.getVertices()[v].x, m.getVertices()[v].y, m.getVertices()[v].z});
  return out;
}

// Every point of every twinned tedge's polyline is a vertex of the meshes
// of both faces of the edge, bit for bit; answers the number of points.
int expectEdgePolylinesInBothFaces(const ShellRun& run)
{
  int points = 0;
  for (nu_tedge* te : nurbs_test::tedgesOf(run.shell)) {
    if (!te->twin) continue;
    const MeshRef line = run.facade->getMesh(te, false);
    EXPECT_TRUE(line && line->numVertices() >= 2);
    // EXPECT_TRUE does not end the function, so a null line has to be skipped before it is
    // dereferenced.
    if (!line) continue;
    EXPECT_EQ(line->getLineStrips().numSequences(), 1);
    // For a seam, te and its twin lie on the same face, and both sets come from the same mesh.
    const std::set<Key> a = verticesOf(*run.facade->getMesh(run.faceOf(te), false));
    const std::set<Key> b = verticesOf(*run.facade->getMesh(run.faceOf(te->twin), false));
    for (int v = 0; v < line->numVertices(); ++v) {
      const zeLinear::PointFlt& p = line->getVertices()[v];
      EXPECT_TRUE(a.count({p.x, p.y, p.z})) << "point " << v << " missing on its face";
      EXPECT_TRUE(b.count({p.x, p.y, p.z})) << "point " << v << " missing on the twin's face";
      ++points;
    }
  }
  // Callers compare the count with a lower bound, since a shell without twinned tedges would
  // otherwise pass without a single point checked.
  return points;
}

// Three unit squares in a row along x: face 1 has faces 0 and 2 as
// neighbours.
nu_shell* threeSquares()
{
  // Each row gives a corner and two side vectors; the corners step by 1 in x, so the shell covers
  // 0 to 3 by 0 to 1.
  return nurbs_test::quadShell({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                {{2, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                               0);
}

// ---- watertight shells --------------------------------------------------------------

TEST_F(TesselateShellTest, TheUnitCubeWeldsWatertight)
{
  ShellRun run(nurbs_test::unitBoxShell(), *settingsWith(0.001, 20, 0.3));
  ASSERT_TRUE(run.facade->compute());
  ASSERT_EQ(run.facade->getNumFaces(), 6);
  for (const zeGeom::CompactMesh* m : run.meshes()) EXPECT_GT(m->numTriangles(), 0);
  // The six meshes are checked together, as each one alone is open along its own border.
  tessTest::expectWatertight(run.meshes());
  // Six faces with four tedges each make 24 tedges, so the total must exceed one point per tedge.
  EXPECT_GT(expectEdgePolylinesInBothFaces(run), 24);
  EXPECT_NEAR(run.area(), 6.0, 1e-6);
  // Strips by default, besides the triangles.
  for (const zeGeom::CompactMesh* m : run.meshes()) EXPECT_TRUE(m->hasTriStrips());
}

TEST_F(TesselateShellTest, TheCylinderWithASeamIsClosedAcrossTheSeam)
{
  const double deviation = 0.005;
  ShellRun run(nurbs_test::cylinderShell(), *settingsWith(deviation, 30));
  ASSERT_TRUE(run.facade->compute());
  ASSERT_EQ(run.facade->getNumFaces(), 1);
  EXPECT_GT(expectEdgePolylinesInBothFaces(run), 0);  // the seam's two sides
  // The cylinder has a side face but no caps, so its two rims at z = 0 and z = 2 stay open. An
  // open edge elsewhere would mean that the seam did not close.
  const auto border = tessTest::borderEdges(run.meshes());
  EXPECT_FALSE(border.empty());
  for (const auto& [a, b] : border) EXPECT_TRUE(a.z == b.z && (a.z == 0 || a.z == 2)) << "an open edge off the rims";
  // Radius 1 and height 2 give 2 * pi * 1 * 2, about 12.566.
  const double exact = 4 * std::numbers::pi;
  EXPECT_LE(run.area(), exact + 1e-5);
  // Chords cut inside the circle, so area is lost, never gained. At radius 1 a chord with sagitta
  // d keeps at least the share 1 - d of its arc, which gives a lower bound of about 12.566 * 0.995
  // = 12.503.
  EXPECT_GE(run.area(), exact * (1 - deviation) - 1e-5);
}

// ---- settings and messages -----------------------------------------------------------

TEST_F(TesselateShellTest, UnsetTolerancesComeFromTheShellsBox)
{
  ShellRun run(nurbs_test::unitBoxShell(), zeTess::TessellationProperties(zeTess::tessellationMesh));
  ASSERT_TRUE(run.facade->compute());
  const zeTess::TessellationProperties& used = run.facade->getEngine().getTessProperties();
  // The unit box has the diagonal sqrt(3), and one percent of it is about 0.0173.
  EXPECT_NEAR(used.getChordalDeviation(), 0.01 * std::sqrt(3.0), 1e-12);
  EXPECT_EQ(used.getNormalTolerance(), 45.0);
  EXPECT_NEAR(used.getNormalToleranceCosine(), std::cos(std::numbers::pi / 4), 1e-12);
  // The facade's own settings are left as they were.
  EXPECT_LT(run.facade->getChordalDeviation(), 0);
  tessTest::expectWatertight(run.meshes());
}

TEST_F(TesselateShellTest, TheSecondOfTwoFacesWaitsWithCostZero)
{
  ShellRun run(nurbs_test::twoFaceShell(), *settingsWith(0.01, 45));
  ASSERT_TRUE(run.facade->compute());
  // The shell's address masked.
  std::string masked = output->text;
  const std::size_t at = masked.find("Tessellating shell 0x");
  // This must stop the test: adding the prefix length to npos would wrap round and give a false
  // position.
  ASSERT_NE(at, std::string::npos);
  const std::size_t from = at + std::string("Tessellating shell 0x").size();
  // The address differs between runs. It reaches from the end of the prefix to the next space, and
  // just that stretch is replaced.
  masked.replace(from, masked.find(' ', from) - from, "<shell>");
  EXPECT_EQ(output->occurrences("Tessellating shell 0x"), 1);
  EXPECT_NE(masked.find("Tessellating shell 0x<shell> with 2 faces\n"), std::string::npos) << masked;
  EXPECT_EQ(output->occurrences("Processing face 2 with cost 0\n"), 1) << output->text;
  // Together with the line above, this shows that only face 2 is announced as waiting; face 1
  // appears first in a "Processed" message.
  EXPECT_EQ(output->occurrences("Processing face "), 1);
  EXPECT_EQ(output->occurrences("Processed face 1.  1 of 2 processed. 1 faces active\n"), 1) << output->text;
  EXPECT_EQ(output->occurrences("Processed face 2.  2 of 2 processed. 0 faces active\n"), 1) << output->text;
  EXPECT_EQ(output->occurrences("Tri-strip face 1 of 2 has "), 1);
  EXPECT_EQ(output->occurrences("Tri-strip face 2 of 2 has "), 1);
  EXPECT_EQ(expectEdgePolylinesInBothFaces(run) > 0, true);
}

TEST_F(TesselateShellTest, AFaceWithABadOuterLoopKeepsAnEmptyMesh)
{
  // A triangle too small to sample: every edge is tiny, the loop and face invalid.
  nu_face* tiny = nurbs_test::polygonFace({{0, 0}, {1e-8, 0}, {0, 1e-8}});
  ShellRun run(nu_bld_sh(nullptr, nullptr, nullptr, 0, tiny), *settingsWith(0.01, 45));
  // A failed face does not make compute fail. It shows in the message and in a mesh that exists
  // but holds nothing.
  ASSERT_TRUE(run.facade->compute());
  EXPECT_EQ(output->occurrences("Tessellation of face 1 failed, as it has a bad outer boundary\n"), 1)
      << output->text;
  const MeshRef m = run.facade->getMesh(0, false);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->numVertices(), 0);
  EXPECT_EQ(m->numTriangles(), 0);
}

// ---- meshes and records ----------------------------------------------------------------

TEST_F(TesselateShellTest, TheFaceTableGrowsOnlyWhenAsked)
{
  ShellRun run(threeSquares(), *settingsWith(0.01, 45));
  ASSERT_TRUE(run.facade->compute());
  EXPECT_EQ(run.facade->getNumFaces(), 3);
  // Without the create flag a lookup past the end answers an empty reference and leaves the table
  // at 3 faces.
  EXPECT_FALSE(run.facade->getMesh(5, false));
  EXPECT_EQ(run.facade->getFaceData(5), nullptr);
  const MeshRef added = run.facade->getMesh(5, true);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->numVertices(), 0);
  // Asking for index 5 grows the table to 5 + 1 = 6 entries. Only entry 5 gets a mesh, so 3 and 4
  // are slots to be filled later.
  EXPECT_EQ(run.facade->getNumFaces(), 6);
  EXPECT_FALSE(run.facade->getMesh(4, false));  // grown, still empty
  // A negative index is refused even with the create flag set.
  EXPECT_FALSE(run.facade->getMesh(-1, true));
  // Edges: an unknown tedge has no mesh until asked for one.
  nu_surface* plane = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const double p[2] = {0, 0}, q[2] = {1, 0};
  nu_tedge* foreign = nurbs_test::lineTedge(plane, p, q);
  EXPECT_FALSE(run.facade->getMesh(foreign, false));
  EXPECT_TRUE(run.facade->getMesh(foreign, true));
  // The reference returned above was a temporary, so finding a mesh now shows that the facade has
  // kept it under this tedge.
  EXPECT_TRUE(run.facade->getMesh(foreign, false));
  // The tedge lies on the plane, so it is dropped first.
  nurbs_test::dropObject(foreign);
  nurbs_test::dropObject(plane);
  // A record is made once and kept.
  const zeTess::FaceData* record = run.facade->getFaceData(1);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(run.facade->getFaceData(1), record);
}

// ---- recompute -------------------------------------------------------------------------

// Triangles of a face record, strips and fans counted as their triangles.
int recordTriangles(const zeTess::FaceData& record)
{
  int n = int(record.triangles.size());
  // A strip of n vertices holds n - 2 triangles, as each vertex after the second adds one: 6
  // vertices make 4. The same count holds for a fan.
  for (const auto& s : record.triStrips) n += int(s->vertices.size()) - 2;
  for (const auto& f : record.triFans) n += int(f->vertices.size()) - 2;
  return n;
}

TEST_F(TesselateShellTest, RecomputingAFaceRetessellatesItAndItsNeighboursSoTheyStillMatch)
{
  ShellRun run(threeSquares(), *settingsWith(0.01, 45));
  ASSERT_TRUE(run.facade->compute());
  // Holding references keeps the old meshes alive, so a new mesh cannot land at an old address and
  // upset the pointer comparison below.
  const MeshRef before[3] = {run.facade->getMesh(0, false), run.facade->getMesh(1, false),
                             run.facade->getMesh(2, false)};
  // Asking for the record now puts it in the cache, so the recompute has to replace it for the
  // last check to hold. The old pointer must not be dereferenced after that.
  const zeTess::FaceData* stale = run.facade->getFaceData(1);
  ASSERT_NE(stale, nullptr);
  const int linePointsBefore = expectEdgePolylinesInBothFaces(run);

  // The 7 is there to be overwritten: recompute must replace the list's contents, not append to
  // them.
  ze::vector<int> changed = {7};
  ASSERT_TRUE(run.facade->recompute(run.faces()[1], *settingsWith(0.01, 45, 0.1), changed));
  // The list names the neighbours and leaves out the recomputed face itself, unless that face is
  // its own neighbour across a seam.
  EXPECT_EQ(changed, (ze::vector<int>{0, 2}));
  for (int i = 0; i < 3; ++i) {
    const MeshRef m = run.facade->getMesh(i, false);
    ASSERT_TRUE(m);
    EXPECT_NE(m.get(), before[i].get()) << "face " << i << " has a new mesh";
    EXPECT_GT(m->numTriangles(), 0);
  }
  // A maximum chord of 0.1 gives the unit square more vertices, while the number of polyline
  // points on the shared edges, compared below, stays the same.
  EXPECT_GT(run.facade->getMesh(1, false)->numVertices(), before[1]->numVertices());
  // The three meshes still weld: each shared side is one row of points.
  const auto border = tessTest::borderEdges(run.meshes());
  // The outline of the row is x = 0, x = 3, y = 0 and y = 1. A gap between two squares would leave
  // open edges at x = 1 or x = 2, which match none of these.
  for (const auto& [a, b] : border)
    EXPECT_TRUE((a.x == b.x && (a.x == 0 || a.x == 3)) || (a.y == b.y && (a.y == 0 || a.y == 1)))
        << "(" << a.x << ", " << a.y << ") - (" << b.x << ", " << b.y << ") open inside the shell";
  // The shared edges' polylines still lie in both faces.
  EXPECT_EQ(expectEdgePolylinesInBothFaces(run), linePointsBefore);
  // The record describes the new mesh.
  const zeTess::FaceData* fresh = run.facade->getFaceData(1);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(recordTriangles(*fresh), run.facade->getMesh(1, false)->numTriangles());
}

// The boundary of the recomputed face and the shared edges are sampled
// again: their polylines are new meshes of the new samples, while a
// polyline taken before still holds the old ones.
TEST_F(TesselateShellTest, AfterARecomputeTheResampledEdgesHaveNewPolylines)
{
  ShellRun run(threeSquares(), *settingsWith(0.01, 45));
  ASSERT_TRUE(run.facade->compute());
  const std::vector<nu_tedge*> tedges = nurbs_test::tedgesOf(run.shell);
  std::vector<MeshRef> before;
  // The references are kept so that the old polylines can still be read after the recompute, and
  // so that their addresses stay taken.
  for (nu_tedge* te : tedges) before.push_back(run.facade->getMesh(te, false));
  ze::vector<int> changed;
  ASSERT_TRUE(run.facade->recompute(run.faces()[0], *settingsWith(0.01, 45, 0.2), changed));
  EXPECT_EQ(changed, (ze::vector<int>{1}));
  for (std::size_t k = 0; k < tedges.size(); ++k) {
    SCOPED_TRACE(k);
    const MeshRef now = run.facade->getMesh(tedges[k], false);
    ASSERT_TRUE(now && before[k]);
    // An edge is resampled if it bounds face 0 from either side. This takes in the tedge on face 1
    // whose twin belongs to face 0.
    const bool resampled = run.faceOf(tedges[k]) == 0 || (tedges[k]->twin && run.faceOf(tedges[k]->twin) == 0);
    if (resampled) {
      EXPECT_NE(now.get(), before[k].get());
    }
    // The count holds for resampled edges too, so a new polyline is told by its address, not by
    // its size.
    EXPECT_EQ(now->numVertices(), before[k]->numVertices());
    EXPECT_EQ(before[k]->getLineStrips().numSequences(), 1);
  }
  EXPECT_GT(expectEdgePolylinesInBothFaces(run), 0);
}

// Two unit squares sharing the side x = 1, the second's plane raised by
// 1e-4: the sides meet only where the shell vertices were welded.
nu_shell* twoFacesOffTolerance()
{
  nu_shell* shell = nurbs_test::twoFaceShell();
  const double up[3] = {0, 0, 1e-4};
  // The shift is applied to the second face's surface, so points evaluated on the two planes along
  // x = 1 differ by 1e-4 in z.
  nu_translate(O(shell->face->next->srf), up);
  return shell;
}

TEST_F(TesselateShellTest, ARecomputedFaceStillMeetsItsNeighbourAtTheWeldedCorners)
{
  ShellRun run(twoFacesOffTolerance(), *settingsWith(0.01, 45));
  ASSERT_TRUE(run.facade->compute());
  // Counts open edges off the outline of the 2 by 1 rectangle. An open shared side would lie at x
  // = 1 and be counted. The outline test uses only x and y, so the raised plane does not affect
  // it.
  auto inside = [&] {
    int open = 0;
    for (const auto& [a, b] : tessTest::borderEdges(run.meshes()))
      if (!((a.y == b.y && (a.y == 0 || a.y == 1)) || (a.x == b.x && (a.x == 0 || a.x == 2)))) ++open;
    return open;
  };
  EXPECT_EQ(inside(), 0);
  // The second pass recomputes face 1 on top of the result of the first, so both directions across
  // the shared side are covered.
  for (int face : {0, 1}) {
    SCOPED_TRACE(face);
    ze::vector<int> changed;
    ASSERT_TRUE(run.facade->recompute(run.faces()[std::size_t(face)], *settingsWith(0.01, 45, 0.2), changed));
    EXPECT_EQ(inside(), 0) << "the shared side opened";
    EXPECT_GT(expectEdgePolylinesInBothFaces(run), 0);
  }
}

TEST_F(TesselateShellTest, RecomputingAFaceAcrossItsOwnSeamKeepsItsInsideSamples)
{
  const double deviation = 0.005;
  // The first run is coarser, with 0.02 against 0.005, and sets no maximum chord.
  ShellRun run(nurbs_test::cylinderShell(), *settingsWith(0.02, 30));
  ASSERT_TRUE(run.facade->compute());
  ze::vector<int> changed;
  ASSERT_TRUE(run.facade->recompute(run.faces()[0], *settingsWith(deviation, 30, 0.5), changed));
  // The seam joins the face to itself, so the face is listed as its own neighbour.
  EXPECT_EQ(changed, (ze::vector<int>{0}));
  // The short chords put samples inside the face, off the rims and the seam.
  const MeshRef m = run.facade->getMesh(0, false);
  int inside = 0;
  for (int v = 0; v < m->numVertices(); ++v) {
    const zeLinear::PointFlt& p = m->getVertices()[v];
    // The seam runs along x = 1, y = 0. Exact comparison suffices to leave out vertices stored
    // with just those values.
    if (p.z > 0 && p.z < 2 && !(p.x == 1 && p.y == 0)) ++inside;
  }
  EXPECT_GT(inside, 0);
  const double exact = 4 * std::numbers::pi;
  // The lower bound uses the deviation of the recompute, not that of the first run.
  EXPECT_GE(run.area(), exact * (1 - deviation) - 1e-5);
  EXPECT_LE(run.area(), exact + 1e-5);
  for (const auto& [a, b] : tessTest::borderEdges(run.meshes()))
    EXPECT_TRUE(a.z == b.z && (a.z == 0 || a.z == 2)) << "an open edge off the rims";
  EXPECT_GT(expectEdgePolylinesInBothFaces(run), 0);
}

TEST_F(TesselateShellTest, RecomputeRefusesAFaceOfAnotherShell)
{
  ShellRun run(threeSquares(), *settingsWith(0.01, 45));
  ShellRun other(nurbs_test::twoFaceShell(), *settingsWith(0.01, 45));
  ze::vector<int> changed;
  // Recompute needs an earlier compute, so even a face of the right shell is refused here.
  EXPECT_FALSE(run.facade->recompute(run.faces()[0], *settingsWith(0.01, 45), changed));  // before compute
  ASSERT_TRUE(run.facade->compute());
  changed = {3};
  EXPECT_FALSE(run.facade->recompute(other.faces()[0], *settingsWith(0.01, 45), changed));
  // The 3 put in above has to go: a refused recompute still clears the list.
  EXPECT_TRUE(changed.empty());
  EXPECT_FALSE(run.facade->recompute(nullptr, *settingsWith(0.01, 45), changed));
}

// ---- a face on its own -------------------------------------------------------------------

TEST_F(TesselateShellTest, AFaceTessellatedOnItsOwnStaysInItsShellsRing)
{
  nu_shell* box = nurbs_test::unitBoxShell();
  // The ring is recorded before the face is tessellated, so that both its members and their order
  // can be compared afterwards.
  const std::vector<nu_face*> ring = nu_ring::members(box->face);
  nu_face* face = ring[2];
  nu_face *next = face->next, *prev = face->prev;
  zeTess::tessFaceTesselator alone(face, *settingsWith(0.01, 45), 25);
  EXPECT_TRUE(alone.compute());
  EXPECT_GT(alone.getFaceMesh()->numTriangles(), 0);
  EXPECT_NEAR(tessTest::meshArea(*alone.getFaceMesh()), 1.0, 1e-9);
  // Tessellating one face must leave the shell's links alone: neighbours, owner and the ring as a
  // whole.
  EXPECT_EQ(face->next, next);
  EXPECT_EQ(face->prev, prev);
  EXPECT_EQ(face->owner, box);
  EXPECT_EQ(nu_ring::members(box->face), ring);
  nurbs_test::dropObject(box);
}

}  // namespace

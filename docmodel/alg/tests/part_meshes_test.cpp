// Display meshes of flat parts: caps, ribbons, sub-parts and the loop
// simplification, and on random parts with holes the solid that the caps
// and ribbons make together.

#include "docmodel/alg/part_meshes.h"
#include "docmodel/alg/revolved_mesh.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/slicer/slice.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <random>

namespace {

using voDMA::Loop;
using voDMA::MeshRefs;
using Poly = kerfwork::poly_t;

// The corners run counter-clockwise from (x0, y0) as long as x0 < x1 and y0 < y1, which gives a
// positive signed area. Tests that index vertices rely on this order.
Poly rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
// Reversing the point order negates the signed area, so a reversed rectangle is wound clockwise.
Poly reversed(Poly p) { return {p.rbegin(), p.rend()}; }

// Builds a part at the origin whose loops are coloured by their winding: positive area gets (0, 0,
// 1), zero or negative area gets (0, 1, 0). A counter-clockwise loop in the second colour can't be
// made this way, so the hole test installs its polygons by hand.
std::shared_ptr<kerfwork::part_t> partOf(const std::vector<Poly>& polys)
{
  auto part = std::make_shared<kerfwork::part_t>(0.0, 0.0);
  for (const Poly& p : polys)
    part->install_polygon(p, kerfwork::signed_poly_area(p) > 0 ? kerfwork::vec_t<3>(0, 0, 1) : kerfwork::vec_t<3>(0, 1, 0), 0);
  return part;
}

// Holds the four results taken from one tessellation of the same part, so that a test can compare
// them with each other.
struct Meshes {
  MeshRefs caps, outlines, bounded, ribbons;
};

// Runs one TessellatePart through its outputs. The flag of computeCaps chooses between filled caps
// (true) and outlines (false). The height h is half the thickness: ribbons reach from +h to -h, so
// the default 0.25 makes a part 0.5 thick.
Meshes meshesOf(const std::vector<Poly>& polys, double h = 0.25)
{
  const voDMA::TessellatePart t(partOf(polys), 1e-5);
  Meshes m;
  t.computeCaps(true, m.caps);
  t.computeCaps(false, m.outlines);
  t.computeCapsWithBoundaries(m.bounded);
  t.computeRibbons(h, m.ribbons);
  return m;
}

zeLinear::Point vertex(const zeGeom::CompactMesh& m, int i) { return m.getVertices()[i].toPoint(); }

TEST(PartMeshes, ARectangleGivesOneCapAndOneRibbonWithOutwardCornerNormals)
{
  const Meshes m = meshesOf({rect(0, 0, 2, 1)});
  ASSERT_EQ(m.caps.size(), 1u);
  const zeGeom::CompactMesh& cap = *m.caps[0];
  ASSERT_EQ(cap.numVertices(), 4);
  EXPECT_EQ(cap.numTriangles(), 2);
  EXPECT_TRUE(cap.hasTriStrips());
  EXPECT_TRUE(cap.getLineStrips().isEmpty());
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(cap.getNormals()[i], zeGeom::NormalFlt(0, 0, 1));
    // Texture coordinates are the plane coordinates themselves, not scaled to 0..1; the corner (2,
    // 1) has the UV (2, 1).
    EXPECT_EQ(cap.getUVs()[i].x, cap.getVertices()[i].x);
    EXPECT_EQ(cap.getUVs()[i].y, cap.getVertices()[i].y);
    EXPECT_EQ(cap.getVertices()[i].z, 0);
  }

  ASSERT_EQ(m.ribbons.size(), 1u);
  const zeGeom::CompactMesh& ribbon = *m.ribbons[0];
  ASSERT_EQ(ribbon.numVertices(), 8);
  // Vertices come in pairs, the top one first, for each corner. The strip repeats the first pair
  // to close the wall, so its 10 indices make 10 - 2 = 8 triangles, two for each side.
  EXPECT_EQ(ribbon.getTriStrips().indices, (ze::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1}));
  EXPECT_EQ(ribbon.numTriangles(), 8);
  const double r = std::sqrt(0.5);
  // Both vertices of a corner carry one smooth normal, the normalised sum of the two side normals.
  // At (0, 0) the sides face (0, -1) and (-1, 0), which gives (-r, -r).
  const std::array<zeLinear::Vector, 4> corners{{{-r, -r, 0}, {r, -r, 0}, {r, r, 0}, {-r, r, 0}}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(vertex(ribbon, 2 * i).z, 0.25);
    EXPECT_EQ(vertex(ribbon, 2 * i + 1).z, -0.25);
    for (int k : {2 * i, 2 * i + 1})
      EXPECT_TRUE(zeLinear::equivalent(ribbon.getNormals()[k].toVector(), corners[static_cast<std::size_t>(i)], 1e-6))
          << "corner " << i;
  }
}

TEST(PartMeshes, AHoleIsAClosedConstraintAndItsRibbonFacesItsCentre)
{
  // A hole wound clockwise, and a green square wound counter-clockwise (the
  // slicer's biscuit slots and dowel holes), are both holes.
  const kerfwork::vec_t<3> blue(0, 0, 1), green(0, 1, 0);
  for (const Poly& inner : {reversed(rect(1, 1, 3, 3)), rect(1, 1, 3, 3)}) {
    SCOPED_TRACE(kerfwork::signed_poly_area(inner));
    auto part = std::make_shared<kerfwork::part_t>(0.0, 0.0);
    // The outer loop goes in first, and the hole's ribbon is later read at index 1, so the ribbons
    // follow the order of installation.
    part->install_polygon(rect(0, 0, 4, 4), blue, 0);
    part->install_polygon(inner, green, 0);
    const voDMA::TessellatePart t(part, 1e-5);
    MeshRefs bounded, ribbons;
    t.computeCapsWithBoundaries(bounded);
    t.computeRibbons(0.25, ribbons);
    ASSERT_EQ(bounded.size(), 1u);
    // Each closed constraint has its four corners plus the first one again, hence 5.
    EXPECT_EQ(bounded[0]->getLineStrips().lengths, (ze::vector<int>{5, 5}));
    EXPECT_EQ(bounded[0]->getLineStrips().indices.size(), 10u);
    // Triangulating 8 points with one hole takes 8 + 2 * 1 - 2 = 8 triangles.
    EXPECT_EQ(bounded[0]->numTriangles(), 8);
    ASSERT_EQ(ribbons.size(), 2u);
    const zeGeom::CompactMesh& hole = *ribbons[1];
    for (int i = 0; i < hole.numVertices(); ++i) {
      const zeLinear::Point p = vertex(hole, i);
      const zeLinear::Vector toCentre = zeLinear::Point(2, 2, p.z) - p;
      // The dot product of two unit vectors is 1 when they agree, so the normal at (1, 1) must
      // point along (r, r) into the empty hole, away from the material. The centre takes the
      // vertex's own z to keep the comparison in the plane.
      EXPECT_NEAR(dot(hole.getNormals()[i].toVector(), toCentre / toCentre.length()), 1, 1e-6) << i;
    }
  }
  // Any other counter-clockwise loop inside stays a set of segments.
  const Meshes m = meshesOf({rect(0, 0, 4, 4), rect(1, 1, 3, 3)});
  // Here partOf gives the inner loop the first colour, so its four sides arrive as separate
  // two-point strips after the closed outer loop.
  EXPECT_EQ(m.bounded[0]->getLineStrips().lengths, (ze::vector<int>{5, 2, 2, 2, 2}));
}

TEST(PartMeshes, OuterBoundariesSplitIntoSubPartsAndADegeneratePartMakesNothing)
{
  // Two rectangles with a gap between them, neither containing the other, become two caps and two
  // ribbons.
  const Meshes two = meshesOf({rect(0, 0, 1, 1), rect(3, 0, 4, 1)});
  EXPECT_EQ(two.caps.size(), 2u);
  EXPECT_EQ(two.ribbons.size(), 2u);
  EXPECT_TRUE(voDMA::hasSeveralOuterBoundaries(*partOf({rect(0, 0, 1, 1), rect(3, 0, 4, 1)})));
  // An island inside a hole is contained by the outer boundary.
  EXPECT_FALSE(voDMA::hasSeveralOuterBoundaries(
      *partOf({rect(0, 0, 9, 9), reversed(rect(1, 1, 8, 8)), rect(2, 2, 3, 3)})));

  // The first loop is collinear and has no area. It empties the output of the whole part, although
  // the second rectangle would be valid alone.
  const Meshes flat = meshesOf({{{0, 0}, {1, 0}, {2, 0}}, rect(0, 0, 1, 1)});
  EXPECT_TRUE(flat.caps.empty() && flat.outlines.empty() && flat.bounded.empty() && flat.ribbons.empty());
  // A part with no polygons gives no ribbons either, and the output list is left empty.
  const voDMA::TessellatePart none(std::make_shared<kerfwork::part_t>(0.0, 0.0), 1e-5);
  MeshRefs out;
  none.computeRibbons(1, out);
  EXPECT_TRUE(out.empty());
}

TEST(PartMeshes, ASlicePartIsTakenByItsIndex)
{
  // The two parts differ in their number of outer loops and in width, so the results tell which
  // one was taken.
  const auto slice = std::make_shared<kerfwork::slice_t>(
      "Z", kerfwork::mat_t<3>::id(), 1, 0.0,
      std::vector<std::shared_ptr<kerfwork::part_t>>{partOf({rect(0, 0, 1, 1)}), partOf({rect(0, 0, 2, 1), rect(3, 0, 4, 1)})});
  MeshRefs caps;
  voDMA::TessellatePart(slice, 1, 1e-5).computeCaps(true, caps);
  ASSERT_EQ(caps.size(), 2u);
  // Vertex 1 is the lower right corner: x = 2 belongs to part 1, while part 0 would give 1.
  EXPECT_EQ(caps[0]->getVertices()[1].x, 2);
  caps.clear();
  // Index 2 is one past the last part; it yields no caps instead of failing. The list is cleared
  // before, because the previous call filled it.
  voDMA::TessellatePart(slice, 2, 1e-5).computeCaps(true, caps);
  EXPECT_TRUE(caps.empty());
}

TEST(PartMeshes, OutlineCapsCarryLineStripsOnly)
{
  const Meshes m = meshesOf({rect(0, 0, 4, 4), reversed(rect(1, 1, 3, 3))});
  ASSERT_EQ(m.outlines.size(), 1u);
  const zeGeom::CompactMesh& outline = *m.outlines[0];
  EXPECT_EQ(outline.numVertices(), 8);
  EXPECT_EQ(outline.numTriangles(), 0);
  EXPECT_FALSE(outline.hasNormals());
  EXPECT_TRUE(outline.hasUVs());
  EXPECT_EQ(outline.getLineStrips().lengths, (ze::vector<int>{5, 5}));
}

TEST(LoopSimplification, ShortEdgesAndNearlyCollinearRuns)
{
  // The edge from (1, 0) to (1, 1e-7) is far below the tolerance of 1e-5, yet a loop of four
  // points keeps them all.
  Loop four{{0, 0}, {1, 0}, {1, 1e-7}, {0, 1}};
  voDMA::simplifyLoop(four, 1e-5);
  EXPECT_EQ(four.size(), 4u);

  // With five points the same short edge collapses. Its start (1, 0) goes and its end (1, 1e-7)
  // stays.
  Loop five{{0, 0}, {1, 0}, {1, 1e-7}, {1, 1}, {0, 1}};
  voDMA::simplifyLoop(five, 1e-5);
  EXPECT_EQ(five, (Loop{{0, 0}, {1, 1e-7}, {1, 1}, {0, 1}}));

  // Unit edges turning by theta with 1 - cos theta = 3e-5: the sum passes
  // 0.0001 at the fourth turn, whose point stays; then it starts again.
  const double theta = std::acos(1 - 3e-5);
  Loop arc{{0, 0}};
  for (int k = 0; k < 8; ++k)
    arc.push_back(arc.back() + zeLinear::Vector2(std::cos(k * theta), std::sin(k * theta)));
  // This far point closes the loop with sharp turns, which keeps points 8, 9 and 0. Points 5 to 7
  // again sum to only 9e-5 and are dropped.
  arc.emplace_back(4, -10);
  const Loop original = arc;
  voDMA::simplifyLoop(arc, 1e-5);
  EXPECT_EQ(arc, (Loop{original[0], original[4], original[8], original[9]}));
}

// ---- the solid of caps and ribbons on random parts with holes ----

// A star-shaped loop about c with n points, radii in [r0, r1].
Poly star(std::mt19937& rng, kerfwork::vec_t<2> c, int n, double r0, double r1)
{
  std::uniform_real_distribution<double> radius(r0, r1);
  Poly p;
  for (int i = 0; i < n; ++i) {
    // The angle grows evenly and just the radius is random, so the loop runs counter-clockwise and
    // can't cross itself. Callers reverse it to get a hole.
    const double a = 2 * std::numbers::pi * i / n, r = radius(rng);
    p.emplace_back(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
  }
  return p;
}

using Key = std::array<float, 3>;

// Welds triangles by their exact coordinates and counts their directed edges, while summing six
// times the signed volume. Two vertices that differ in the last bit count as different points and
// leave an open edge.
struct Solid {
  std::map<Key, int> ids;
  std::map<std::pair<int, int>, int> edges;
  double volume6 = 0;

  int id(const zeLinear::PointFlt& p)
  {
    // A new point gets the current map size as its number; for a known point emplace inserts
    // nothing and returns the existing entry.
    return ids.emplace(Key{p.x, p.y, p.z}, static_cast<int>(ids.size())).first->second;
  }
  void add(const zeLinear::PointFlt& a, const zeLinear::PointFlt& b, const zeLinear::PointFlt& c)
  {
    const int i = id(a), j = id(b), k = id(c);
    ++edges[{i, j}], ++edges[{j, k}], ++edges[{k, i}];
    const zeLinear::Point pa = a.toPoint(), pb = b.toPoint(), pc = c.toPoint();
    // The triple product is six times the signed volume of the tetrahedron from the origin to the
    // triangle. Over a closed, outward-facing surface these add up to six times the enclosed
    // volume.
    volume6 += dot(pa - zeLinear::Point::origin, cross(pb - zeLinear::Point::origin, pc - zeLinear::Point::origin));
  }
  // Every directed edge once, and its reverse once.
  bool closedAndOriented() const
  {
    // A count of 2 means that two triangles run along an edge in the same direction, and a missing
    // reverse means a gap.
    for (const auto& [e, count] : edges) {
      const auto back = edges.find({e.second, e.first});
      if (count != 1 || back == edges.end() || back->second != 1) return false;
    }
    return true;
  }
};

zeLinear::PointFlt at(const zeGeom::CompactMesh& m, int i, float z)
{
  // Works on a copy of the vertex and keeps its x and y bit for bit, so that the moved cap can
  // weld with the ribbon.
  zeLinear::PointFlt p = m.getVertices()[i];
  p.z = z;
  return p;
}

TEST(PartMeshes, CapsCoverTheRegionAndWeldWithTheRibbonsIntoAClosedSolid)
{
  // The fixed seed gives the same sequence of random numbers in each run.
  std::mt19937 rng(45);
  // 0.25 is exact in single precision, so the caps' heights can equal the ribbons' z exactly.
  const float h = 0.25f;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    const Poly outer = star(rng, {0, 0}, 60, 6, 10);
    // The holes reach at most 1.8 from centres 5 apart, and the outer radius is at least 6, so the
    // three loops stay clear of each other.
    const Poly holeA = reversed(star(rng, {-2.5, 0}, 15, 0.8, 1.8));
    const Poly holeB = reversed(star(rng, {2.5, 0}, 25, 0.8, 1.8));
    const Meshes m = meshesOf({outer, holeA, holeB}, h);
    ASSERT_EQ(m.caps.size(), 1u);
    ASSERT_EQ(m.ribbons.size(), 3u);
    const zeGeom::CompactMesh& cap = *m.caps[0];

    // The region's area from the closed constraint polylines over the cap's
    // own (single-precision) vertices.
    const auto& strips = m.bounded[0]->getLineStrips();
    ASSERT_EQ(strips.numSequences(), 3);
    double region = 0;
    std::size_t first = 0;
    for (int length : strips.lengths) {
      // A strip repeats its first point, so a length of 5 gives 4 edges. Stopping one short keeps
      // the last edge from running into the next strip.
      for (std::size_t i = first; i + 1 < first + static_cast<std::size_t>(length); ++i) {
        const zeLinear::Point p = vertex(cap, strips.indices[i]), q = vertex(cap, strips.indices[i + 1]);
        // The shoelace sum is signed: the clockwise holes subtract their area from the outer
        // loop's.
        region += (p.x * q.y - q.x * p.y) / 2;
      }
      first += static_cast<std::size_t>(length);
    }
    double covered = 0;
    Solid solid;
    for (int t = 0; t < cap.numTriangles(); ++t) {
      const auto& tri = cap.getTriangle(t);
      const zeLinear::Point a = vertex(cap, tri.v[0]), b = vertex(cap, tri.v[1]), c = vertex(cap, tri.v[2]);
      const double area = cross(b - a, c - a).z / 2;
      EXPECT_GT(area, 0) << "triangle " << t;
      covered += area;
      const kerfwork::vec_t<2> centroid((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3);
      EXPECT_FALSE(kerfwork::point_inside_polygon(holeA, centroid) || kerfwork::point_inside_polygon(holeB, centroid));
      solid.add(at(cap, tri.v[0], h), at(cap, tri.v[1], h), at(cap, tri.v[2], h));
      // The bottom copy swaps two corners to face down, as the directed edges and the volume need.
      solid.add(at(cap, tri.v[0], -h), at(cap, tri.v[2], -h), at(cap, tri.v[1], -h));
    }
    // Equal areas alone could hide an overlap that makes up for a gap; the positive areas, the
    // centroid checks and the edge counts narrow that down.
    EXPECT_NEAR(covered, region, 1e-9 * region);
    EXPECT_TRUE(voDMA::capHasNoDownwardTriangles(cap));
    zeGeom::CompactMesh flipped = cap;
    // One reversed triangle, made in a copy, must be enough to turn the answer.
    std::swap(flipped.getTriangle(0).v[1], flipped.getTriangle(0).v[2]);
    EXPECT_FALSE(voDMA::capHasNoDownwardTriangles(flipped));
    for (const auto& ribbon : m.ribbons)
      for (int t = 0; t < ribbon->numTriangles(); ++t) {
        const auto& tri = ribbon->getTriangle(t);
        solid.add(ribbon->getVertices()[tri.v[0]], ribbon->getVertices()[tri.v[1]], ribbon->getVertices()[tri.v[2]]);
      }
    EXPECT_TRUE(solid.closedAndOriented());
    // The expected volume is the region's area times the full thickness 2 * h = 0.5.
    EXPECT_NEAR(solid.volume6 / 6, region * 2 * h, 1e-9 * region);
  }
}

}  // namespace

namespace {

TEST(RevolvedMesh, PairsOfCoordinatesMakeTheProfileWithUniformParameters)
{
  // Seven numbers make three pairs, (1, 0), (2, 5) and (1, 9), and the odd 7 at the end is
  // ignored. Three profile points at 8 steps give 24 vertices, with the points of one step stored
  // next to each other. The UV's y is the index of the point, 2 for the third, not the distance
  // along the profile.
  const auto mesh = voDMA::meshFromRevolvedPolyline({1, 0, 2, 5, 1, 9, 7}, 8);
  ASSERT_EQ(mesh->numVertices(), 24);
  EXPECT_EQ(mesh->getVertices()[1].y, 5);
  EXPECT_EQ(mesh->getVertices()[2].x, 1);
  EXPECT_EQ(mesh->getUVs()[2].y, 2);
}

}  // namespace

/*
 * Finds the pickable items under a screen point, nearest first. visibilityTest turns the point
 * into one world ray and walks the stored items. For each that passes the flags and filters it
 * takes the smaller of two depths: where the ray meets a triangle, and where a line segment comes
 * within the aperture on screen. Boxes and ray indexes are cached per mesh in the store, so a test
 * can add to the store although it leaves the items alone.
 */
#include "platform/gfxkit/hit_test.h"

#include "platform/gfxkit/draw_system.h"
#include "platform/gfxkit/item_store.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

namespace voGR {

namespace {

// Meshes with more triangles than this get a ray index; smaller ones are
// tested triangle by triangle.
constexpr int indexThreshold = 256;
// Infinity loses every std::min against a real depth, so triangle and line results combine without
// a special case for no hit.
constexpr double miss = std::numeric_limits<double>::infinity();

struct Hit {
  double depth;
  std::uint64_t sequence;
  HitRecord record;
};

struct Probe {
  const zeGeom::Camera& camera;
  zeLinear::Line ray;
  zeLinear::Point2 screen;
  double aperture;
  std::optional<zeLinear::ProjMatrix> toViewport;  // made when line geometry first needs it

  const zeLinear::ProjMatrix& worldToViewport()
  {
    if (!toViewport) camera.getWorldToViewport(toViewport.emplace());
    return *toViewport;
  }
};

bool passes(const HitTestConfig& config, const DrawItem& item)
{
  return (!config.firstFilter || config.firstFilter->filter(item)) &&
         (!config.secondFilter || config.secondFilter->filter(item));
}

// Bits 0, 1 and 2 of corner choose the maximum in x, y and z: corner 5, binary 101, is max x, min
// y, max z.
zeLinear::Point boxCorner(const zeGeom::BoundingBox& box, int corner)
{
  return {(corner & 1 ? box.maxPt() : box.minPt()).x, (corner & 2 ? box.maxPt() : box.minPt()).y,
          (corner & 4 ? box.maxPt() : box.minPt()).z};
}

// All eight corners are transformed because under a rotation any of them can become an extreme.
// The result can be looser than the mesh itself, so it serves only to rule items out.
zeGeom::BoundingBox worldBox(const zeGeom::BoundingBox& box, const zeLinear::AffineMatrix& world)
{
  zeGeom::BoundingBox out;
  if (!box.isValid()) return out;
  for (int corner = 0; corner < 8; ++corner) {
    out.extend(zeLinear::PointFlt(boxCorner(box, corner) * world));
  }
  return out;
}

// The ray's depth at the nearest triangle of the mesh, or miss.
double castTriangles(MeshCacheEntry& entry, const zeLinear::AffineMatrix& world,
                     const zeGeom::BoundingBox& box, const Probe& probe)
{
  const zeGeom::CompactMesh& mesh = *entry.mesh;
  if (mesh.numTriangles() == 0 && !mesh.hasTriStrips()) return miss;
  const zeLinear::Vector direction = probe.ray.direction.vector();
  if (!zeGeom::rayHitsBox(probe.ray.origin, direction, box, 0, miss)) return miss;
  zeLinear::AffineMatrix toMesh = world;
  if (!toMesh.invert()) return miss;  // flattened: no area to hit
  // Affine maps keep the ray parameter, so depths come back in world units.
  const zeLinear::Point origin = probe.ray.origin * toMesh;
  // The direction is not normalised again. If the world matrix scales by 2, a surface 10 units
  // away lies 5 away in mesh space, but the direction is half as long too, so the parameter is
  // still 10.
  const zeLinear::Vector meshDirection = direction * toMesh;
  // The index is built by the first ray that reaches the box and stays in the cache entry for
  // later tests. A mesh of 256 triangles is still tested directly; one of 257 gets an index.
  if (!entry.index && mesh.numTriangles() > indexThreshold)
    entry.index = std::make_unique<zeGeom::MeshRayIndex>(mesh);
  const zeGeom::MeshRayHit hit = entry.index ? entry.index->intersect(origin, meshDirection)
                                             : zeGeom::meshRayIntersect(mesh, origin, meshDirection);
  return hit.isValid() ? hit.t : miss;
}

// The depth of the nearest segment that passes within the aperture on
// screen, or miss. Segments reaching behind the eye are skipped.
class LineProbe {
public:
  LineProbe(Probe& probe, const zeGeom::CompactMesh& mesh, const zeLinear::AffineMatrix& world)
      : probe_(probe), mesh_(mesh), world_(world)
  {
  }

  double run()
  {
    const zeGeom::MeshSequence& strips = mesh_.getLineStrips();
    const int whole = strips.numWholeSequences();
    std::size_t at = 0;
    for (int s = 0; s < whole; ++s) {
      const int length = strips.lengths[static_cast<std::size_t>(s)];
      // Strips lie end to end in one index array, with at marking the start of the current one. A
      // strip of length 4 starting at 10 gives the pairs 10-11, 11-12 and 12-13; a length of 0 or
      // 1 gives none.
      for (int k = 0; k + 1 < length; ++k) segment(strips.indices[at + k], strips.indices[at + k + 1]);
      at += static_cast<std::size_t>(length);
    }
    for (int i = 0; i < mesh_.numLines(); ++i) segment(mesh_.getLines()[i][0], mesh_.getLines()[i][1]);
    return best_;
  }

private:
  bool toScreen(const zeLinear::Point& world, zeLinear::Point& screen)
  {
    const zeLinear::ProjMatrix& m = probe_.worldToViewport();
    // This is the homogeneous divisor of the projection. At zero the division is undefined and
    // below zero the point would appear mirrored, so both are refused; writing the test as !(w >
    // 0) also refuses NaN.
    const double w = m[3] * world.x + m[7] * world.y + m[11] * world.z + m[15];
    if (!(w > 0)) return false;
    screen = world * m;
    return std::isfinite(screen.x) && std::isfinite(screen.y);
  }

  void segment(int i, int j)
  {
    const zeLinear::Point a = mesh_.getVertices()[i].toPoint() * world_;
    const zeLinear::Point b = mesh_.getVertices()[j].toPoint() * world_;
    zeLinear::Point sa, sb;
    if (!toScreen(a, sa) || !toScreen(b, sb)) return;
    const double dx = sb.x - sa.x, dy = sb.y - sa.y;
    const double len2 = dx * dx + dy * dy;
    // Parameter of the point on the segment's line closest to the probe. For a segment from (0, 0)
    // to (10, 0) and a probe at (3, 4) it is 30 / 100 = 0.3, giving the point (3, 0) at distance
    // 4, which an aperture of 4 still accepts. A segment that shrinks to one screen point uses 0,
    // avoiding a division by zero.
    double s = len2 > 0 ? ((probe_.screen.x - sa.x) * dx + (probe_.screen.y - sa.y) * dy) / len2 : 0;
    // Beyond either end the distance is measured to the end point: a probe at x = 14 in that
    // example gives 1.4, held to 1.
    s = std::clamp(s, 0.0, 1.0);
    const double gx = sa.x + s * dx - probe_.screen.x, gy = sa.y + s * dy - probe_.screen.y;
    if (gx * gx + gy * gy > probe_.aperture * probe_.aperture) return;
    // Depth of the segment point under the closest screen point (the screen
    // parameter stands in for the world one: exact for orthographic views).
    const zeLinear::Point p = a + s * (b - a);
    // Measured along the ray, like the triangle depth it is compared with; a point before the
    // ray's origin counts as 0.
    best_ = std::min(best_, std::max(0.0, dot(p - probe_.ray.origin, probe_.ray.direction.vector())));
  }

  Probe& probe_;
  const zeGeom::CompactMesh& mesh_;
  const zeLinear::AffineMatrix& world_;
  double best_ = miss;
};

bool hasLines(const zeGeom::CompactMesh& mesh) { return mesh.numLines() > 0 || !mesh.getLineStrips().isEmpty(); }

// Whether the box's screen rectangle, widened by the aperture, holds the
// point; true when some corner cannot be projected.
bool screenBoxNear(const Probe& probe, const zeGeom::BoundingBox& box)
{
  if (!box.isValid()) return false;
  double lo[2] = {miss, miss}, hi[2] = {-miss, -miss};
  for (int corner = 0; corner < 8; ++corner) {
    zeLinear::Point s;
    // Without this corner the rectangle is unknown, so the item goes on to the segment test rather
    // than being dropped.
    if (!probe.camera.project(boxCorner(box, corner), s)) return true;
    lo[0] = std::min(lo[0], s.x), hi[0] = std::max(hi[0], s.x);
    lo[1] = std::min(lo[1], s.y), hi[1] = std::max(hi[1], s.y);
  }
  const double a = probe.aperture;
  return probe.screen.x >= lo[0] - a && probe.screen.x <= hi[0] + a && probe.screen.y >= lo[1] - a &&
         probe.screen.y <= hi[1] + a;
}

}  // namespace

bool operator<(const HitTestConfig& a, const HitTestConfig& b)
{
  // Filters are ordered by address, not by what they accept, so two separate filters with equal
  // settings count as different.
  return std::make_tuple(a.firstFilter.get(), a.secondFilter.get(), a.pixelAperture, a.setting) <
         std::make_tuple(b.firstFilter.get(), b.secondFilter.get(), b.pixelAperture, b.setting);
}

bool equivalent(const ze::vector<HitRecord>& a, const ze::vector<HitRecord>& b) { return a == b; }

float visibilityTest(DrawSystem& system, const zeGeom::Camera& camera, const zeLinear::Point2& screen,
                     const HitTestConfig& config, ze::vector<HitRecord>& records)
{
  records.clear();
  ItemStore& store = system.store();
  // A negative aperture counts as 0, which otherwise would be squared into a positive one in the
  // segment test.
  Probe probe{camera, camera.getWorldSpaceRay(screen), screen, static_cast<double>(std::max(0, config.pixelAperture)), {}};

  ze::vector<Hit> hits;
  for (const auto& [owner, list] : store.items)
    for (const DrawItem& item : list) {
      // Flags and filters come before the matrix and box work, so rejected items cost little.
      // Items without a mesh, such as text, are never hit.
      if (!item.drawable || !item.pickable || !item.mesh || !passes(config, item)) continue;
      MeshCacheEntry& entry = store.meshEntry(item.mesh.get());
      const zeLinear::AffineMatrix world = item.worldMatrix();
      const zeGeom::BoundingBox box = worldBox(entry.box, world);
      double depth = castTriangles(entry, world, box, probe);
      // Lines need their own check on screen: the ray may pass beside the box of a thin line and
      // still be within the aperture.
      if (hasLines(*item.mesh) && screenBoxNear(probe, box))
        depth = std::min(depth, LineProbe(probe, *item.mesh, world).run());
      if (depth != miss) hits.push_back({depth, item.sequence, {item.owner, item.id, item.label, item.subItem}});
    }
  // Items at equal depth are listed in emission order, so the result does not depend on how the
  // store orders its owners.
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.sequence < b.sequence;
  });
  for (const Hit& hit : hits) records.push_back(hit.record);
  // The return value is the nearest hit's depth, with the largest float standing for no hit.
  return hits.empty() ? std::numeric_limits<float>::max() : static_cast<float>(hits.front().depth);
}

}  // namespace voGR

#pragma once
// voGR hit testing: which drawn items lie under a screen point.
//
// HitTestConfig holds two hit filters (either may be null, which passes
// everything), the pixel aperture for line geometry (a line counts as hit
// when its projection passes within that many pixels of the point), a member
// kept for callers and a float setting that is recorded only. Configurations
// are ordered by the filters' identities, the aperture and the float.
//
// visibilityTest casts the camera's pixel ray (zeGeom::Camera::getWorldSpaceRay)
// through every item that is drawable and pickable, has a mesh and passes
// both filters (the first, then the second). The item sits where its
// transformer places it now, or at its recorded matrix. Triangles (or the
// strips' triangles when a mesh has none) are hit by the ray from the near
// plane on, from either side; line strips and line elements are hit on
// screen within the aperture. It fills `records` (cleared first) with one
// record per hit item, nearest first, equal depths in emission order, and
// returns the nearest depth (world distance along the ray from the near
// plane), or the largest float when nothing is hit. Items whose world box
// misses the ray are skipped; meshes of more than a few hundred triangles
// get a ray index on first use (see item_store.h), so a test costs
// O(items + hit candidates * log triangles) once indexes exist. Text items
// and items without a mesh are never hit.
//
// equivalent: the same records in the same order.

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/reference.h"
#include "platform/geomkit/camera.h"
#include "platform/gfxkit/hit_filter.h"

namespace voGR {

class DrawSystem;

struct HitTestConfig {
  ze::Reference<HitFilter> firstFilter;
  ze::Reference<HitFilter> secondFilter;
  int pixelAperture = 4;
  int reserved = 0;
  float setting = 1.0f;

  friend bool operator<(const HitTestConfig& a, const HitTestConfig& b);
};

struct HitRecord {
  const void* owner = nullptr;
  int id = -1;
  int label = 0;
  bool subItem = false;

  friend bool operator==(const HitRecord&, const HitRecord&) = default;
};

bool equivalent(const ze::vector<HitRecord>& a, const ze::vector<HitRecord>& b);

float visibilityTest(DrawSystem& system, const zeGeom::Camera& camera, const zeLinear::Point2& screen,
                     const HitTestConfig& config, ze::vector<HitRecord>& records);

}  // namespace voGR

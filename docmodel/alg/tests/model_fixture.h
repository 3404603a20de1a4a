#pragma once
// Models for the pipeline command tests: compact boxes and spheres, a
// session with a pipeline made by fabCreate, and stages that only note what
// stage 1 saw, so the driver can be enabled without the engine's stages.

#include "docmodel/alg/fab_pipeline.h"
#include "docmodel/alg/pipeline_commands.h"
#include "docmodel/alg/stages.h"
#include "docmodel/core/mesh.h"
#include "docmodel/fab/fab_pipeline.h"
#include "platform/appshell/session.h"
#include "platform/geomkit/bounding_box.h"
#include "platform/geomkit/compact_mesh.h"
#include "testing/compact_mesh_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace algtest {

// The closed box [0, x] x [0, y] x [0, z], wound outwards.
inline ze::Reference<zeGeom::CompactMesh> boxMesh(float x, float y, float z)
{
  ze::Reference<zeGeom::CompactMesh> mesh(new zeGeom::CompactMesh(geomkit_test::makeCube()));
  for (int i = 0; i < mesh->numVertices(); ++i) {
    zeLinear::PointFlt& p = mesh->getVertices()[i];
    p = {p.x * x, p.y * y, p.z * z};
  }
  return mesh;
}

// A closed sphere of radius r about the origin: `rings` latitude rings of
// `sectors` vertices between the poles, wound outwards.
inline ze::Reference<zeGeom::CompactMesh> sphereMesh(float r, int rings, int sectors)
{
  ze::Reference<zeGeom::CompactMesh> mesh(new zeGeom::CompactMesh(rings * sectors + 2));
  zeLinear::PointFlt* p = mesh->getVertices();
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < sectors; ++j) {
      const double theta = std::numbers::pi * (i + 1) / (rings + 1), phi = 2 * std::numbers::pi * j / sectors;
      p[i * sectors + j] = {float(r * std::sin(theta) * std::cos(phi)), float(r * std::sin(theta) * std::sin(phi)),
                            float(r * std::cos(theta))};
    }
  const int north = rings * sectors, south = north + 1;
  p[north] = {0, 0, r};
  p[south] = {0, 0, -r};
  std::vector<zeGeom::MeshTri> tris;
  for (int j = 0; j < sectors; ++j) {
    const int k = (j + 1) % sectors;
    tris.emplace_back(north, j, k);
    tris.emplace_back(south, (rings - 1) * sectors + k, (rings - 1) * sectors + j);
    for (int i = 0; i + 1 < rings; ++i) {
      const int a = i * sectors + j, b = i * sectors + k, c = a + sectors, d = b + sectors;
      tris.emplace_back(a, c, d);
      tris.emplace_back(a, d, b);
    }
  }
  mesh->resizeTriangles(static_cast<int>(tris.size()));
  std::copy(tris.begin(), tris.end(), mesh->getTriangles());
  return mesh;
}

inline zeLinear::Vector boxSize(const zeGeom::CompactMesh& mesh)
{
  const zeGeom::BoundingBox box = zeGeom::meshBoundingBox(mesh);
  return zeLinear::Vector(box.maxPt().x - box.minPt().x, box.maxPt().y - box.minPt().y,
                          box.maxPt().z - box.minPt().z);
}

// Stages that compute nothing; stage 1 notes the size of the model's first
// sub-mesh as it finds it.
class NotingStages {
public:
  NotingStages() : scope_(stages()) {}

  std::vector<zeLinear::Vector> prepSeen;

private:
  voDMA::FabStageFunctions stages()
  {
    const auto nothing = [](voDMA::FabPipeline*) {};
    voDMA::FabStageFunctions s{nothing, nothing, nothing, nothing, nothing, nothing, nothing, nothing};
    s.prepMesh = [this](voDMA::FabPipeline* d) { prepSeen.push_back(boxSize(*d->originalMesh()->getSubMesh(0))); };
    return s;
  }

  voDMA::ScopedFabStages scope_;
};

class ModelTest : public ::testing::Test {
public:
  ModelTest() { session.newDocument(); }

  voDMA::FabPipeline* create(ze::Reference<zeGeom::CompactMesh> mesh)
  {
    session.transaction([&] { driver = voDMA::fabCreate(std::move(mesh)); });
    return driver;
  }

  void enableDriver()
  {
    session.transaction([&] { driver->enable(true); });
  }

  zeGeom::CompactMesh& model() const { return *driver->originalMesh()->getSubMesh(0); }

  NotingStages stages;
  voQUI::Session session;
  voDMA::FabPipeline* driver = nullptr;
};

}  // namespace algtest

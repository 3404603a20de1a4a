#pragma once
// A session with an open document and the drawing services, and helpers that
// put mesh objects into the document.

#include "docmodel/core/create_functions.h"
#include "docmodel/core/document.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/object.h"
#include "platform/appshell/drawing_services.h"
#include "platform/appshell/session.h"

#include <gtest/gtest.h>

#include <memory>

namespace drawfix {

// A square of half-size `half` at height z, around (cx, cy).
inline ze::Reference<zeGeom::CompactMesh> square(float cx, float cy, float half, float z)
{
  ze::Reference<zeGeom::CompactMesh> mesh = new zeGeom::CompactMesh(4);
  const zeLinear::PointFlt corners[] = {
      {cx - half, cy - half, z}, {cx + half, cy - half, z}, {cx + half, cy + half, z}, {cx - half, cy + half, z}};
  std::copy(std::begin(corners), std::end(corners), mesh->getVertices());
  mesh->resizeTriangles(2);
  mesh->getTriangle(0) = {0, 1, 2};
  mesh->getTriangle(1) = {0, 2, 3};
  return mesh;
}

class DrawingTest : public testing::Test {
protected:
  DrawingTest()
  {
    session.newDocument();
    services = std::make_unique<voQUI::DrawingServices>(session);
    services->usePickCamera();
  }
  ~DrawingTest() override { services.reset(); }

  voDMD::Document& document() { return *session.document(); }
  voDMG::DocumentDraw& documentDraw() { return services->documentDraw(); }
  voGR::DrawSystem& drawSystem() { return services->drawSystem(); }

  // What f returns, run as one undo step (transacted objects are made in one).
  template <class F>
  auto inTransaction(F f)
  {
    decltype(f()) result;
    session.transaction([&] { result = f(); });
    return result;
  }

  // Releases the last reference to a transacted object inside a step, which
  // hands it to the manager (not extant), then undoes the step, which revives
  // it; its owner takes it back, as the restored document would. Checks of
  // the released state go in whileReleased.
  template <class T, class F = void (*)()>
  void releaseAndUndo(ze::Reference<T>& object, F whileReleased = [] {})
  {
    T* raw = object.get();
    ASSERT_NE(raw, nullptr);
    session.transaction([&] { object.reset(); });
    EXPECT_FALSE(raw->isTxnExtant());
    whileReleased();
    ASSERT_TRUE(session.undo());
    EXPECT_TRUE(raw->isTxnExtant());
    object = raw;
  }

  // A mesh object with the given sub-meshes, added to the document in one step.
  voDMD::Object* addMesh(std::initializer_list<ze::Reference<zeGeom::CompactMesh>> subMeshes)
  {
    voDMD::Object* object = nullptr;
    session.transaction([&] {
      voDMD::Mesh* mesh = voDMD::createMesh();
      {
        voDMD::TypedMod<voDMD::Mesh> mod(mesh);
        for (const auto& sub : subMeshes) mesh->addSubMesh(sub);
        mod.send();
      }
      object = mesh->owner();
      document().addObject(object);
    });
    return object;
  }

  voQUI::Session session;
  std::unique_ptr<voQUI::DrawingServices> services;
};

}  // namespace drawfix

#pragma once
// A session whose classes hold the standard attributes: camera objects a
// voDMD::Camera, mesh objects the four mesh attributes, image and material
// objects their one attribute (the history class keeps a test probe). Small
// meshes and pictures built in code, and a helper that makes one change
// inside a transaction and a modification.

#include "docmodel/core/blinn_material.h"
#include "docmodel/core/camera.h"
#include "docmodel/core/image.h"
#include "docmodel/core/layered_material.h"
#include "docmodel/core/material_data.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/mesh_bbox.h"
#include "docmodel/core/mesh_shading_data.h"
#include "docmodel/core/planar_proj_material.h"
#include "docmodel/core/transform.h"
#include "testing/document_test_support.h"

#include <gtest/gtest.h>

namespace dmtest {

// A box mesh with its 8 corners at lo and hi (no triangles needed: boxes
// come from the vertices).
inline ze::Reference<zeGeom::CompactMesh> boxMesh(const zeLinear::Point& lo, const zeLinear::Point& hi)
{
  ze::Reference<zeGeom::CompactMesh> mesh(new zeGeom::CompactMesh(8));
  for (int i = 0; i < 8; ++i)
    mesh->getVertices()[i] = zeLinear::PointFlt(float(i & 1 ? hi.x : lo.x), float(i & 2 ? hi.y : lo.y),
                                                float(i & 4 ? hi.z : lo.z));
  return mesh;
}

inline ze::Reference<zeImage::Image> picture(int w, int h)
{
  return ze::Reference<zeImage::Image>(new zeImage::TypedImage<zeImage::Byte4>(w, h));
}

inline bool sameRange(const zeLinear::Range3d& a, const zeLinear::Range3d& b, double tol = 1e-6)
{
  const auto near = [tol](const zeLinear::Point& p, const zeLinear::Point& q) {
    return std::abs(p.x - q.x) <= tol && std::abs(p.y - q.y) <= tol && std::abs(p.z - q.z) <= tol;
  };
  return near(a.getMin(), b.getMin()) && near(a.getMax(), b.getMax());
}

class AttrTest : public ::testing::Test {
public:
  AttrTest()
  {
    using F = voDMD::Class::AttrFactory;
    voDMD::ClassRegistry& registry = session.classRegistry();
    namespace names = voDMD::classNames;
    registry.add(std::make_unique<TestClass>(names::camera, std::vector<F>{&voDMD::Camera::create}));
    registry.add(std::make_unique<TestClass>(names::history, std::vector{factory<Probe>("history")}));
    registry.add(std::make_unique<TestClass>(
        names::mesh, std::vector<F>{&voDMD::Mesh::create, &voDMD::MeshTransform::create, &voDMD::MeshBBox::create,
                                    &voDMD::MeshShadingData::create}));
    registry.add(std::make_unique<TestClass>(names::image, std::vector<F>{&voDMD::Image::create}));
    registry.add(std::make_unique<TestClass>(names::blinnMaterial, std::vector<F>{&voDMD::BlinnMaterial::create}));
    registry.add(
        std::make_unique<TestClass>(names::layeredMaterial, std::vector<F>{&voDMD::LayeredMaterial::create}));
    registry.add(
        std::make_unique<TestClass>(names::planarProjMaterial, std::vector<F>{&voDMD::PlanarProjMaterial::create}));
    session.newDocument();
  }
  ~AttrTest() override { session.closeDocument(); }

  voDMD::Document& doc() { return *session.document(); }

  // A new object of the class, added to `into` (the current document).
  voDMD::Object* make(const char* className, voDMD::Document* into = nullptr)
  {
    voDMD::Object* object = nullptr;
    session.transaction([&] {
      object = session.classRegistry().find(className)->create();
      (into ? into : &doc())->addObject(object);
    });
    return object;
  }

  template <class A>
  A* makeAttr(const char* className, voDMD::Document* into = nullptr)
  {
    return make(className, into)->findAttribute<A>();
  }

  // One undo step: a modification of `attribute` typed as M, `change`, send.
  template <class M = void, class A, class F>
  void modify(A* attribute, F&& change)
  {
    using Typed = std::conditional_t<std::is_void_v<M>, A, M>;
    session.transaction([&] {
      voDMD::TypedMod<Typed> mod(attribute);
      change(*attribute);
      mod.send();
    });
  }

  voDMD::Object* cloneObject(voDMD::Object* source)
  {
    voDMD::Object* clone = nullptr;
    session.transaction([&] {
      clone = source->getClass()->clone(*source);
      doc().addObject(clone);
    });
    return clone;
  }

  voQUI::Session session;
};

}  // namespace dmtest

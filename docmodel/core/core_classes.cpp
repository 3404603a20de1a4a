#include "docmodel/core/core_classes.h"

#include "docmodel/core/blinn_material.h"
#include "docmodel/core/camera.h"
#include "docmodel/core/class_attributes.h"
#include "docmodel/core/core_class_names.h"
#include "docmodel/core/history.h"
#include "docmodel/core/image.h"
#include "docmodel/core/layered_material.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/mesh_bbox.h"
#include "docmodel/core/mesh_shading_data.h"
#include "docmodel/core/object.h"
#include "docmodel/core/planar_proj_material.h"
#include "docmodel/core/transform.h"

#include <cstdio>

namespace voDMD {

using classAttributes::make;
using classAttributes::withAttributes;

BlinnMaterialClass::BlinnMaterialClass() : Class(classNames::blinnMaterial) {}
Object* BlinnMaterialClass::onCreate(Creator& creator) const
{
  return withAttributes(creator, *this, {&make<BlinnMaterial>});
}

ImageClass::ImageClass() : Class(classNames::image) {}
Object* ImageClass::onCreate(Creator& creator) const { return withAttributes(creator, *this, {&make<Image>}); }
void ImageClass::clearStats() { numImageKBytes_ = 0; }
void ImageClass::addStats(Object* object)
{
  const Image* image = object ? object->findAttribute<Image>() : nullptr;
  if (!image || !image->getImageData()) return;
  const zeImage::Image& picture = *image->getImageData();
  numImageKBytes_ += picture.getWidth() * picture.getHeight() / 256;
}
void ImageClass::printStats() const { std::printf("    numImageKBytes: %d\n", numImageKBytes_); }

LayeredMaterialClass::LayeredMaterialClass() : Class(classNames::layeredMaterial) {}
Object* LayeredMaterialClass::onCreate(Creator& creator) const
{
  return withAttributes(creator, *this, {&make<LayeredMaterial>});
}

PlanarProjMaterialClass::PlanarProjMaterialClass() : Class(classNames::planarProjMaterial) {}
Object* PlanarProjMaterialClass::onCreate(Creator& creator) const
{
  return withAttributes(creator, *this, {&make<PlanarProjMaterial>});
}

CameraClass::CameraClass() : Class(classNames::camera) {}
Object* CameraClass::onCreate(Creator& creator) const { return withAttributes(creator, *this, {&make<Camera>}); }

HistoryClass::HistoryClass() : Class(classNames::history) {}
Object* HistoryClass::onCreate(Creator& creator) const { return withAttributes(creator, *this, {&make<History>}); }

MeshClass::MeshClass() : Class(classNames::mesh) {}
Object* MeshClass::onCreate(Creator& creator) const
{
  return withAttributes(creator, *this,
                        {&make<Mesh>, &make<MeshTransform>, &make<MeshBBox>, &make<MeshShadingData>});
}
void MeshClass::clearStats() { numMeshTriangles_ = 0; }
void MeshClass::addStats(Object* object)
{
  const Mesh* mesh = object ? object->findAttribute<Mesh>() : nullptr;
  if (!mesh) return;
  for (int i = 0; i < mesh->numSubMeshes(); ++i)
    if (const zeGeom::CompactMesh* sub = mesh->getSubMesh(i)) numMeshTriangles_ += sub->numTriangles();
}
void MeshClass::printStats() const { std::printf("    numMeshTriangles: %d\n", numMeshTriangles_); }

}  // namespace voDMD

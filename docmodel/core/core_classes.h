#pragma once
// The seven core classes of document objects. Each onCreate makes an object
// of its class and appends its standard attributes, in order:
//   BlinnMaterialClass       BlinnMaterial
//   ImageClass               Image
//   LayeredMaterialClass     LayeredMaterial
//   PlanarProjMaterialClass  PlanarProjMaterial
//   CameraClass              Camera
//   HistoryClass             History
//   MeshClass                Mesh, MeshTransform, MeshBBox, MeshShadingData
// Statistics: MeshClass counts the triangles of every sub-mesh of the
// objects handed to addStats ("    numMeshTriangles: %d\n"); ImageClass
// counts width * height / 256 per picture, truncated (four bytes a pixel,
// in kilobytes; "    numImageKBytes: %d\n"). The others count nothing.
// Objects without the counted attribute add nothing. Registry names are
// those of core_class_names.h.

#include "docmodel/core/class.h"

namespace voDMD {

class BlinnMaterialClass : public Class {
public:
  BlinnMaterialClass();

protected:
  Object* onCreate(Creator& creator) const override;
};

class ImageClass : public Class {
public:
  ImageClass();
  void clearStats() override;
  void addStats(Object* object) override;
  void printStats() const override;
  int numImageKBytes() const noexcept { return numImageKBytes_; }

protected:
  Object* onCreate(Creator& creator) const override;

private:
  int numImageKBytes_ = 0;
};

class LayeredMaterialClass : public Class {
public:
  LayeredMaterialClass();

protected:
  Object* onCreate(Creator& creator) const override;
};

class PlanarProjMaterialClass : public Class {
public:
  PlanarProjMaterialClass();

protected:
  Object* onCreate(Creator& creator) const override;
};

class CameraClass : public Class {
public:
  CameraClass();

protected:
  Object* onCreate(Creator& creator) const override;
};

class HistoryClass : public Class {
public:
  HistoryClass();

protected:
  Object* onCreate(Creator& creator) const override;
};

class MeshClass : public Class {
public:
  MeshClass();
  void clearStats() override;
  void addStats(Object* object) override;
  void printStats() const override;
  int numMeshTriangles() const noexcept { return numMeshTriangles_; }

protected:
  Object* onCreate(Creator& creator) const override;

private:
  int numMeshTriangles_ = 0;
};

}  // namespace voDMD

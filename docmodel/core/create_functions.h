#pragma once
// Free functions that make one object of a core class and return its
// primary attribute. Each finds the class by name in the locator's class
// registry and calls create(); the object belongs to no document until the
// caller adds it. They run inside the caller's transaction.
//
// createPlanarProjMaterial(image) also sets `image` (null allowed) as the
// material's image; createImage(picture) sets the picture, each inside one
// sent modification of the new attribute.
//
// Throws std::logic_error when the registry is not in the locator or the
// class is not registered (a set-up fault of the program).

#include "platform/basekit/reference.h"

namespace zeImage {
class Image;
}

namespace voDMD {

class BlinnMaterial;
class Camera;
class History;
class Image;
class LayeredMaterial;
class Mesh;
class PlanarProjMaterial;

Camera* createCamera();
Mesh* createMesh();
History* createHistory();
BlinnMaterial* createBlinnMaterial();
LayeredMaterial* createLayeredMaterial();
PlanarProjMaterial* createPlanarProjMaterial(Image* image);
Image* createImage(ze::Reference<zeImage::Image> picture);

}  // namespace voDMD

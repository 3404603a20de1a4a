#pragma once
// Wavefront OBJ exports of the fabricated model, with a material file (MTL)
// and the material's texture images, as files side by side or one zip
// archive (export_files.h).

#include "platform/basekit/cstring.h"
#include "platform/basekit/filename.h"
#include "platform/basekit/istring.h"

#include <memory>
#include <string>
#include <vector>

namespace voDMD {
class FabAssembly;
class FabPanels;
class FabSlices;
}  // namespace voDMD

namespace voDMA {

// The OBJ file: "# plystack", "# Time(GMT): " and exportTimeText() (so an
// empty line follows), "mtllib <base>.mtl" with materials, "# slices count:
// N" ("# panels count: N"), then the objects. With materials each group is
// preceded by "s 1" and "usemtl <name>". Objects are written by ObjWriter
// (obj_writer.h): "v", "vn" and "vt" lines by what the mesh has and faces
// "I/I/I", "I//I", "I/I" or "I  J  K "; indices count on across objects.
// Numbers have 7 significant digits (%.7g), 6 in the MTL (%g). Names are
// UTF-8.
//
// Exporters are handles: copies share one implementation. They borrow the
// slices, panels and assembly, which must outlive them. They write world
// coordinates (the pipeline's inches) times `lengthScale` (1 unless given):
// the entry points below pass the model's display unit per inch
// (FabPipeline::toModelDisplayUnit), so the file is in the unit of the model
// the user gave. Texture coordinates are computed before the scale and do not
// change with it.
//
// Each export writes files to <directory>/<base>.obj, .mtl and the images' own
// file names, or into the archive <directory>/<base>.zip under those names.
// It answers false, with "voDMA::FabSlicesObjExport Failed"
// (FabPanelsObjExport) on the Fabrication channel, when a temporary file
// cannot be written (the MTL: first "... : WriteMaterial Failed"), when the
// archive cannot be made, added to or closed, or when any copy fails, texture
// images included. Temporary files are always removed.
// Cost: one pass over the meshes.

// Slices (FabSlicesObjExport): every part of every slice as three groups of
// objects placed in world space (slice_part_placement.h): the caps lifted to
// the top "<P>_CapTop_", the ribbons "<P>_Ribbon_", the mirrored caps at
// the bottom "<P>_CapBot_", each object named after its group and its index
// in "%04d", where P is "Slice_<slice name>_Part_<part %04d>" (the second
// top cap of part 3 of slice Z-2: "Slice_Z-2_Part_0003_CapTop_0001"). The
// meshes' own UVs are not written.
//
// Materials of the slices, by the assembly's material name:
// - "Cardboard" and "Plywood" (materialTextureFiles): two images, the
//   surface (caps) and the side (ribbons); objMaterialName is each image's
//   base name; the MTL has one white material per image with map_Kd and
//   map_Ka naming the image file, which is delivered beside the OBJ (or into
//   the archive). The exported meshes get texture coordinates (STs) from the
//   material's cap and ribbon transforms (texture_transforms.h), applied in
//   world space: the plywood caps over the slices object's world box.
// - any other name M: "M_edge" (ribbons) then "M_face" (caps), each with Ka
//   and Kd the material's diffuse colour, Ks 0 0 0 and Tf its alpha
//   (voDMD::fabGetMaterialColor); no texture coordinates.
class FabSlicesObjExport {
public:
  FabSlicesObjExport(const voDMD::FabSlices& slices, const voDMD::FabAssembly& assembly,
                     const zeString::IString& baseName, const zeOS::Filename& directory, double lengthScale = 1.0);
  // The OBJ alone (no mtllib, no usemtl, no MTL).
  bool exportSlices(bool zip);
  // OBJ, MTL and the images.
  bool exportSlicesAndMaterials(bool zip);

  struct Impl;

private:
  std::shared_ptr<Impl> impl_;
};

// Panels (FabPanelsObjExport): the triangle meshes of every panel's first
// display tessellation as they are, each named after its panel: "panel%04d"
// with the panel number, and a panel's further meshes "panel%04d_%04d" with
// the mesh's index after it; under the material "panelid_<panel number>".
//
// Materials of the panels: "panelid_<i>" with the first vertex colour of
// the panel's first triangle mesh (without colours the panel colour of the
// panels stage, cyan shading to blue by i / panel count), 0.5 0 0 when the
// engine panel carries errors.
class FabPanelsObjExport {
public:
  FabPanelsObjExport(const voDMD::FabPanels& panels, const zeString::IString& baseName,
                     const zeOS::Filename& directory, double lengthScale = 1.0);
  // The OBJ alone (no mtllib, no usemtl, no MTL).
  bool exportPanels(bool zip);
  // OBJ and MTL.
  bool exportPanelsAndMaterials(bool zip);

  struct Impl;

private:
  std::shared_ptr<Impl> impl_;
};

// The exports of the current document's pipeline (fabFindPipeline) with
// materials, to the folder and base name of `path`, zipped when it ends in
// ".zip". The slices take the material of the slices object's FabAssembly.
// False without a pipeline or its slices (panels) object.
bool fabSlicesOBJExport(const zeString::IString& path);
bool fabPanelsOBJExport(const zeString::IString& path);
// The model's first sub-mesh as it was loaded, carried by its object's
// transform when it has one (the size a caller gave the model), in the
// model's display unit (FabPipeline::toModelDisplayUnit), written by
// zeGeom::meshWriteObj to `path`, or into the archive <directory>/<base>.zip
// as <base>.obj when `path` ends in ".zip" (a failure there prints
// "voDMA::fabOriginalOBJExport Failed" on the Fabrication channel).
// False without a pipeline or a model mesh, or when the file or the archive
// cannot be written.
bool fabOriginalOBJExport(const zeString::IString& path);

// The image files of a material's textures (full paths from the resource
// loader; empty paths without a loader): "Cardboard" and "Plywood" have
// their surface and side images, every other name none.
std::vector<std::string> materialTextureFiles(const zeString::CString& material);
// The OBJ material of caps (side 0) or ribbons (side 1).
std::string objMaterialName(const zeString::CString& material, int side);

}  // namespace voDMA

/*
 * Exports the pipeline's slices, its panels or its original model as Wavefront OBJ, the first two
 * with an MTL material file. The entry functions at the end find the pipeline, split the target
 * path and hand over to an exporter, which passes runExport a callback that writes temporary files
 * and lists them with their delivery names. The OBJ and the MTL are written by separate passes
 * over the same data, linked only by names: both passes must derive material names through the
 * same helper. Lengths are scaled by the pipeline's model display unit.
 */
#include "docmodel/alg/obj_export.h"

#include "corekit/call_info.h"
#include "corekit/debug.h"
#include "docmodel/alg/export_files.h"
#include "docmodel/alg/fab_pipeline.h"
#include "docmodel/alg/obj_writer.h"
#include "docmodel/alg/pipeline_commands.h"
#include "docmodel/alg/slice_part_placement.h"
#include "docmodel/fab/texture_transforms.h"
#include "docmodel/core/bounding_box.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/object.h"
#include "docmodel/core/transform.h"
#include "docmodel/fab/fab_assembly.h"
#include "docmodel/fab/fab_materials.h"
#include "docmodel/fab/fab_panel_tessellation.h"
#include "docmodel/fab/fab_panels.h"
#include "docmodel/fab/fab_part_tessellation.h"
#include "docmodel/fab/fab_slices.h"
#include "kerfwork/paneler/panel.h"
#include "kerfwork/slicer/slice.h"
#include "platform/basekit/stop_watch.h"
#include "platform/geomkit/mesh_obj_writer.h"
#include "platform/geomkit/mesh_transform.h"
#include "platform/reskit/image_resources.h"

#include <cstdio>
#include <filesystem>

namespace voDMA {

namespace {

const char* const slicesExporter = "voDMA::FabSlicesObjExport";
const char* const panelsExporter = "voDMA::FabPanelsObjExport";

// The format must consume exactly one int. "%04d" pads to at least four digits and never cuts: 12
// gives "0012" and 12345 gives "12345".
std::string numbered(const std::string& prefix, const char* format, int n)
{
  char digits[32];
  std::snprintf(digits, sizeof digits, format, n);
  return prefix + digits;
}

// The mtllib line names <baseName>.mtl, the name under which writeObjFiles lists the material
// file, not the temporary file it is written to. Changing one without the other breaks the link
// between the two files.
void writeObjHeader(ExportTextFile& out, bool materials, const zeString::IString& baseName, const char* counted,
                    int count)
{
  out.text("# plystack\n# Time(GMT): ");
  out.text(exportTimeText());
  out.text('\n');
  if (materials) {
    out.text("mtllib ");
    out.text(baseName.asUTF8());
    out.text(".mtl\n");
  }
  out.text("# ");
  out.text(counted);
  out.text(" count: ");
  out.integer(count);
  out.text('\n');
}

void writeMtlHeader(ExportTextFile& out)
{
  out.text("# plystack material file.\n# File Created : ");
  out.text(exportTimeText());
  out.text('\n');
}

// The tag brings its own trailing space, as in "Ka "; only the spaces between the numbers are
// added here.
void writeColor(ExportTextFile& out, const char* tag, double r, double g, double b)
{
  out.text(tag);
  out.number(r, 6);
  out.text(' ');
  out.number(g, 6);
  out.text(' ');
  out.number(b, 6);
  out.text('\n');
}

// The full name is what map lines and delivered images use, the stem is what materials are called:
// "/a/wood.png" gives "wood.png" and "wood".
std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }
std::string fileStem(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// Writes the MTL (when asked) and the OBJ to temporary files and lists them
// for delivery with the extra files.
template <class WriteObj, class WriteMtl>
bool writeObjFiles(const char* exporter, const zeString::IString& baseName, bool materials, WriteObj writeObj,
                   WriteMtl writeMtl, ExportTempFiles& temps, std::vector<ExportFile>& files)
{
  voSupport::DebugPrint print("voDMA::writeTempFiles", voSupport::DebugCode::Fabrication);
  const std::string base = baseName.asUTF8();
  const zeOS::Filename obj = temps.make();
  // Stays an empty name when no materials are asked for; the blocks that would use it are guarded
  // by the same flag.
  const zeOS::Filename mtl = materials ? temps.make() : zeOS::Filename();
  if (materials) {
    ExportTextFile out;
    // The comma expression runs the writer only after a successful open and then lets the answer
    // of close decide, so a file that fails to close counts as not written.
    if (!out.open(mtl) || (writeMtl(out), !out.close())) {
      print("%s : WriteMaterial Failed", exporter);
      return false;
    }
  }
  ExportTextFile out;
  if (!out.open(obj) || (writeObj(out), !out.close())) return false;
  // Reached only when every requested file has been written and closed, so a failure above adds
  // nothing to the list.
  files.push_back({obj, base + ".obj"});
  if (materials) files.push_back({mtl, base + ".mtl"});
  return true;
}

}  // namespace

// ---- materials --------------------------------------------------------------

std::vector<std::string> materialTextureFiles(const zeString::CString& material)
{
  // The order is fixed: the surface image first, the side image second. objMaterialName picks from
  // the list by that position.
  const char* resources[2] = {nullptr, nullptr};
  if (material == "Cardboard") {
    resources[0] = "DMD//CardboardSurface";
    resources[1] = "DMD//CardboardSide";
  } else if (material == "Plywood") {
    resources[0] = "DMD//PlywoodSurface";
    resources[1] = "DMD//PlywoodSide";
  } else {
    // An empty list tells the callers that the material has no images: objMaterialName then builds
    // a name from the material, and writeMaterials writes plain colours.
    return {};
  }
  const voRES::Loader* loader = voSupport::ci().find<voRES::Loader>();
  std::vector<std::string> files;
  // Without a loader the list still has two entries, both empty strings, so its size does not show
  // whether the images were found.
  for (const char* resource : resources)
    files.push_back(loader ? voRES::imageResourcePath(*loader, resource).string() : std::string());
  return files;
}

std::string objMaterialName(const zeString::CString& material, int side)
{
  const std::vector<std::string> images = materialTextureFiles(material);
  // Must equal the newmtl name writeMaterials takes from the same image, or the OBJ would refer to
  // a material the MTL does not define. Side 0 is the face, any other value the edge.
  if (!images.empty()) return fileStem(images[side == 0 ? 0 : 1]);
  // A material called "Acrylic" becomes "Acrylic_face" for side 0 and "Acrylic_edge" otherwise.
  return std::string(material.asChar()) + (side == 0 ? "_face" : "_edge");
}

// ---- slices -------------------------------------------------------------------

struct FabSlicesObjExport::Impl {
  // Both are references, so the slices and the assembly must outlive the exporter.
  const voDMD::FabSlices& slices;
  const voDMD::FabAssembly& assembly;
  zeString::IString baseName;
  zeOS::Filename directory;
  double lengthScale;
  bool zip = false;
  bool geometry = false;
  bool materials = false;
  // The two watches add up over all meshes of one export: writeMeshGroup starts and stops them in
  // turn, and writeGeometry clears them first.
  zeOS::StopWatch geometryTime;
  zeOS::StopWatch fileTime;

  Impl(const voDMD::FabSlices& s, const voDMD::FabAssembly& a, const zeString::IString& base,
       const zeOS::Filename& dir, double scale)
      : slices(s), assembly(a), baseName(base), directory(dir), lengthScale(scale)
  {
  }

  bool run(bool zipFlag, bool withMaterials)
  {
    zip = zipFlag;
    geometry = true;
    materials = withMaterials;
    // Read once and handed to both writers and to the image list, so that all three work from the
    // same material.
    const zeString::CString material = assembly.materialName();
    return runExport(slicesExporter, "FabSlicesObjExportImpl::writeTempFiles", {directory, baseName, zip},
                     [&](ExportTempFiles& temps, std::vector<ExportFile>& files) {
                       if (!writeObjFiles(
                               slicesExporter, baseName, materials,
                               [&](ExportTextFile& out) { writeGeometry(out, material); },
                               [&](ExportTextFile& out) { writeMaterials(out, material); }, temps, files))
                         return false;
                       // The image files themselves are listed beside the OBJ and MTL, under the
                       // bare names that the map_Kd and map_Ka lines use.
                       if (materials)
                         for (const std::string& image : materialTextureFiles(material))
                           files.push_back({image.c_str(), fileName(image)});
                       return true;
                     });
  }

  void writeGeometry(ExportTextFile& out, const zeString::CString& material)
  {
    voSupport::DebugPrint print("FabSlicesObjExportImpl::writeGeometry", voSupport::DebugCode::Fabrication);
    geometryTime.clear();
    fileTime.clear();
    ObjWriter writer(out, lengthScale);
    // Goes straight to the stream that the writer also uses, so it has to come before the first
    // mesh. The count is that of the slice slots, including those skipped below as null.
    writeObjHeader(out, materials, baseName, "slices", slices.getNumSlices());
    for (int s = 0; s < slices.getNumSlices(); ++s) {
      const voDMD::FabSlices::SlicePtr slice = slices.getSlice(s);
      if (!slice) continue;
      const SlicePlacement place = slicePlacement(slices, s);
      const std::string prefix = "Slice_" + slice->name();
      const voDMD::FabSlices::Tessellations& parts = slices.sliceTessellation(s);
      for (int p = 0; p < static_cast<int>(parts.size()); ++p) {
        if (!parts[p]) continue;
        // The number is the part's index in the tessellation list, so a null part leaves a gap:
        // with part 1 missing, the names go from _Part_0000 to _Part_0002.
        const std::string name = numbered(prefix + "_Part_", "%04d", p);
        // The same cap meshes are written twice, placed once as the top and once as the bottom,
        // with the ribbon between them. For slice "A", part 2, the first top mesh is
        // "Slice_A_Part_0002_CapTop_0000".
        writeMeshGroup(writer, s, parts[p]->caps(), place, PartFace::Top, name + "_CapTop_", material);
        writeMeshGroup(writer, s, parts[p]->ribbons(), place, PartFace::Ribbon, name + "_Ribbon_", material);
        writeMeshGroup(writer, s, parts[p]->caps(), place, PartFace::Bottom, name + "_CapBot_", material);
      }
      print("Exported Slice: %s", prefix.c_str());
    }
    // The watches never run at the same time, so their sum is the total and the second one alone
    // is the file share.
    print("voDMA::FabSlicesObjExport Elapsed Time = %lf (File IO: %lf) sec",
          geometryTime.seconds() + fileTime.seconds(), fileTime.seconds());
  }

  void writeMeshGroup(ObjWriter& writer, int slice, const voDMD::MeshList& meshes, const SlicePlacement& place,
                      PartFace face, const std::string& group, const zeString::CString& material)
  {
    // Both caps take the face material and only the ribbon takes the edge material, in the
    // numbering objMaterialName expects.
    const int side = face == PartFace::Ribbon ? 1 : 0;
    // One switch serves the whole group, so it has to precede the group's first mesh.
    if (materials) writer.writeMaterialSwitch(objMaterialName(material, side));
    for (int i = 0; i < static_cast<int>(meshes.size()); ++i) {
      if (!meshes[i]) continue;
      geometryTime.start();
      ze::Reference<zeGeom::CompactMesh> copy = placedPartMesh(*meshes[i], place, face);
      // Coordinates that came with the mesh are dropped first, so a mesh gets texture coordinates
      // only from textureCoordinates, and none at all in an export without materials.
      copy->deleteUVs();
      if (materials) textureCoordinates(copy, slice, side, material);
      geometryTime.stop();
      fileTime.start();
      writer.writeMesh(*copy, numbered(group, "%04d", i));
      fileTime.stop();
    }
  }

  void textureCoordinates(const ze::Reference<zeGeom::CompactMesh>& mesh, int slice, int side,
                          const zeString::CString& material) const
  {
    // Filled in by whichever function matches the material and side. The ribbon mappings depend on
    // the thickness of this slice, the plywood cap mapping on the world box of the whole model.
    zeLinear::AffineMatrix xform;
    if (material == "Cardboard") {
      if (side == 0)
        cardboardCapTextureXform(xform);
      else
        cardboardRibbonTextureXform(slices.halfThickness(slice), xform);
    } else if (material == "Plywood") {
      if (side == 0)
        plywoodCapTextureXform(worldBox(), 0, xform);
      else
        plywoodRibbonTextureXform(slices.halfThickness(slice), 0, xform);
    } else {
      // Leaves the mesh without texture coordinates, which fits the image-free colour materials
      // that writeMaterials gives such a material.
      return;
    }
    generateMeshSTs(mesh, xform);
  }

  zeLinear::Range3d worldBox() const
  {
    // The box is looked up on the object that owns the slices; without that attribute the mapping
    // gets a default-constructed range.
    const auto* box = slices.owner()->findAttribute<voDMD::BoundingBox>();
    return box ? box->getWorldSpace() : zeLinear::Range3d();
  }

  void writeMaterials(ExportTextFile& out, const zeString::CString& material) const
  {
    voSupport::DebugPrint print("FabSlicesObjExportImpl::writeMaterials", voSupport::DebugCode::Fabrication);
    print("voDMA::FabSlicesObjExport : Material Export Begin");
    writeMtlHeader(out);
    const std::vector<std::string> images = materialTextureFiles(material);
    // One material per image, so both sides are defined even if the OBJ uses only one. An image
    // "wood.png" gives "newmtl wood" with "map_Kd wood.png" and "map_Ka wood.png".
    for (const std::string& image : images) {
      out.text("newmtl ");
      out.text(fileStem(image));
      out.text("\nillum 1\nKa 1 1 1\nKd 1 1 1\nKs 0 0 0\nmap_Kd ");
      out.text(fileName(image));
      out.text("\nmap_Ka ");
      out.text(fileName(image));
      out.text('\n');
    }
    if (images.empty())
      for (const voDMD::FabMaterialSide side : {voDMD::FabMaterialEdge, voDMD::FabMaterialFace}) {
        // The enumerator is also passed to objMaterialName as its side number, so the face
        // enumerator must be 0 and the edge one nonzero for these names to match those
        // writeMeshGroup switches to.
        const zeUtil::Color c = voDMD::fabGetMaterialColor(material, side, voDMD::FabMaterialDiffuse);
        out.text("newmtl ");
        out.text(objMaterialName(material, side));
        out.text("\nillum 1\n");
        writeColor(out, "Ka ", c.r, c.g, c.b);
        writeColor(out, "Kd ", c.r, c.g, c.b);
        out.text("Ks 0 0 0\n");
        // All three Tf components carry the colour's alpha, the one place where alpha reaches the
        // file.
        writeColor(out, "Tf ", c.a, c.a, c.a);
      }
    print("voDMA::FabSlicesObjExport : Material Export End");
  }
};

FabSlicesObjExport::FabSlicesObjExport(const voDMD::FabSlices& slices, const voDMD::FabAssembly& assembly,
                                       const zeString::IString& baseName, const zeOS::Filename& directory,
                                       double lengthScale)
    : impl_(std::make_shared<Impl>(slices, assembly, baseName, directory, lengthScale))
{
}

bool FabSlicesObjExport::exportSlices(bool zip) { return impl_->run(zip, false); }
bool FabSlicesObjExport::exportSlicesAndMaterials(bool zip) { return impl_->run(zip, true); }

// ---- panels -------------------------------------------------------------------

struct FabPanelsObjExport::Impl {
  // Held by reference: the panels must outlive the exporter.
  const voDMD::FabPanels& panels;
  zeString::IString baseName;
  zeOS::Filename directory;
  double lengthScale;
  bool zip = false;
  bool geometry = false;
  bool materials = false;

  Impl(const voDMD::FabPanels& p, const zeString::IString& base, const zeOS::Filename& dir, double scale)
      : panels(p), baseName(base), directory(dir), lengthScale(scale)
  {
  }

  bool run(bool zipFlag, bool withMaterials)
  {
    zip = zipFlag;
    geometry = true;
    materials = withMaterials;
    return runExport(panelsExporter, "FabPanelsObjExportImpl::writeTempFiles", {directory, baseName, zip},
                     [&](ExportTempFiles& temps, std::vector<ExportFile>& files) {
                       return writeObjFiles(
                           panelsExporter, baseName, materials, [&](ExportTextFile& out) { writeGeometry(out); },
                           [&](ExportTextFile& out) { writeMaterials(out); }, temps, files);
                     });
  }

  // Used for the switch in the OBJ and for newmtl in the MTL, which keeps the two in step. The
  // number is not padded: panel 7 is "panelid_7".
  static std::string materialName(int i) { return numbered("panelid_", "%d", i); }

  // Mesh j of panel i: named after the panel, so that every panel is an
  // object of its own.
  static std::string objectName(int i, int j)
  {
    // Panel 12 gives "panel0012" for its mesh 0 and "panel0012_0001" for its mesh 1.
    const std::string panel = numbered("panel", "%04d", i);
    return j == 0 ? panel : numbered(panel + "_", "%04d", j);
  }

  // The panel's first display tessellation; null when it has none.
  const voDMD::FabPanelTessellation* tessellation(int i) const
  {
    // The pointer returned is not owning; it is valid only as long as the panels keep this
    // tessellation.
    const voDMD::FabPanels::Tessellations& list = panels.panelTessellation(i);
    return list.empty() ? nullptr : list.front().get();
  }

  void writeGeometry(ExportTextFile& out) const
  {
    voSupport::DebugPrint print("FabPanelsObjExportImpl::writeGeometry", voSupport::DebugCode::Fabrication);
    ObjWriter writer(out, lengthScale);
    writeObjHeader(out, materials, baseName, "panels", panels.getNumPanels());
    for (int i = 0; i < panels.getNumPanels(); ++i) {
      const voDMD::FabPanelTessellation* t = tessellation(i);
      // writeMaterials skips panels by the same test, so the MTL defines materials for just the
      // panels handled here.
      if (!t) continue;
      if (materials) writer.writeMaterialSwitch(materialName(i));
      for (int j = 0; j < static_cast<int>(t->tris().size()); ++j)
        if (t->tris()[j]) writer.writeMesh(*t->tris()[j], objectName(i, j));
    }
    print("voDMA::FabPanelsObjExport Elapsed Time = %lf (File IO: %lf) sec", 0.0, 0.0);
  }

  // The first vertex colour of the panel's first triangle mesh; without one
  // the colour the panels stage gives the panel.
  zeGeom::Rgba panelColor(int i, const voDMD::FabPanelTessellation& t) const
  {
    const auto& tris = t.tris();
    // The tests run from the list to the mesh to its vertices, so element 0 is read only when it
    // exists.
    if (!tris.empty() && tris.front() && tris.front()->numVertices() > 0 && tris.front()->hasColours())
      return tris.front()->getColours()[0];
    // The index is below the panel count, so there is no division by zero and x stays in [0, 1).
    // For panel 5 of 10, x is 0.5, which gives red 35.5 / 255 = 0.139, green 180.5 / 255 = 0.708
    // and blue 1.
    const double x = static_cast<double>(i) / panels.getNumPanels();
    return {static_cast<float>(71 * x / 255), static_cast<float>((255 - 149 * x) / 255), 1, 1};
  }

  void writeMaterials(ExportTextFile& out) const
  {
    voSupport::DebugPrint print("FabPanelsObjExportImpl::writeMaterials", voSupport::DebugCode::Fabrication);
    print("voDMA::FabPanelsObjExport : Material Export Begin");
    writeMtlHeader(out);
    for (int i = 0; i < panels.getNumPanels(); ++i) {
      const voDMD::FabPanelTessellation* t = tessellation(i);
      if (!t) continue;
      zeGeom::Rgba c = panelColor(i, *t);
      const voDMD::FabPanels::PanelPtr panel = panels.getPanel(i);
      // A panel with errors is written dark red whatever colour it had, so this must follow the
      // call of panelColor.
      if (panel && !panel->errors.empty()) c = {0.5f, 0, 0, 1};
      out.text("\n# mtl for ");
      out.text(materialName(i));
      out.text("\nnewmtl ");
      out.text(materialName(i));
      out.text('\n');
      // Ambient and diffuse get the same colour; the alpha of c is not written.
      writeColor(out, "Ka ", c.r, c.g, c.b);
      writeColor(out, "Kd ", c.r, c.g, c.b);
      out.text("Ks 0 0 0\n");
    }
    print("voDMA::FabPanelsObjExport : Material Export End");
  }
};

FabPanelsObjExport::FabPanelsObjExport(const voDMD::FabPanels& panels, const zeString::IString& baseName,
                                       const zeOS::Filename& directory, double lengthScale)
    : impl_(std::make_shared<Impl>(panels, baseName, directory, lengthScale))
{
}

bool FabPanelsObjExport::exportPanels(bool zip) { return impl_->run(zip, false); }
bool FabPanelsObjExport::exportPanelsAndMaterials(bool zip) { return impl_->run(zip, true); }

// ---- entry points -------------------------------------------------------------

bool fabSlicesOBJExport(const zeString::IString& path)
{
  FabPipeline* driver = fabFindPipeline();
  const voDMD::FabSlices* slices = driver ? driver->slices() : nullptr;
  // The assembly is looked up on the object that owns the slices. Each step passes a null on, so
  // the single test below covers a missing pipeline, missing slices and a missing assembly.
  const voDMD::FabAssembly* assembly = slices ? slices->owner()->findAttribute<voDMD::FabAssembly>() : nullptr;
  if (!assembly) return false;
  const ExportTarget target = splitExportPath(path);
  return FabSlicesObjExport(*slices, *assembly, target.baseName, target.directory, driver->toModelDisplayUnit())
      .exportSlicesAndMaterials(target.zip);
}

bool fabPanelsOBJExport(const zeString::IString& path)
{
  FabPipeline* driver = fabFindPipeline();
  const voDMD::FabPanels* panels = driver ? driver->panels() : nullptr;
  // Also covers a missing pipeline, so the driver can be used below without another test.
  if (!panels) return false;
  const ExportTarget target = splitExportPath(path);
  return FabPanelsObjExport(*panels, target.baseName, target.directory, driver->toModelDisplayUnit())
      .exportPanelsAndMaterials(target.zip);
}

bool fabOriginalOBJExport(const zeString::IString& path)
{
  FabPipeline* driver = fabFindPipeline();
  const voDMD::Mesh* model = driver ? driver->originalMesh() : nullptr;
  if (!model || model->numSubMeshes() == 0 || !model->getSubMesh(0)) return false;
  // The model as it stands in the document: its object's transform carries
  // the size a caller gave it.
  zeGeom::CompactMesh mesh(*model->getSubMesh(0));
  // The object's transform has to be applied before the unit factor, so that its translation is
  // scaled along with the shape: with a factor of 25.4, a shift of 2 inches ends as 50.8. An owner
  // or a transform that is missing leaves the vertices as stored.
  if (const voDMD::Object* owner = model->owner())
    if (const auto* transform = owner->findAttribute<voDMD::Transform>())
      zeGeom::meshTransform(mesh, zeLinear::AffineMatrixFlt(transform->getObjToWorld()));
  // World space is in inches; the file is in the unit of the model the user
  // gave, as the slices and panels exports are.
  zeGeom::meshTransform(mesh, zeLinear::AffineMatrixFlt(zeLinear::AffineMatrix(driver->toModelDisplayUnit())));
  const ExportTarget target = splitExportPath(path);
  // Without the zip flag the mesh is written directly to the requested path, with no temporary
  // file and no delivery step.
  if (!target.zip) return zeGeom::meshWriteObj(mesh, path);
  return runExport("voDMA::fabOriginalOBJExport", "fabOriginalOBJExport", target,
                   [&](ExportTempFiles& temps, std::vector<ExportFile>& files) {
                     const zeOS::Filename file = temps.make();
                     files.push_back({file, std::string(target.baseName.asUTF8()) + ".obj"});
                     // The name is tested before the write, so when no temporary file could be
                     // made the callback answers false without calling the mesh writer.
                     return !file.isEmpty() && zeGeom::meshWriteObj(mesh, file);
                   });
}

}  // namespace voDMA

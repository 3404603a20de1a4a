/*
 * Writes slices or a model mesh as ASCII STL, alone or packed in an archive. The entry points find
 * the current pipeline, split the path into folder, base name and zip flag, and hand these with
 * the scaling to an exporter. Its implementation passes runExport a callback that fills temporary
 * files and lists each with its final name, returning false as soon as one cannot be opened or
 * closed. Slices are placed in world space part by part, while model vertices are written from the
 * mesh with a factor per axis.
 */
#include "docmodel/alg/stl_export.h"

#include "corekit/debug.h"
#include "corekit/units.h"
#include "docmodel/alg/export_files.h"
#include "docmodel/alg/fab_pipeline.h"
#include "docmodel/alg/pipeline_commands.h"
#include "docmodel/alg/slice_part_placement.h"
#include "docmodel/alg/stl_writer.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/object.h"
#include "docmodel/fab/fab_assembly.h"
#include "docmodel/fab/fab_part_tessellation.h"
#include "docmodel/fab/fab_pipeline.h"
#include "docmodel/fab/fab_slices.h"
#include "platform/basekit/stop_watch.h"
#include "platform/geomkit/compact_mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace voDMA {

namespace {

// One part of a slice placed in world space: top caps, ribbons, bottom caps.
std::vector<ze::Reference<zeGeom::CompactMesh>> placedPart(const voDMD::FabPartTessellation& part,
                                                           const SlicePlacement& place)
{
  std::vector<ze::Reference<zeGeom::CompactMesh>> placed;
  const auto add = [&](const voDMD::MeshList& meshes, PartFace face) {
    for (const auto& mesh : meshes)
      if (mesh) placed.push_back(placedPartMesh(*mesh, place, face));
  };
  // A part stores its caps once, so they are placed twice, as top and as bottom, and the ribbons
  // join the two.
  add(part.caps(), PartFace::Top);
  add(part.ribbons(), PartFace::Ribbon);
  add(part.caps(), PartFace::Bottom);
  return placed;
}

}  // namespace

// ---- slices -------------------------------------------------------------------

struct FabSlicesStlExport::Impl {
  const voDMD::FabSlices& slices;
  const voDMD::FabAssembly* assembly;
  zeString::IString baseName;
  zeOS::Filename directory;
  double lengthScale = 1.0;
  bool zip = false;
  zeOS::StopWatch fileTime{};
  zeOS::StopWatch geometryTime{};

  // The writers' axis factors: none at scale 1, so the text stays that of
  // the single-precision coordinates.
  const double* scale() const { return lengthScale == 1.0 ? nullptr : scales.data(); }
  // Must stay declared after lengthScale: members are initialised in declaration order and this
  // initialiser reads it. The constructor's braces stop at lengthScale, so a factor of 25.4 gives
  // {25.4, 25.4, 25.4} here.
  std::array<double, 3> scales{lengthScale, lengthScale, lengthScale};

  bool exportSlices(bool zipFlag)
  {
    zip = zipFlag;
    return runExport("voDMA::FabSlicesStlExport", "FabSlicesStlExportImpl::exportSlices", {directory, baseName, zip},
                     [&](ExportTempFiles& temps, std::vector<ExportFile>& files) { return writeSlices(temps, files); });
  }

  // The file of all slices and, for the archive, one file per slice.
  bool writeSlices(ExportTempFiles& temps, std::vector<ExportFile>& files)
  {
    const std::string base = baseName.asUTF8();
    const zeOS::Filename allPath = temps.make();
    ExportTextFile all;
    if (!all.open(allPath)) return false;
    files.push_back({allPath, base + ".stl"});
    StlWriter allWriter(all, scale());
    fileTime.clear();
    geometryTime.clear();
    for (int i = 0; i < slices.getNumSlices(); ++i) {
      ExportTextFile own;
      if (zip) {
        const zeOS::Filename path = temps.make();
        if (!own.open(path)) return false;
        // File names count slices from 1 while solid names count from 0, so the file ending in
        // -Slice-1.stl holds the Slice0 solids.
        files.push_back({path, base + "-Slice-" + std::to_string(i + 1) + ".stl"});
      }
      StlWriter ownWriter(own, scale());
      const SlicePlacement place = slicePlacement(slices, i);
      const voDMD::FabSlices::Tessellations& parts = slices.sliceTessellation(i);
      for (int j = 0; j < static_cast<int>(parts.size()); ++j) {
        // A part without a tessellation is skipped but keeps its index, so with part 1 missing the
        // solids are Slice0Part0 and Slice0Part2.
        if (!parts[j]) continue;
        geometryTime.start();
        // Placed once and written to both files, so the slice's own file repeats the facets of the
        // complete one exactly.
        const auto placed = placedPart(*parts[j], place);
        geometryTime.stop();
        fileTime.start();
        const std::string solid = "Slice" + std::to_string(i) + "Part" + std::to_string(j);
        for (StlWriter* writer : {&allWriter, &ownWriter}) {
          // Without an archive the slice's own file was never opened, so its writer must not be
          // used.
          if (writer == &ownWriter && !zip) continue;
          writer->beginSolid(solid);
          for (const auto& mesh : placed) writer->writeFacets(*mesh);
          writer->endSolid();
        }
        fileTime.stop();
      }
      // Closing inside the loop lets a failure end the export before the next slice is started.
      if (zip && !own.close()) return false;
    }
    return all.close();
  }
};

FabSlicesStlExport::FabSlicesStlExport(const voDMD::FabSlices& slices, const voDMD::FabAssembly* assembly,
                                       const zeString::IString& baseName, const zeOS::Filename& directory,
                                       double lengthScale)
    : impl_(std::make_shared<Impl>(Impl{slices, assembly, baseName, directory, lengthScale}))
{
}

bool FabSlicesStlExport::exportSlices(bool zip) { return impl_->exportSlices(zip); }

// ---- model --------------------------------------------------------------------

struct FabStlExport::Impl {
  const voDMD::Mesh& mesh;
  zeString::IString baseName;
  zeOS::Filename directory;
  const double* scale;
  bool zip = false;

  bool exportModel(bool zipFlag)
  {
    zip = zipFlag;
    return runExport("voDMA::FabStlExport", "FabStlExportImpl::exportModel", {directory, baseName, zip},
                     [&](ExportTempFiles& temps, std::vector<ExportFile>& files) {
                       const zeOS::Filename path = temps.make();
                       ExportTextFile out;
                       if (!out.open(path)) return false;
                       StlWriter writer(out, scale);
                       for (int i = 0; i < mesh.numSubMeshes(); ++i) {
                         writer.beginSolid("Mesh" + std::to_string(i));
                         // A missing sub-mesh still gets an empty solid, so the number in the
                         // solid's name stays the sub-mesh index.
                         if (const zeGeom::CompactMesh* sub = mesh.getSubMesh(i)) writer.writeFacets(*sub);
                         writer.endSolid();
                       }
                       files.push_back({path, std::string(baseName.asUTF8()) + ".stl"});
                       return out.close();
                     });
  }
};

FabStlExport::FabStlExport(const voDMD::Mesh& mesh, const zeString::IString& baseName,
                           const zeOS::Filename& directory, const double* scale)
    : impl_(std::make_shared<Impl>(Impl{mesh, baseName, directory, scale}))
{
}

bool FabStlExport::exportModel(bool zip) { return impl_->exportModel(zip); }

// ---- scale ----------------------------------------------------------------------

double stlUnitFactor(int unit)
{
  // Checked before the cast, so a number outside the table never reaches metersPerUnit.
  if (unit < 0 || unit >= voSupport::Units::numLengthUnits) return 1;
  return 1000 * voSupport::Units::metersPerUnit(static_cast<voSupport::Units::LengthUnits>(unit));
}

// Measures the box of all vertices, then divides the wanted size in millimetres by the box's
// extent on each axis. For a box of 2 x 4 x 0 and size {1, 2, 5} in inches, x gives 1 x 25.4 / 2 =
// 12.7 and y gives 2 x 25.4 / 4 = 12.7; z is flat and takes y's 12.7, so its 5 has no effect.
std::array<double, 3> stlModelScaleFactors(const voDMD::Mesh& mesh, const double* size, int unit)
{
  double lo[3], hi[3];
  // Starting with inverted bounds lets the first vertex set both; with no vertices the extent
  // becomes minus infinity, which is reset to 0 below.
  std::fill(lo, lo + 3, std::numeric_limits<double>::infinity());
  std::fill(hi, hi + 3, -std::numeric_limits<double>::infinity());
  for (int i = 0; i < mesh.numSubMeshes(); ++i) {
    const zeGeom::CompactMesh* sub = mesh.getSubMesh(i);
    if (!sub) continue;
    for (int v = 0; v < sub->numVertices(); ++v) {
      const zeLinear::PointFlt& p = sub->getVertices()[v];
      const double c[3] = {p.x, p.y, p.z};
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], c[k]);
        hi[k] = std::max(hi[k], c[k]);
      }
    }
  }
  const double perUnit = stlUnitFactor(unit);
  double extent[3];
  int largest = 0;
  for (int k = 0; k < 3; ++k) {
    extent[k] = hi[k] - lo[k];
    // The test is negated so that NaN, which fails the comparison, also becomes 0.
    if (!(extent[k] > 0 && std::isfinite(extent[k]))) extent[k] = 0;
    if (extent[k] > extent[largest]) largest = k;
  }
  std::array<double, 3> factors;
  for (int k = 0; k < 3; ++k) {
    const int axis = extent[k] > 0 ? k : largest;
    factors[k] = extent[axis] > 0 ? size[axis] * perUnit / extent[axis] : perUnit;
  }
  return factors;
}

// ---- entry points -------------------------------------------------------------

bool fabSlicesSTLExport(const zeString::IString& path)
{
  FabPipeline* driver = fabFindPipeline();
  const voDMD::FabSlices* slices = driver ? driver->slices() : nullptr;
  if (!slices) return false;
  const ExportTarget target = splitExportPath(path);
  return FabSlicesStlExport(*slices, slices->owner()->findAttribute<voDMD::FabAssembly>(), target.baseName,
                            target.directory, driver->toModelDisplayUnit())
      .exportSlices(target.zip);
}

bool fabSTLExport(const zeString::IString& path, const double* size)
{
  FabPipeline* driver = fabFindPipeline();
  const voDMD::Mesh* model = driver ? driver->originalMesh() : nullptr;
  if (!model || !size) return false;
  const ExportTarget target = splitExportPath(path);
  const std::array<double, 3> factors =
      stlModelScaleFactors(*model, size, driver->pipelineData()->modelUnits().get());
  // The exporter only borrows the factors, which is enough because the export finishes within this
  // statement.
  return FabStlExport(*model, target.baseName, target.directory, factors.data()).exportModel(target.zip);
}

}  // namespace voDMA

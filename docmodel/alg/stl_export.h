#pragma once
// ASCII STL exports: the sliced model, every part a closed solid, and the
// model mesh at a size the caller chooses, in millimetres. Files side by side
// or in one zip archive (export_files.h).
//
// Facets are written by StlWriter (stl_writer.h): degenerate triangles are
// left out, numbers have 7 significant digits; a solid ends with the bare
// "endsolid".

#include "platform/basekit/filename.h"
#include "platform/basekit/istring.h"

#include <array>
#include <memory>

namespace voDMD {
class FabAssembly;
class FabSlices;
class Mesh;
}  // namespace voDMD

namespace voDMA {

// The exporters are handles: copies share one implementation. They borrow the
// slices, the mesh and the factors, which must outlive them. Both answer
// false, with "voDMA::FabSlicesStlExport Failed" ("voDMA::FabStlExport
// Failed") on the Fabrication channel, when a temporary file cannot be
// written, the archive cannot be made, added to or closed, or the copy fails.
// Temporary files are always removed. Cost: one pass over the meshes.

class FabSlicesStlExport {
public:
  FabSlicesStlExport(const voDMD::FabSlices& slices, const voDMD::FabAssembly* assembly,
                     const zeString::IString& baseName, const zeOS::Filename& directory, double lengthScale = 1.0);
  // <base>.stl holds one solid per part of every slice, "solid
  // Slice<i>Part<j>" (0-based, no separators), each the part's caps lifted to
  // the top, its ribbons and its caps mirrored to the bottom, in world space
  // (slice_part_placement.h): a closed, outward solid of the part's area
  // times the stock depth, its coordinates (the pipeline's inches) times
  // `lengthScale` (1 unless given; fabSlicesSTLExport passes the model's
  // display unit per inch). With the zip flag the archive
  // <directory>/<base>.zip holds <base>.stl and one file per slice,
  // <base>-Slice-<k>.stl with k counted from 1, holding that slice's solids;
  // without it <directory>/<base>.stl alone is written (the per-slice files
  // are made only for the archive).
  bool exportSlices(bool zip);

  struct Impl;

private:
  std::shared_ptr<Impl> impl_;
};

class FabStlExport {
public:
  FabStlExport(const voDMD::Mesh& mesh, const zeString::IString& baseName, const zeOS::Filename& directory,
               const double* scale);
  // Every sub-mesh of the model as "solid Mesh<i>", its vertices as they are
  // in the mesh, each coordinate written multiplied by its axis's factor, with
  // the normal of the scaled facet. Delivered as <base>.stl or the archive
  // <base>.zip holding it.
  bool exportModel(bool zip);

  struct Impl;

private:
  std::shared_ptr<Impl> impl_;
};

// The slices of the current document's pipeline (fabFindPipeline) to the
// folder and base name of `path`, zipped when it ends in ".zip".
// False without a pipeline or slices.
bool fabSlicesSTLExport(const zeString::IString& path);
// The pipeline's model mesh at `size` (x, y, z in the model's display unit,
// modelUnits), written in millimetres.
// False without a pipeline or a model mesh.
bool fabSTLExport(const zeString::IString& path, const double* size);

// Millimetres per display unit (voSupport::Units): mm 1, cm 10, m 1000, km
// 10^6, in 25.4, ft 304.8, yd 914.4, mile 1609344, point 25.4/72; 1 for a
// number outside the table.
double stlUnitFactor(int unit);
// Per axis k, size[k] x stlUnitFactor(unit) / e[k], e the extent of the box
// of every sub-mesh's vertices; an axis of zero extent takes the factor of
// the axis of largest extent, and a model without extent (empty, or one
// point) the unit factor on every axis, so every factor is finite for finite
// sizes.
std::array<double, 3> stlModelScaleFactors(const voDMD::Mesh& mesh, const double* size, int unit);

}  // namespace voDMA

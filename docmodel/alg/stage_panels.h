#pragma once
// The two stages of panels mode (fabUpdatePanels, fabUpdatePanelLayout,
// stages.h) and the display meshes of the panels.

#include "docmodel/core/modification.h"
#include "docmodel/fab/fab_panels.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/reference.h"
#include "platform/geomkit/compact_mesh.h"

#include "kerfwork/mesh/mesh.h"

#include <memory>

namespace kerfwork {
class panel_t;
class prop_manager;
}  // namespace kerfwork

namespace voDMA {

class FabPipeline;

// The two stages, declared in stages.h beside the driver's table of stages:
//
// fabUpdatePanels(driver): on a fresh engine parameter set (the general set,
// the panel set with the document's values, "perforation_spacing" 0.35 x the
// decimated mesh's mean edge length, then the shell's engine options,
// engine_options.h) a panel manager (kerfwork/paneler/panel_manager.h) grows
// the panel set of the decimated prepared mesh and a second one makes the
// parts. A failing panel set is the single error "paneling error: <what>"
// and leaves no panels; a failing joinery set-up "part error: <what>"; a
// panel whose part fails "part error: panel N: <what>", the panel staying
// without a part. Parts and panels are paired by the tour each part came
// from. The panels, the set, the parts, both maps, the errors (replacing the
// pipeline's) and the display meshes are stored in one modification of the
// panels attribute. Each panel's own errors and every error are printed on
// the Fabrication channel ("Panel %d has %d errors:", "Paneling error: %s").
// Without a decimated mesh everything is stored empty. No exception leaves
// the stage.
//
// fabUpdatePanelLayout(driver): lays the parts of the panels out with the
// panel manager on the same parameters (without the perforation spacing),
// stores the last frame in the driver's layout() (the slices object's, which
// printing reads) or, when the layout failed and left no frame, an empty
// layout, so that no earlier layout stays beside new panels; leaves out of it
// and marks the parts that leave the stock where printing puts them
// (leaveOutPartsOutsideStock, the page centred on the stock) and appends the errors ("part layout: <what>",
// "panel layout error: <what>") to the pipeline's. No exception leaves the
// stage.

// The engine parameters both stages build: the general set, the panel set with
// the document's values, with a mesh "perforation_spacing" 0.35 x its mean
// edge length, then the shell's engine options (which win).
// Throws what the declarations and the options throw.
std::shared_ptr<kerfwork::prop_manager> fabPanelPropManager(FabPipeline* driver, const kerfwork::mesh_t* decimated);
void reportPanelSpecificErrors(const voDMD::FabPanels::PanelList& panels);
// Inside the caller's open modification of the panels, gives every panel one
// FabPanelTessellation: panelTrisMesh, panelOuterLines (none without a cut
// edge), panelInnerLines (none without a fold), the caps of its part (none
// without a part), and panelLabelTransform.
// Exceptions pass to the caller.
// Cost: linear in the panels' triangles; the caps as TessellatePart's.
void fabPanelsToMeshes(FabPipeline* driver, voDMD::TypedMod<voDMD::FabPanels>& mod);

// The meshes of one panel, all in the panel's mesh (triangles in ascending
// face order, cut edges in ascending edge order). Costs: linear in the
// panel's triangles (the strips too).

// (71x/255, (255 - 149x)/255, 1, 1) with x = i / n.
zeGeom::Rgba panelColour(int index, int count);
// The panel's distinct vertices numbered in ascending vertex index, one
// triangle per panel triangle (corners in face order), vertex normals and
// texture coordinates when the mesh has them, triangle strips (at most 128
// triangles), every vertex in `colour`.
ze::Reference<zeGeom::CompactMesh> panelTrisMesh(const kerfwork::panel_t& panel, const zeGeom::Rgba& colour);
// Two vertices and one two-index line strip per cut edge (from and to of its
// first halfedge), colour (1, 1, 1, 1).
ze::Reference<zeGeom::CompactMesh> panelOuterLines(const kerfwork::panel_t& panel);
// The same for every edge of every panel triangle that is not cut (each fold
// twice, once from each side), colour (1, 1, 1, 0.05).
ze::Reference<zeGeom::CompactMesh> panelInnerLines(const kerfwork::panel_t& panel);
// On the triangle with the largest flat area (the first in face order on
// ties): translate to its incentre lifted by sqrt(2 area) x 0.004 along its
// normal, turn (0, 0, 1) onto the normal, scale by 0.01 x the incentre's
// distance to the line of corners 0 and 1.
// The identity for a panel without triangles.
zeLinear::AffineMatrix panelLabelTransform(const kerfwork::panel_t& panel);

}  // namespace voDMA

#pragma once
// Commands the shell calls to build a fabrication pipeline in the current
// document and to change its model. Each runs inside the caller's
// transaction and changes the document only through modifications it opens
// and sends itself; the recompute driver reacts to those sends. Exceptions
// of the conversions and of the data model pass to the caller, except where
// said.

#include "platform/basekit/reference.h"

#include <string>

namespace zeGeom {
class CompactMesh;
}

namespace voDMA {

class FabPipeline;

// Model normalisation: a new model mesh is copied, and the copy moved and
// scaled so its box is centred at the origin with largest extent 1
// (zeGeom::meshNormalizeVertices), then scaled by 8 in single precision. Its
// size before (maximum minus minimum corner) goes to the data's
// originalSize. The copy is measured and normalised before it enters the
// document, so every box, listener and stage sees the normalised mesh. The
// caller's mesh is never changed and never shared with the document: a
// rolled-back transaction leaves it as it was, and the caller's later
// changes of it do not reach the model. A mesh handed over with its only
// reference (std::move) is no one else's, so it is not copied but
// normalised and kept itself.

// The five objects of a pipeline (model mesh and prepared mesh, both hidden and
// both holding the normalised copy as sub-mesh 0, slices, panels, pipeline
// object), linked in the pipeline's data; the prepared object's FabMesh holds
// the engine form of the mesh.
// The mesh must not be null.
// Returns the new driver, disabled, all stages dirty.
// Cost: O(vertices + triangles).
FabPipeline* fabCreate(ze::Reference<zeGeom::CompactMesh> mesh);

// The driver of the first voDMD::FabPipeline attribute of the current document
// (objects in document order, attributes in order), made through
// FabPipeline::acquire when the data has none; null when the document holds no
// pipeline.
// Cost: O(objects x attributes).
FabPipeline* fabFindPipeline();

// The assembly material of the document's pipeline becomes the name at `index`
// of "FabMaterials.lua" (a modification with reason 2). Nothing without a
// pipeline.
void fabSetMaterialByIndex(int index);

// Makes the mesh manifold (1e-8, 1e-4) and repairs it; on success the caller's
// mesh object holds the result (swapped in) and the answer is true. A sound
// mesh (a closed surface of consistently oriented triangles, none degenerate,
// one fan round every vertex, no self-intersection, facing outward) needs no
// repair: it is left exactly as it is, and the answer is true. Any failure
// answers false and leaves the mesh as it was, with what failed in `failure`
// when given (the repair's own words, as "Could not close a hole of N
// vertices at (x, y, z)."); nothing is thrown.
bool fabRepairMesh(zeGeom::CompactMesh& mesh, std::string* failure = nullptr);

// The same on a copy of the model's sub-mesh 0; on success the copy becomes
// sub-mesh 0 (one send, which marks stage 1; undo brings back the old mesh); on
// failure nothing is sent. Returns the mesh form's answer.
bool fabRepairMesh(FabPipeline* driver);

// Measures and normalises a copy of `mesh`, stores it as the model's sub-mesh
// 0, resets the model's transform to the identity (these two sends mark stage
// 1) and stores the size.
void fabReplaceOriginalMesh(FabPipeline* driver, ze::Reference<zeGeom::CompactMesh> mesh);

// Turns the model a quarter turn about the x axis (its transform times
// rotateX(pi/2)); marks stage 1.
void fabRotateModel(FabPipeline* driver);

}  // namespace voDMA

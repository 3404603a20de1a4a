/*
 * Tessellates a shell, or a single face, by way of an engine that holds the per-face results.
 * TesselateShell forwards its calls to the engine built in its constructor.
 * tessFaceTesselator::compute() takes the same path for one face: it wraps the face in a temporary
 * shell, runs a TesselateShell on it and copies the resulting mesh out.
 */
#include "tessellator/tesselate_shell.h"

#include "tessellator/face_tesselator.h"
#include "tessellator/shell_tesselator.h"

#include "nurbs/brep/shell_building.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"

namespace zeTess {

TesselateShell::TesselateShell(nu_shell* shell, const TessellationProperties& settings)
    : Tesselator(settings), shell_(shell)
{
  engine_ = std::make_unique<tessShellVelta>(*this, shell);
}

// Defined here because the header only forward-declares tessShellImpl, and unique_ptr needs the
// complete type to delete it.
TesselateShell::~TesselateShell() = default;

bool TesselateShell::compute() { return engine_->compute(); }

bool TesselateShell::recompute(const nu_face* face, const TessellationProperties& settings,
                               ze::vector<int>& changedFaces)
{
  return engine_->recompute(face, settings, changedFaces);
}

int TesselateShell::getNumFaces() const { return engine_->getNumFaces(); }

const FaceData* TesselateShell::getFaceData(int face) { return engine_->getFaceData(face); }

ze::Reference<zeGeom::CompactMesh> TesselateShell::getMesh(int face, bool create)
{
  return engine_->getMesh(face, create);
}

ze::Reference<zeGeom::CompactMesh> TesselateShell::getMesh(const nu_tedge* edge, bool create)
{
  return engine_->getMesh(edge, create);
}

void TesselateShell::setIsSurface()
{
  isSurface_ = true;
  if (auto* velta = dynamic_cast<tessShellVelta*>(engine_.get())) velta->setIsSurface();
}

// The standalone tessellation of one face: the face is taken out of its
// ring into a temporary shell of its own for the call, and put back.
bool tessFaceTesselator::compute()
{
  if (!face_) return false;
  nu_face* face = const_cast<nu_face*>(face_);
  nu_face* const next = face->next;
  nu_face* const prev = face->prev;
  nu_shell* const owner = face->owner;
  // Cuts the links to the ring so that the temporary shell holds this face alone; the saved links
  // and owner go back at the end.
  face->next = face->prev = nullptr;

  nu_shell* shell = nu_sh_face(face);
  bool result = false;
  {
    TesselateShell facade(shell, *this);
    result = facade.compute();
    if (facade.getNumFaces() == 1) {
      const ze::Reference<zeGeom::CompactMesh> mesh = facade.getMesh(0, false);
      if (mesh) *getFaceMesh() = *mesh;
    }
  }
  // Detaches the face so that deleting the temporary shell does not take the caller's face with
  // it. The facade's scope has ended by now, as the shell must outlive it.
  shell->face = nullptr;
  nu_ob* ob = O(shell);
  nu_delete(&ob);
  face->next = next;
  face->prev = prev;
  face->owner = owner;
  return result;
}

}  // namespace zeTess

#pragma once
// Hollowing, thickening and shrink-wrapping of a pipeline's model. Each
// computes a new mesh from the model's first sub-mesh with the engine's
// level-set operations and stores it as that sub-mesh.

#include "platform/basekit/linear/vector.h"
#include "platform/basekit/reference.h"

namespace voDMA {

class FabPipeline;

// Splits the work in two: runAsyncOperation() works on private copies only
// (it reads the source mesh, captured at construction, and touches no
// document state), so it may run on another thread while the caller keeps the
// model unchanged; finalize() stores the result through a modification and
// belongs on the document's thread, inside a transaction. A copy shares the
// original's state without owning it: it must not outlive the original.
//
// The operations, on the engine mesh's box size s (zero for an empty mesh),
// m its smallest component and d its length:
//   0 hollow: kerfwork::hollow_mesh(fabHollowDistance(setting, s), 200)
//   1 thicken: kerfwork::thicken_mesh(fabThickenDistance(setting, s), 100)
//   2 shrink wrap: kerfwork::shrink_wrap(setting * m * 0.5, d / 200, d / 20,
//     false)
// Cost: that of the level sets, growing with the square of the resolution.
class FabModifyMesh : public ze::ReferenceCount {
public:
  enum ModType : int { Hollow = 0, Thicken = 1, ShrinkWrap = 2 };

  FabModifyMesh(ModType type, FabPipeline* driver, double setting);
  FabModifyMesh(const FabModifyMesh& other);
  FabModifyMesh& operator=(const FabModifyMesh&) = delete;
  ~FabModifyMesh() override;

  // Converts the source to an engine mesh, runs the operation of the type on
  // it and keeps the result when it has at least one face.
  // Every failure (an engine error, a non-manifold conversion, a mesh that
  // vanished) ends without a result; nothing is thrown.
  // Threads: works on private copies only; may run on another thread.
  void runAsyncOperation();
  // Stores the result as sub-mesh 0 of the model (one send, which marks stage
  // 1 of the driver). May be called again: stores the same result.
  // False, changing nothing, without a result; else true.
  // Threads: the document's thread, inside a transaction.
  bool finalize();

private:
  void hollow();
  void thicken();
  void shrinkWrap();

  class ModifyImpl;
  ModifyImpl* impl_;
  bool owns_;
};

// Both steps on the caller's thread; the answer of finalize.
bool fabHollowedMesh(FabPipeline* driver, double setting);
bool fabThickenMesh(FabPipeline* driver, double setting);
bool fabShrinkWrapMesh(FabPipeline* driver, double setting);

// The wall thickness for a setting in [0, 1] (clamped): with m the smallest
// component of size, b = m / 100 and c = (m / 2 - b) / 10, from b + c at 0 up
// to m / 2 - c at 1, linearly.
double fabHollowDistance(double setting, const zeLinear::Vector& size);

// |size| * setting / 4 (not clamped).
double fabThickenDistance(double setting, const zeLinear::Vector& size);

}  // namespace voDMA

#pragma once
// Bringing the pipeline of a document read from a file back to life.
//
// Both change the document and so run inside the caller's transaction.

namespace voDMD {
template <class Tag>
class DocumentMsg;
struct DocumentRestoredTag;
using DocumentRestoredMsg = DocumentMsg<DocumentRestoredTag>;
}  // namespace voDMD

namespace voDMA {

class FabPipeline;

// When the current document's first pipeline (voDMD::FabPipeline attribute,
// document order) has no panels, as in files written before panels existed:
// makes a panels object, adds it to the document, stores its panels in the
// pipeline (one sent modification), appends the newer parameter attributes to
// the pipeline object (voDMD::addNewAttribs) and binds the panels to the
// pipeline object's first panel parameters. Nothing without a pipeline, or when
// it has panels.
void ensurePanelsObject();

// A document written before the pipeline kept every length in inches
// (voDMD::FabParams::lengthsInInches false) holds the model's placement and the
// slicing positions in its general parameters' unit: the model's transform is
// scaled by the inches of one such unit, and so are the slice depth and offset,
// the primary positions, the secondary ones (but radial angles), the spline
// points and the frame's origin, each attribute in one sent modification; then
// the flag is set. It then reads as it did: the same slices of the same model.
// Nothing for a document of this version.
void convertLengthsToInches(FabPipeline* driver);

// The handler of voDMD::DocumentRestoredMsg (subscribed by
// initAlgorithmModule). Works on the current document of the locator, not on
// the message: ensurePanelsObject, then finds (makes) the driver and converts
// its lengths (convertLengthsToInches); when slicing mode 0 and panel mode 6
// (no technique chosen yet) disables stage 2; then enables the driver with
// uniform slicing off, so that every enabled stage is recomputed from the
// stored slice depths and spline as they are; uniform slicing is on again
// afterwards. A document without a pipeline is left alone.
void onDocumentRestored(voDMD::DocumentRestoredMsg& message);

}  // namespace voDMA

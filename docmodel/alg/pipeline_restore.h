#pragma once
// Bringing the pipeline of a document read from a file back to life.
//
// ensurePanelsObject(): when the current document's first pipeline
// (voDMD::FabPipeline attribute, document order) has no panels, as in files
// written before panels existed: makes a panels object, adds it to the
// document, stores its panels in the pipeline (one sent modification),
// appends the newer parameter attributes to the pipeline object
// (voDMD::addNewAttribs) and binds the panels to the pipeline object's
// first panel parameters. Nothing without a pipeline, or when it has panels.
//
// onDocumentRestored(message): the handler of voDMD::DocumentRestoredMsg
// (subscribed by initAlgorithmModule). Works on the current document of the
// locator, not on the message: ensurePanelsObject, then finds (makes) the
// driver; when slicing mode 0 and panel mode 6 (no technique chosen yet)
// disables stage 2; then enables the driver with uniform slicing off, so
// that every enabled stage is recomputed from the stored slice depths and
// spline as they are; uniform slicing is on again afterwards. A document
// without a pipeline is left alone.
//
// Both change the document and so run inside the caller's transaction.

namespace voDMD {
template <class Tag>
class DocumentMsg;
struct DocumentRestoredTag;
using DocumentRestoredMsg = DocumentMsg<DocumentRestoredTag>;
}  // namespace voDMD

namespace voDMA {

void ensurePanelsObject();
void onDocumentRestored(voDMD::DocumentRestoredMsg& message);

}  // namespace voDMA

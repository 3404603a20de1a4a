#pragma once
// Commands the shell calls on the current document's pipeline.
//
// fabFindPipeline(): the driver of the first voDMD::FabPipeline attribute of
// the current document (objects in document order, attributes in order),
// made through FabPipeline::acquire when the data has none (so inside a
// transaction); null when the document holds no pipeline. Throws what the
// locator throws without a current document. O(objects x attributes).

namespace voDMA {

class FabPipeline;

FabPipeline* fabFindPipeline();

}  // namespace voDMA

#pragma once
// Start-up of the algorithm module.
//
// initialize(): called by the shell. Starts the history module
// (voHST::initialize), then the document model (voDMD::initialize), then
// runs the start-up list: the fabrication data model's (voDMD::initFabModule,
// voDMD::initFabPackets), then initAlgorithmModule. May be called
// again: a second call with the same broadcaster subscribes nothing more,
// a call after the broadcaster was replaced subscribes again.
//
// initAlgorithmModule(): subscribes onDocumentRestored (pipeline_restore.h)
// to voDMD::DocumentRestoredMsg at priority 0, once per broadcaster (see
// docmodel/core/once_per_broadcaster.h). Without a broadcaster in the
// locator it does nothing and a later call tries again.

namespace voDMA {

void initialize();
void initAlgorithmModule();

}  // namespace voDMA

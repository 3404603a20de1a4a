#pragma once
// voHST::initialize: starts histkit's history module. Subscribes
// voHST::registerPackets to voPF::RegisterPacketsMsg on the locator's
// broadcaster, once per broadcaster: later calls do nothing until that
// broadcaster ends, after which the next call subscribes to the locator's
// new one. Without a broadcaster in the locator it does nothing (and a
// later call tries again). Throws what voSupport::ci() throws when no
// locator is installed.

namespace voHST {

void initialize();

}  // namespace voHST

#pragma once
// voDMG::SnapItemFactory: the counted base of what a draw offers the snap
// manager for a hit (snap items are made from it). No draw of this library
// offers one yet.

#include "platform/basekit/reference.h"

namespace voDMG {

class SnapItemFactory : public ze::ReferenceCount {};

}  // namespace voDMG

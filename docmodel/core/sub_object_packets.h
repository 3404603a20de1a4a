#pragma once
// Sub-objects in document files.
//
// writeSubObjectPF(wi, s): writes the owner's packet first when this file
// does not hold it yet (through the registry, by the owner's dynamic type),
// then a sub-packet holding a reference to the owner and what the owner's
// primary attribute writes for the sub-object. An empty sub-object, or an
// owner without attributes, writes a null reference alone. Returns the
// context's status.
//
// readSubObjectPF(ri): reads that sub-packet. The owner must have been read
// before (its reference resolves at once); a null reference, a reference to
// a packet not read yet or never read, or an owner without attributes reads
// as the empty sub-object, and the rest of the sub-packet is skipped.
// Otherwise the owner's primary attribute reads the sub-object.

#include "docmodel/core/sub_object.h"

namespace voPF {
class ReadInterface;
class WriteInterface;
}  // namespace voPF

namespace voDMD {

bool writeSubObjectPF(voPF::WriteInterface& wi, const SubObject& subObject);
SubObject readSubObjectPF(voPF::ReadInterface& ri);

}  // namespace voDMD

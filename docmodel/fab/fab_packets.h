#pragma once
// The packet types of the fabrication attributes in document files.
//
// registerFabPackets(message) registers, in this order: "krvn.vo.dmd.fab."
// assembly, layout, mesh, pipeline, prepParams, sliceParams, slices,
// slicesBBox, panelParams, panels, panelsBBox, params. Each attribute's
// packet holds its attribute header (the bounding boxes: the bounding-box
// header) and one sub-packet of its own fields; later additions to a packet
// sit in chunks, which readers of older files find absent and replace by
// fixed defaults. Only parameters, references, display units, mode, sizes,
// asset id, assembly step (truncated) and material, and visibility are
// stored; results are recomputed after a restore.
//
// Each attribute's writePF(wi, chunks) writes its first `chunks` chunks
// (all by default; fewer only to make files of older writers).
//
// Reading never trusts a count: a double or point list whose count is
// negative or larger than the bytes left in its sub-packet fails the read
// before anything is allocated, as a reference to an attribute of the wrong
// class does. Values present are taken as written (ranges are the engine's).
//
// The slice frame is stored as its normal and up vectors (x = up x normal)
// and, in chunk 5 of the slice parameters, its translation (the radial
// centre and primary-plane origin); a packet without chunk 5 reads with
// translation 0.

namespace voPF {
class RegisterPacketsMsg;
}

namespace voDMD {

inline constexpr int allChunks = 1 << 20;

void registerFabPackets(voPF::RegisterPacketsMsg& message);

}  // namespace voDMD

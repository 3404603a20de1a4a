#pragma once
// Closing the doubly linked rings of a boundary's tedges, a face's
// boundaries and a shell's faces after objects were read with missing
// links: every member reachable from the first along next stays in the
// ring, the last one's next becomes the first again, and every prev
// becomes the inverse of next. A chain that runs back into itself short of
// the first member (a corrupt ring) is cut where it would repeat a member,
// so the walk ends after as many steps as there are distinct members.
//
// Owners, twins and the first-member pointers are not changed. Null
// records and empty rings are left alone. Cost: linear in the members
// (twice the walk; nothing allocated). Caller's thread; the records are
// the caller's.

struct nu_boundary;
struct nu_face;
struct nu_shell;

namespace zeNU {

// The boundary's tedge ring.
void nuPtrLoopFix(nu_boundary* b);
// The face's boundary ring and each boundary's tedge ring.
void nuPtrLoopFix(nu_face* f);
// The shell's face ring from its first face (nuPtrLoopFixFaceLoop).
void nuPtrLoopFix(nu_shell* s);
// The face ring from f, and each face as nuPtrLoopFix(face).
void nuPtrLoopFixFaceLoop(nu_face* f);

}  // namespace zeNU

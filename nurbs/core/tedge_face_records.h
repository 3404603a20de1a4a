#pragma once
// The node of a tedge chain list (nu_tel). Stand-in: only this node is
// defined here until the tedge/face intersection records land in this
// header beside it; the layout is theirs.

struct nu_tedge;

// A node of a tedge chain list: the chain is the run of tedges reached from
// te through the tedges' own next links (until null or back to te). Rings
// of nodes are doubly linked through next and prev; a node owns nothing.
struct nu_tel {
  nu_tel* next;
  nu_tel* prev;
  nu_tedge* te;
};

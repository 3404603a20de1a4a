#pragma once
// Curve span trees: a tree of halves over a multi-spline curve whose nodes
// cover runs of whole splines or runs of spans of one spline, each with a
// bounding box, split lazily on demand. A leaf is one span of one spline.

struct nu_curve;
struct nu_mmbox;
struct nu_spline;
struct nu_cnode;

// A run: of count spans of bs starting at node, or (node null) of count
// whole splines starting at bs; index numbers bs in its curve from 1.
struct nu_scv_run {
  nu_spline* bs;
  nu_cnode* node;
  int count;
  int index;
};

struct nu_scv_tr {
  nu_scv_run* data;
  nu_mmbox* box;
  nu_scv_tr* parent;
  nu_scv_tr* child0;  // null until split
  nu_scv_tr* child1;
  int busy;     // use count kept by the callers; a busy node is never deleted
  int refresh;  // 1 while box bounds the run's control points, not its span's Bezier
};

// The root over the whole curve: a run of the distinct spans of a single
// spline from its first span, or a run of all the curve's splines; index 1;
// box a copy of the curve's box (computed when stale); busy 0. Null for a
// null curve or one without splines. Allocates through the memory hooks.
nu_scv_tr* nu_scv_tr_init(nu_curve* crv);

// 1 for a leaf (one span of one spline): *n = 1, children[0] = node.
// Otherwise 0, *n = 2 and the node's two children, made at the first call
// (the first half of the spans or splines, rounded up, then the rest; a
// child of one spline becomes the run of its spans) and reused afterwards.
// A child's box bounds the control points of its spans (in real
// coordinates) or joins its splines' boxes. dim is the curve's dimension.
int nu_scv_tr_spl(nu_scv_tr* node, int* n, nu_scv_tr** children, int dim);

// Deletes the tree below and including node: nothing for a null node, a
// node with a parent or a busy node; children are detached first and
// deleted the same way (busy ones survive as roots of their own).
void nu_scv_tr_del(nu_scv_tr* node, int dim);

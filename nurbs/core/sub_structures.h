#pragma once
// Sub-structure lists: extra data of a given kind hanging off a spline, a
// surface or a face, newest first. Each kind has its destroyer (21 an lbs
// record, 23 a spline's procedural data, 37 a record owning two counted
// arrays, 38 a surface's procedural data); every other kind is a plain block
// of the node's recorded size. Nodes come from the memory hooks.

struct nu_sub_str {
  nu_sub_str* next;
  int kind;
  int size;
  void* data;
};

using nu_sub_str_destroyer = void (*)(void** data, int size);

// Adds data at the head and returns 1. With mode below 3 an existing node of
// the kind is looked for first: mode 1 then leaves the list alone and
// returns 0; mode 0 or 2 destroys that node's data (the node stays, its data
// null) before adding.
int nu_sub_str_add(nu_sub_str** head, void* data, int kind, int size, int mode);
// The data of the first node of the kind, or null.
void* nu_sub_str_get(nu_sub_str** head, int kind);
// Unlinks and frees the first node of the kind and returns its data (not
// destroyed); null when there is none.
void* nu_sub_str_rem(nu_sub_str** head, int kind);
// Destroys the data of every node of the kind and unlinks and frees those
// nodes.
void nu_sub_str_del(nu_sub_str** head, int kind);
// Destroys every node's data by its kind, frees every node, clears *head.
void nu_sub_str_clr(nu_sub_str** head);

// The kernel's modules install the destroyer of the kinds they produce.
void nu__sub_str_set_destroyer(int kind, nu_sub_str_destroyer fn);

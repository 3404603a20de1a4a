#pragma once
// Tedge chain lists (nu_tel, core/tedge_face_records.h), kept by the shell
// trimming while it re-links cut tedges into loops: a ring of nodes held
// by a reference to its head node, each node naming the first tedge of a
// chain that runs along the tedges' own next links until null or back to
// that tedge. Nodes come from nu_al_mem and go back through nu_dal_mem;
// only nu_tedl_del frees tedges. A null list reference does nothing.

#include "nurbs/core/tedge_face_records.h"

// A new node holding te, placed right after the head (or made the head of
// an empty list); returns it.
nu_tel* nu_tel_add(nu_tedge* te, nu_tel** list);
// Removes and frees the first node, from the head on, holding te; the head
// moves to its successor when it goes (null when it was alone). No node
// holding te: nothing.
void nu_tel_delete(nu_tedge* te, nu_tel** list);
// Removes every node whose tedge lies on the chain of an earlier node
// (walked from the tedge after that node's own). Quadratic.
void nu_tes_clean(nu_tel** list);
// 0 unless both lists are non-empty; else, walking the chain of every node
// of list 1: 1 at the first tedge that is the tedge of a node of list 2 (a
// cut-off chain runs into a new chain start), 2 at the first tedge whose
// next tedge does not point back to it (a broken link), 0 when neither
// occurs. The result is written to *result (may be null) and returned.
int nu_check_delete_start(nu_tel** list1, nu_tel** list2, int* result);
// Frees every tedge of every chain (nu_db_te; a tedge reached through two
// chains is freed once) and every node; *list ends null.
void nu_tedl_del(nu_tel** list);

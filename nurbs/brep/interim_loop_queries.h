#pragma once
// INTERIM: a small working version of the tedge chain list that the
// tedge/face records provide in full (nu_tel, nu_tel_add, nu_tedl_del).

#include "nurbs/core/tedge_face_records.h"

// A new node holding te, linked right after the head *list (it becomes the
// head when the list was empty); the node.
nu_tel* nu_tel_add(nu_tedge* te, nu_tel** list);
// Frees every tedge of every chain, every node, and clears *list.
void nu_tedl_del(nu_tel** list);

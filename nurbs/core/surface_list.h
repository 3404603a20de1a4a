#pragma once
// Surface lists (class NU_SRFS_LIST, 21): an open chain of NU_SRFS nodes,
// each holding a surface. The list owns its nodes and their surfaces.

#include "nurbs/core/surface.h"

struct nu_srfs {
  nu_srfs* next;
  nu_srfs* prev;
  nu_surface* srf;
};

struct nu_srfs_list {
  int id;  // NU_SRFS_LIST_ID
  int n;
  nu_srfs* srfs0;  // first node
  nu_srfs* srfs;   // a current node, or null
};

// A node holding srf linked in front of next and behind prev (either may
// be null).
nu_srfs* nu_bld_srfs(nu_srfs* next, nu_srfs* prev, nu_surface* srf);
// Destroys the node's surface and the node (unlinking it); clears *node.
void nu_db_srfs(nu_srfs** node);
// nu_delete of the list; clears *list.
void nu_db_srfl(nu_srfs_list** list);
// Appends a node holding srf after the last node; nothing for a null list
// or surface.
void nu_srfl_app_srf(nu_srfs_list* list, nu_surface* srf);
// A list of one node holding srf, or an empty list for a null srf.
nu_srfs_list* nu_bld_srfl(nu_surface* srf);

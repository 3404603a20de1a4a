#pragma once
// The general object list (class NU_LIST, 6): a ring of links, each holding
// an object the list may own. Geometric operations on a list never change
// an object the list only refers to: such an object is first replaced by
// an owned copy.

#include "nurbs/core/object.h"

struct nu_mmbox;

struct nu_link {
  nu_link* next;
  nu_link* prev;
  nu_ob* object;
  int owned;  // 1 when the list owns the object
};

struct nu_list {
  int id;
  int dim;  // the largest dimension of the objects added
  nu_mmbox* box;
  nu_link* link0;
  nu_link* link;  // the current link
  int length;
};

// Adds a link after the current one (after the last without a current
// link) and makes it current; owned when the flag is odd. Null for a null
// list.
nu_link* nu_add_link(nu_list* list, nu_ob* object, int owned);
// Removes the current link (deleting an owned object); its successor
// becomes current. 0, or -1 without a current link in a non-empty list, a
// null list, or a failed deletion.
int nu_del_link(nu_list* list);
// The current link's object, moving on to the next link; null for an empty
// list or no current link.
nu_ob* nu_ob_list(nu_list* list);

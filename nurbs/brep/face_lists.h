#pragma once
// Face lists: the faces a shell trimming must discard, collected through
// the twins of discarded tedges and deleted together with every face
// connected to them through twins. A list is a ring of plain records from
// the memory hooks (next, prev, face) held by a pointer to its first record
// (null when empty); a face is listed at most once. The records do not own
// their faces. Not for concurrent use on one list or shell.

struct nu_face;
struct nu_tel;

struct nu_fdl {
  nu_fdl* next;
  nu_fdl* prev;
  nu_face* face;
};

// Lists the face at the end of the ring (a new record before the first, or
// the only record); nothing when it is listed already or null. O(length).
void nu_fdl_add(nu_face* face, nu_fdl** list);

// Removes and frees the face's record when the face is listed; the list is
// then held by the removed record's previous one (null when the list
// empties). O(length).
void nu_fdl_rem(nu_face* face, nu_fdl** list);

// For every tedge of every chain of the tedge list (each node's tedge and
// the tedges after it along next, until null or back to it): a twin on
// another face lists that face, and the twin forgets its twin (the tedge
// keeps its own link). A null tedge list does nothing. O(tedges x length).
void nu_fdl_add_tdl(nu_tel* tedges, nu_fdl** list);

// Deletes every listed face and every face connected to them through twins:
// first the twins of every listed face's tedges list their faces (records
// appended during the walk are visited too) and every twin link of a listed
// face is cut on both sides; then each face leaves its shell's face ring
// (the shell's first face moving to the previous face, the ring empty after
// its last face) and is deleted. The records stay, holding null faces; free
// them with nu_db_fdl. An empty list, or one whose first record has no
// face, does nothing. O(tedges x length).
void nu_fdl_del(nu_fdl** list);

// Frees every record of the list (not the faces) and clears *list.
void nu_db_fdl(nu_fdl** list);

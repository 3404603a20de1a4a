#pragma once
// Taking every face out of a shell in the convenience interface, into a
// list or a ring of faces; the emptied shell is deleted. Nothing goes to
// the error hook. Cost: one face extraction per face.

struct nu_face;
struct nu_list;
struct nu_shell;

// Every face of the shell, in ring order, into the caller's list as an
// owned entry (the last one with its continuity marks reset); the shell is
// deleted. 0; -1 for a null shell or list or a shell without faces (the
// shell then kept).
int NUI_extractFacesFromShell(nu_shell* shell, nu_list* list);
// The same into *out as a new ring of faces, every tedge without a twin
// whose continuity is not 0 marked -1 (not known). 0; -1 as above (*out
// null).
int NUI_extractFacesFromShell2(nu_shell* shell, nu_face** out);

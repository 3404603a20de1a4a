#pragma once
// Object files (".nu") of the convenience interface: kernel objects
// written one after the other in the kernel's object-file format
// (nu_write) and read back in order (nu_read). Files are opened in binary
// mode; writers create or truncate. The caller owns everything: written
// objects stay the caller's, the list read back and its objects are the
// caller's (NUI_deleteListAndObjects). Reading untrusted bytes is safe: a
// short or malformed record ends reading with a non-zero code, never an
// overrun. Nothing goes to the error hook. Cost: linear in the bytes.
struct nu_ob;

// Writes the object to "<base>.nu" with its box computed first. A face is
// taken as the first face of a ring: each face of the ring, as a
// stand-alone copy (its own surface, boundaries and 3-D edge curves), goes
// to "<base><k>.nu", k = 0, 1, ... in ring order. 0; -1 null object; -2
// null base name; -3 a file could not be opened; -4 a write or the close
// failed. After a failure the remaining faces are still written and the
// first failure is returned.
int NUI_writeToNuFile(nu_ob* ob, const char* base);
// Writes the members of the list object in list order to the file at
// path, unchanged (no extension added, no box computed). 0; -1 null list
// or path; -2 no members (no file is made); -3 the file could not be
// opened; -4 a write or the close failed.
int NUI_writeObjectsToNuFile(nu_ob* list, const char* path);
// *out = a new list (NU_LIST, links not owning) of the objects of the file
// in file order. 0 every byte read (an empty file gives an empty list); 1
// the file cannot be opened (*out null); 2 a record could not be read
// before the end of the file (*out holds the objects read before it and
// is still the caller's); -1 a null out.
int NUI_readNuFile(const char* path, nu_ob** out);

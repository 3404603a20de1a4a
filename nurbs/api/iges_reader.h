#pragma once
// The IGES reader of the high-level interface: an IGES file (fixed-format
// ASCII: start, global, directory-entry, parameter-data and terminate
// sections of 80-column lines) becomes kernel objects.
//
// The terminate line's section counts are checked against the file's size
// before anything is read; every section is read line by line and a line
// longer than 80 columns, a line of another section (its letter in column
// 73), a line end (CR or LF) inside a record or the end of the file inside
// a section fails the read with that section's code, the line named in the
// log. A failing entity is logged and left out; it never ends the read. A
// numeric parameter that is not a finite number ("NaN", "inf", 1.0D999,
// "1.5."), an integer parameter that holds a real ("3.0", "1.0E1"), and a
// B-spline curve whose knots go back fail their entity, named in the log;
// so does a B-spline curve or surface of a degree above the highest the
// kernel's object files hold (NU_FILE_MAX_DEGREE, object_file.h). Work is
// bounded, and grows with the file's size, never with the nesting of its
// entities: an offset surface stacked on more than NU_IGES_MAX_OFFSET_DEPTH
// (iges_structure.h) others, one whose fit would pass the budget of the
// file's offset fits, an entity whose references would copy more than the
// file's reference budget (groups, subfigures and composite curves nested
// in one another, iges_structure.h), and a boundary curve whose pullback
// onto its surface spends NU_PULLBACK_SEARCHES (trimmed_surfaces.h)
// closest-point searches, are given up, said in the log, with the entities
// that refer to them, and not tried again in the second pass. Entities refer to others by directory
// pointer; a referenced entity is converted when first needed, wherever it
// stands in the file, so forward references and matrices placed after
// their users are honoured (a reference cycle leaves the entities on it
// without their references).
//
// The log stream and the progress hook are process-wide and start empty;
// the reader's state lives for one call. One read at a time.

#include <cstdio>

struct nu_ob;

// Reads the whole file (open for reading in binary mode, positioned at its
// start) into *result: the single object read, or a list (NU_LIST, owning)
// of all of them, or null when nothing was read. Returns the number of
// objects. -1 null file or result; -2 no terminate line, a section count
// missing from it, or counts the file is too short to hold (the file
// position is then where it was); -3, -4, -5, -6 the start, global,
// directory or parameter section could not be read (cut short, or a line
// over 80 columns or of another section); each is said in the log (for -2
// the terminate line's counts against what the file holds). A file whose
// records follow one
// another without line ends is read as 80-column records. Only entities
// with use flag 0, 3 or 5, blank status 0 and subordinate switch 0 reach
// the result (a blanked one is named in the log as left out); the parts
// of groups, subfigures and loops come as separate
// members (those of groups and instances within them too), a group's
// members that reach the result themselves only once. Subordinate entities
// that no entity refers to are left out and named in the log. Cost: linear
// in the file plus the conversions.
int Nu_read_iges(std::FILE* file, nu_ob** result);

// Installs the stream every message of the reader is written to; null
// (the start) writes nothing.
void Nu_set_iges_log(std::FILE* stream);

// Called when set with (stage, total, done): 1 after the terminate line,
// 2, 3, 4 after the start, global and directory sections (total the entity
// count, done 0); 10000 and 20000 at the start of pass 1 and pass 2 and
// the entity type + 10000 (or + 20000) before each entity of the pass
// (total the entities that are not null entities, done the entities
// started in the pass); 5 and 6 after the parameter section (total the
// entity count, done the entities started in pass 2). Null removes it.
using nu_iges_progress_fn = void (*)(int stage, int total, int done);
void Nu_set_iges_progress(nu_iges_progress_fn hook);

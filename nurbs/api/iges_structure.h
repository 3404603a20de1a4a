#pragma once
// The file-level records of the IGES reader, shared by the reader's passes
// (iges_reader.cpp) and the entity conversions (iges_entities.cpp): the
// directory entries, the parameter lines of the file, the parameter
// tokenizer and the reader's log.
//
// Every line of the file is held as its text of at most 80 columns; a
// line of more characters is an error of its section. The parameter
// tokenizer of an entity never reads past the entity's own lines, so a
// short record reads its missing parameters as 0.

#include "nurbs/core/object.h"

#include <cstdio>
#include <string>
#include <vector>

// One directory entry (two directory lines) and what became of it.
struct nu_iges_entry {
  int sequence = 0;        // sequence number of its first line
  int pointer = 0;         // first parameter line (1-based)
  int lines = 0;           // parameter line count
  int type = 0;            // entity type
  int form = 0;
  int transformation = 0;  // directory pointer of a 124, or 0
  int blank = 0;           // blank status
  int subordinate = 0;     // subordinate switch
  int use = 0;             // use flag
  nu_ob* object = nullptr; // the converted object, owned here until assembled
  bool converting = false; // set while its conversion runs (reference cycles)
  bool tried = false;      // converted once in the current pass (success or not)
  bool referenced = false; // another entity asked for its object
  bool givenUp = false;    // failed at a bound of its work, or refers to one that did
  std::string failure;     // why its last conversion failed ("" when it did not)
  std::string caveat;      // what its object is not sure of ("" when nothing)
  int offsetDepth = 0;     // offset surfaces stacked in its object (one on another)
  long long bytes = -1;    // bytes of its object and loop curves, once referred to (-1 not yet)
  std::vector<double> vertices;      // 3 per vertex, of a vertex list
  std::vector<nu_ob*> edgeCurves;    // owned, of an edge list (null where an edge gave none)
  bool listed = false;               // a vertex or edge list read (its arrays filled)
  nu_ob* loops[2] = {nullptr, nullptr};  // owned, of a loop: parameter-space and model-space curve
};

// Reads the parameters of one entity: tokens separated by ',' up to the
// record delimiter ';', in columns 1-64 of the entity's lines; a token
// continues on the entity's next line. After the record delimiter or past
// the entity's last line every token is empty.
// A numeric token that is not a finite number (blanks aside, not empty and
// not wholly a decimal number, or out of the double range: "NaN", "inf",
// "1.0D999", "1.5."), and an integer token that is a number but not an
// integer ("3.0", "3e0": read as digits alone it would be 30), still reads
// as below, but is remembered: the entity that read it fails (unsound(),
// firstUnsound()).
class nu_iges_params {
public:
  nu_iges_params(const std::vector<std::string>& lines, std::size_t first, std::size_t count);
  // '+', '-' and digits kept, all else ignored; empty gives 0. Values
  // beyond the int range are clamped.
  int integer();
  // '+', '-', '.', digits and exponents ('D', 'E', 'e' all read as 'e');
  // empty gives 0.0.
  double real();
  // Every character but blanks (a Hollerith prefix stays in the text).
  std::string text();
  // n reals into a new vector (n is checked by the caller).
  std::vector<double> reals(std::size_t n);
  // The most values the rest of the record can hold (each takes at least
  // its delimiter): the bound for counts read from the record, so that a
  // broken count is refused before anything is allocated.
  std::size_t valuesLeftAtMost() const;
  // Whether the rest of the record can hold that many values (none for a
  // negative count).
  bool canHold(long long values) const;
  // Whether a numeric token read so far was not a finite number, or an
  // integer token not an integer.
  bool unsound() const { return unsoundField_ > 0; }
  // The first such token: its field number in the record (1 the entity
  // type), its text and what it is not ("a finite number", "an integer");
  // 0, "" and "" when there is none.
  int firstUnsound(std::string* text, std::string* notA = nullptr) const;

private:
  std::string token();
  // Remembers the token as the first unsound one unless it is empty or a
  // finite number (with integer, a number of sign and digits alone).
  void checkNumber(const std::string& token, bool integer);

  const std::vector<std::string>& lines_;
  std::size_t line_, end_, column_ = 0;
  bool ended_ = false;
  int fields_ = 0;        // tokens read
  int unsoundField_ = 0;  // field number of the first unsound numeric token
  std::string unsoundText_;
  const char* unsoundNotA_ = "";
};

// The state of one read.
struct nu_iges_file {
  std::vector<nu_iges_entry> entries;       // in file order
  std::vector<std::string> parameterLines;  // the parameter section
  int pass = 1;
  int depth = 0;         // conversions now running, one inside the other
  bool tooDeep = false;  // the running chain reached the depth limit
  // Of the entities the conversion now running referred to: whether one
  // was given up, and the most offset surfaces stacked in their objects.
  bool refersToGivenUp = false;
  int offsetsBelow = 0;
  // The file's budgets of work (below), set for its size when the read
  // starts: what references may still copy, and what the least-squares
  // fits of offset surfaces may still make.
  long long fileBytes = 0;
  long long referenceBudget = 0, referenceBytesLeft = 0;
  long long offsetSpanBudget = 0, offsetSpansLeft = 0;
};

// The budgets of one read, both growing with the file's size and never
// with the nesting of its entities. Every reference to another entity's
// object is charged that object's bytes (a referrer copies or converts
// what it refers to): together at most NU_IGES_REFERENCE_BYTES_PER_BYTE
// times the file's bytes, and at least NU_IGES_MIN_REFERENCE_BYTES; a
// reference beyond that gives the referring entity up. The least-squares
// fits of the file's offset surfaces make at most one span per
// NU_IGES_BYTES_PER_OFFSET_SPAN bytes of the file together, and at least
// one fit's own bound (NU_LSQ_MAX_REFIT_SPANS); an offset whose fit would
// pass what is left is given up.
constexpr long long NU_IGES_REFERENCE_BYTES_PER_BYTE = 256;
constexpr long long NU_IGES_MIN_REFERENCE_BYTES = 4LL << 20;
constexpr long long NU_IGES_BYTES_PER_OFFSET_SPAN = 16;

// The most offset surfaces (140) stacked one on another that are
// converted: each approximates the one below by a finer surface, so the
// work grows steeply with every level (an offset of an offset of an offset
// takes seconds, one more minutes).
constexpr int NU_IGES_MAX_OFFSET_DEPTH = 2;

// Marks the entity now being converted as given up at a bound of its work
// (its conversion then fails, and so do the entities that refer to it;
// neither pass tries it again).
void nu__iges_give_up();

// Whether the conversion now ending was given up; clears the mark.
bool nu__iges_take_given_up();

// Remembers why the conversion now running fails (formatted as
// nu__iges_log does). The first reason said counts: it is the step that
// failed, the later ones its consequences. The reader names it on the
// entity's own log line, after its entity number.
void nu__iges_why(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The reason said for the conversion now ending ("" when none was); clears
// it.
std::string nu__iges_take_why();

// Remembers what the object of the conversion now running may have wrong
// although it was built (the file's two descriptions of a loop disagree,
// say), formatted as nu__iges_log does; the first said counts. A face kept
// with one is kept with a warning naming its entity; an entity that uses a
// boundary with one passes it on.
void nu__iges_caveat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The caveat said for the conversion now ending ("" when none was); clears
// it.
std::string nu__iges_take_caveat();

// The longest chain of entities converted one inside the other because each
// refers to the next; an entity deeper than this fails (the stack stays
// bounded whatever the file).
constexpr int NU_IGES_MAX_REFERENCE_DEPTH = 200;

// The entry of directory pointer p (the (p div 2)-th entry); null when p
// is below 1 or beyond the entries.
nu_iges_entry* nu__iges_entry(nu_iges_file& file, int p);

// Whether the entity's object reaches the result of the read on its own:
// shown (blank status 0), independent (subordinate switch 0), geometry,
// other or 2-D parametric by its use flag (0, 3, 5), and not a matrix.
bool nu__iges_reaches_result(const nu_iges_entry& e);

// The first parameter line (0-based) of the entry's record, when its lines
// lie inside the parameter section; false otherwise.
bool nu__iges_record_lines(const nu_iges_file& file, const nu_iges_entry& e, std::size_t* first);

// Formats (at most 2047 characters) and writes to the installed log
// stream; nothing without one.
void nu__iges_log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Calls the installed progress hook, if any.
void nu__iges_progress(int stage, int total, int done);

// The name of an entity type in the log ("unknown" for types the reader
// does not know).
const char* nu__iges_type_name(int type);

// The object of the entity of directory pointer p, converted now when it
// has not been yet (with its transformation applied); null when p does not
// resolve, the entity is not to be converted (use flag), its conversion
// failed in this pass, it is on the chain of conversions now running, or
// that chain is NU_IGES_MAX_REFERENCE_DEPTH long already; null too when its
// bytes would pass what is left of the file's reference budget, and then
// the conversion now running is given up, the reason said.
// The object stays the entry's.
nu_ob* nu__iges_object(nu_iges_file& file, int p);

// The entry of directory pointer p when it is of that type, converted now
// when it has not been yet (as nu__iges_object): for the entities whose
// conversion fills arrays of their entry (vertex lists, edge lists,
// loops). Null otherwise, and null when the reference would pass the
// file's budget.
nu_iges_entry* nu__iges_entry_of_type(nu_iges_file& file, int p, int type);

// Charges a copy of the object (a part of another entity's arrays, such as
// one edge of an edge list that a loop takes) against the file's
// reference budget; false, the conversion now running given up and the
// reason said (what names the copy in the log), when what is left does
// not cover it. Cost: a walk over the object.
bool nu__iges_charge_copy(nu_iges_file& file, nu_ob* ob, const char* what);

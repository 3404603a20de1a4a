/*
 * Splits parameter-data records into fields, finds directory entries and their record lines, and
 * holds the reader's process-wide log, progress hook and pending messages. A directory pointer is
 * turned into an entry, the entry's line range is checked, and a nu_iges_params over that range
 * then hands out its fields in order. A bad number is remembered while reading goes on, and
 * explanations, caveats and the give-up flag wait until a take function returns and clears them.
 */
#include "nurbs/api/iges_structure.h"

#include "nurbs/api/iges_reader.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

// The columns after these hold the back pointer to the directory entry and the sequence number,
// which must not run into a field.
constexpr std::size_t kDataColumns = 64;

std::FILE* logStream = nullptr;
nu_iges_progress_fn progressHook = nullptr;
bool givenUp = false;
std::string why;
std::string caveat;

// Formats into *into unless it holds a text already.
void rememberFirst(std::string* into, const char* format, va_list args)
{
  // The first message wins until it is taken, so a cause is not overwritten by the failures that
  // follow from it.
  if (!into->empty()) return;
  char text[2048];
  std::vsnprintf(text, sizeof text, format, args);
  *into = text;
}

}  // namespace

void Nu_set_iges_log(std::FILE* stream) { logStream = stream; }

void Nu_set_iges_progress(nu_iges_progress_fn hook) { progressHook = hook; }

void nu__iges_give_up() { givenUp = true; }

bool nu__iges_take_given_up()
{
  const bool was = givenUp;
  givenUp = false;
  return was;
}

void nu__iges_why(const char* format, ...)
{
  va_list args;
  va_start(args, format);
  rememberFirst(&why, format, args);
  va_end(args);
}

std::string nu__iges_take_why() { return std::exchange(why, std::string()); }

void nu__iges_caveat(const char* format, ...)
{
  va_list args;
  va_start(args, format);
  rememberFirst(&caveat, format, args);
  va_end(args);
}

std::string nu__iges_take_caveat() { return std::exchange(caveat, std::string()); }

void nu__iges_progress(int stage, int total, int done)
{
  if (progressHook) progressHook(stage, total, done);
}

void nu__iges_log(const char* format, ...)
{
  if (!logStream) return;
  char line[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // fputs adds no line end, so each format brings its own.
  std::fputs(line, logStream);
}

// The range is not checked against the vector here: nu__iges_record_lines must have accepted it,
// or token would index past the end.
nu_iges_params::nu_iges_params(const std::vector<std::string>& lines, std::size_t first,
                               std::size_t count)
    : lines_(lines), line_(first), end_(first + count)
{
}

std::string nu_iges_params::token()
{
  ++fields_;
  std::string out;
  // A field may cross a line end: "12" in the last data columns and "34," on the next line give
  // "1234".
  while (!ended_ && line_ < end_) {
    const std::string& text = lines_[line_];
    const std::size_t width = text.size() < kDataColumns ? text.size() : kDataColumns;
    while (column_ < width) {
      const char c = text[column_];
      if (c == ';') {
        // Every later call returns empty text, which the numeric reads turn into zero.
        ended_ = true;
        return out;
      }
      ++column_;
      if (c == ',') return out;
      out += c;
    }
    ++line_;
    column_ = 0;
  }
  return out;
}

void nu_iges_params::checkNumber(const std::string& token, bool integer)
{
  if (unsoundField_ > 0) return;
  std::string number;
  for (char c : token) {
    if (c == ' ') continue;
    number += c == 'D' || c == 'E' ? 'e' : c;
  }
  if (number.empty()) return;
  // Only decimal numbers: strtod would also take hexadecimal ones.
  bool decimal = true, whole = true;
  for (char c : number) {
    decimal = decimal && (c == '+' || c == '-' || c == '.' || c == 'e' || (c >= '0' && c <= '9'));
    whole = whole && (c == '+' || c == '-' || (c >= '0' && c <= '9'));
  }
  char* end = nullptr;
  const double value = decimal ? std::strtod(number.c_str(), &end) : 0.0;
  // "1.5." leaves strtod at the second point and 1.0D999 becomes infinite, so both fail. decimal
  // comes first because end is still null when strtod was skipped.
  const bool finite = decimal && *end == '\0' && end != number.c_str() && std::isfinite(value);
  if (finite && (!integer || whole)) return;
  unsoundField_ = fields_;
  unsoundText_ = token;
  unsoundNotA_ = finite ? "an integer" : "a finite number";
}

int nu_iges_params::firstUnsound(std::string* text, std::string* notA) const
{
  if (text) *text = unsoundText_;
  if (notA) *notA = unsoundNotA_;
  return unsoundField_;
}

int nu_iges_params::integer()
{
  const std::string raw = token();
  checkNumber(raw, true);
  std::string kept;
  // Dropping the other characters makes "3.0" into 30; the field is already recorded as unsound,
  // which a caller learns from firstUnsound.
  for (char c : raw)
    if (c == '+' || c == '-' || (c >= '0' && c <= '9')) kept += c;
  if (kept.empty()) return 0;
  errno = 0;
  const long long value = std::strtoll(kept.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

double nu_iges_params::real()
{
  const std::string raw = token();
  checkNumber(raw, false);
  std::string kept;
  for (char c : raw) {
    if (c == 'D' || c == 'E') c = 'e';
    if (c == '+' || c == '-' || c == '.' || c == 'e' || (c >= '0' && c <= '9')) kept += c;
  }
  if (kept.empty()) return 0.0;
  return std::strtod(kept.c_str(), nullptr);
}

std::string nu_iges_params::text()
{
  std::string kept;
  for (char c : token())
    if (c != ' ') kept += c;
  return kept;
}

std::vector<double> nu_iges_params::reals(std::size_t n)
{
  // All n values are allocated before a field is read, so a count taken from the file belongs in
  // canHold first.
  std::vector<double> out(n);
  for (double& v : out) v = real();
  return out;
}

std::size_t nu_iges_params::valuesLeftAtMost() const
{
  if (ended_ || line_ >= end_) return 0;
  // Each value but the last needs a column for its comma: with two lines left and column_ at 10,
  // 118 columns hold at most 119 values.
  const std::size_t columns = (end_ - line_) * kDataColumns - column_;
  return columns + 1;
}

bool nu_iges_params::canHold(long long values) const
{
  return values >= 0 && static_cast<unsigned long long>(values) <= valuesLeftAtMost();
}

nu_iges_entry* nu__iges_entry(nu_iges_file& file, int p)
{
  if (p < 1) return nullptr;
  // An entry takes two directory lines, so pointers 1, 3 and 5 give indexes 0, 1 and 2.
  const std::size_t k = static_cast<std::size_t>(p / 2);
  return k < file.entries.size() ? &file.entries[k] : nullptr;
}

bool nu__iges_reaches_result(const nu_iges_entry& e)
{
  return e.blank == 0 && e.subordinate == 0 && (e.use == 0 || e.use == 3 || e.use == 5) && e.type != 124;
}

const char* nu__iges_type_name(int type)
{
  switch (type) {
  case 100: return "circular arc";
  case 102: return "composite curve";
  case 104: return "conic arc";
  case 106: return "copius data(points)";
  case 108: return "plane";
  case 110: return "line";
  case 112: return "polynomial spline";
  case 114: return "polnomial surface";
  case 116: return "point";
  case 118: return "ruled surface";
  case 120: return "surface of revolution";
  case 122: return "tab cylinder";
  case 124: return "transformation matrix";
  case 126: return "bspline curve";
  case 128: return "bspline surface";
  case 140: return "offset surface";
  case 141: return "boundary";
  case 142: return "curve on surface";
  case 143: return "bounded surface";
  case 144: return "trimmed surface";
  case 186: return "brep solid";
  case 308: return "subfigure";
  case 402: return "group";
  case 406: return "property";
  case 408: return "instance";
  case 410: return "view";
  case 502: return "vertex";
  case 504: return "edge";
  case 508: return "loop";
  case 510: return "face";
  case 514: return "shell";
  case 999: return "other";
  default: return "unknown";
  }
}

bool nu__iges_record_lines(const nu_iges_file& file, const nu_iges_entry& e, std::size_t* first)
{
  if (e.pointer < 1 || e.lines < 1) return false;
  // Summed in 64 bits so that large values cannot overflow int. Pointer 5 with 3 lines gives 7:
  // the file must have 7 parameter lines, and *first becomes 4.
  const std::int64_t end = std::int64_t{e.pointer} - 1 + e.lines;
  if (end > static_cast<std::int64_t>(file.parameterLines.size())) return false;
  *first = static_cast<std::size_t>(e.pointer - 1);
  return true;
}

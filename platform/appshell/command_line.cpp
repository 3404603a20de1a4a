/*
 * Turns the words of the command line into a CommandLine in one pass, then judges the result as a
 * whole. Constructions and flags are recognised first, a word without a leading '-' is the mesh,
 * and what remains is looked up in a table whose readers check the next word and store it. After
 * the loop come conflicts between options, the fit to the stock, and last the mesh's name, so a
 * line with several troubles reports only the first one met. Fields are written as the words are
 * read, so after a false return the line holds what was read before the refusal.
 */
#include "platform/appshell/command_line.h"

#include "docmodel/fab/parameter_ranges.h"
#include "docmodel/fab/stock_rules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

namespace voQUI {
namespace {

// One value filling the whole of `text` (a finite one for numbers).
template <class T>
bool parseValue(const std::string& text, T& value)
{
  // std::from_chars takes no leading space or '+' and ignores the locale. "5mm" stops before the
  // end and is refused, as is a number too large for T. It does accept "inf" and "nan" for a
  // double, which is what the isfinite test is for; the cast to double lets the same line serve
  // int.
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && std::isfinite(double(value));
}

// Between 1 and `most` comma-separated values, each above 0.
template <class T>
bool parsePositiveList(const std::string& text, std::size_t most, std::vector<T>& values)
{
  // Collected apart, so a refused list leaves `values` as it was.
  std::vector<T> read;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    T value{};
    // The count is tested before the item is stored: with `most` 2, "1,2,3" is refused on reaching
    // the third item. An empty item, as in "1,,2", fails in parseValue.
    if (read.size() == most || !parseValue(item, value) || !(value > 0)) return false;
    read.push_back(value);
  }
  // std::getline yields no empty item after a final comma, so "1,2," would pass as two values
  // without the look at the last character. The test for an empty list comes first because back()
  // needs a non-empty text, and an empty text gives no items.
  if (read.empty() || text.back() == ',') return false;
  values = std::move(read);
  return true;
}

// Whether the name ends in "." and the extension, in any letter case.
bool hasExtension(const std::string& name, const char* extension)
{
  // The last dot counts, so "part.v2.STL" gives "stl". Only the name is lowered, so `extension`
  // must be passed in lower case.
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = name.substr(dot + 1);
  // std::tolower is undefined for negative values other than EOF, hence the unsigned char
  // parameter for bytes above 127.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == extension;
}

bool hasMeshExtension(const std::string& name) { return hasExtension(name, "stl") || hasExtension(name, "obj"); }

// The options that set up the pipeline made from a mesh; a document brings
// its own.
bool setsUpPipeline(const std::string& option)
{
  // Must be kept in step with the option tables: a new option that shapes the pipeline but is not
  // listed here would be accepted alongside a document without a word.
  static const char* const setup[] = {"--units",   "--stock",     "--kerf",    "--tool",   "--size",
                                      "--scale",   "--repair",    "--stacked", "--interlocked", "--radial",
                                      "--panels",  "--axis",      "--slices",  "--spacing", "--joinery",
                                      "--cost",    "--symmetric", "--perforate"};
  return std::find(std::begin(setup), std::end(setup), option) != std::end(setup);
}

// Ties a word to the bool it sets. Two words may share a member, as --help and -h do.
struct Flag {
  const char* name;
  bool CommandLine::*member;
};

const Flag flags[] = {
  {"--help", &CommandLine::help},     {"-h", &CommandLine::help},         {"--version", &CommandLine::version},
  {"--strict", &CommandLine::strict}, {"--repair", &CommandLine::repair},   {"--verbose", &CommandLine::verbose},
  {"--symmetric", &CommandLine::symmetric}, {"--perforate", &CommandLine::perforate},
};

// Reads the option's value word into the line; false when it is refused.
using ReadValue = std::function<bool(const std::string& value, CommandLine& line)>;

struct ValueOption {
  const char* name;
  ReadValue read;
};

// Makes a reader for one non-negative number. The lambda copies its captures because it outlives
// this call. With zeroAllowed, "--kerf 0" is stored, and the optional then tells a given 0 from no
// kerf at all; "--size 0" is refused.
ReadValue length(std::optional<double> CommandLine::*member, bool zeroAllowed)
{
  return [=](const std::string& value, CommandLine& line) {
    double amount = 0;
    if (!parseValue(value, amount) || amount < 0 || (amount == 0 && !zeroAllowed)) return false;
    line.*member = amount;
    return true;
  };
}

ReadValue path(std::string CommandLine::*member)
{
  return [=](const std::string& value, CommandLine& line) {
    line.*member = value;
    return !value.empty();
  };
}

// The match is exact and case matters: "MM" is no unit. `store` runs only for a listed choice, so
// a store function may rely on that, as --axis does when it takes the first character without
// testing for an empty word.
ReadValue oneOf(std::vector<std::string> choices, std::function<void(const std::string&, CommandLine&)> store)
{
  return [=](const std::string& value, CommandLine& line) {
    if (std::find(choices.begin(), choices.end(), value) == choices.end()) return false;
    store(value, line);
    return true;
  };
}

const std::vector<ValueOption>& valueOptions()
{
  // Built on the first call and kept until the program ends, so references and iterators into it
  // stay valid from one word to the next.
  static const std::vector<ValueOption> options = {
    {"--units", oneOf({"in", "mm", "cm", "ft"}, [](const std::string& v, CommandLine& l) { l.units = v; })},
    {"--stock",
     [](const std::string& value, CommandLine& line) {
       std::vector<double> sides;
       // parsePositiveList refuses a fourth side, and the size test refuses one or two, so "24,12"
       // fails here. The third side is the thickness that the kerf and spacing checks read later.
       if (!parsePositiveList(value, 3, sides) || sides.size() != 3) return false;
       line.stock = std::array<double, 3>{sides[0], sides[1], sides[2]};
       return true;
     }},
    {"--kerf", length(&CommandLine::kerf, true)},
    {"--tool", length(&CommandLine::tool, true)},
    {"--size", length(&CommandLine::size, false)},
    {"--scale", length(&CommandLine::scale, false)},
    {"--axis", oneOf({"x", "y", "z"}, [](const std::string& v, CommandLine& l) { l.axis = v[0]; })},
    {"--slices", [](const std::string& v, CommandLine& l) { return parsePositiveList(v, 2, l.slices); }},
    {"--spacing", [](const std::string& v, CommandLine& l) { return parsePositiveList(v, 2, l.spacing); }},
    {"--eps", path(&CommandLine::eps)},
    {"--dxf", path(&CommandLine::dxf)},
    {"--pdf", path(&CommandLine::pdf)},
    {"--joinery", oneOf({"diamond", "gear", "laced", "multitab", "puzzle", "rivet", "seam", "tab", "ticked", "tongue"},
                        [](const std::string& v, CommandLine& l) { l.joinery = v; })},
    {"--cost", oneOf({"perimeter", "convexity", "compactness"}, [](const std::string& v, CommandLine& l) { l.cost = v; })},
    {"--obj", path(&CommandLine::obj)},
    {"--stl", path(&CommandLine::stl)},
    {"--model-obj", path(&CommandLine::modelObj)},
    {"--model-stl", path(&CommandLine::modelStl)},
    {"--material", path(&CommandLine::material)},
  };
  return options;
}

// The choices that only make sense together, checked once every word is read.
const char* conflict(const CommandLine& line)
{
  // These tests see only the finished line, so word order does not matter: "--slices 5 --radial"
  // passes just as "--radial --slices 5" does. As stacked is the default, --slices without any
  // construction is caught by the third test.
  if (line.size && line.scale) return "--size and --scale cannot be given together";
  if (!line.slices.empty() && !line.spacing.empty()) return "--slices and --spacing cannot be given together";
  if ((!line.slices.empty() || !line.spacing.empty()) && line.construction == CommandLine::Stacked)
    return "--slices and --spacing need --interlocked or --radial (stacked slices follow the stock thickness)";
  if ((!line.slices.empty() || !line.spacing.empty()) && line.construction == CommandLine::Panels)
    return "--slices and --spacing need --interlocked or --radial (panels follow the surface)";
  if ((!line.joinery.empty() || !line.cost.empty() || line.symmetric || line.perforate) &&
      line.construction != CommandLine::Panels)
    return "--joinery, --cost, --symmetric and --perforate need --panels";
  if (!line.stl.empty() && line.construction == CommandLine::Panels)
    return "--stl writes slices; panels are exported as OBJ (--obj)";
  if (line.spacing.size() == 2 && line.construction == CommandLine::Radial)
    return "--radial takes one spacing: its second family turns about the axis by count";
  return nullptr;
}

// Inches per unit of the command line.
double inchesPer(const std::string& units)
{
  // "in" takes the final 1.0. The --units reader lets no name through but the four, so that
  // fallback stands for inches alone.
  return units == "mm" ? 1 / 25.4 : units == "cm" ? 1 / 2.54 : units == "ft" ? 12.0 : 1.0;
}

// Interlocked and radial notches are drawn the kerf narrower than the stock,
// and never narrower than half of it; a kerf above half the stock thickness
// would have them cut wider than the stock: refused, with why. Without
// --stock the thickness is a new document's, in the run's unit.
std::string kerfRefusal(const CommandLine& line)
{
  if (!line.kerf || (line.construction != CommandLine::Interlocked && line.construction != CommandLine::Radial))
    return "";
  // A given stock is already in the run's unit; the default is in inches and is divided into it.
  // With mm that is 0.155 / (1 / 25.4) = 3.937 mm.
  const double depth = line.stock ? (*line.stock)[2] : kNewDocumentStockDepthInches / inchesPer(line.units);
  const std::string reason = voDMD::kerfAboveHalfStock(*line.kerf, depth, line.units);
  return reason.empty() ? "" : "--kerf " + reason;
}

// Parallel slices closer than the stock is thick would stand in each other's
// wood: an interlocked or radial spacing below the thickness (the given
// stock's, or a new document's) is refused with the least that works.
std::string spacingBelowStock(const CommandLine& line)
{
  if (line.spacing.empty() || (line.construction != CommandLine::Interlocked && line.construction != CommandLine::Radial))
    return "";
  const double thickness = line.stock ? (*line.stock)[2] : kNewDocumentStockDepthInches / inchesPer(line.units);
  // Testing the smaller of two spacings covers both: "0.5,0.1" in inches on the default stock
  // compares 0.1 with 0.155 and is refused. A spacing equal to the thickness passes, which agrees
  // with the "at least" in the message.
  const double spacing = *std::min_element(line.spacing.begin(), line.spacing.end());
  if (!(spacing < thickness)) return "";
  const std::string unit = " " + line.units;
  return "a spacing of " + voDMD::numberText(spacing) + unit + " is below the stock thickness (" + voDMD::numberText(thickness) +
         unit + "): neighbouring slices would stand in each other's wood; a spacing of at least " +
         voDMD::numberText(thickness) + unit + " keeps them apart";
}

}  // namespace

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::ostream& err)
{
  const auto fail = [&](const std::string& reason) {
    err << "plystack: " << reason << '\n';
    return false;
  };
  // `chosen` tells a construction that was asked for from the default, so "--radial" alone is no
  // conflict with Stacked.
  bool chosen = false, conflicting = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      // Reading ends here, so the mesh has to stand before "--"; a file name after it goes to the
      // engine options.
      line.engineOptions.assign(args.begin() + std::ptrdiff_t(i) + 1, args.end());
      break;
    }
    // Value words are skipped by the ++i below and never get here, so a path that happens to be
    // spelled like an option is not counted. Only the first such option is kept, to be named in
    // the refusal for a document.
    if (setsUpPipeline(arg) && line.setup.empty()) line.setup = arg;
    if (arg == "--stacked" || arg == "--interlocked" || arg == "--radial" || arg == "--panels") {
      const auto construction = arg == "--stacked"       ? CommandLine::Stacked
                                : arg == "--interlocked" ? CommandLine::Interlocked
                                : arg == "--radial"      ? CommandLine::Radial
                                                         : CommandLine::Panels;
      // Once set it stays set, and naming the same construction twice is allowed. The refusal
      // waits until after the loop, so an unknown option or bad value further on is reported
      // instead.
      conflicting = conflicting || (chosen && construction != line.construction);
      line.construction = construction;
      chosen = true;
      continue;
    }
    const auto flag = std::find_if(std::begin(flags), std::end(flags), [&](const Flag& f) { return arg == f.name; });
    if (flag != std::end(flags)) {
      line.*(flag->member) = true;
      continue;
    }
    // An empty word lands here too. If no mesh was read yet it leaves the name empty, and the line
    // ends in "no mesh file given" unless a real mesh follows.
    if (arg.empty() || arg[0] != '-') {
      if (!line.mesh.empty()) return fail("more than one mesh: '" + arg + "'");
      line.mesh = arg;
      continue;
    }
    const auto& options = valueOptions();
    const auto option = std::find_if(options.begin(), options.end(), [&](const ValueOption& o) { return arg == o.name; });
    if (option == options.end()) return fail("unknown option '" + arg + "'");
    if (i + 1 == args.size()) return fail("option '" + arg + "' needs a value");
    // Moves past the value, so it is not read again as an option or a mesh: "--eps --strict"
    // writes to a file named "--strict" and does not turn strict on.
    const std::string& value = args[++i];
    if (!option->read(value, line)) return fail("bad value '" + value + "' for " + arg);
  }
  if (conflicting) return fail("choose one of --stacked, --interlocked, --radial and --panels");
  if (const char* reason = conflict(line)) return fail(reason);
  // Both texts are made before the loop starts; when both refuse, the kerf's is the one reported.
  for (const std::string& reason : {kerfRefusal(line), spacingBelowStock(line)})
    if (!reason.empty()) {
      line.refusedForTheStock = true;
      return fail(reason);
    }
  // Help and version need no mesh, but they come after the checks above, so --help beside a
  // malformed or conflicting option still fails.
  if (line.help || line.version) return true;
  if (line.mesh.empty()) return fail("no mesh file given");
  // Set before the tests below because each of them depends on it: a document skips the mesh
  // extension test but may have neither setup options nor engine options.
  line.document = hasExtension(line.mesh, "plyk");
  if (!line.document && !hasMeshExtension(line.mesh))
    return fail("'" + line.mesh + "' is neither an STL nor an OBJ file nor a document (.plyk)");
  if (line.document && !line.setup.empty())
    return fail(line.setup + " sets up the pipeline of a mesh; the document '" + line.mesh + "' keeps its own");
  if (line.document && !line.engineOptions.empty())
    return fail("engine options set up the pipeline of a mesh; the document '" + line.mesh + "' keeps its own");
  return true;
}

}  // namespace voQUI

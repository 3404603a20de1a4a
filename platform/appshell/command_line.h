#pragma once
// The shell's command line: `plystack [options] MESH [-- ENGINE-OPTIONS]`.
//
// parseCommandLine(args, line, err): reads the words after the program name
// into `line`. Options:
//   --units in|mm|cm|ft   unit of every length given and of the mesh file
//   --stock W,H,D         each above 0
//   --kerf K, --tool D    0 or more
//   --size L | --scale S  above 0; not both
//   --repair              repair the mesh before slicing
//   --stacked (default) | --interlocked | --radial | --panels   one of them
//   --joinery KIND        diamond, gear, laced, multitab, puzzle, rivet, seam,
//                         tab, ticked or tongue (default diamond)
//   --cost perimeter|convexity|compactness   what panel merging minimises
//   --symmetric, --perforate   symmetric panels, perforated folds
//   --axis x|y|z          the slice normal (default z)
//   --slices N[,M]        whole counts above 0
//   --spacing D[,E]       distances above 0; not with --slices; E not with
//                         --radial (its second family turns by count)
//   --eps PATH, --dxf PATH, --pdf PATH (not empty)
//   --obj PATH, --stl PATH (not empty): the slices as OBJ with its material
//                         file and images, or as STL (one archive for a
//                         PATH ending in .zip); with --panels, --obj
//                         writes the panels and --stl is refused
//   --material NAME       the assembly material (not empty; the name is
//                         checked against the material file when the run
//                         starts)
//   --model-obj PATH      the model at its size as OBJ
//   --model-stl PATH      the model at its size as STL in millimetres
//   --strict, --verbose, --help (-h), --version
//   An interlocked or radial --spacing below the stock thickness (--stock's
//   D, else a new document's kNewDocumentStockDepthInches in the run's unit)
//   is refused: "a spacing of S U is below the stock thickness (T U):
//   neighbouring slices would stand in each other's wood; a spacing of at
//   least T U keeps them apart"; an interlocked or radial --kerf above half
//   the stock thickness likewise ("--kerf K U is more than half the stock
//   thickness T U: ..."). Both set refusedForTheStock.
// --slices and --spacing need --interlocked or --radial; --joinery, --cost,
// --symmetric and --perforate need --panels. Every word after
// "--" is an engine option, kept as it stands for the engine to read.
// MESH is one word not starting with '-' and must name an .stl or .obj file
// or a document (.plyk), any letter case, unless --help or --version is
// given. A document brings its own pipeline: the options that set one up
// (--units, --stock, --kerf, --tool, --size, --scale, --repair, the
// constructions, --axis, --slices, --spacing and the panel options) and
// engine options are refused with it. A value option
// takes the next word whatever it is. Returns false after writing
// "plystack: <reason>" to `err` for an unknown option, a missing or
// malformed value, a value out of range, conflicting options, a second MESH
// or no MESH. O(words).
//
// New options go into the tables of command_line.cpp: a flag sets a bool,
// a value option reads its word into `line` or refuses it.

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace voQUI {

// The stock thickness of a new document, in inches (its sheet is 16 x 12 x
// 0.155 inches, given in the run's unit).
constexpr double kNewDocumentStockDepthInches = 0.155;

struct CommandLine {
  bool help = false;
  bool version = false;
  bool strict = false;
  bool verbose = false;
  bool repair = false;
  std::string mesh;
  // MESH names a document (.plyk).
  bool document = false;
  // The first option given that sets up the pipeline of a mesh, or empty.
  std::string setup;
  std::string units = "in";
  std::optional<std::array<double, 3>> stock;
  std::optional<double> kerf, tool;
  std::optional<double> size, scale;
  enum Construction { Stacked, Interlocked, Radial, Panels } construction = Stacked;
  char axis = 'z';
  std::vector<int> slices;      // empty, {N} or {N, M}
  std::vector<double> spacing;  // empty, {D} or {D, E}
  // Panels: the joinery and cost names as given (empty: the document's own).
  std::string joinery, cost;
  bool symmetric = false, perforate = false;
  std::string eps, dxf, pdf;
  std::string obj, stl, modelObj, modelStl;
  std::string material;
  std::vector<std::string> engineOptions;  // the words after "--"
  // Set when the command line was refused for a value that is well formed but
  // does not fit the stock (a kerf, a spacing): its one line says what fits,
  // so the usage text would only bury it.
  bool refusedForTheStock = false;
};

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::ostream& err);

}  // namespace voQUI

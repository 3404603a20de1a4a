/*
 * Turns the process arguments into a parsed command line and hands it to the batch runner, whose
 * return value becomes the exit status. Requests for help or the version, and command lines that
 * can't be used, are answered here and never reach the runner. Both output streams are passed in,
 * so a caller can capture what is printed; only the last function binds them to the standard ones.
 * Requested text goes to `out` with status 0, while usage shown because of a bad call goes to
 * `err` with status 2.
 */
#include "platform/appshell/shell_main.h"

#include "platform/appshell/batch_run.h"
#include "platform/appshell/command_line.h"

#include <iostream>
#include <string>
#include <vector>

namespace voQUI {
namespace {

// Used by --version alone; the usage text spells out the command name itself and takes nothing
// from here.
constexpr const char* kProductName = "Project Quillon";
constexpr const char* kProductVersion = "1.2.0";

void printUsage(std::ostream& os)
{
  // Adjacent literals join into one string, so each line needs its own \n. Option names and
  // defaults are plain text with no link to the parser: a change there has to be repeated here.
  os << "Usage: plystack [options] MESH [-- ENGINE-OPTIONS]\n"
        "       plystack [--eps|--dxf|--pdf|--obj|--stl|--model-obj|--model-stl PATH]...\n"
        "                [--material NAME] [--strict] [--verbose] DOCUMENT.plyk\n"
        "\n"
        "Turns a triangle mesh (STL or OBJ) into stacked, interlocked or radial\n"
        "slices, or into folded panels, laid out on sheet stock and writes cutting\n"
        "plans. A saved document (.plyk) is opened with its own model and settings\n"
        "and recomputed.\n"
        "\n"
        "Options:\n"
        "  --units in|mm|cm|ft  unit of every length and of the mesh file (default in)\n"
        "  --stock W,H,D        stock sheet width, height and thickness\n"
        "  --kerf K             width of the cut\n"
        "  --tool D             diameter of the cutting tool\n"
        "  --size L             make the model's largest extent L (default: its size in the file)\n"
        "  --scale S            scale the model by S\n"
        "  --repair             repair the mesh before slicing\n"
        "  --stacked            one slice per stock thickness (the default)\n"
        "  --interlocked        two crossing families of notched slices\n"
        "  --radial             slices along one axis and slices turning about it\n"
        "  --axis x|y|z         the slice normal (default z)\n"
        "  --slices N[,M]       interlocked or radial counts (default 10 to the longer extent)\n"
        "  --spacing D[,E]      interlocked or radial distances between slices\n"
        "  --panels             unfold the surface into flat panels joined along their edges\n"
        "  --joinery KIND       panel joinery: diamond (default), gear, laced, multitab,\n"
        "                       puzzle, rivet, seam, tab, ticked or tongue\n"
        "  --cost perimeter|convexity|compactness   what merging panels minimises\n"
        "  --symmetric          panels in mirrored pairs about the plane x = 0 through the\n"
        "                       centred model (or the engine options -symmetry_plane_point\n"
        "                       and -symmetry_plane_normal)\n"
        "  --perforate          perforate the panels' folds\n"
        "  --eps PATH           write the plans as EPS (one archive when PATH ends in .zip)\n"
        "  --dxf PATH           write the plans as DXF (one archive when PATH ends in .zip)\n"
        "  --pdf PATH           write the plans as PDF, one page per sheet\n"
        "  --obj PATH           export the slices (with --panels the panels) as OBJ with\n"
        "                       materials (one archive when PATH ends in .zip)\n"
        "  --stl PATH           export the slices as STL, one solid per part (one\n"
        "                       archive with a file per slice when PATH ends in .zip)\n"
        "  --material NAME      the material of the OBJ export: Cardboard (the default),\n"
        "                       Plastic, Plywood or another name of FabMaterials.lua\n"
        "  --model-obj PATH     export the model at its size as OBJ, in the run's units\n"
        "  --model-stl PATH     export the model at its size as STL, in millimetres\n"
        "  --strict             exit with status 1 when the run reports any error\n"
        "  --verbose            list every place of each mesh defect, and print the\n"
        "                       engine's progress and debug lines\n"
        "  --help               show this help and exit\n"
        "  --version            print the product name and version and exit\n"
        "\n"
        "Engine options after -- set engine keys directly, in the engine's own form\n"
        "(-name value, bare flags, comma lists), e.g. -- -layout_algorithm advanced.\n"
        "\n"
        "Example: plystack --units mm --stock 600,400,3 --pdf plan.pdf vase.stl\n";
}

}  // namespace

int run(int argc, char** argv, std::ostream& out, std::ostream& err)
{
  // Also covers an argc of 0, where there isn't even a program name.
  if (argc < 2) {
    printUsage(err);
    return 2;
  }
  std::vector<std::string> args;
  // Starts at 1 to skip the program name: for "plystack --units mm", argc is 3 and args holds
  // "--units" and "mm". A null entry becomes an empty string, since building a std::string from a
  // null pointer is undefined.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  CommandLine line;
  if (!parseCommandLine(args, line, err)) {
    // `line` is read even though parsing failed, so the parser has to set this flag before it
    // returns false. Such a refusal gets a one-line pointer in place of the full usage text.
    if (line.refusedForTheStock) {
      err << "plystack: see plystack --help\n";
    } else {
      // The blank line sets the usage apart from anything the parser wrote to the same stream.
      err << '\n';
      printUsage(err);
    }
    return 2;
  }
  // Tested before the version, so a line with both flags set prints only the help.
  if (line.help) {
    printUsage(out);
    return 0;
  }
  if (line.version) {
    out << kProductName << ' ' << kProductVersion << '\n';
    return 0;
  }
  return runBatch(line, out, err);
}

// Being inside the namespace, this is an ordinary function and not the program's entry point,
// which C++ requires to be a global main; it runs only when called.
int main(int argc, char** argv)
{
  return run(argc, argv, std::cout, std::cerr);
}

}  // namespace voQUI

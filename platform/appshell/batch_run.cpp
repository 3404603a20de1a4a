#include "platform/appshell/batch_run.h"

#include "docmodel/alg/engine_options.h"
#include "docmodel/alg/fab_pipeline.h"
#include "docmodel/alg/layout_printing.h"
#include "docmodel/alg/mesh_bridge.h"
#include "docmodel/alg/obj_export.h"
#include "docmodel/alg/pipeline_commands.h"
#include "docmodel/alg/slice_setup.h"
#include "docmodel/alg/stl_export.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/modification.h"
#include "docmodel/core/object.h"
#include "docmodel/core/transform.h"
#include "docmodel/fab/fab_assembly.h"
#include "docmodel/fab/fab_errors.h"
#include "docmodel/fab/fab_layout.h"
#include "docmodel/fab/fab_panel_params.h"
#include "docmodel/fab/fab_panels.h"
#include "docmodel/fab/fab_materials.h"
#include "docmodel/fab/fab_params.h"
#include "docmodel/fab/fab_pipeline.h"
#include "docmodel/fab/fab_slice_params.h"
#include "docmodel/fab/fab_slices.h"
#include "docmodel/fab/parameter_ranges.h"
#include "docmodel/fab/stock_rules.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/log.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/mesh/hole_filling.h"
#include "kerfwork/mesh/mesh_error.h"
#include "kerfwork/mesh/mesh_io.h"
#include "kerfwork/slicer/slice_layout.h"
#include "platform/appshell/run_report.h"
#include "platform/appshell/session.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/istring.h"
#include "platform/geomkit/bounding_box.h"
#include "platform/geomkit/mesh_transform.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

namespace voQUI {
namespace {

namespace fs = std::filesystem;

// Interlocked and radial slices without --slices or --spacing: this many to
// the longer extent.
constexpr int kDefaultSliceCount = 10;

// A private folder for the cache's page files, removed with this object.
// mkdtemp makes a new one, so a folder of someone else's is never taken over
// (and removed at the end).
class CacheFolder {
public:
  CacheFolder()
  {
    std::string pattern = (fs::temp_directory_path() / "plystack-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      throw fs::filesystem_error("cannot make a folder for the cache", pattern,
                                 std::error_code(errno, std::generic_category()));
    path_ = pattern;
  }
  ~CacheFolder()
  {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  std::string path() const { return path_.string(); }

private:
  fs::path path_;
};

// Reads the mesh; false after printing why when there is nothing to slice
// (no faces, or points no slice can be computed from). The reader's defects
// are printed grouped by kind (every place with `verbose`); `nonmanifoldEdges`
// counts its edges of more than two faces.
bool readMesh(const std::string& name, kerfwork::mesh_t& mesh, bool verbose, int& nonmanifoldEdges, std::ostream& err)
{
  std::error_code ec;
  if (!fs::is_regular_file(name, ec)) {
    err << "plystack: cannot read mesh file '" << name << "'\n";
    return false;
  }
  kerfwork::mesh_errors_t errors;
  try {
    kerfwork::read_mesh(errors, mesh, name, 1e-8, 1e-4);
  } catch (const std::exception& e) {
    err << "plystack: " << name << ": " << engineErrorText(e.what()) << '\n';
    return false;
  }
  // The manifold making closes no hole: the holes the mesh keeps are named
  // with what the reader found, so that the mesh made is not taken for a
  // closed one.
  for (const auto& loop : kerfwork::boundary_loops(mesh)) {
    std::vector<kerfwork::vec_t<3>> points;
    for (const auto h : loop) points.push_back(kerfwork::vertex_point(mesh, mesh.to_vertex_handle(h)));
    errors.push_back(std::make_shared<kerfwork::hole_error_t>(points));
  }
  printMeshDefects(name, errors, verbose, err);
  nonmanifoldEdges = nonmanifoldEdgeCount(errors);
  const bool unusable = std::any_of(errors.begin(), errors.end(), [](const auto& error) {
    return dynamic_cast<const kerfwork::coordinate_error_t*>(error.get()) != nullptr;
  });
  if (unusable) return false;
  if (mesh.n_faces() == 0) {
    err << "plystack: mesh file '" << name << "' holds no faces\n";
    return false;
  }
  return true;
}

voSupport::Units::LengthUnits lengthUnit(const std::string& units)
{
  using namespace voSupport::Units;
  return units == "mm" ? Millimeters : units == "cm" ? Centimeters : units == "ft" ? Feet : Inches;
}

// Units, kerf, tool and stock in one modification; then every length the
// pipeline displays in the same unit. The stock the document starts with is
// in inches: without --stock it keeps that size in the run's unit.
void setGeneralParams(voDMA::FabPipeline* driver, const CommandLine& line)
{
  voDMD::FabParams* general = driver->fabParams();
  {
    voDMD::TypedMod<voDMD::FabParams> mod(general);
    const double perInch = voSupport::Units::Length(voSupport::Units::Length(1.0, voSupport::Units::Inches),
                                                    lengthUnit(line.units))
                             .value();
    const std::array<double, 3> stock =
      line.stock ? *line.stock
                 : std::array<double, 3>{general->stockWidth.get() * perInch, general->stockHeight.get() * perInch,
                                         general->stockDepth.get() * perInch};
    general->units.set(zeString::CString(line.units.c_str()), &mod);
    if (line.kerf) general->kerf.set(*line.kerf, &mod);
    if (line.tool) general->toolDiameter.set(*line.tool, &mod);
    general->stockWidth.set(stock[0], &mod);
    general->stockHeight.set(stock[1], &mod);
    general->stockDepth.set(stock[2], &mod);
    mod.send();
  }
  voDMD::FabPipeline* data = driver->pipelineData();
  voDMD::TypedMod<voDMD::FabPipeline> mod(data);
  const int unit = lengthUnit(line.units);
  for (voDMD::Value<int>* display :
       {&data->modelUnits(), &data->stockUnits(), &data->kerfUnits(), &data->toolDiameterUnits(), &data->jointUnits()})
    display->set(unit, &mod);
  mod.send();
}

// The model arrives normalised to 8 units; scale it back to its size in the
// file (read in the chosen units), to the largest extent asked for, or by
// the factor asked for, and into the pipeline's inches.
void setModelSize(voDMA::FabPipeline* driver, const CommandLine& line)
{
  double x = 0, y = 0, z = 0;
  driver->pipelineData()->originalSize(x, y, z);
  const double extent = std::max({x, y, z});
  const double largest = line.size ? *line.size : extent * line.scale.value_or(1.0);
  if (!(extent > 0) || !(largest > 0)) return;
  auto* transform = driver->originalMesh()->owner()->findAttribute<voDMD::Transform>();
  if (!transform) return;
  voDMD::TypedMod<voDMD::Transform> mod(transform);
  transform->assign(zeLinear::AffineMatrix(voDMD::FabParams::toInches(largest / 8.0, line.units)));
  mod.send();
}

// The model at the size --size or --scale asks for must still be one a mesh
// holds: points finite in single precision, and a transform that does not
// flatten it. Said in the command line's words (the pipeline would name the
// document's values); empty when it is, or when the mesh keeps its size.
std::string sizeRefusal(voDMA::FabPipeline* driver, const CommandLine& line)
{
  if (!line.size && !line.scale) return "";
  const std::optional<voDMD::ValueOutOfRange> value =
    driver->originalMesh() ? voDMD::outOfRange(*driver->originalMesh()) : std::nullopt;
  if (!value) return "";
  const std::string option = line.size ? "--size" : "--scale";
  const std::string given = option + " " + voDMD::numberText(line.size ? *line.size : *line.scale) +
                            (line.size ? " " + line.units : "");
  if (value->name == "model transform")
    return given + " makes the model too small to cut: scaled to it, every point falls on one; a larger " + option +
           " keeps it";
  return given + " places the model's points beyond what a mesh holds (a coordinate of " + value->value +
         " in, past single precision); a smaller " + option + " keeps them";
}

// The slice frame: its z axis, the slice normal, turned onto the chosen axis.
zeLinear::AffineMatrix sliceFrame(char axis)
{
  zeLinear::AffineMatrix frame(1.0);
  if (axis == 'x') frame.rotateY(std::numbers::pi / 2);
  if (axis == 'y') frame.rotateX(-std::numbers::pi / 2);
  return frame;
}

void setSlicing(voDMA::FabPipeline* driver, const CommandLine& line)
{
  voDMD::FabPipeline* data = driver->pipelineData();
  {
    voDMD::TypedMod<voDMD::FabPipeline> mod(data);
    data->setMode(1);
    mod.send();
  }
  voDMD::FabSliceParams* slicing = driver->sliceParams();
  voDMD::TypedMod<voDMD::FabSliceParams> mod(slicing);
  slicing->setMode(line.construction == CommandLine::Interlocked ? voDMD::FabSliceParams::LinearPath
                   : line.construction == CommandLine::Radial    ? voDMD::FabSliceParams::RadialPath
                                                                 : voDMD::FabSliceParams::Stacked);
  slicing->frame.set(sliceFrame(line.axis), &mod);
  mod.send();
}

// Panels mode with the panel choices of the command line; the panel mode
// leaves its initial "none chosen" (6), which printing refuses.
void setPanels(voDMA::FabPipeline* driver, const CommandLine& line)
{
  voDMD::FabPipeline* data = driver->pipelineData();
  {
    voDMD::TypedMod<voDMD::FabPipeline> mod(data);
    data->setMode(2);
    mod.send();
  }
  using Params = voDMD::FabPanelParams;
  Params* panels = driver->panelParams();
  voDMD::TypedMod<Params> mod(panels);
  panels->setMode(Params::Mode(0));
  for (int kind = Params::Diamond; kind <= Params::Tongue; ++kind)
    if (Params::jointTypeToString(Params::JointTypes(kind)) == line.joinery) panels->jointType.set(kind, &mod);
  if (!line.cost.empty()) panels->costType.set(line.cost == "convexity" ? 1 : line.cost == "compactness" ? 2 : 0, &mod);
  panels->symmetric.set(line.symmetric, &mod);
  panels->perforate.set(line.perforate, &mod);
  mod.send();
}

// The spacings the engine options give interlocked and radial slices, in
// inches: `-slice_depth` the first family's, `-waffle_depth` the second's
// (the first's when left out); the radial family turns by count. The slicer would read them only without
// position lists, and the shell always stores the lists: the options place
// the slices by distance instead, as --spacing does, and win over --slices
// and --spacing like every engine option.
struct EngineSpacings {
  std::optional<double> primary, secondary;
};

// The key an engine option sets: the manager's own naming, the word without
// its first character, every further "-" a "_".
std::string engineKey(const voDMA::EngineOption& option)
{
  std::string key = option[0].substr(1);
  std::replace(key.begin(), key.end(), '-', '_');
  return key;
}

EngineSpacings engineSpacings(const std::vector<voDMA::EngineOption>& options, kerfwork::prop_manager& props,
                              const CommandLine& line)
{
  EngineSpacings spacings;
  if (line.construction != CommandLine::Interlocked && line.construction != CommandLine::Radial) return spacings;
  std::optional<double> slice, waffle;
  for (const voDMA::EngineOption& option : options) {
    if (engineKey(option) == "slice_depth") slice = props.get<double>("slice_depth");
    if (engineKey(option) == "waffle_depth") waffle = props.get<double>("waffle_depth");
  }
  spacings.primary = slice;
  if (line.construction == CommandLine::Interlocked) spacings.secondary = waffle ? waffle : slice;
  return spacings;
}

// -waffle_depth where it would space nothing: only interlocked slices have
// a second parallel family. Empty when it acts or is not given.
std::string misplacedEngineSpacing(const std::vector<voDMA::EngineOption>& options, const CommandLine& line)
{
  for (const voDMA::EngineOption& option : options) {
    const std::string key = engineKey(option);
    if (key == "waffle_depth" && line.construction == CommandLine::Stacked)
      return "-waffle_depth spaces the second family of interlocked slices; stacked slices have none";
    if (key == "waffle_depth" && line.construction == CommandLine::Radial)
      return "-waffle_depth spaces the second family of interlocked slices; the radial family turns by count "
             "(--slices N,M)";
  }
  return "";
}

// The engine keys that stand for options of the command line take only the
// values those options take (the manager would clamp a kerf of -1 to 0 and
// keep a stock of no thickness), the joint size -tick_radius only what a
// length option takes, and an engine kerf or stock thickness that
// leaves the kerf above half the stock is refused as --kerf's is. `kerf` and
// `thickness` are the engine's, in inches, once the options are read. Empty
// when every value is taken.
std::string engineValueRefusal(const std::vector<voDMA::EngineOption>& options, double kerf, double thickness,
                               const CommandLine& line)
{
  static const struct {
    const char* key;
    const char* option;
    bool zeroAllowed;
  } lengths[] = {{"kerf", "--kerf", true},
                 {"tool_diameter", "--tool", true},
                 {"stock_width", "--stock", false},
                 {"stock_height", "--stock", false},
                 {"stock_depth", "--stock", false},
                 // A joint of negative size turns its edge's profile back
                 // over itself.
                 {"tick_radius", "-tick_radius", true}};
  bool kerfGiven = false, stockGiven = false;
  for (const voDMA::EngineOption& option : options) {
    const std::string key = engineKey(option);
    const auto length = std::find_if(std::begin(lengths), std::end(lengths), [&](const auto& l) { return key == l.key; });
    if (length == std::end(lengths) || option.size() < 2) continue;
    kerfGiven = kerfGiven || key == "kerf";
    stockGiven = stockGiven || key == "stock_depth";
    const std::string& word = option[1];
    double value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    const bool read = ec == std::errc() && end == word.data() + word.size();
    if (read && std::isfinite(value) && (value > 0 || (value == 0 && length->zeroAllowed))) continue;
    return "bad value '" + word + "' for " + option[0] + ": " + length->option + " takes " +
           (length->zeroAllowed ? "a length of 0 or more" : "lengths above 0");
  }
  if (!(kerfGiven || stockGiven) ||
      (line.construction != CommandLine::Interlocked && line.construction != CommandLine::Radial))
    return "";
  const double perInch = 1 / voDMD::FabParams::toInches(1, line.units);
  const std::string reason = voDMD::kerfAboveHalfStock(kerf * perInch, thickness * perInch, line.units);
  if (reason.empty()) return "";
  return (kerfGiven ? "-kerf " : line.kerf ? "--kerf " : "the kerf ") + reason;
}

// A spacing of the engine options below the stock thickness (inches, as the
// options leave it), refused as --spacing's is, naming the option; empty when
// there is none.
std::string engineSpacingBelowStock(const CommandLine& line, const EngineSpacings& spacings, double thickness)
{
  const double perInch = 1 / voDMD::FabParams::toInches(1, line.units);
  const auto check = [&](const std::optional<double>& spacing, const char* name) -> std::string {
    if (!spacing || !(*spacing < thickness * (1 - 1e-9))) return "";
    char text[400];
    std::snprintf(text, sizeof text,
                  "-%s %g %s is below the stock thickness (%g %s): neighbouring slices would stand in each other's "
                  "wood; a spacing of at least %g %s keeps them apart",
                  name, *spacing * perInch, line.units.c_str(), thickness * perInch, line.units.c_str(),
                  thickness * perInch, line.units.c_str());
    return text;
  };
  if (std::string reason = check(spacings.primary, "slice_depth"); !reason.empty()) return reason;
  // The second family's spacing comes from waffle_depth unless only
  // slice_depth was given, which the first check named.
  return spacings.secondary != spacings.primary ? check(spacings.secondary, "waffle_depth") : "";
}

// Interlocked and radial slices fall where the prepared mesh lies, so the
// positions are stored once stage 1 has run; stacked slicing needs none.
// False, with the reason in `refusal` and nothing stored, when a list would
// hold more slices than one family may have. Spacings are given in the
// run's unit (the engine options' in inches), positions are stored in
// inches.
bool setSlicePositions(voDMA::FabPipeline* driver, const CommandLine& line, const EngineSpacings& engine,
                       std::string& refusal)
{
  const auto inches = [&](double spacing) { return voDMD::FabParams::toInches(spacing, line.units); };
  const bool radial = line.construction == CommandLine::Radial;
  const bool byEngine = engine.primary || engine.secondary;
  if (line.spacing.empty() && line.slices.size() < 2) {
    if (!voDMA::fabSliceUniform(driver, line.slices.empty() ? kDefaultSliceCount : line.slices[0], &refusal))
      return false;
    if (!byEngine) return true;
  }
  // The radial family turns by count: it keeps the uniform one.
  if (radial && !line.spacing.empty()) voDMA::fabSliceUniform(driver, kDefaultSliceCount);
  voDMA::SliceParamsMod mod(driver->sliceParams());
  // Each family by the engine's distance, else by the options': the given
  // spacing (not the radial family's), the given count, or the uniform
  // lists stored above.
  const auto family = [&](const std::optional<double>& distance, std::size_t k, bool primary) {
    const auto byDistance = primary ? voDMA::fabSliceUniformPrimaryByDistance : voDMA::fabSliceUniformSecondaryByDistance;
    const auto byCount = primary ? voDMA::fabSliceUniformPrimaryByCount : voDMA::fabSliceUniformSecondaryByCount;
    if (distance) return byDistance(driver, mod, *distance, &refusal);
    if (!line.spacing.empty())
      return (radial && !primary) || byDistance(driver, mod, inches(primary ? line.spacing[0] : line.spacing.back()), &refusal);
    if (line.slices.size() == 2) return byCount(driver, mod, line.slices[k], &refusal);
    return true;
  };
  const bool stored = family(engine.primary, 0, true) && family(engine.secondary, 1, false);
  // A refused list leaves the modification unsent: nothing of it is kept.
  if (stored) mod.send();
  return stored;
}

// Parallel interlocked and radial slices stand side by side: positions
// closer than the stock is thick (`thickness`, inches, as the engine options
// leave it) would put neighbours in each other's wood.
// The stored positions of every parallel family (the radial family turns,
// a curve-following one follows its path) are checked once placed from a
// count; the refusal, in the run's unit, names the most slices that keep
// apart. Empty when they do.
std::string slicesBelowStock(voDMA::FabPipeline* driver, const CommandLine& line, double thickness)
{
  const voDMD::FabSliceParams* params = driver->sliceParams();
  if (!params) return "";
  const double perInch = 1 / voDMD::FabParams::toInches(1, line.units);
  if (std::string reason = voDMD::slicesBelowStock(params->primaryDepths.get(), thickness, perInch, line.units);
      !reason.empty())
    return reason;
  return params->isLinearPath() ? voDMD::slicesBelowStock(params->secondaryDepths.get(), thickness, perInch, line.units)
                                : "";
}

// Lets the driver run: stacked slices at once; interlocked and radial ones
// with the construction held back until the positions are stored. A refused
// position list keeps it held back, so nothing is sliced; the refusal is
// named on `err`. Returns the number of errors reported here.
int compute(voDMA::FabPipeline* driver, const CommandLine& line, const EngineSpacings& engine, double thickness,
            std::ostream& err)
{
  if (line.construction == CommandLine::Stacked || line.construction == CommandLine::Panels) {
    driver->enable(true);
    return 0;
  }
  driver->disableStages(voDMA::FabPipeline::ConstructionStage);
  driver->enable(true);
  std::string refusal;
  if (!setSlicePositions(driver, line, engine, refusal)) {
    err << "plystack: " << refusal << '\n';
    return 1;
  }
  if (const std::string reason = slicesBelowStock(driver, line, thickness); !reason.empty()) {
    err << "plystack: " << reason << '\n';
    return 1;
  }
  driver->enableStages(voDMA::FabPipeline::ConstructionStage);
  return 0;
}

// The sizes the slicer split the parts by, as the slicing stage sets them up.
SplitSizes splitSizes(voDMA::FabPipeline* driver, const CommandLine& line)
{
  std::shared_ptr<kerfwork::prop_manager> props = driver->fabParams()->createPropManager();
  driver->sliceParams()->addProperties(props);
  voDMA::fabApplyEngineOptions(*props);
  SplitSizes sizes;
  sizes.page = kerfwork::slicer::sheet_size(*props);
  sizes.stock = {props->get<double>("stock_width"), props->get<double>("stock_height")};
  sizes.connector = props->get<double>("max_connector_size");
  // The stock given on the command line, else the document's, is in the
  // run's unit; the engine may hold it in its own.
  const double given = line.stock ? (*line.stock)[0] : driver->fabParams()->stockWidth.get();
  if (sizes.stock.x() > 0) sizes.toRunUnit = given / sizes.stock.x();
  return sizes;
}

// Whether the message is the slicer's report of a pair of slices whose
// biscuits are cut without marks.
bool unmarkedBiscuits(const std::string& message)
{
  static const std::string head = "biscuit error: the ", tail = " are cut without marks";
  return message.rfind(head, 0) == 0 && message.size() >= head.size() + tail.size() &&
         message.compare(message.size() - tail.size(), tail.size(), tail) == 0;
}

// Prints one pipeline error, or the shell's own line in its place where the
// engine's text would not tell the user what to change. Why biscuits are
// left unmarked is said once a run (`marksExplained`).
void printPipelineError(voDMA::FabPipeline* driver, const CommandLine& line, const std::string& message,
                        bool& marksExplained, std::ostream& err)
{
  if (message.rfind("splitting error: ", 0) == 0) {
    const std::string own = explainRefusedSplit(message, splitSizes(driver, line), line.units);
    if (!own.empty()) {
      err << own << '\n';
      return;
    }
  }
  // A message of several lines (the components of a model that falls apart)
  // gets the prefix on each, as every line of the program's own does.
  std::istringstream lines(engineErrorText(message));
  for (std::string text; std::getline(lines, text);) err << "plystack: " << text << '\n';
  if (unmarkedBiscuits(message) && !marksExplained) {
    err << "plystack: two neighbouring slices are joined by more biscuits than their marks can number (255);"
           " use larger stock or a smaller model, or slice without biscuits: -- -biscuit false\n";
    marksExplained = true;
  }
}

// What the reader found that keeps cross-sections from closing; `read` when
// the run read the mesh itself (a document's mesh is not looked at).
struct MeshDefects {
  int boundaryEdges = 0, nonmanifoldEdges = 0;
  bool read = false;
  // Why --repair failed, when it did.
  std::string repairFailure;
};

// Prints the pipeline's errors, then every part's own, then what the shell
// adds (the holes and non-manifold edges of the mesh, the parts split to fit
// the stock); returns how many errors there were.
int printErrors(voDMA::FabPipeline* driver, const CommandLine& line, const MeshDefects& defects, std::ostream& err)
{
  const voDMD::FabPipeline& data = *driver->pipelineData();
  int count = 0;
  bool unpaired = false, marksExplained = false;
  for (voDMD::FabPipelineErrorIterator it(data); !it.isEmpty(); it.next()) {
    zeString::IString text;
    voDMD::FabPipelineErrorIterator::PartErrorType type = 0;
    it.error(text, type);
    const std::string message = text.asUTF8();
    ++count;
    // The engine's guess at the cause holds only for a mesh with holes or
    // non-manifold edges; the hint after the errors says what the mesh is.
    const bool sound = defects.read && defects.boundaryEdges == 0 && defects.nonmanifoldEdges == 0;
    printPipelineError(driver, line, sound ? withoutOpenMeshGuess(message) : message, marksExplained, err);
    unpaired = unpaired || message.find("failed to pair up points") != std::string::npos;
  }
  const bool panels = driver->getMode() == 2;
  // A document read from a damaged file may lack either; its errors say so.
  static const std::vector<std::shared_ptr<kerfwork::part_t>> none;
  const auto& parts = panels ? (driver->panels() ? driver->panels()->allParts() : none)
                             : (driver->slices() ? driver->slices()->allParts() : none);
  // Places are told where the part lies on its sheet, in the run's unit.
  // The plans centre the packed page on the stock.
  std::map<const kerfwork::part_t*, PartPlacement> placements;
  if (driver->layout() && !driver->layout()->data().empty() && driver->fabParams() && driver->sliceParams()) {
    const auto& sheets = driver->layout()->data();
    const SplitSizes sizes = splitSizes(driver, line);
    const kerfwork::vec_t<2> margin = (sizes.stock - sizes.page) * 0.5;
    for (std::size_t sheet = 0; sheet < sheets.size(); ++sheet)
      for (const kerfwork::LayoutInfo& info : sheets[sheet])
        if (info.part) placements[info.part.get()] = {int(sheet), info.position + margin, info.angle};
  }
  const double toRunUnit = 1 / voDMD::FabParams::toInches(1, line.units);
  // Each distinct line once, where it first comes, with how many times it
  // came when more than once.
  std::vector<std::string> lines;
  std::map<std::string, int> times;
  for (const auto& part : parts) {
    const auto placed = placements.find(part.get());
    const PartPlacement placement = placed == placements.end() ? PartPlacement{} : placed->second;
    for (const auto& error : part->errors) {
      std::string text = "plystack: part " + part->name + ": " + partErrorText(*part, *error, placement, toRunUnit);
      if (++times[text] == 1) lines.push_back(std::move(text));
    }
    count += int(part->errors.size());
  }
  for (const std::string& text : lines) {
    const int n = times[text];
    err << text;
    if (n > 1) err << " (" << n << " times)";
    err << '\n';
  }
  if (unpaired && !line.repair && defects.read)
    if (const std::string hint = openMeshHint(defects.boundaryEdges, defects.nonmanifoldEdges); !hint.empty())
      err << hint << '\n';
  if (unpaired && line.repair && !defects.repairFailure.empty())
    err << "plystack: the repair left the mesh as it was, so its cross-sections still do not close: close its "
           "surface where it was made (export the solid, not its faces apart), or cut it as --panels, which "
           "need no closed surface\n";
  if (!panels)
    if (const std::string split = splitPartsLine(parts); !split.empty()) err << split << '\n';
  return count;
}

// The outcome of the files a run writes: each one that fails is named on
// `err`.
class Outputs {
public:
  explicit Outputs(std::ostream& err) : err_(err) {}
  // `why` (empty when unknown) follows the name when the file was not written.
  void check(bool written, const std::string& name, const std::string& why = "")
  {
    if (written) return;
    err_ << "plystack: cannot write '" << name << "'" << (why.empty() ? "" : ": " + why) << '\n';
    ok_ = false;
  }
  void fail() noexcept { ok_ = false; }
  bool ok() const noexcept { return ok_; }

private:
  std::ostream& err_;
  bool ok_ = true;
};

// Writes the requested plans.
void writePlans(voDMA::FabPipeline* driver, const CommandLine& line, Outputs& outputs, std::ostream& err)
{
  const bool wanted = !line.eps.empty() || !line.dxf.empty() || !line.pdf.empty();
  if (!wanted) return;
  if (!voDMA::hasSheets(driver)) {
    err << "plystack: no sheets to print\n";
    outputs.fail();
    return;
  }
  const auto zipped = [](const std::string& name) {
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".zip") == 0;
  };
  const double perInch = 1 / voDMD::FabParams::toInches(1, line.units);
  const auto sheetTooLarge = [&] { return voDMA::fabSheetTooLargeToDraw(driver, perInch, line.units); };
  // A plan not written names why: the stock past drawing, else what the
  // printing itself reported.
  const auto write = [&](const std::string& name, const auto& print) {
    std::string why;
    const bool written = print(&why);
    const std::string tooLarge = written ? "" : sheetTooLarge();
    outputs.check(written, name, !tooLarge.empty() ? tooLarge : engineErrorText(why));
  };
  if (!line.eps.empty())
    write(line.eps, [&](std::string* why) {
      return voDMA::fabPrintLayoutEPS(driver, line.eps.c_str(), zipped(line.eps), why);
    });
  if (!line.dxf.empty())
    write(line.dxf, [&](std::string* why) {
      return voDMA::fabPrintLayoutDXF(driver, line.dxf.c_str(), zipped(line.dxf), why);
    });
  if (!line.pdf.empty()) {
    if (const std::string reason = sheetTooLarge(); !reason.empty())
      outputs.check(false, line.pdf, reason);
    else if (const std::string page = voDMA::fabPdfPageRefusal(driver, perInch, line.units); !page.empty())
      outputs.check(false, line.pdf, page + "; --dxf and --eps take any size");
    else
      write(line.pdf, [&](std::string* why) { return voDMA::fabPrintLayoutPDF(driver, line.pdf.c_str(), why); });
  }
}

// The model's first sub-mesh at its size: carried by the model's transform
// into world space (inches), then into the run's units.
zeGeom::CompactMesh worldModel(voDMA::FabPipeline* driver)
{
  const voDMD::Mesh* model = driver->originalMesh();
  if (!model || model->numSubMeshes() == 0) return zeGeom::CompactMesh();
  zeGeom::CompactMesh mesh(*model->getSubMesh(0));
  zeLinear::AffineMatrix toWorld(1.0);
  if (const auto* transform = model->owner()->findAttribute<voDMD::Transform>())
    toWorld = transform->getObjToWorld();
  zeGeom::meshTransform(mesh, zeLinear::AffineMatrixFlt(toWorld * zeLinear::AffineMatrix(driver->toModelDisplayUnit())));
  return mesh;
}

// Why the assembly's material (a document's own, unless --material chose
// one) cannot dress the OBJ export of the slices; empty when it can.
std::string unknownMaterial(voDMA::FabPipeline* driver)
{
  const voDMD::FabAssembly* assembly = driver->getMode() == 2 ? nullptr : driver->assembly();
  const std::optional<voDMD::ValueOutOfRange> value = assembly ? voDMD::outOfRange(*assembly) : std::nullopt;
  if (!value) return "";
  return "the document's " + value->name + " is " + value->value + ", not " + value->range +
         ", so the slices cannot be exported as OBJ; --material NAME chooses one";
}

// What an export would hold nothing of, said instead of writing a file that
// does not read back (an empty STL, an OBJ of a comment); empty when there
// is something to export.
enum class Export { Parts, Slices, Model };

std::string nothingToExport(voDMA::FabPipeline* driver, Export what)
{
  // With --panels the command line refuses --stl; a panels document is only
  // known once open.
  if (what == Export::Slices && driver->getMode() == 2)
    return "the run made panels, not slices; --obj exports panels";
  if (what == Export::Model) {
    const voDMD::Mesh* mesh = driver->originalMesh();
    const bool faces = mesh && mesh->numSubMeshes() > 0 && mesh->getSubMesh(0) && mesh->getSubMesh(0)->numTriangles() > 0;
    return faces ? "" : "the model mesh holds no faces";
  }
  if (driver->getMode() == 2)
    return driver->panels() && driver->panels()->getNumPanels() > 0 ? "" : "the run made no panels";
  return driver->slices() && driver->slices()->getNumParts() > 0 ? "" : "the run made no parts";
}

// Writes the requested exports: the slices as OBJ and STL, the model at its
// size as OBJ (in the run's units, through the pipeline's model export, which
// carries the size the run gave it) and as STL (in millimetres). An export
// with nothing to hold is not written: the run says so and fails, as it does
// for a plan with no sheets.
void writeExports(voDMA::FabPipeline* driver, const CommandLine& line, Outputs& outputs, std::ostream& err)
{
  // `refused`: why the export cannot be written, known before trying.
  const auto exported = [&](const std::string& path, Export what, const std::function<bool()>& write,
                            const std::string& refused = "") {
    if (path.empty()) return;
    if (const std::string nothing = nothingToExport(driver, what); !nothing.empty()) {
      err << "plystack: nothing to export to '" << path << "': " << nothing << '\n';
      outputs.fail();
      return;
    }
    if (!refused.empty())
      outputs.check(false, path, refused);
    else
      outputs.check(write(), path);
  };
  if (driver->getMode() == 2)
    exported(line.obj, Export::Parts, [&] { return voDMA::fabPanelsOBJExport(line.obj.c_str()); });
  else
    exported(line.obj, Export::Parts, [&] { return voDMA::fabSlicesOBJExport(line.obj.c_str()); },
             unknownMaterial(driver));
  exported(line.stl, Export::Slices, [&] { return voDMA::fabSlicesSTLExport(line.stl.c_str()); });
  exported(line.modelObj, Export::Model, [&] { return voDMA::fabOriginalOBJExport(line.modelObj.c_str()); });
  exported(line.modelStl, Export::Model, [&] {
    const zeGeom::CompactMesh model = worldModel(driver);
    if (model.numTriangles() == 0) return false;
    const zeGeom::BoundingBox box = zeGeom::meshBoundingBox(model);
    const double size[3] = {box.maxPt().x - box.minPt().x, box.maxPt().y - box.minPt().y,
                            box.maxPt().z - box.minPt().z};
    return voDMA::fabSTLExport(line.modelStl.c_str(), size);
  });
}

// The index of the material asked for in the material file (0, the default,
// when none is asked); -1 after naming an unknown one on `err`.
int materialIndex(const CommandLine& line, std::ostream& err)
{
  if (line.material.empty()) return 0;
  const int index = voDMD::fabGetMaterialIndex(line.material.c_str());
  if (index < 0) {
    err << "plystack: unknown material '" << line.material << "'; the materials are";
    for (const zeString::CString& name : voDMD::fabGetMaterialNames()) err << ' ' << name.asChar();
    err << '\n';
  }
  return index;
}

// With --verbose the engine's progress and debug lines go to `err` while
// this object lives; without it nowhere, so that standard error holds the
// shell's own lines alone (what the engine found that a maker must know
// reaches the shell as errors, not as log lines). Standard output holds the
// summary alone either way.
class EngineLog {
public:
  EngineLog(std::ostream& err, bool verbose) : quiet_(nullptr)
  {
    std::ostream* to = verbose ? &err : &quiet_;
    kerfwork::set_log_streams(to, to);
    if (verbose) kerfwork::set_debug_stream(&err);
  }
  ~EngineLog()
  {
    kerfwork::set_log_streams(nullptr, nullptr);
    kerfwork::set_debug_stream(nullptr);
  }
  EngineLog(const EngineLog&) = delete;
  EngineLog& operator=(const EngineLog&) = delete;

private:
  std::ostream quiet_;  // no buffer: whatever it is given goes nowhere
};

// The parts the layout left off the sheets for being larger than the stock.
std::vector<const kerfwork::part_t*> partsTooLarge(const std::vector<std::shared_ptr<kerfwork::part_t>>& parts)
{
  std::vector<const kerfwork::part_t*> large;
  for (const auto& part : parts)
    if (part && std::any_of(part->errors.begin(), part->errors.end(), voDMD::isPartTooLarge))
      large.push_back(part.get());
  return large;
}

// The largest area of one panel the run's settings give (engine lengths
// squared; 0 for no limit).
double panelMaxArea(voDMA::FabPipeline* driver)
{
  if (!driver->fabParams() || !driver->panelParams()) return 0;
  std::shared_ptr<kerfwork::prop_manager> props = driver->fabParams()->createPropManager();
  driver->panelParams()->addProperties(props);
  voDMA::fabApplyEngineOptions(*props);
  return props->get<double>("max_area");
}

// Why slicing that went without an error made nothing to cut, which would
// otherwise end with no more than "no sheets to print": no slice falls
// within the model (stacked layers one stock thickness apart, the stock
// thicker than the model is tall), or every piece the slices made is below
// what a cutter makes, narrower than the kerf, the tool or a quarter of the
// stock thickness (the engine's floor, kerfwork/slicer/part_checks.h), or
// a crumb. Empty when there are parts, or an error already says why.
std::string nothingMadeLine(voDMA::FabPipeline* driver, const CommandLine& line)
{
  const voDMD::FabSlices* slices = driver->slices();
  const voDMD::Mesh* prepared = driver->preppedMesh();
  if (driver->getMode() != 1 || !slices || slices->getNumParts() > 0 || driver->pipelineData()->getNumErrors() > 0 ||
      !driver->fabParams() || !driver->sliceParams() || !prepared || prepared->numSubMeshes() == 0 ||
      !prepared->getSubMesh(0) || prepared->getSubMesh(0)->numTriangles() == 0)
    return "";
  std::shared_ptr<kerfwork::prop_manager> props = driver->fabParams()->createPropManager();
  voDMA::fabApplyEngineOptions(*props);
  const double perInch = 1 / voDMD::FabParams::toInches(1, line.units);
  const auto length = [&](double inches) { return voDMD::numberText(inches * perInch) + " " + line.units; };
  const std::string larger = line.document ? "a larger model" : "a larger --size";
  const double depth = props->get<double>("stock_depth");
  if (slices->getNumSlices() == 0) {
    const zeLinear::Vector normal = driver->sliceParams()->frame.get().getZ();
    const zeGeom::CompactMesh& mesh = *prepared->getSubMesh(0);
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (int i = 0; i < mesh.numVertices(); ++i) {
      const zeLinear::PointFlt& p = mesh.getVertices()[i];
      const double d = p.x * normal.x + p.y * normal.y + p.z * normal.z;
      lo = std::min(lo, d), hi = std::max(hi, d);
    }
    return "no slice falls within the model, " + length(hi - lo) + " along the slice normal, with stock " +
           length(depth) + " thick: thinner stock or " + larger + " gives slices";
  }
  const double kerf = props->get<double>("kerf"), tool = props->get<double>("tool_diameter");
  const double width = std::max({kerf, tool, depth / 4});
  const char* which = width == kerf ? "the kerf" : width == tool ? "the tool diameter" : "a quarter of the stock thickness";
  const char* change = width == kerf ? "a smaller --kerf" : width == tool ? "a smaller --tool" : "thinner stock";
  return "the " + std::to_string(slices->getNumSlices()) + (slices->getNumSlices() == 1 ? " slice leaves" : " slices leave") +
         " no part: every piece is narrower than " + length(width) + " (" + which +
         ") or a crumb of the stock, which no cutter makes; " + change + " or " + larger + " keeps them";
}

// The summary line, then the plans and exports asked for: returns the exit
// status of a run that reported `errors` errors.
int report(voDMA::FabPipeline* driver, const CommandLine& line, int errors, std::ostream& out, std::ostream& err)
{
  const voDMD::FabLayout* layout = driver->layout();
  if (driver->getMode() == 2) {
    const voDMD::FabPanels* panels = driver->panels();
    out << "panels " << (panels ? panels->getNumPanels() : 0) << ", parts " << (panels ? panels->allParts().size() : 0);
  } else {
    const voDMD::FabSlices* slices = driver->slices();
    out << "slices " << (slices ? slices->getNumSlices() : 0) << ", parts " << (slices ? slices->getNumParts() : 0);
  }
  out << ", sheets " << (layout ? layout->getNumSheets() : 0) << '\n';
  if (const std::string nothing = errors == 0 ? nothingMadeLine(driver, line) : ""; !nothing.empty()) {
    err << "plystack: " << nothing << '\n';
    ++errors;
  }
  if (layout) {
    static const std::vector<std::shared_ptr<kerfwork::part_t>> none;
    const bool panels = driver->getMode() == 2;
    const auto& parts = panels ? (driver->panels() ? driver->panels()->allParts() : none)
                               : (driver->slices() ? driver->slices()->allParts() : none);
    if (const std::string off = leftOffLine(parts, layout->data()); !off.empty()) err << off << '\n';
    // Stacked parts are split to fit the stock; a split refused is said in
    // place of the slicer's error.
    if (panels || line.construction == CommandLine::Interlocked || line.construction == CommandLine::Radial) {
      const std::string oversize = oversizePartsLine(partsTooLarge(parts), splitSizes(driver, line), panels,
                                                     panels ? panelMaxArea(driver) : 0, line.units, line.document);
      if (!oversize.empty()) err << oversize << '\n';
    }
    // The stock in the engine's inches and in the unit the run (or the
    // document) gives it in. A document read from a damaged file may hold
    // no general parameters; its errors say so, and nothing was laid out.
    if (const voDMD::FabParams* params = driver->fabParams()) {
      const std::shared_ptr<kerfwork::prop_manager> props = params->createPropManager();
      const kerfwork::vec_t<2> stock{props->get<double>("stock_width"), props->get<double>("stock_height")};
      const double toUnit = stock.x() > 0 ? params->stockWidth.get() / stock.x() : 1.0;
      if (const std::string use = sheetUseLine(layout->data(), stock, toUnit, params->units.get().asChar());
          !use.empty())
        err << use << '\n';
    }
  }
  Outputs outputs(err);
  writePlans(driver, line, outputs, err);
  writeExports(driver, line, outputs, err);
  return outputs.ok() && !(line.strict && errors > 0) ? 0 : 1;
}

// Everything the run changes in the document: returns the exit status.
int runInDocument(const CommandLine& line, std::ostream& out, std::ostream& err)
{
  const int material = materialIndex(line, err);
  if (material < 0) return 2;
  ze::Reference<zeGeom::CompactMesh> compact;
  MeshDefects defects;
  {
    // The read mesh goes once converted: the pipeline makes its own.
    kerfwork::mesh_t mesh;
    if (!readMesh(line.mesh, mesh, line.verbose, defects.nonmanifoldEdges, err)) return 1;
    defects.boundaryEdges = boundaryEdgeCount(mesh);
    defects.read = true;
    compact = voDMA::openMeshToCompactMesh(mesh);
  }
  int errors = 0;
  if (line.repair && !voDMA::fabRepairMesh(*compact, &defects.repairFailure)) {
    if (defects.repairFailure.ends_with('.')) defects.repairFailure.pop_back();
    err << "plystack: the mesh of '" << line.mesh << "' could not be repaired (" << defects.repairFailure
        << "); it is sliced as it is\n";
    ++errors;
  }
  // Handed over with its only reference: the pipeline keeps it as its own
  // model, with no copy.
  voDMA::FabPipeline* driver = voDMA::fabCreate(std::move(compact));
  setGeneralParams(driver, line);
  setModelSize(driver, line);
  if (const std::string reason = sizeRefusal(driver, line); !reason.empty()) {
    err << "plystack: " << reason << '\n';
    return 2;
  }
  if (line.construction == CommandLine::Panels)
    setPanels(driver, line);
  else
    setSlicing(driver, line);
  if (!line.material.empty()) voDMA::fabSetMaterialByIndex(material);
  std::vector<voDMA::EngineOption> options;
  EngineSpacings spacings;
  // The stock thickness and the kerf (inches) as the engine options leave
  // them.
  double thickness = 0, kerf = 0;
  try {
    const std::shared_ptr<kerfwork::prop_manager> props = voDMA::fabEngineOptionsManager(driver);
    options = voDMA::fabReadEngineOptions(line.engineOptions, *props);
    spacings = engineSpacings(options, *props, line);
    thickness = props->get<double>("stock_depth");
    kerf = props->get<double>("kerf");
  } catch (const kerfwork::data_error& e) {
    err << "plystack: " << e.what() << '\n';
    return 2;
  }
  if (const std::string reason = misplacedEngineSpacing(options, line); !reason.empty()) {
    err << "plystack: " << reason << '\n';
    return 2;
  }
  if (const std::string reason = engineValueRefusal(options, kerf, thickness, line); !reason.empty()) {
    err << "plystack: " << reason << '\n';
    return 2;
  }
  if (const std::string reason = engineSpacingBelowStock(line, spacings, thickness); !reason.empty()) {
    err << "plystack: " << reason << '\n';
    return 2;
  }
  voDMA::ScopedEngineOptions engineOptions(std::move(options));
  // Refused slice positions leave nothing sliced: the run fails whether or
  // not it asked for a plan.
  const int refused = compute(driver, line, spacings, thickness, err);
  const int status = report(driver, line, errors + refused + printErrors(driver, line, defects, err), out, err);
  return refused ? std::max(status, 1) : status;
}

// Opens the document, whose pipeline recomputes as it is restored, and
// reports and writes what it holds: returns the exit status.
int runOnDocument(Session& session, const CommandLine& line, std::ostream& out, std::ostream& err)
{
  const int material = materialIndex(line, err);
  if (material < 0) return 2;
  std::error_code ec;
  if (!fs::is_regular_file(line.mesh, ec) || !session.openDocument(zeString::IString(line.mesh.c_str()))) {
    err << "plystack: cannot read document '" << line.mesh << "'\n";
    return 1;
  }
  int status = 1;
  session.transaction([&] {
    voDMA::FabPipeline* driver = voDMA::fabFindPipeline();
    if (!driver) {
      err << "plystack: document '" << line.mesh << "' holds no fabrication pipeline\n";
      return;
    }
    if (!line.material.empty()) voDMA::fabSetMaterialByIndex(material);
    // The document's lengths are in its own unit, which its messages speak
    // (one the command line takes; any other is named as a document error).
    CommandLine run = line;
    if (const voDMD::FabParams* general = driver->fabParams())
      for (const char* unit : {"in", "mm", "cm", "ft"})
        if (general->units.get().str() == unit) run.units = unit;
    int errors = printErrors(driver, run, MeshDefects{}, err);
    if (const std::string reason = unknownMaterial(driver); !reason.empty()) {
      err << "plystack: document error: " << reason << '\n';
      ++errors;
    }
    status = report(driver, run, errors, out, err);
  });
  return status;
}

// An output that would be written over the file the run reads (the same
// file by any name or link) would lose it: the option that names it, or
// empty when none does. The plans of several sheets and the archives take
// other names than the one given, and the input is an STL, OBJ or document.
std::string overwritesInput(const CommandLine& line)
{
  const std::pair<const char*, const std::string*> outputs[] = {
    {"--eps", &line.eps}, {"--dxf", &line.dxf},           {"--pdf", &line.pdf},
    {"--obj", &line.obj}, {"--stl", &line.stl},           {"--model-obj", &line.modelObj},
    {"--model-stl", &line.modelStl}};
  for (const auto& [option, path] : outputs) {
    std::error_code ec;
    if (!path->empty() && fs::equivalent(*path, line.mesh, ec))
      return std::string(option) + " '" + *path + "' is the file the run reads ('" + line.mesh +
             "'), which it would write over; choose another name";
  }
  return "";
}

}  // namespace

int runBatch(const CommandLine& line, std::ostream& out, std::ostream& err)
{
  EngineLog log(err, line.verbose);
  if (const std::string reason = overwritesInput(line); !reason.empty()) {
    err << "plystack: " << reason << '\n';
    return 2;
  }
  try {
    CacheFolder cache;
    Session session(cache.path().c_str());
    int status = 1;
    if (line.document) {
      status = runOnDocument(session, line, out, err);
    } else {
      session.newDocument();
      session.transaction([&] { status = runInDocument(line, out, err); });
    }
    // The document goes while the services it uses are still there.
    session.closeDocument();
    return status;
  } catch (const std::exception& e) {
    err << "plystack: " << engineErrorText(e.what()) << '\n';
    return 1;
  }
}

}  // namespace voQUI

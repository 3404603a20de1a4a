// occt_iges_figures [--faces] FILE.igs...: what Open CASCADE reads from
// each IGES file, the figures the reader's tests hold beside ours (the peer
// is a reference, not the truth). Per file one line:
//   name faces edges area closed-shells volume
// With --faces, per file a line "file NAME" and then one line per face:
//   area low-x low-y low-z high-x high-y high-z
// (its tight box), as nurbs/api/tests/data/iges/occt_faces.txt holds them.
// IGESControl_Reader with the transfer of all roots, the file's own length
// unit kept and B-splines not split at their C1 breaks; areas by
// BRepGProp; the faces sewn by BRepBuilderAPI_Sewing at 2e-5 times the
// diagonal of the shape's box, and the volume summed over the closed shells
// of the sewn shape. A file that does not read prints "failed" after its
// name.

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESData_BasicEditor.hxx>
#include <IGESData_GlobalSection.hxx>
#include <IGESData_IGESModel.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Shell.hxx>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

struct Figures {
  int faces = 0, edges = 0, closedShells = 0;
  double area = 0, volume = 0;
};

int countOf(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind)
{
  int n = 0;
  for (TopExp_Explorer it(shape, kind); it.More(); it.Next()) ++n;
  return n;
}

// The file's length unit as the peer's working unit, so that the transfer
// keeps the file's numbers. The peer takes its working unit from a setting
// read when a file is loaded: the file is loaded once for its unit, and
// then again.
bool keepFileUnit(const char* path)
{
  IGESControl_Reader probe;
  if (probe.ReadFile(path) != IFSelect_RetDone) return false;
  const int flag = probe.IGESModel()->GlobalSection().UnitFlag();
  const char* name = IGESData_BasicEditor::UnitFlagName(flag);
  if (name && *name) Interface_Static::SetCVal("xstep.cascade.unit", name);
  return true;
}

// The shape the peer transfers from the file; false when it cannot read it.
bool readShape(const char* path, TopoDS_Shape* shape)
{
  if (!keepFileUnit(path)) return false;
  IGESControl_Reader reader;
  // B-splines are taken as they are: with the default continuity setting
  // (1) the peer splits and re-approximates faces at their C1 breaks,
  // which moves the areas of the Pro/E files by up to 1.8 %.
  Interface_Static::SetIVal("read.iges.bspline.continuity", 0);
  if (reader.ReadFile(path) != IFSelect_RetDone) return false;
  reader.TransferRoots();
  *shape = reader.OneShape();
  return true;
}

// Each face's area and tight box, a line each.
bool printFaces(const char* path)
{
  TopoDS_Shape shape;
  if (!readShape(path, &shape)) return false;
  if (shape.IsNull()) return true;
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(it.Current(), props);
    Bnd_Box box;
    BRepBndLib::AddOptimal(it.Current(), box, false, false);
    double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
    box.Get(x0, y0, z0, x1, y1, z1);
    std::printf("%.12g %.9g %.9g %.9g %.9g %.9g %.9g\n", props.Mass(), x0, y0, z0, x1, y1, z1);
  }
  return true;
}

bool readFigures(const char* path, Figures* out)
{
  TopoDS_Shape shape;
  if (!readShape(path, &shape)) return false;
  if (shape.IsNull()) return true;
  out->faces = countOf(shape, TopAbs_FACE);
  out->edges = countOf(shape, TopAbs_EDGE);
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(it.Current(), props);
    out->area += props.Mass();
  }
  if (out->faces == 0) return true;
  Bnd_Box box;
  BRepBndLib::Add(shape, box);
  BRepBuilderAPI_Sewing sewing(2e-5 * std::sqrt(box.SquareExtent()));
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) sewing.Add(it.Current());
  sewing.Perform();
  const TopoDS_Shape sewn = sewing.SewedShape();
  for (TopExp_Explorer it(sewn, TopAbs_SHELL); it.More(); it.Next()) {
    const TopoDS_Shell& shell = TopoDS::Shell(it.Current());
    if (!BRep_Tool::IsClosed(shell)) continue;
    ++out->closedShells;
    GProp_GProps props;
    BRepGProp::VolumeProperties(shell, props);
    out->volume += std::fabs(props.Mass());
  }
  return true;
}

std::string baseName(const std::string& path)
{
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv)
{
  // Open CASCADE's own messages would mix with the figures.
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
  int failed = 0;
  const bool faces = argc > 1 && std::string(argv[1]) == "--faces";
  for (int k = faces ? 2 : 1; k < argc; ++k) {
    if (faces) {
      std::printf("file %s\n", baseName(argv[k]).c_str());
      if (!printFaces(argv[k])) ++failed;
      continue;
    }
    Figures f;
    const std::string name = baseName(argv[k]);
    if (!readFigures(argv[k], &f)) {
      std::printf("%s failed\n", name.c_str());
      ++failed;
      continue;
    }
    std::printf("%s %d %d %.9g %d %.9g\n", name.c_str(), f.faces, f.edges, f.area, f.closedShells, f.volume);
  }
  return failed == 0 ? 0 : 1;
}

// occt_mesh_stl IN OUT.stl FRACTION: reads IN (.brep, .step/.stp or
// .iges/.igs, by its ending), meshes every face with
// BRepMesh_IncrementalMesh at a linear deflection of FRACTION times the
// diagonal of the shape's box (angular deflection 0.5 rad, the default) and
// writes the triangles as ASCII STL with StlAPI_Writer. Prints one line:
//   faces triangles diagonal
// and exits with 1, writing nothing, when the file does not read or gives
// no triangles.

#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Poly_Triangulation.hxx>
#include <STEPControl_Reader.hxx>
#include <StlAPI_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool ends_with(const std::string& s, const char* tail)
{
    const std::string t(tail);
    if (s.size() < t.size())
        return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - t.size() + i])) != t[i])
            return false;
    return true;
}

// The whole shape of the file, or a null shape when it does not read.
TopoDS_Shape read_shape(const std::string& path)
{
    TopoDS_Shape shape;
    if (ends_with(path, ".brep")) {
        BRep_Builder builder;
        if (!BRepTools::Read(shape, path.c_str(), builder))
            return TopoDS_Shape();
        return shape;
    }
    if (ends_with(path, ".step") || ends_with(path, ".stp")) {
        STEPControl_Reader reader;
        if (reader.ReadFile(path.c_str()) != IFSelect_RetDone)
            return shape;
        reader.TransferRoots();
        return reader.OneShape();
    }
    if (ends_with(path, ".iges") || ends_with(path, ".igs")) {
        IGESControl_Reader reader;
        if (reader.ReadFile(path.c_str()) != IFSelect_RetDone)
            return shape;
        reader.TransferRoots();
        return reader.OneShape();
    }
    return shape;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: occt_mesh_stl IN OUT.stl FRACTION\n");
        return 2;
    }
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    const TopoDS_Shape shape = read_shape(argv[1]);
    if (shape.IsNull()) {
        std::printf("failed: does not read\n");
        return 1;
    }
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    if (box.IsVoid()) {
        std::printf("failed: empty\n");
        return 1;
    }
    const double diagonal = std::sqrt(box.SquareExtent());
    BRepMesh_IncrementalMesh mesher(shape, std::atof(argv[3]) * diagonal, false, 0.5, false);
    int faces = 0;
    long triangles = 0;
    for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
        ++faces;
        TopLoc_Location where;
        const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(TopoDS::Face(it.Current()), where);
        if (!mesh.IsNull())
            triangles += mesh->NbTriangles();
    }
    if (triangles == 0) {
        std::printf("failed: no triangles\n");
        return 1;
    }
    StlAPI_Writer writer;
    writer.ASCIIMode() = Standard_True;
    if (!writer.Write(shape, argv[2])) {
        std::printf("failed: does not write\n");
        return 1;
    }
    std::printf("%d %ld %.6g\n", faces, triangles, diagonal);
    return 0;
}

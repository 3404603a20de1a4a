// OBJ exports of slices and panels: the file layout, object and material
// names, the material files and images, files or a zip archive, failures
// reported; the slices OBJ read back by OpenMesh's reader and checked for
// index ranges and normals that agree with the faces.

#include "docmodel/alg/obj_export.h"

#include "docmodel/alg/tests/export_fixture.h"
#include "docmodel/core/object.h"
#include "docmodel/core/transform.h"
#include "docmodel/fab/fab_materials.h"
#include "platform/reskit/resource_loader.h"

#include <OpenMesh/Core/IO/MeshIO.hh>
#include <OpenMesh/Core/Mesh/PolyMesh_ArrayKernelT.hh>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

namespace algtest {
namespace {

// An OBJ file as read by the test: positions, normals and texture
// coordinates in file order, and the objects with their faces (1-based
// v/vt/vn triples, 0 where absent).
struct ObjFile {
  struct Object {
    std::string name, material;
    // firstVertex is the number of vertices in the file before this object. Its own 1-based
    // indices therefore run from firstVertex + 1 to firstVertex + vertices.
    int firstVertex = 0, vertices = 0;
    std::vector<std::array<std::array<int, 3>, 3>> faces;
    std::vector<std::string> faceTexts;
  };
  std::vector<std::array<double, 3>> v, vn;
  std::vector<std::array<double, 2>> vt;
  std::vector<Object> objects;
  std::vector<std::string> groupLines;  // "s 1" / "usemtl" lines and the object line after them

  // Reads line by line in file order. Vertices and faces are credited to the last object seen, so
  // the text must have an "o" line before its first "v" or "f" line; on an empty object list
  // back() is undefined. Tags not named here are skipped.
  explicit ObjFile(const std::string& text)
  {
    // Lives outside the loop because a usemtl line holds until the next one. The object
    // panel0001_0001, for example, has no usemtl line of its own and takes panelid_1 from the
    // object before it.
    std::string material;
    for (const std::string& line : lines(text)) {
      std::istringstream in(line);
      std::string tag;
      in >> tag;
      if (tag == "v" || tag == "vn") {
        std::array<double, 3> p{};
        in >> p[0] >> p[1] >> p[2];
        (tag == "v" ? v : vn).push_back(p);
        if (tag == "v") ++objects.back().vertices;
      } else if (tag == "vt") {
        std::array<double, 2> t{};
        in >> t[0] >> t[1];
        vt.push_back(t);
      } else if (tag == "usemtl") {
        in >> material;
      } else if (tag == "o") {
        // The name is the whole rest of the line after "o ". The vertex count is taken now, before
        // the object's own vertices arrive, which makes it the offset of its indices.
        objects.push_back({line.substr(2), material, int(v.size()), 0, {}, {}});
      } else if (tag == "f") {
        // Zeroed first, so that an index the file leaves out reads as 0, which is no valid OBJ
        // index. Just three corners are read; a fourth on the line would be ignored.
        std::array<std::array<int, 3>, 3> face{};
        for (auto& corner : face) {
          std::string c;
          in >> c;
          // Reading a number stops at the first character that is not a digit, so "7/7" gives 7
          // here.
          std::sscanf(c.c_str(), "%d", &corner[0]);
          const auto slash = c.find('/');
          if (slash != std::string::npos) {
            // In "3//3" the text after the first slash begins with another slash, so nothing is
            // read and the texture index stays 0. The second slash is then found right behind the
            // first, and the normal index becomes 3.
            std::sscanf(c.c_str() + slash + 1, "%d", &corner[1]);
            const auto second = c.find('/', slash + 1);
            if (second != std::string::npos) std::sscanf(c.c_str() + second + 1, "%d", &corner[2]);
          }
        }
        objects.back().faces.push_back(face);
        objects.back().faceTexts.push_back(line);
      }
    }
  }

  std::vector<std::string> names() const
  {
    std::vector<std::string> out;
    for (const Object& o : objects) out.push_back(o.name);
    return out;
  }
  int faceCount() const
  {
    int n = 0;
    for (const Object& o : objects) n += int(o.faces.size());
    return n;
  }
};

// The lines before each object line that opens a group (its index is 0000).
std::vector<std::string> groupHeads(const std::string& text)
{
  const std::vector<std::string> all = lines(text);
  std::vector<std::string> heads;
  // Starts at 2 because each head takes the two lines before the object line. Objects numbered
  // 0001 and up within a group are passed over, since nothing requires those lines to be repeated
  // for them. The length test keeps the subtraction below from wrapping on short lines.
  for (std::size_t i = 2; i < all.size(); ++i)
    if (all[i].rfind("o ", 0) == 0 && all[i].size() > 5 && all[i].compare(all[i].size() - 5, 5, "_0000") == 0)
      heads.push_back(all[i - 2] + "|" + all[i - 1] + "|" + all[i]);
  return heads;
}

// The object names of the slices made by twoSlices(), in file order.
std::vector<std::string> twoSliceNames()
{
  std::vector<std::string> names;
  // Each part gives its top cap, then its ribbons, then its bottom cap. The fixed "000" before the
  // ribbon number pads to four digits only for ribbons 0 to 9.
  const auto part = [&](const std::string& p, int ribbons) {
    names.push_back(p + "_CapTop_0000");
    for (int r = 0; r < ribbons; ++r) names.push_back(p + "_Ribbon_000" + std::to_string(r));
    names.push_back(p + "_CapBot_0000");
  };
  part("Slice_Z-1_Part_0000", 1);
  part("Slice_Z-1_Part_0001", 1);
  // The square with a hole has two outlines and so two ribbons, which makes 3 + 3 + 4 = 10 names
  // in all. Slices count from 1, parts and meshes from 0.
  part("Slice_Z-2_Part_0000", 2);
  return names;
}

class ObjExportTest : public ExportTest {
public:
  ObjExportTest()
  {
    create();
    // Slice Z-1: two rectangles; slice Z-2: a square with a square hole.
    setSlices({{rectanglePart(0, 0, 2, 1), rectanglePart(3, 0, 1, 1)}, {rectanglePart(0, 0, 2, 2, true)}});
  }

  // Drives the exporter class directly, so that materials and archive can be chosen separately.
  // fabSlicesOBJExport is given only a path, and its tests expect the ending .zip to give an
  // archive and .obj to give plain files.
  bool exportSlices(bool materials, bool zip)
  {
    voDMA::FabSlicesObjExport exporter(*slices(), *driver->assembly(), "out", out().string().c_str());
    return materials ? exporter.exportSlicesAndMaterials(zip) : exporter.exportSlices(zip);
  }
  std::string obj() const { return readText(out() / "out.obj"); }
};

TEST_F(ObjExportTest, APlainMaterialGivesEdgeAndFaceColoursAndFacesWithNormalsOnly)
{
  setMaterial("Plastic");
  ASSERT_TRUE(exportSlices(true, false));
  EXPECT_EQ(filesIn(out()), (std::set<std::string>{"out.obj", "out.mtl"}));
  // Nothing may stay behind in the temporary folder once the files are delivered.
  EXPECT_TRUE(filesIn(tmp()).empty());

  const std::string text = maskTime(obj());
  // Finding the text with rfind at position 0 is a test for a prefix. The time stamp was masked
  // before, so the header can be compared character by character up to the first vertex.
  EXPECT_EQ(text.rfind("# plystack\n# Time(GMT): <time>\n\nmtllib out.mtl\n# slices count: 2\n"
                       "s 1\nusemtl Plastic_face\no Slice_Z-1_Part_0000_CapTop_0000\nv ",
                       0),
            0u)
      << text.substr(0, 200);
  const ObjFile file(text);
  EXPECT_EQ(file.names(), twoSliceNames());
  EXPECT_TRUE(file.vt.empty());
  // One normal for each vertex, in the same order, is what lets the loop below expect the same
  // number for both in every corner, written like 3//3, with no texture index.
  EXPECT_EQ(file.vn.size(), file.v.size());
  for (const ObjFile::Object& o : file.objects) {
    EXPECT_EQ(o.material, o.name.find("Ribbon") != std::string::npos ? "Plastic_edge" : "Plastic_face");
    for (const auto& f : o.faces)
      for (const auto& c : f) EXPECT_TRUE(c[1] == 0 && c[2] == c[0]);
  }
  // Every group opens with the smoothing line and its material.
  for (const std::string& head : groupHeads(text))
    EXPECT_TRUE((head.rfind("s 1|usemtl Plastic_face|o ", 0) == 0 || head.rfind("s 1|usemtl Plastic_edge|o ", 0) == 0) &&
                head.find('\n') == std::string::npos)
      << head;

  // The whole file is compared, so the order counts too: the edge material is written first,
  // although the OBJ uses the face material first.
  EXPECT_EQ(maskTime(readText(out() / "out.mtl")),
            "# plystack material file.\n# File Created : <time>\n\n"
            "newmtl Plastic_edge\nillum 1\nKa 0.7 0.7 0.73\nKd 0.7 0.7 0.73\nKs 0 0 0\nTf 1 1 1\n"
            "newmtl Plastic_face\nillum 1\nKa 0.85 0.85 0.87\nKd 0.85 0.85 0.87\nKs 0 0 0\nTf 1 1 1\n");
}

TEST_F(ObjExportTest, CardboardIntoAnArchiveCarriesBothImagesAndTexturedFaces)
{
  setMaterial("Cardboard");
  ASSERT_TRUE(voDMA::fabSlicesOBJExport((out() / "out.zip").string().c_str()));
  const fs::path archive = out() / "out.zip";
  EXPECT_EQ(filesIn(out()), (std::set<std::string>{"out.zip"}));
  EXPECT_TRUE(filesIn(tmp()).empty());
  // The entries inside take their name from the archive, out.zip giving out.obj and out.mtl. The
  // images lie at the same level, because the material file names them without a folder.
  EXPECT_EQ(zipEntries(archive), "out.obj\nout.mtl\nCardboardSurface.png\nCardboardSide.png\n");
  const fs::path images = session.resourceLoader().getDMDResourcePath().path();
  // The archived image must match the one in the resource folder byte for byte.
  EXPECT_EQ(zipMember(archive, "CardboardSide.png"), readText(images / "CardboardSide.png"));

  const std::string text = maskTime(zipMember(archive, "out.obj"));
  EXPECT_EQ(text.rfind("# plystack\n# Time(GMT): <time>\n\nmtllib out.mtl\n# slices count: 2\ns 1\n"
                       "usemtl CardboardSurface\n",
                       0),
            0u);
  const ObjFile file(text);
  // Vertices, normals and texture coordinates run in step here, so each corner repeats one number
  // three times, like 5/5/5.
  EXPECT_EQ(file.vt.size(), file.v.size());
  for (const ObjFile::Object& o : file.objects) {
    EXPECT_EQ(o.material, o.name.find("Ribbon") != std::string::npos ? "CardboardSide" : "CardboardSurface");
    for (const auto& f : o.faces)
      for (const auto& c : f) EXPECT_TRUE(c[1] == c[0] && c[2] == c[0]);
  }
  EXPECT_EQ(maskTime(zipMember(archive, "out.mtl")),
            "# plystack material file.\n# File Created : <time>\n\n"
            "newmtl CardboardSurface\nillum 1\nKa 1 1 1\nKd 1 1 1\nKs 0 0 0\n"
            "map_Kd CardboardSurface.png\nmap_Ka CardboardSurface.png\n"
            "newmtl CardboardSide\nillum 1\nKa 1 1 1\nKd 1 1 1\nKs 0 0 0\n"
            "map_Kd CardboardSide.png\nmap_Ka CardboardSide.png\n");
}

TEST_F(ObjExportTest, PlywoodFilesLieSideBySideAndItsCapsAreMappedOverTheSlicesBox)
{
  setMaterial("Plywood");
  ASSERT_TRUE(voDMA::fabSlicesOBJExport((out() / "out.obj").string().c_str()));
  EXPECT_EQ(filesIn(out()), (std::set<std::string>{"out.obj", "out.mtl", "PlywoodSurface.png", "PlywoodSide.png"}));
  // The caps are mapped over the slices' world box, so their coordinates
  // lie in the unit square; the ribbons run along their own length.
  const ObjFile file(obj());
  // This has to stop the test, not just fail it: the loop looks up texture coordinates by the
  // numbers in the file, and a missing one reads as 0, which would index position -1.
  ASSERT_EQ(file.vt.size(), file.v.size());
  for (const ObjFile::Object& o : file.objects) {
    // "Cap" matches both CapTop and CapBot. Ribbon coordinates only have to be finite, since they
    // may run past 1 along the outline.
    const bool cap = o.name.find("Cap") != std::string::npos;
    EXPECT_EQ(o.material, cap ? "PlywoodSurface" : "PlywoodSide");
    for (const auto& f : o.faces)
      for (const auto& c : f)
        for (double t : file.vt[c[1] - 1]) {
          EXPECT_TRUE(std::isfinite(t));
          if (cap) {
            EXPECT_TRUE(t >= 0 && t <= 1) << o.name << " " << t;
          }
        }
  }
}

TEST_F(ObjExportTest, GeometryAloneHasNoMaterialLinesAndNoMaterialFile)
{
  // A textured material is set on purpose: with materials switched off it must leave no trace in
  // the OBJ, neither image nor texture coordinates.
  setMaterial("Cardboard");
  ASSERT_TRUE(exportSlices(false, false));
  EXPECT_EQ(filesIn(out()), (std::set<std::string>{"out.obj"}));
  const std::string text = maskTime(obj());
  EXPECT_EQ(text.rfind("# plystack\n# Time(GMT): <time>\n\n# slices count: 2\no Slice_Z-1_Part_0000_CapTop_0000\n", 0),
            0u);
  EXPECT_EQ(text.find("mtllib"), std::string::npos);
  EXPECT_EQ(text.find("usemtl"), std::string::npos);
  // The newlines on both sides make this match a whole smoothing line and not a piece of another
  // one.
  EXPECT_EQ(text.find("\ns 1\n"), std::string::npos);
  EXPECT_TRUE(ObjFile(text).vt.empty());
}

TEST_F(ObjExportTest, ObjectsAreNamedAfterSlicePartGroupAndMesh)
{
  setSlices({{rectanglePart(0, 0, 1, 1), rectanglePart(2, 0, 1, 1), rectanglePart(4, 0, 1, 1),
              rectanglePart(6, 0, 1, 1, false, true)}},
            2);
  ASSERT_TRUE(exportSlices(false, false));
  const std::vector<std::string> names = ObjFile(obj()).names();
  // The last part has two meshes in each of its three groups, hence 3 * 2 = 6 names. The mesh
  // number starts again at 0000 in every group, and all meshes of a group come before the next
  // group.
  const std::vector<std::string> last(names.end() - 6, names.end());
  EXPECT_EQ(last, (std::vector<std::string>{
                      "Slice_Z-2_Part_0003_CapTop_0000", "Slice_Z-2_Part_0003_CapTop_0001",
                      "Slice_Z-2_Part_0003_Ribbon_0000", "Slice_Z-2_Part_0003_Ribbon_0001",
                      "Slice_Z-2_Part_0003_CapBot_0000", "Slice_Z-2_Part_0003_CapBot_0001"}));
}

// OpenMesh reads what was written; indices stay within their own object and
// normals agree with the faces' winding, the mirrored bottom caps included.
TEST_F(ObjExportTest, OpenMeshReadsTheFileAndNormalsAgreeWithTheFaces)
{
  setMaterial("Cardboard");
  ASSERT_TRUE(exportSlices(true, false));
  const ObjFile file(obj());

  OpenMesh::PolyMesh_ArrayKernelT<> mesh;
  OpenMesh::IO::Options options;
  ASSERT_TRUE(OpenMesh::IO::read_mesh(mesh, (out() / "out.obj").string(), options));
  // Equal counts show that the reader neither merged vertices nor lost faces on the way.
  EXPECT_EQ(int(mesh.n_vertices()), int(file.v.size()));
  EXPECT_EQ(int(mesh.n_faces()), file.faceCount());

  int bottomFaces = 0;
  for (const ObjFile::Object& o : file.objects)
    for (const auto& f : o.faces) {
      // With four vertices before an object and four of its own, only 5 to 8 are allowed. This
      // check comes first because the lookups below use the same indices.
      for (const auto& c : f)
        ASSERT_TRUE(c[0] > o.firstVertex && c[0] <= o.firstVertex + o.vertices) << o.name;
      const auto& a = file.v[f[0][0] - 1];
      const auto& b = file.v[f[1][0] - 1];
      const auto& c = file.v[f[2][0] - 1];
      const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      // The cross product of two edges gives the direction the winding faces. It is not
      // normalised, as only the sign of its dot product with each corner's normal matters.
      const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
      for (const auto& corner : f) {
        const auto& vn = file.vn[corner[2] - 1];
        EXPECT_GT(n[0] * vn[0] + n[1] * vn[1] + n[2] * vn[2], 0) << o.name;
      }
      if (o.name.find("CapBot") != std::string::npos) {
        EXPECT_LT(n[2], 0) << o.name;
        // Counted so that the test cannot pass without having looked at a bottom cap, for instance
        // after a change to the object names.
        ++bottomFaces;
      }
    }
  EXPECT_GT(bottomFaces, 0);
}

class PanelObjExportTest : public ExportTest {
public:
  PanelObjExportTest()
  {
    create();
    // Panel 0: one triangle with normals, UVs and a colour; panel 1 (with a
    // joinery error): a bare triangle, then one with UVs only.
    auto full = triangle();
    zeGeom::NormalFlt* n = full->allocNormals();
    std::fill(n, n + 3, zeGeom::NormalFlt(0, 0, 1));
    full->allocUVs();
    zeGeom::Rgba* colour = full->allocColours();
    std::fill(colour, colour + 3, zeGeom::Rgba{0.25f, 0.5f, 1, 1});
    auto uvOnly = triangle();
    uvOnly->allocUVs()[1] = {1, 0};
    setPanels({{full}, {triangle(), uvOnly}}, {1});
  }

  // Makes a new mesh on each call, because the constructor gives each panel mesh different arrays
  // and sharing one would mix them up.
  static ze::Reference<zeGeom::CompactMesh> triangle()
  {
    return ze::Reference<zeGeom::CompactMesh>(
        new zeGeom::CompactMesh(geomkit_test::makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}})));
  }
};

TEST_F(PanelObjExportTest, PanelsAreNamedAfterTheirNumbersAndTakeTheirOwnMaterials)
{
  ASSERT_TRUE(voDMA::fabPanelsOBJExport((out() / "out.obj").string().c_str()));
  EXPECT_EQ(filesIn(out()), (std::set<std::string>{"out.obj", "out.mtl"}));
  const std::string text = maskTime(readText(out() / "out.obj"));
  EXPECT_EQ(text.rfind("# plystack\n# Time(GMT): <time>\n\nmtllib out.mtl\n# panels count: 2\n"
                       "s 1\nusemtl panelid_0\no panel0000\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                       "vn 0 0 1\nvn 0 0 1\nvn 0 0 1\nvt 0 0\nvt 0 0\nvt 0 0\nf 1/1/1 2/2/2 3/3/3\n"
                       "s 1\nusemtl panelid_1\no panel0001\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 4  5  6 \n"
                       "o panel0001_0001\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 0\nf 7/7 8/8 9/9\n",
                       0),
            0u)
      << text;
  // Panel 0 takes the colour of its vertices, with alpha left out. Panel 1, the one marked with a
  // joinery error and without vertex colours, gets 0.5 0 0.
  EXPECT_EQ(maskTime(readText(out() / "out.mtl")),
            "# plystack material file.\n# File Created : <time>\n\n"
            "\n# mtl for panelid_0\nnewmtl panelid_0\nKa 0.25 0.5 1\nKd 0.25 0.5 1\nKs 0 0 0\n"
            "\n# mtl for panelid_1\nnewmtl panelid_1\nKa 0.5 0 0\nKd 0.5 0 0\nKs 0 0 0\n");
}

// Read back, every object is one panel's, named after it once, under that
// panel's material; OpenMesh reads every face.
TEST_F(PanelObjExportTest, ReadBackEveryPanelIsAnObjectOfItsOwn)
{
  ASSERT_TRUE(voDMA::fabPanelsOBJExport((out() / "out.obj").string().c_str()));
  const ObjFile file(readText(out() / "out.obj"));
  // The first mesh of a panel has the plain panel name; a further mesh adds its own number, so
  // panel 1 with two meshes gives two objects.
  EXPECT_EQ(file.names(), (std::vector<std::string>{"panel0000", "panel0001", "panel0001_0001"}));
  std::set<std::string> names;
  for (const ObjFile::Object& o : file.objects) {
    EXPECT_TRUE(names.insert(o.name).second) << o.name << " named twice";
    int panel = -1;
    // Reading stops at the underscore and takes leading zeros as decimal, so both panel0001 and
    // panel0001_0001 give 1, which must lead to panelid_1.
    ASSERT_EQ(std::sscanf(o.name.c_str(), "panel%d", &panel), 1) << o.name;
    EXPECT_EQ(o.material, "panelid_" + std::to_string(panel)) << o.name;
  }
  OpenMesh::PolyMesh_ArrayKernelT<> mesh;
  OpenMesh::IO::Options options;
  ASSERT_TRUE(OpenMesh::IO::read_mesh(mesh, (out() / "out.obj").string(), options));
  EXPECT_EQ(mesh.n_faces(), 3u);
  EXPECT_EQ(file.faceCount(), 3);
}

TEST_F(PanelObjExportTest, PanelGeometryAloneHasNoMaterialsAndTheArchiveHoldsOnlyTheObj)
{
  voDMA::FabPanelsObjExport exporter(*panels(), "out", out().string().c_str());
  ASSERT_TRUE(exporter.exportPanels(true));
  // Without materials the archive has a single entry; a material file in it would have nothing
  // referring to it.
  EXPECT_EQ(zipEntries(out() / "out.zip"), "out.obj\n");
  const std::string text = zipMember(out() / "out.zip", "out.obj");
  EXPECT_EQ(text.find("usemtl"), std::string::npos);
  EXPECT_EQ(text.find("mtllib"), std::string::npos);
  EXPECT_TRUE(filesIn(tmp()).empty());
}

// Every failure to deliver answers false with the failure line, and leaves
// no temporary file and no broken archive.
TEST_F(ObjExportTest, FailedDeliveriesAreReportedAsFailures)
{
  setMaterial("Cardboard");
  // This folder is never created, so the first two cases fail at delivery, after a path that is
  // otherwise valid.
  const fs::path missing = out() / "missing";
  struct Case {
    const char* what;
    std::string path;
    bool breakImages;
    const char* reason;
  } cases[] = {
      {"copy into a missing folder", (missing / "out.obj").string(), false, "cannot copy out.obj"},
      {"archive in a missing folder", (missing / "out.zip").string(), false, "cannot create the archive"},
      {"images that cannot be copied", (out() / "out.obj").string(), true, "cannot copy CardboardSurface.png"},
      {"images that cannot be archived", (out() / "out.zip").string(), true, "cannot add CardboardSurface.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path root = session.resourceLoader().root();
    // Points the loader at a folder without the images, so only the image step can fail while the
    // output folder itself is fine.
    if (c.breakImages) session.resourceLoader().setRoot(folder.path() / "no-resources");
    // Starts as true, so that only a real answer of false lets the case pass.
    bool done = true;
    const std::string printed = fabricationLines([&] { done = voDMA::fabSlicesOBJExport(c.path.c_str()); });
    // Put back before the checks and for every case, since the session is shared by the whole loop
    // and the next case reads the root again.
    session.resourceLoader().setRoot(root);
    EXPECT_FALSE(done);
    EXPECT_NE(printed.find(c.reason), std::string::npos) << printed;
    EXPECT_NE(printed.find("voDMA::FabSlicesObjExport Failed"), std::string::npos) << printed;
    EXPECT_FALSE(fs::exists(out() / "out.zip"));
    EXPECT_TRUE(filesIn(tmp()).empty());
    // A failed export to plain files may already have delivered some of them, and the checks above
    // do not rule that out. The folder is emptied so that the next case starts from nothing.
    fs::remove_all(out());
    fs::create_directories(out());
  }
}

TEST_F(PanelObjExportTest, AnUnwritablePlaceFailsThePanelsExport)
{
  bool done = true;
  const std::string printed = fabricationLines(
      [&] { done = voDMA::fabPanelsOBJExport((out() / "missing" / "out.zip").string().c_str()); });
  EXPECT_FALSE(done);
  // The class name in the failure line tells a panels failure from a slices one.
  EXPECT_NE(printed.find("voDMA::FabPanelsObjExport Failed"), std::string::npos) << printed;
  EXPECT_TRUE(filesIn(tmp()).empty());
}

// Uses the base fixture without calling create(), so there is no pipeline to export from. All
// three entry points must answer false and write no file.
TEST_F(ExportTest, WithoutAPipelineNothingIsExported)
{
  EXPECT_FALSE(voDMA::fabSlicesOBJExport((out() / "a.obj").string().c_str()));
  EXPECT_FALSE(voDMA::fabPanelsOBJExport((out() / "b.obj").string().c_str()));
  EXPECT_FALSE(voDMA::fabOriginalOBJExport((out() / "c.obj").string().c_str()));
  EXPECT_TRUE(filesIn(out()).empty());
}

TEST_F(ExportTest, TheModelObjIsTheModelMeshAsLoaded)
{
  create(boxMesh(2, 4, 8));
  ASSERT_TRUE(voDMA::fabOriginalOBJExport((out() / "model.obj").string().c_str()));
  // The added line gives ObjFile an object to credit the vertices and faces to, whether or not the
  // export writes one itself.
  const ObjFile file("o model\n" + readText(out() / "model.obj"));
  EXPECT_EQ(file.v.size(), 8u);
  EXPECT_EQ(file.faceCount(), 12);
}

// The model as the document holds it: scaled by its object's transform, and
// into an archive like the other exports.
TEST_F(ExportTest, TheModelObjHasTheModelsSizeInAFileOrAnArchive)
{
  create(boxMesh(2, 4, 8));
  session.transaction([&] {
    auto* transform = driver->originalMesh()->owner()->findAttribute<voDMD::Transform>();
    ASSERT_NE(transform, nullptr);
    voDMD::TypedMod<voDMD::Transform> mod(transform);
    // A uniform scale by one half: the box's 8 units along z must come out as 4, which shows that
    // the transform reaches the exported points.
    transform->assign(zeLinear::AffineMatrix(0.5));
    mod.send();
  });
  ASSERT_TRUE(voDMA::fabOriginalOBJExport((out() / "model.obj").string().c_str()));
  ASSERT_TRUE(voDMA::fabOriginalOBJExport((out() / "packed.zip").string().c_str()));
  EXPECT_EQ(zipEntries(out() / "packed.zip"), "packed.obj\n");
  // Compared without masking the time, so this text may depend neither on when it was written nor
  // on the name of its file.
  EXPECT_EQ(zipMember(out() / "packed.zip", "packed.obj"), readText(out() / "model.obj"));
  EXPECT_EQ(filesIn(out()), (std::set<std::string>{"model.obj", "packed.zip"}));
  EXPECT_TRUE(filesIn(tmp()).empty());
  // The extremes start far outside any coordinate, so the first vertex replaces both and high -
  // low ends as the extent along z.
  double low = 1e300, high = -1e300;
  for (const auto& v : ObjFile("o model\n" + readText(out() / "model.obj")).v) {
    low = std::min(low, v[2]);
    high = std::max(high, v[2]);
  }
  // The box is 8 long in the document before its transform halves it.
  EXPECT_NEAR(high - low, 4.0, 1e-5);
}

}  // namespace
}  // namespace algtest

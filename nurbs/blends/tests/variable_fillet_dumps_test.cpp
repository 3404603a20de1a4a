// Dump files of variable-fillet and true-up inputs: round trips that keep
// shared objects shared, and damaged or foreign files that fail cleanly.

#include "nurbs/blends/variable_fillet_dumps.h"
#include "nurbs/blends/tests/variable_fillet_fixtures.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/tests/captured_output.h"
#include "testing/kernel_test_support.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;

class VariableFilletDumpsTest : public KernelTest {
protected:
  quillon::test::TempFolder folder;
  // Only joins the path and creates nothing, so a name with missing parent folders stays
  // unwritable.
  std::string file(const std::string& name) const { return (folder / name).string(); }
};

nu_curve* line2(double x0, double y0, double x1, double y1, double t0, double t1)
{
  const double p[2] = {x0, y0}, q[2] = {x1, y1};
  return nu_crv_line_t2pt(t0, t1, p, q, 2);
}

// Component k of the curve at t. Four slots leave room for the one-component law as well as for
// plane and space curves.
double valueAt(nu_ob* curve, double t, int k = 0)
{
  double P[4] = {};
  nu_eval1_0(t, curve, P);
  return P[k];
}

// Three segments: the first two share the floor (A) and the wall (B), the
// third has one plane on both sides.
struct SpineList {
  nu_face* floor = wholeFace(floorPlane(), 0, 4);
  nu_face* wall = wholeFace(wallPlane(), 0, 4);
  nu_surface* both = planeSurface({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  wq_vfi_ve* head = nullptr;
  // The law's range [-1, 5] covers the three spines laid end to end: [-1, 1], [1, 3] and [3, 5].
  nu_curve* law = radiusLaw(-1, 5, 1, 2);
  SpineList()
  {
    // The first segment carries a pcurve on one side, the second none and the third one on the
    // other side, so the round trip meets both a present and an absent curve in each slot.
    head = wq_vfi_ve_bld(nullptr, O(floor), O(wall), 1, -1, line3({-1, 0, 0}, {1, 0, 0}, -1, 1),
                         line2(-1, 0, 1, 0, -1, 1), nullptr);
    wq_vfi_ve* ve = wq_vfi_ve_bld(head, O(floor), O(wall), 1, -1, line3({1, 0, 0}, {3, 0, 0}, 1, 3), nullptr, nullptr);
    wq_vfi_ve_bld(ve, O(both), O(both), -1, 1, line3({3, 0, 0}, {5, 0, 0}, 3, 5), nullptr, line2(3, 0, 5, 0, 3, 5));
  }
  ~SpineList()
  {
    // The law hangs on no segment and needs its own delete. The side objects are reached through
    // the segments and get none here.
    wq_vfi_db_ve_loop(&head, 1);
    nu_db_crv(&law);
  }
  // The five constants at the end come back as start, end, tol, angle and spare, and the
  // round-trip test expects these same values.
  int write(const std::string& path) const { return wq_vfi_write_input_to_file(path.c_str(), head, O(law), 2, 1, 1e-3, 0.01, 0.5); }
};

struct FilletInput {
  wq_vfi_ve* head = nullptr;
  nu_ob* law = nullptr;
  // -7 is a marker that no file here contains: a failed read has to leave it in place, which the
  // short-file test checks on start.
  int start = -7, end = -7;
  double tol = 0, angle = 0, spare = 0;
  ~FilletInput()
  {
    wq_vfi_db_ve_loop(&head, 1);
    nu_delete(&law);
  }
  int read(const std::string& path) { return wq_vfi_read_input_from_file(path.c_str(), &head, &law, &start, &end, &tol, &angle, &spare); }
};

TEST_F(VariableFilletDumpsTest, FilletInputComesBackWithSharedObjectsOnce)
{
  SpineList list;
  // The captured text is compared whole, so anything printed earlier has to go first. The former
  // print function is put back once the file is written.
  printed().clear();
  nu_print_fn previous = nu_init_prstr(collect);
  ASSERT_EQ(list.write(file("fillet")), 0);
  nu_init_prstr(previous);
  // One line for each side object written, naming the place where that object first occurs. The
  // second segment therefore repeats the places of segment 0, and the third names its A side twice
  // because both its sides are one plane.
  EXPECT_EQ(printed(),
            "from ve_obj_index: venum = 0 aorb = 0\nfrom ve_obj_index: venum = 0 aorb = 1\n"
            "from ve_obj_index: venum = 0 aorb = 0\nfrom ve_obj_index: venum = 0 aorb = 1\n"
            "from ve_obj_index: venum = 2 aorb = 0\nfrom ve_obj_index: venum = 2 aorb = 0\n");

  FilletInput in;
  ASSERT_EQ(in.read(file("fillet")), 0);
  EXPECT_EQ(in.start, 2);
  EXPECT_EQ(in.end, 1);
  EXPECT_EQ(in.tol, 1e-3);
  EXPECT_EQ(in.angle, 0.01);
  EXPECT_EQ(in.spare, 0.5);
  ASSERT_NE(in.law, nullptr);
  // The radius grows from 1 to 2 over [-1, 5], so halfway, at 2, it is 1.5.
  EXPECT_NEAR(valueAt(in.law, 2), 1.5, 1e-12);

  const std::vector<wq_vfi_ve*> was = nu_ring::members(list.head), got = nu_ring::members(in.head);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0]->obj_a->id, NU_FACE_ID);
  EXPECT_EQ(got[0]->obj_b->id, NU_FACE_ID);
  EXPECT_NE(got[0]->obj_a, got[0]->obj_b);
  // Pointers are compared, not shapes: two equal copies of the floor would fail here.
  EXPECT_EQ(got[1]->obj_a, got[0]->obj_a);
  EXPECT_EQ(got[1]->obj_b, got[0]->obj_b);
  EXPECT_EQ(got[2]->obj_a->id, NU_SURFACE_ID);
  EXPECT_EQ(got[2]->obj_a, got[2]->obj_b);
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(got[k]->side_a, was[k]->side_a);
    EXPECT_EQ(got[k]->side_b, was[k]->side_b);
    EXPECT_EQ(got[k]->pcrv_a == nullptr, was[k]->pcrv_a == nullptr);
    EXPECT_EQ(got[k]->pcrv_b == nullptr, was[k]->pcrv_b == nullptr);
    double d[2] = {}, e[2] = {};
    ASSERT_EQ(nu_domain(O(got[k]->spine), d), 0);
    nu_domain(O(was[k]->spine), e);
    // Parameters and end points are compared without a tolerance, so the file has to keep doubles
    // exactly.
    EXPECT_EQ(d[0], e[0]);
    EXPECT_EQ(d[1], e[1]);
    EXPECT_EQ(valueAt(O(got[k]->spine), d[1]), valueAt(O(was[k]->spine), e[1]));
  }
  // The read floor is a face of its own, not the written one.
  EXPECT_NE(got[0]->obj_a, O(list.floor));
}

struct TrueUpInput {
  nu_ob *fillet0 = nullptr, *fillet1 = nullptr, *base = nullptr;
  nu_curve *pcurve0 = nullptr, *pcurve1 = nullptr, *rail0 = nullptr, *rail1 = nullptr;
  // Starting at -1 lets the test tell a t1 that the reader set to 0 from one it never touched.
  double t0 = -1, t1 = -1;
  ~TrueUpInput()
  {
    // nu_delete gets the address of the loop variable, so the members keep their old values; that
    // is enough only because the struct is going away.
    for (nu_ob* ob : {fillet0, fillet1, base, O(pcurve0), O(pcurve1), O(rail0), O(rail1)}) nu_delete(&ob);
  }
  int read(const std::string& path)
  {
    return wq_vfi_true_up_read_input(path.c_str(), &fillet0, &fillet1, &base, &pcurve0, &pcurve1, &rail0, &rail1, &t0,
                                     &t1);
  }
};

// The inputs of a true-up on the floor: fillet 0 a surface, fillet 1 a face.
struct TrueUpObjects {
  nu_face* base = wholeFace(floorPlane(), 0, 4);
  nu_surface* fillet0 = planeSurface({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
  nu_face* fillet1 = wholeFace(wallPlane(), 0, 4);
  // Each pcurve has the x and y of its rail, which lies at z = 0. Both rails end at (3, 1, 0) at
  // parameter 3, but start at different points.
  nu_curve* pcurve0 = line2(0, 1, 3, 1, 0, 3);
  nu_curve* pcurve1 = line2(3, 4, 3, 1, 0, 3);
  nu_curve* rail0 = line3({0, 1, 0}, {3, 1, 0}, 0, 3);
  nu_curve* rail1 = line3({3, 4, 0}, {3, 1, 0}, 0, 3);
  ~TrueUpObjects()
  {
    for (nu_ob* ob : {O(base), O(fillet0), O(fillet1), O(pcurve0), O(pcurve1), O(rail0), O(rail1)}) nu_delete(&ob);
  }
  int write(const std::string& path, bool two) const
  {
    return wq_vfi_true_up_write_input(path.c_str(), O(fillet0), two ? O(fillet1) : nullptr, O(base), pcurve0,
                                      two ? pcurve1 : nullptr, rail0, two ? rail1 : nullptr, 2.5, 3);
  }
};

TEST_F(VariableFilletDumpsTest, TrueUpInputComesBackForOneAndTwoFillets)
{
  TrueUpObjects objects;
  for (bool two : {false, true}) {
    SCOPED_TRACE(two ? "two fillets" : "one fillet");
    ASSERT_EQ(objects.write(file("trueup"), two), 0);
    TrueUpInput in;
    ASSERT_EQ(in.read(file("trueup")), 0);
    ASSERT_NE(in.base, nullptr);
    EXPECT_EQ(in.base->id, NU_FACE_ID);
    ASSERT_NE(in.fillet0, nullptr);
    EXPECT_EQ(in.fillet0->id, NU_SURFACE_ID);
    ASSERT_NE(in.pcurve0, nullptr);
    EXPECT_EQ(valueAt(O(in.pcurve0), 3, 1), 1.0);
    ASSERT_NE(in.rail0, nullptr);
    EXPECT_EQ(valueAt(O(in.rail0), 0, 1), 1.0);
    EXPECT_EQ(in.t0, 2.5);
    if (two) {
      ASSERT_NE(in.fillet1, nullptr);
      EXPECT_EQ(in.fillet1->id, NU_FACE_ID);
      ASSERT_NE(in.pcurve1, nullptr);
      ASSERT_NE(in.rail1, nullptr);
      // At parameter 0 the second rail has y = 4 and the first y = 1, so exchanged rails would
      // show.
      EXPECT_EQ(valueAt(O(in.rail1), 0, 1), 4.0);
      EXPECT_EQ(in.t1, 3.0);
    } else {
      EXPECT_EQ(in.fillet1, nullptr);
      EXPECT_EQ(in.pcurve1, nullptr);
      EXPECT_EQ(in.rail1, nullptr);
      // The writer was given 3 for t1 in this case too; without a second fillet the reader reports
      // 0.
      EXPECT_EQ(in.t1, 0.0);
    }
  }
}

// Binary mode here and in writeBytes keeps the byte count equal to the file's size, so a cut falls
// where it was computed.
std::string contents(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::string& bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Every cut of a written file short of its end fails, frees what it read
// and leaves the outputs null.
TEST_F(VariableFilletDumpsTest, ShortFilesFailWithNothingLeft)
{
  SpineList list;
  ASSERT_EQ(list.write(file("fillet")), 0);
  TrueUpObjects objects;
  ASSERT_EQ(objects.write(file("trueup"), true), 0);
  const std::string fillet = contents(file("fillet")), trueup = contents(file("trueup"));
  // With more than 100 bytes the 64 cuts all differ.
  ASSERT_GT(fillet.size(), 100u);
  for (std::size_t k = 0; k < 64; ++k) {
    // Runs from an empty file at k = 0 to 63/64 of the size, never the whole file. For 6400 bytes
    // the cuts are 0, 100, 200 and so on up to 6300.
    const std::size_t cut = k * fillet.size() / 64;
    writeBytes(file("cut"), fillet.substr(0, cut));
    FilletInput in;
    EXPECT_EQ(in.read(file("cut")), -1) << cut;
    EXPECT_EQ(in.head, nullptr);
    EXPECT_EQ(in.law, nullptr);
    // The plain numbers stay untouched as well, although a late cut comes long after the header
    // that holds them.
    EXPECT_EQ(in.start, -7);
  }
  for (std::size_t k = 0; k < 64; ++k) {
    const std::size_t cut = k * trueup.size() / 64;
    writeBytes(file("cut"), trueup.substr(0, cut));
    TrueUpInput in;
    EXPECT_EQ(in.read(file("cut")), -1) << cut;
    EXPECT_EQ(in.base, nullptr);
    EXPECT_EQ(in.fillet0, nullptr);
    EXPECT_EQ(in.rail0, nullptr);
  }
}

TEST_F(VariableFilletDumpsTest, MissingFilesAndFoldersFail)
{
  FilletInput fin;
  EXPECT_EQ(fin.read(file("none")), -1);
  TrueUpInput tin;
  EXPECT_EQ(tin.read(file("none")), -1);
  SpineList list;
  // The parent folder does not exist, so the file cannot be created and the writer has to report
  // it.
  EXPECT_EQ(list.write(file("no/such/folder")), -1);
  TrueUpObjects objects;
  EXPECT_EQ(objects.write(file("no/such/folder"), false), -1);
}

// Files put together object by object.
class DumpBuilder {
public:
  explicit DumpBuilder(const std::string& path) : f_(std::fopen(path.c_str(), "wb")) {}
  // Closing flushes the file, so a reader may open it only after the builder is gone: at the end
  // of writeOneSegment, or of the full statement for a temporary.
  ~DumpBuilder() { std::fclose(f_); }
  // Packs the values into one control point with as many coordinates as there are values, and
  // writes that list as an object.
  DumpBuilder& numbers(const std::vector<double>& values)
  {
    nu_cp_list* list = nu_bld_cpl(nullptr, nullptr, 1, static_cast<int>(values.size()));
    for (std::size_t k = 0; k < values.size(); ++k) list->cp1->P[k] = values[k];
    return object(O(list));
  }
  // Writes and deletes ob.
  DumpBuilder& object(nu_ob* ob)
  {
    nu_write(ob, f_);
    // Only the local pointer is cleared, so callers pass objects built on the spot and do not use
    // them again.
    nu_delete(&ob);
    return *this;
  }

private:
  std::FILE* f_;
};

// A one-segment fillet file whose side objects are given by write.
template <class Sides>
void writeOneSegment(const std::string& path, double count, Sides write)
{
  DumpBuilder b(path);
  // The order is fixed: six header numbers starting with the segment count, the law, four numbers
  // for the segment, its two side objects, then the spine. Counts and indices carry an extra
  // 0.001, so 1.001 means 1.
  b.numbers({count, 0.001, 0.001, 1e-3, 0.01, 0}).object(O(radiusLaw(0, 1, 1, 1))).numbers({2.001, 2.001, 0.001, 0.001});
  write(b);
  b.object(O(line3({0, 0, 0}, {1, 0, 0}, 0, 1)));
}

TEST_F(VariableFilletDumpsTest, ReferencesOnlyReachSlotsAlreadyRead)
{
  struct Case {
    std::string name;
    std::vector<std::vector<double>> refs;  // reference points in the order of the two slots; empty: a surface
    // The count the header announces. The file holds one segment whatever it says, so 2.001 makes
    // the reader run out of objects.
    double count;
    int result;
  };
  const std::vector<Case> cases = {
      {"obj B on obj A of its segment", {{}, {0.001, 0.001}}, 1.001, 0},
      {"obj A on a later segment", {{1.001, 0.001}, {}}, 1.001, -1},
      {"obj A on its own obj B", {{0.001, 1.001}, {}}, 1.001, -1},
      {"obj B on itself", {{}, {0.001, 1.001}}, 1.001, -1},
      {"slot beyond B", {{}, {0.001, 2.001}}, 1.001, -1},
      {"negative index", {{}, {-1.001, 0.001}}, 1.001, -1},
      {"more segments announced than written", {{}, {}}, 2.001, -1},
      {"a count no file could hold", {{}, {}}, 1e12, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A reference is a pair of segment index and slot, 0 for obj A and 1 for obj B. {0.001, 0.001}
    // in the B slot names obj A of segment 0, which is already read; {0.001, 1.001} there names
    // the slot being filled.
    writeOneSegment(file("refs"), c.count, [&](DumpBuilder& b) {
      for (const auto& ref : c.refs) {
        if (ref.empty())
          b.object(O(planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0})));
        else
          b.numbers(ref);
      }
    });
    FilletInput in;
    EXPECT_EQ(in.read(file("refs")), c.result);
    if (c.result == 0) {
      ASSERT_NE(in.head, nullptr);
      EXPECT_EQ(in.head->obj_a, in.head->obj_b);
      EXPECT_EQ(in.head->side_a, 1);
    } else {
      EXPECT_EQ(in.head, nullptr);
    }
  }
}

TEST_F(VariableFilletDumpsTest, ForeignFirstObjectsAreRefused)
{
  // Six numbers do follow, but the first object is a curve, so the reader must check the type
  // before taking values from it.
  DumpBuilder(file("curve")).object(O(line3({0, 0, 0}, {1, 0, 0}, 0, 1))).numbers({1, 2, 3, 4, 5, 6});
  // Five numbers where the fillet header has six.
  DumpBuilder(file("short header")).numbers({1.001, 0.001, 0.001, 1e-3, 0.01});
  for (const char* name : {"curve", "short header"}) {
    FilletInput fin;
    EXPECT_EQ(fin.read(file(name)), -1) << name;
    TrueUpInput tin;
    EXPECT_EQ(tin.read(file(name)), -1) << name;
  }
}

}  // namespace

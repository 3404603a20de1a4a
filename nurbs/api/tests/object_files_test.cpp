/*
 * Writes objects to files in a temporary folder, reads them back and checks contents, file names
 * and return codes. Reading yields a list that does not own its objects, so the tests free it with
 * dropList, while the lists they build themselves own their objects and go with nu_delete. Damaged
 * input is made by cutting or extending the bytes of a valid file.
 */
#include "nurbs/api/object_files.h"

#include "nurbs/api/delete_helpers.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_list.h"
#include "testing/brep_fixtures.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class ObjectFilesTest : public nurbs_test::KernelTest {
protected:
  // Gives the full path of a name inside the fixture's own folder.
  std::string at(const std::string& name) const { return (folder_ / name).string(); }
  quillon::test::TempFolder folder_;
};

std::string bytesOf(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes)
{
  // The temporary stream is closed at the end of the statement, so the bytes are in the file
  // before the next read.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Frees the list together with its objects and clears the caller's pointer, so the variable can
// take the next result.
void dropList(nu_ob*& ob)
{
  nu_list* list = as<nu_list>(ob);
  NUI_deleteListAndObjects(&list);
  ob = nullptr;
}

// A list owning a straight segment and a periodic cubic of ten spans (its
// span count is the byte 0x0A in the file).
nu_list* twoSplines()
{
  auto* list = reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID));
  nu_add_link(list, O(nurbs_test::segment(0, 0, 1, 2, 0, 1)), 1);
  nu_add_link(list, O(nurbs_test::periodicCubic(1)), 1);
  return list;
}

TEST_F(ObjectFilesTest, ListRoundTripsInOrder)
{
  nu_list* list = twoSplines();
  ASSERT_EQ(NUI_writeObjectsToNuFile(O(list), at("pair.nu").c_str()), 0);
  // Makes sure the file really contains the byte that text mode would alter on Windows; without it
  // the round trip would not exercise binary mode.
  EXPECT_NE(bytesOf(at("pair.nu")).find('\x0A'), std::string::npos);
  nu_ob* back = nullptr;
  ASSERT_EQ(NUI_readNuFile(at("pair.nu").c_str(), &back), 0);
  ASSERT_EQ(nu_count(back), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(nu_compare(nu_index(back, i), nu_index(O(list), i)), 0) << i;
  // The links do not own their objects, so deleting the list alone would leave the splines behind.
  EXPECT_EQ(as<nu_list>(back)->link0->owned, 0);
  dropList(back);
  nu_ob* ob = O(list);
  nu_delete(&ob);
}

TEST_F(ObjectFilesTest, RingOfFacesGoesToOneFileEach)
{
  nu_face* first = nullptr;
  for (double x : {0.0, 1.0, 2.0})
    nu_ring::appendToRing(first, nurbs_test::polygonFace({{x, 0}, {x + 1, 0}, {x + 1, 1}, {x, 1}}));
  // The base is a whole path, far longer than any fixed name buffer.
  ASSERT_GT(at("f").size(), 40u);
  ASSERT_EQ(NUI_writeToNuFile(O(first), at("f").c_str()), 0);
  // A ring appends the position of the face to the base name, counting from 0. A single object, as
  // written further down, gets the plain name f.nu.
  for (const char* name : {"f0.nu", "f1.nu", "f2.nu"}) {
    nu_ob* back = nullptr;
    ASSERT_EQ(NUI_readNuFile(at(name).c_str(), &back), 0) << name;
    ASSERT_EQ(nu_count(back), 1) << name;
    EXPECT_EQ(nu_index(back, 0)->id, NU_FACE_ID);
    dropList(back);
  }
  EXPECT_FALSE(std::filesystem::exists(at("f3.nu")));
  for (nu_face* f : nu_ring::members(first)) {
    // Each face is made a ring of one before it is deleted, so it carries no link to a neighbour
    // that is already gone.
    f->next = f->prev = f;
    nu_ob* ob = O(f);
    nu_delete(&ob);
  }

  nu_surface* srf = nurbs_test::planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  ASSERT_EQ(NUI_writeToNuFile(O(srf), at("f").c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(at("f.nu")));
  nu_ob* ob = O(srf);
  nu_delete(&ob);
}

TEST_F(ObjectFilesTest, MissingEmptyAndRefusedFiles)
{
  // The output starts out as a live object, so the null after the failed read proves that it was
  // overwritten. segment keeps the address for the later calls and the final delete.
  nu_ob* back = O(nurbs_test::segment(0, 0, 1, 0, 0, 1));
  nu_ob* segment = back;
  EXPECT_EQ(NUI_readNuFile(at("missing.nu").c_str(), &back), 1);
  EXPECT_EQ(back, nullptr);
  writeBytes(at("empty.nu"), "");
  // A file of zero bytes is not an error: it reads as an empty list, which still has to be freed.
  ASSERT_EQ(NUI_readNuFile(at("empty.nu").c_str(), &back), 0);
  EXPECT_EQ(nu_count(back), 0);
  dropList(back);

  auto* empty = reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID));
  EXPECT_EQ(NUI_writeObjectsToNuFile(O(empty), at("none.nu").c_str()), -2);
  EXPECT_FALSE(std::filesystem::exists(at("none.nu")));
  // The list is empty here too, so -1 shows that the null path is reported ahead of the emptiness.
  // NUI_writeToNuFile reports a null path as -2 instead.
  EXPECT_EQ(NUI_writeObjectsToNuFile(O(empty), nullptr), -1);
  EXPECT_EQ(NUI_writeToNuFile(nullptr, "x"), -1);
  EXPECT_EQ(NUI_writeToNuFile(segment, nullptr), -2);
  nu_ob* ob = O(empty);
  nu_delete(&ob);
  nu_delete(&segment);
}

// Opening and writing failures are reported, not skipped.
TEST_F(ObjectFilesTest, FailedOpenAndWriteAreReported)
{
  nu_list* list = twoSplines();
  // The parent folder does not exist, so the file cannot be opened for writing.
  const std::string nowhere = at("no-such-folder/x");
  EXPECT_EQ(NUI_writeObjectsToNuFile(O(list), nowhere.c_str()), -3);
  EXPECT_EQ(NUI_writeToNuFile(list->link0->object, nowhere.c_str()), -3);
  // On Linux this device can be opened but fails writes for lack of space, which separates code -4
  // from -3. Systems without it skip the check.
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_EQ(NUI_writeObjectsToNuFile(O(list), "/dev/full"), -4);
  }
  nu_ob* ob = O(list);
  nu_delete(&ob);
}

// A file cut short or carrying foreign bytes yields the objects before the
// damage and a non-zero code.
TEST_F(ObjectFilesTest, DamagedFilesStopWithACode)
{
  nu_list* list = twoSplines();
  ASSERT_EQ(NUI_writeObjectsToNuFile(O(list), at("pair.nu").c_str()), 0);
  nu_ob* ob = O(list);
  nu_delete(&ob);
  const std::string bytes = bytesOf(at("pair.nu"));
  const struct {
    const char* name;
    std::string bytes;
    int objects;  // read before the damage
  } rows[] = {
      {"cut in the second record", bytes.substr(0, bytes.size() - 7), 1},
      {"cut in a class name", bytes.substr(0, 3), 0},
      {"foreign bytes", std::string("NU_NOTHING\0\xff\xff\xff\xff", 15), 0},
      {"huge count", bytes.substr(0, bytes.size() / 2) + std::string(64, '\x7f'), 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    writeBytes(at("bad.nu"), row.bytes);
    nu_ob* back = nullptr;
    EXPECT_EQ(NUI_readNuFile(at("bad.nu").c_str(), &back), 2);
    // Unlike a file that cannot be opened, a damaged one still hands back a list, possibly empty,
    // which the caller must free.
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(nu_count(back), row.objects);
    dropList(back);
  }
}

}  // namespace

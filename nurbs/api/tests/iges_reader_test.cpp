#include "nurbs/api/iges_reader.h"

#include "nurbs/api/iges_face_check.h"

#include "nurbs/api/iges_structure.h"
#include "nurbs/api/tests/high_level_support.h"
#include "testing/iges_files.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/seam_closest_points.h"
#include "testing/source_tree.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace {

using nurbs_test::IgesEntity;
using nurbs_test::igesText;
using nurbs_test::parametricSplineFile;
using nurbs_test::Point3;
using nurbs_test::real;
using nurbs_test::streamOf;

// The bytes of a file of the hostile inputs' folder; empty when it cannot
// be read.
std::string hostileFile(const std::string& name)
{
  std::string text;
  std::FILE* file = std::fopen(quillon::test::sourcePath("nurbs/api/tests/data/iges_hostile/" + name).c_str(), "rb");
  if (!file) return text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

const IgesEntity kLine{110, "110,0.,0.,0.,1.,2.,3.;"};
const IgesEntity kPoint{116, "116,4.,5.,6.,0;"};

class IgesReaderTest : public nurbs_test::HighLevelTest {
protected:
  void TearDown() override
  {
    Nu_set_iges_log(nullptr);
    Nu_set_iges_progress(nullptr);
    nu_delete(&result_);
    HighLevelTest::TearDown();
  }
  int read(const std::string& text)
  {
    nu_delete(&result_);
    std::FILE* file = streamOf(text);
    const int n = Nu_read_iges(file, &result_);
    std::fclose(file);
    return n;
  }
  // Reads with the log going to a stream and hands back its text.
  std::string logOf(const std::string& text)
  {
    std::FILE* log = std::tmpfile();
    Nu_set_iges_log(log);
    read(text);
    Nu_set_iges_log(nullptr);
    std::string out;
    std::rewind(log);
    for (int c; (c = std::fgetc(log)) != EOF;) out += static_cast<char>(c);
    std::fclose(log);
    return out;
  }
  std::vector<nu_ob*> objects() const
  {
    if (nu_id_object(result_) == NU_LIST_ID) return nurbs_test::membersOf(result_);
    return result_ ? std::vector<nu_ob*>{result_} : std::vector<nu_ob*>{};
  }
  nu_ob* result_ = nullptr;
};

TEST_F(IgesReaderTest, NullArgumentsAreRefused)
{
  EXPECT_EQ(Nu_read_iges(nullptr, &result_), -1);
  std::FILE* file = streamOf(igesText({kLine}).text());
  EXPECT_EQ(Nu_read_iges(file, nullptr), -1);
  std::fclose(file);
}

// Files broken in their structure fail with their section's code: a bad
// terminate line before anything is read, then the first section that
// cannot be read whole or holds a line over 80 columns.
TEST_F(IgesReaderTest, BrokenStructureFailsWithTheSectionCode)
{
  const nurbs_test::IgesText f = igesText({kLine, kPoint});
  const std::string tooLong(81, 'x');
  const std::string cutLastParameterLine =
      f.start + f.global + f.directory + f.parameter.substr(0, f.parameter.rfind('\n', f.parameter.size() - 2) + 1) +
      f.terminate();
  nurbs_test::IgesText huge = f;
  huge.d = 2000000000;
  const std::vector<std::tuple<const char*, std::string, int>> cases = {
      {"no P count", f.start + f.global + f.directory + f.parameter + f.terminate('P'), -2},
      {"no G count", f.start + f.global + f.directory + f.parameter + f.terminate('G'), -2},
      {"no terminate line", f.start + f.global + f.directory + f.parameter, -2},
      {"empty file", "", -2},
      {"counts beyond the file", huge.text(), -2},
      {"long start line", tooLong + "\n" + f.global + f.directory + f.parameter + f.terminate(), -3},
      {"long global line", f.start + tooLong + "\n" + f.directory + f.parameter + f.terminate(), -4},
      {"long directory line", f.start + f.global + tooLong + "\n" + f.directory.substr(81) + f.parameter +
                                  f.terminate(), -5},
      {"long parameter line", f.start + f.global + f.directory + tooLong + "\n" + f.parameter.substr(81) +
                                  f.terminate(), -6},
      {"parameter section cut short", cutLastParameterLine, -6},
  };
  for (const auto& [name, text, code] : cases) {
    EXPECT_EQ(read(text), code) << name;
    EXPECT_EQ(result_, nullptr) << name;
  }
}

// A section line that cannot be read fails the read with its section's
// code and is named in the log: its number in the section and in the file,
// and what is wrong with it (a line end inside the record, too many
// columns, a line of another section, the end of the file). Files with
// CR LF line ends count one line per record.
TEST_F(IgesReaderTest, ALineThatCannotBeReadIsNamed)
{
  const nurbs_test::IgesText f = igesText({kLine, kPoint});
  const std::string text = f.text();
  // Lines of 81 bytes each: S 1, G 2, D 3 to 6, P 7 and 8, T 9.
  const auto line = [&](int k) { return static_cast<std::size_t>(81 * (k - 1)); };
  std::string crInParameter = text, lfInDirectory = text, longParameter = text, swapped = text;
  crInParameter[line(8) + 20] = '\r';
  lfInDirectory[line(4) + 30] = '\n';
  longParameter.insert(line(7) + 5, "x");
  swapped[line(7) + 72] = 'D';
  std::string crlf;
  for (char c : crInParameter) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::vector<std::tuple<const char*, std::string, int, std::string>> cases = {
      {"carriage return in a parameter line", crInParameter, -6,
       "ERROR: P section line 2 (line 8 of the file) ends with a carriage return after 20 columns, before its section"
       " letter in column 73.\n"},
      {"the same with CR LF line ends", crlf, -6,
       "ERROR: P section line 2 (line 8 of the file) ends with a carriage return after 20 columns, before its section"
       " letter in column 73.\n"},
      {"line feed in a directory line", lfInDirectory, -5,
       "ERROR: D section line 2 (line 4 of the file) ends with a line feed after 30 columns, before its section"
       " letter in column 73.\n"},
      {"parameter line of 81 columns", longParameter, -6,
       "ERROR: P section line 1 (line 7 of the file) is longer than 80 columns.\n"},
      {"parameter line marked D", swapped, -6, "ERROR: P section line 1 (line 7 of the file) is a line of section 'D'.\n"},
  };
  for (const auto& [name, damaged, code, message] : cases) {
    EXPECT_EQ(read(damaged), code) << name;
    EXPECT_NE(logOf(damaged).find(message), std::string::npos) << name << ": " << logOf(damaged);
  }
}

TEST_F(IgesReaderTest, MissingCountLeavesThePositionWhereItWas)
{
  const nurbs_test::IgesText f = igesText({kLine});
  std::FILE* file = streamOf(f.start + f.global + f.directory + f.parameter + f.terminate('P'));
  std::fseek(file, 7, SEEK_SET);
  EXPECT_EQ(Nu_read_iges(file, &result_), -2);
  EXPECT_EQ(std::ftell(file), 7);
  std::fclose(file);
}

// Every prefix of a sound file is read without a crash, a leak or a
// success that claims more than the file holds.
TEST_F(IgesReaderTest, TruncatedFilesFailCleanly)
{
  const std::string text = igesText({kLine, kPoint, IgesEntity{124, "124,1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,0.;"}}).text();
  const std::size_t terminateLine = text.rfind('\n', text.size() - 2) + 1;
  for (std::size_t n = 0; n < terminateLine; ++n) EXPECT_LT(read(text.substr(0, n)), 0) << n;
  EXPECT_EQ(read(text), 2);
}

TEST_F(IgesReaderTest, CarriageReturnLineEndsAreRead)
{
  std::string text = igesText({kLine}).text(), crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(read(crlf), 1);
}

// Files that hold their 80-column records back to back, without line
// ends (with or without one after the last), read as the same file with
// line ends.
TEST_F(IgesReaderTest, FixedRecordsWithoutLineEndsAreRead)
{
  const std::string text = igesText({kLine, kPoint}).text();
  std::string fixed;
  for (char c : text)
    if (c != '\n') fixed += c;
  EXPECT_EQ(read(fixed), 2);
  EXPECT_EQ(read(fixed + "\n"), 2);
  EXPECT_EQ(read(fixed + "\r\n"), 2);
  // A start line over 80 columns is still an error when the file has line
  // ends.
  EXPECT_EQ(read(std::string(80, 'x') + text), -3);
}

TEST_F(IgesReaderTest, OneEntityIsTheResultItself)
{
  ASSERT_EQ(read(igesText({kLine}).text()), 1);
  ASSERT_EQ(nu_id_object(result_), NU_CURVE_ID);
  EXPECT_LT(nurbs_test::distance(nurbs_test::at(result_, 1), Point3{1, 2, 3}), 1e-12);
  ASSERT_EQ(read(igesText({kLine, kPoint}).text()), 2);
  EXPECT_EQ(nu_id_object(result_), NU_LIST_ID);
}

// Parameters missing from a record read as 0.
TEST_F(IgesReaderTest, ShortRecordReadsZeros)
{
  ASSERT_EQ(read(igesText({{110, "110,1.,2.,3.;"}}).text()), 1);
  const auto [t0, t1] = nurbs_test::domainOf(result_);
  EXPECT_LT(nurbs_test::distance(nurbs_test::at(result_, t0), Point3{1, 2, 3}), 1e-12);
  EXPECT_LT(nurbs_test::distance(nurbs_test::at(result_, t1), Point3{0, 0, 0}), 1e-12);
}

// Blank status, subordinate switch and use flag decide what reaches the
// result: status digits are blank, subordinate, use, hierarchy.
TEST_F(IgesReaderTest, StatusDecidesWhatReachesTheResult)
{
  const std::vector<std::tuple<const char*, int>> cases = {
      {"00000000", 1}, {"01000000", 0}, {"00010000", 0}, {"00000100", 0},
      {"00000300", 1}, {"00000500", 1}, {"00000200", 0}, {"00000600", 0},
  };
  for (const auto& [status, kept] : cases) {
    IgesEntity line = kLine;
    line.status = status;
    EXPECT_EQ(read(igesText({line}).text()), kept) << status;
  }
}

TEST_F(IgesReaderTest, AnnotationIsNotConverted)
{
  IgesEntity line = kLine;
  line.status = "00000100";
  const std::string log = logOf(igesText({line}).text());
  EXPECT_EQ(log.find("de->Did"), log.find("de->Did 1  Pcount"));  // only the directory log
}

// Types the reader does not convert (the analytic surfaces of types 190
// to 198 among them) give nothing, and the log names each by its
// directory pointer and type; the rest of the file is read.
TEST_F(IgesReaderTest, TypesNotConvertedAreNamedInTheLog)
{
  const std::vector<IgesEntity> entities = {
      {116, "116,0.,0.,0.;", "00010000"},
      {123, "123,0.,0.,1.;", "00010000"},
      {123, "123,1.,0.,0.;", "00010000"},
      {190, "190,1,3,5;"},
      {192, "192,1,3,2.;"},
      kLine,
  };
  const std::string log = logOf(igesText(entities).text());
  for (const char* named : {"ID     3 TYPE 123", "ID     7 TYPE 190", "ID     9 TYPE 192"})
    for (int pass : {1, 2})
      EXPECT_NE(log.find("PASS " + std::to_string(pass) + " " + named + " unknown\n"), std::string::npos)
          << named << "\n" << log;
  EXPECT_EQ(read(igesText(entities).text()), 1);
  EXPECT_EQ(nu_id_object(result_), NU_CURVE_ID);
}

// The matrix's translation reaches the line whether the matrix comes
// before or after it.
TEST_F(IgesReaderTest, TransformationsApplyInEitherOrder)
{
  const IgesEntity matrix{124, "124,0.,-1.,0.,10.,1.,0.,0.,0.,0.,0.,1.,0.;", "00000000"};
  IgesEntity line = kLine;
  line.transformation = 5;
  ASSERT_EQ(read(igesText({kPoint, line, matrix}).text()), 2);
  EXPECT_LT(nurbs_test::distance(nurbs_test::at(objects()[1], 1), Point3{8, 1, 3}), 1e-12);
  line.transformation = 1;
  ASSERT_EQ(read(igesText({matrix, line}).text()), 1);
  EXPECT_LT(nurbs_test::distance(nurbs_test::at(result_, 1), Point3{8, 1, 3}), 1e-12);
}

// Entities that refer to themselves or to each other end their
// conversion without their references.
TEST_F(IgesReaderTest, ReferenceCyclesEnd)
{
  EXPECT_EQ(read(igesText({{102, "102,1,1;"}}).text()), 0);
  EXPECT_EQ(read(igesText({{102, "102,2,3,5;"}, {102, "102,1,1;", "00010000"}, kLine}).text()), 2);
  EXPECT_EQ(read(igesText({{408, "408,1,1.,0.,0.,1.;"}}).text()), 0);
}

// A line count reaching past the parameter section fails that entity
// alone; a count of zero too.
TEST_F(IgesReaderTest, RecordBeyondTheSectionFailsItsEntity)
{
  for (int delta : {5, -1}) {
    IgesEntity point = kPoint;
    point.lineCountDelta = delta;
    EXPECT_EQ(read(igesText({kLine, point}).text()), 1) << delta;
    EXPECT_EQ(nu_id_object(result_), NU_CURVE_ID) << delta;
    EXPECT_NE(logOf(igesText({kLine, point}).text()).find("ERROR: PASS 2 ID 3 TYPE 116 point\n"),
              std::string::npos);
  }
}

TEST_F(IgesReaderTest, LogTexts)
{
  const std::string log = logOf(igesText({kPoint}).text());
  EXPECT_EQ(log,
            "File has S 1  G 1  D 2  P 1\n"
            "Read S section\n"
            "Read G section\n"
            "de->typ 116  Pid 1  trans 0  sub 0  ent_use 0\n"
            "  de->Did 1  Pcount 1  form 0\n"
            "Read D section\n"
            "PASS 1 ID     1 TYPE 116 point\n"
            "  PASS 1 de->Did 1  de->typ 116  de->trans 0\n"
            "PASS 2 ID     1 TYPE 116 point\n"
            "Read P section\n");
}

std::vector<std::array<int, 3>>& stages()
{
  static std::vector<std::array<int, 3>> s;
  return s;
}

TEST_F(IgesReaderTest, ProgressStages)
{
  stages().clear();
  Nu_set_iges_progress([](int stage, int total, int done) { stages().push_back({stage, total, done}); });
  read(igesText({kLine, kPoint}).text());
  const std::vector<std::array<int, 3>> expected = {
      {1, 2, 0},     {2, 2, 0},     {3, 2, 0},     {4, 2, 0},     {10000, 2, 0}, {10110, 2, 0},
      {10116, 2, 1}, {20000, 2, 0}, {20110, 2, 0}, {20116, 2, 1}, {5, 2, 2},     {6, 2, 2},
  };
  EXPECT_EQ(stages(), expected);
}

// Integers of any size in a record neither overflow (sums, products,
// progress stages) nor allocate what they merely claim: the entity fails
// and is logged. The first file is a hostile input as found.
TEST_F(IgesReaderTest, HugeIntegersFailTheirEntity)
{
  const std::string M = "2147483647";
  const std::vector<IgesEntity> cases = {
      {126, "126," + M + ",1,0,0,1,0,0.,0.,1.,1.,1.,1.,0.,0.,0.,1.,1.,1.,0.,1.;"},
      {126, "126,1," + M + ",0,0,1,0,0.,0.,1.,1.,1.,1.,0.,0.,0.,1.,1.,1.,0.,1.;"},
      {128, "128," + M + "," + M + ",1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.;"},
      {114, "114,3,0,1," + M + ",0.,1.,0.,1.;"},
      {112, "112,3,0,3," + M + ",0.,1.;"},
      {106, "106,2," + M + ",0.,0.,0.;"},
      {102, "102," + M + ",1;"},
      {502, "502," + M + ",0.,0.,0.;"},
      {504, "504," + M + ",1,1,1,1,1;"},
      {514, "514," + M + ",1,1;"},
  };
  for (const IgesEntity& e : cases) {
    const std::string log = logOf(igesText({e}).text());
    EXPECT_EQ(result_, nullptr) << e.params;
    EXPECT_NE(log.find("ERROR: PASS"), std::string::npos) << e.params;
  }
  stages().clear();
  Nu_set_iges_progress([](int stage, int total, int done) { stages().push_back({stage, total, done}); });
  const std::string log = logOf(hostileFile("R3-iges-entity-type-int-max.igs"));
  EXPECT_EQ(result_, nullptr);
  EXPECT_NE(log.find("ERROR: PASS 2 ID 1 TYPE 2147483647 unknown\n"), std::string::npos) << log;
  // The entity's stage is its pass's own: no type is added that no
  // directory entry could name.
  const std::vector<std::array<int, 3>> expected = {
      {1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}, {10000, 1, 0}, {10000, 1, 0},
      {20000, 1, 0}, {20000, 1, 0}, {5, 1, 1}, {6, 1, 1},
  };
  EXPECT_EQ(stages(), expected);
}

// A numeric field that is not a finite number fails its entity, named in
// the log with the field, rather than read as 0 or as infinity (knots of
// 1.0D999 once gave a curve of points all at the origin).
TEST_F(IgesReaderTest, FieldsThatAreNoFiniteNumbersFailTheirEntity)
{
  const std::vector<std::tuple<IgesEntity, std::string>> cases = {
      {{110, "110,0.,NaN,0.,1.,2.,3.;"}, "parameter 3 \"NaN\""},
      {{116, "116,4.,5.,inf,0;"}, "parameter 4 \"inf\""},
      {{110, "110,0.,0.,0.,1.,2.,-1.0D999;"}, "parameter 7 \"-1.0D999\""},
      {{126, "126,1,1,0,0,1,0,0.,0.,1.0D999,1.0D999,1.,1.,0.,0.,0.,1.,1.,1.,0.,1.;"}, "parameter 10 \"1.0D999\""},
      {{110, "110,0.,0.,0.,1.5.,2.,3.;"}, "parameter 5 \"1.5.\""},
      {{110, "110,0.,0.,0.,1.-2.,3.;"}, "parameter 5 \"1.-2.\""},
      {{102, "102,N,1;"}, "parameter 2 \"N\""},
  };
  for (const auto& [entity, field] : cases) {
    const std::string log = logOf(igesText({entity}).text());
    EXPECT_EQ(result_, nullptr) << entity.params;
    const std::string name = nu__iges_type_name(entity.type);
    EXPECT_NE(log.find("ERROR: ID 1 TYPE " + std::to_string(entity.type) + " " + name + ": " + field +
                       " is not a finite number.\n"),
              std::string::npos)
        << log;
  }
  // Blanks inside a number are no damage; an empty field is 0.
  EXPECT_EQ(read(igesText({{110, "110,0.,0.,0.,1 . 5,,3.;"}}).text()), 1);
}

// An integer field that holds a real fails its entity, named in the log,
// rather than read as its digits alone (a pointer "3.0" would point at
// entity 30, a count "1.0E1" be 101).
TEST_F(IgesReaderTest, IntegerFieldsHoldingRealsFailTheirEntity)
{
  const std::vector<std::tuple<std::vector<IgesEntity>, std::string>> cases = {
      {{{102, "102,1,3.0;"}, kLine}, "ID 1 TYPE 102 composite curve: parameter 3 \"3.0\""},
      {{{102, "102,1,3e0;"}, kLine}, "ID 1 TYPE 102 composite curve: parameter 3 \"3e0\""},
      {{{102, "102,1.0E1,3;"}, kLine}, "ID 1 TYPE 102 composite curve: parameter 2 \"1.0E1\""},
      {{{126, "126,1,1.,0,0,1,0,0.,0.,1.,1.,1.,1.,0.,0.,0.,1.,1.,1.,0.,1.;"}},
       "ID 1 TYPE 126 bspline curve: parameter 3 \"1.\""},
      {{{140, "140,0.,0.,1.,1.,3.0D0;"}, kLine}, "ID 1 TYPE 140 offset surface: parameter 6 \"3.0D0\""},
  };
  for (const auto& [entities, field] : cases) {
    const std::string log = logOf(igesText(entities).text());
    EXPECT_NE(log.find("ERROR: " + field + " is not an integer.\n"), std::string::npos) << field << "\n" << log;
    EXPECT_NE(log.find("ERROR: PASS 2 ID 1 TYPE " + std::to_string(entities[0].type)), std::string::npos) << log;
  }
  // Integers with signs and blanks, and reals in real fields, are read.
  ASSERT_EQ(read(igesText({{102, "102, +1 , 3 ;"}, kLine}).text()), 2);
  EXPECT_EQ(nu_id_object(objects()[0]), NU_CURVE_ID);
  EXPECT_EQ(read(igesText({{110, "110,0,0.,0E0,1,2.,3.0D0;"}}).text()), 1);
}

// Damaged files that once crashed the reader or kept it busy for minutes:
// each fails its entities quickly, says why, and keeps what is sound.
TEST_F(IgesReaderTest, DamagedFilesFailTheirEntitiesAndSayWhy)
{
  const std::vector<std::tuple<std::string, int, std::vector<std::string>>> cases = {
      // A knot list "8,.9.": once a double free when the curve was rejected.
      {"R4-iges-spline-descending-knot-double-free.igs", 0,
       {"ERROR: ID 1 TYPE 126 bspline curve: parameter 54 \".9.\" is not a finite number.\n"}},
      // The same with "8,0.9": the knots go back.
      {"spline-knots-going-back.igs", 0,
       {"ERROR: (IGES type 126) knot 47 (0.9) is less than the knot before it (8).\n",
        "ERROR: PASS 2 ID 1 TYPE 126 bspline curve\n"}},
      // Four offset surfaces stacked on a patch: the two lower ones and the
      // patch are read; the third is given up, and the fourth with it.
      {"R4-iges-offset-surface-chain-4.igs", 3,
       {"ERROR: (IGES type 140) offset of a surface holding 2 offsets stacked: more than 2 are not approximated.\n",
        "ERROR: ID 3 TYPE 140 offset surface given up: its conversion reached the bound of its work.\n",
        "ERROR: ID 1 TYPE 140 offset surface given up: it refers to an entity given up.\n"}},
      // Two offsets stacked on a 14 x 14 bicubic patch: the lower one's
      // fit would make more spans than it may, and it is given up, the
      // upper one with it; the patch is read.
      {"R5-iges-offset-of-offset-bicubic-14x14.igs", 1,
       {"ERROR: (IGES type 140) offset surface: its least-squares fit would make more than 4096 spans: not"
        " approximated.\n",
        "ERROR: ID 3 TYPE 140 offset surface given up: its conversion reached the bound of its work.\n",
        "ERROR: ID 1 TYPE 140 offset surface given up: it refers to an entity given up.\n"}},
      // A trimmed surface with damaged lines: the surface's numbers.
      {"R4-iges-slow-boundary-pullback.igs", 0,
       {"ERROR: ID 3 TYPE 128 bspline surface: parameter 747 \"1.'1.\" is not a finite number.\n"}},
      // The same with every damaged field a number: what is left of its
      // boundary lies far off the surface, and the face is given up once
      // the pullback has spent its searches.
      {"boundary-far-off-its-surface.igs", 0,
       {"ERROR: in make_bnd() Unable to fit 2D loop to IGES 3D loop: a curve's pullback took more than 64"
        " closest-point searches (the curve lies far off the surface).\n",
        "ERROR: ID 7 TYPE 142 curve on surface given up: its conversion reached the bound of its work.\n",
        "ERROR: ID 1 TYPE 144 trimmed surface given up: it refers to an entity given up.\n"}},
  };
  for (const auto& [name, count, lines] : cases) {
    const std::string text = hostileFile(name);
    ASSERT_FALSE(text.empty()) << name;
    const std::string log = logOf(text);
    EXPECT_EQ(static_cast<int>(objects().size()), count) << name;
    for (const std::string& line : lines) EXPECT_NE(log.find(line), std::string::npos) << name << ": " << line;
  }
}

// Stacked offsets below the bound are read, each at its distance from the
// one below: the patch z = x y offset by 1 twice lies 2 from it.
TEST_F(IgesReaderTest, OffsetsStackedUpToTheBoundAreRead)
{
  const std::string patch = "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,1.,0.,0.,0.,1.,0.,"
                            "1.,1.,1.,0.,1.,0.,1.;";
  ASSERT_EQ(read(igesText({{140, "140,0.,0.,1.,1.,3;"}, {140, "140,0.,0.,1.,1.,5;"}, {128, patch}}).text()), 3);
  const std::vector<nu_ob*> read = objects();
  ASSERT_EQ(nu_id_object(read[0]), NU_SURFACE_ID);
  // The point of the patch at (u, v) = (0.5, 0.5) is (0.5, 0.5, 0.25),
  // its unit normal (-v, -u, 1) / sqrt(1 + u² + v²).
  const double u = 0.5, v = 0.5, n = std::sqrt(1 + u * u + v * v);
  const double expected[3] = {u - 2 * v / n, v - 2 * u / n, u * v + 2 / n};
  double uv[2] = {0, 0};
  ASSERT_GE(jxw_clspt_srf(reinterpret_cast<nu_surface*>(read[0]), expected, 0, uv), 0);
  double P[4] = {0, 0, 0, 0};
  ASSERT_GE(nu_eval2_0(uv[0], uv[1], read[0], P), 0);
  EXPECT_LT(std::hypot(P[0] - expected[0], P[1] - expected[1], P[2] - expected[2]), 2e-3);
}

// How many times the text holds the line.
int occurrences(const std::string& text, const std::string& line)
{
  int n = 0;
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++n;
  return n;
}

// A file of entities nested depth deep, each level referring width times
// to the one below, a line at the bottom: groups (402), composite curves
// (102), or subfigure definitions (308) each holding an instance (408) of
// the next, under one instance. Only the top reaches the result.
std::string nestedFile(int type, int width, int depth)
{
  std::vector<IgesEntity> entities;
  const auto pointer = [&] { return 2 * static_cast<int>(entities.size()) + 3; };
  const auto members = [&](const std::string& head) {
    std::string record = head + std::to_string(width);
    for (int k = 0; k < width; ++k) record += "," + std::to_string(pointer());
    return record + ";";
  };
  const std::string below = "00010000", definition = "00000200";
  for (int level = 0; level < depth; ++level) {
    const std::string status = level == 0 ? "00000000" : below;
    if (type == 402) entities.push_back({402, members("402,"), status, 0, 7});
    if (type == 102) entities.push_back({102, members("102,"), status});
    if (type == 308) {
      entities.push_back({408, "408," + std::to_string(pointer()) + ",1.,0.,0.,1.;", status});
      entities.push_back({308, members("308,0,4HPART,"), definition});
    }
  }
  entities.push_back({110, "110,0.,0.,0.,1.,1.,1.;", below});
  return igesText(entities).text();
}

// A B-spline curve (126) of one span of the degree along the x axis, or a
// surface (128) of one span of degree mu by mv over the unit square.
std::string splineCurve(int degree)
{
  std::string record = "126," + std::to_string(degree) + "," + std::to_string(degree) + ",0,0,1,0";
  for (int k = 0; k < 2 * degree + 2; ++k) record += k <= degree ? ",0." : ",1.";
  for (int k = 0; k <= degree; ++k) record += ",1.";
  for (int k = 0; k <= degree; ++k) record += "," + real(static_cast<double>(k) / degree) + ",0.,0.";
  return record + ",0.,1.,0.,0.,0.;";
}

std::string splineSurface(int mu, int mv)
{
  std::string record = "128," + std::to_string(mu) + "," + std::to_string(mv) + "," + std::to_string(mu) + "," +
                       std::to_string(mv) + ",0,0,1,0,0";
  for (int m : {mu, mv})
    for (int k = 0; k < 2 * m + 2; ++k) record += k <= m ? ",0." : ",1.";
  for (int k = 0; k < (mu + 1) * (mv + 1); ++k) record += ",1.";
  for (int j = 0; j <= mv; ++j)
    for (int i = 0; i <= mu; ++i) record += "," + real(static_cast<double>(i) / mu) + "," + real(static_cast<double>(j) / mv) + ",0.";
  return record + ",0.,1.,0.,1.;";
}

// Nesting multiplies what references copy, the file's size does not: a
// file copies at most its budget, and a reference beyond it gives its
// entity up, said in the log. Nesting within the budget reads whole.
TEST_F(IgesReaderTest, ReferencesCopyNoMoreThanTheFileAllows)
{
  const std::vector<std::tuple<std::string, std::string>> beyond = {
      {"groups", hostileFile("R6-iges-nested-groups-10-wide-6-deep.igs")},
      {"composite curves", nestedFile(102, 10, 6)},
      {"subfigure instances", nestedFile(308, 10, 6)},
  };
  for (const auto& [name, text] : beyond) {
    ASSERT_FALSE(text.empty()) << name;
    const std::string log = logOf(text);
    EXPECT_EQ(objects().size(), 0u) << name;
    EXPECT_NE(log.find(" bytes copied once more: the references of a file of "), std::string::npos) << name;
    EXPECT_NE(log.find(": its references would copy more than the 4194304 bytes a file of "), std::string::npos)
        << name;
  }
  EXPECT_EQ(read(nestedFile(402, 10, 3)), 1000);
  EXPECT_EQ(read(nestedFile(308, 10, 3)), 1000);
  ASSERT_EQ(read(nestedFile(102, 10, 3)), 1);
  EXPECT_EQ(reinterpret_cast<nu_curve*>(result_)->nbs, 1000);
}

// A loop copies one edge of an edge list per edge it names: each copy is
// charged, so a loop naming one long edge thousands of times stops at the
// file's budget.
TEST_F(IgesReaderTest, LoopEdgesCopyNoMoreThanTheFileAllows)
{
  std::string curve = "126,399,1,0,0,1,0,0.";
  for (int k = 0; k <= 399; ++k) curve += "," + std::to_string(k) + ".";
  curve += ",399.";
  for (int k = 0; k <= 399; ++k) curve += ",1.";
  for (int k = 0; k <= 399; ++k) curve += "," + std::to_string(k) + ".,0.,0.";
  curve += ",0.,399.,0.,0.,0.;";
  std::string loop = "508,400";
  for (int k = 0; k < 400; ++k) loop += ",0,7,1,1,0";
  const std::string subordinate = "00010000";
  const std::string text = igesText({{510, "510,11,1,1,9;"},
                                     {126, curve, subordinate},
                                     {502, "502,2,0.,0.,0.,399.,0.,0.;", subordinate},
                                     {504, "504,1,3,5,1,5,2;", subordinate},
                                     {508, loop + ";", subordinate},
                                     {108, "108,0.,0.,1.,0.,0,0.,0.,0.,0.;", subordinate}})
                               .text();
  const std::string log = logOf(text);
  EXPECT_EQ(objects().size(), 0u);
  EXPECT_NE(log.find("ERROR: an edge of an edge list of "), std::string::npos);
  EXPECT_NE(log.find("ERROR: ID 9 TYPE 508 "), std::string::npos);
}

// The least-squares fits of a file's offset surfaces share one budget: of
// 100 offsets of one 14 x 14 bicubic patch, each of which reaches its own
// fit's bound, the first few spend it and the others are given up at once.
TEST_F(IgesReaderTest, OffsetFitsShareTheFilesBudget)
{
  const std::string text = hostileFile("R6-iges-100-offsets-of-one-bicubic-14x14.igs");
  ASSERT_FALSE(text.empty());
  const std::string log = logOf(text);
  EXPECT_EQ(objects().size(), 0u);
  const int ownBound = occurrences(log, "its least-squares fit would make more than 4096 spans: not approximated.\n");
  const int fileBound = occurrences(log, "ERROR: (IGES type 140) offset surface: the least-squares fits of the file's"
                                         " offset surfaces may make 4096 spans together (a file of 41067 bytes), ");
  EXPECT_EQ(ownBound, 1);
  EXPECT_EQ(ownBound + fileBound, 100);
  EXPECT_EQ(occurrences(log, " offset surface: the fits of the file's offset surfaces would make more than the 4096"
                             " spans a file of 41067 bytes allows.\n"),
            fileBound);
}

// A parametric spline of n segments costs its segments once: its Bezier
// pieces merge into one spline whose form is worked out a few times, not
// at every piece it grows by.
TEST_F(IgesReaderTest, ParametricSplineMergesInLinearWork)
{
  const int n = 5000;
  const long long before = nu__bs_form_nodes();
  ASSERT_EQ(read(parametricSplineFile(n)), 1);
  const long long nodes = nu__bs_form_nodes() - before;
  ASSERT_EQ(nu_id_object(result_), NU_CURVE_ID);
  const nu_curve* crv = reinterpret_cast<nu_curve*>(result_);
  EXPECT_EQ(crv->nbs, 1);
  double range[2] = {0, 0}, start[3] = {1, 1, 1}, end[3] = {0, 0, 0};
  ASSERT_GE(nu_domain(result_, range), 0);
  ASSERT_GE(nu_eval1_0(range[0], result_, start), 0);
  ASSERT_GE(nu_eval1_0(range[1], result_, end), 0);
  EXPECT_LT(std::hypot(start[0], start[1], start[2]), 1e-9);
  EXPECT_LT(std::hypot(end[0] - n, end[1], end[2]), 1e-9);
  EXPECT_LE(nodes, 32LL * n) << nodes;
}

// What the reader makes, the object files hold: a spline of the highest
// degree they take reads and comes back from its object-file image; one
// above it is refused, its line saying why.
TEST_F(IgesReaderTest, SplinesReadAreOnesTheObjectFilesHold)
{
  EXPECT_EQ(NU_FILE_MAX_DEGREE, 64);
  const std::vector<std::tuple<std::string, std::string>> refused = {
      {hostileFile("R6-iges-spline-degree-65-image-not-read-back.igs"),
       "ERROR: ID 1 TYPE 126 bspline curve: its degree 65 is above 64, the highest the kernel's object files hold.\n"},
      {igesText({{128, splineSurface(65, 1)}}).text(),
       "ERROR: ID 1 TYPE 128 bspline surface: its degree 65 in u is above 64, the highest the kernel's object files"
       " hold.\n"},
      {igesText({{128, splineSurface(2, 65)}}).text(),
       "ERROR: ID 1 TYPE 128 bspline surface: its degree 65 in v is above 64, the highest the kernel's object files"
       " hold.\n"},
  };
  for (const auto& [text, line] : refused) {
    const std::string log = logOf(text);
    EXPECT_EQ(objects().size(), 0u) << line;
    EXPECT_NE(log.find(line), std::string::npos) << log;
  }
  for (const std::string& record : {splineCurve(64), splineSurface(64, 1), splineSurface(3, 64)}) {
    ASSERT_EQ(read(igesText({{record.substr(0, 3) == "126" ? 126 : 128, record}}).text()), 1) << record.substr(0, 12);
    std::FILE* image = std::tmpfile();
    ASSERT_EQ(nu_write(result_, image), 0);
    std::rewind(image);
    nu_ob* back = nu_read(image);
    std::fclose(image);
    EXPECT_NE(back, nullptr) << record.substr(0, 12);
    EXPECT_EQ(nu_compare(result_, back), 0);
    nu_delete(&back);
  }
}

// The tokenizer over one entity's lines: delimiters, continuation on the
// next line, exponents, and empty values after the record's end.
TEST(IgesParams, Tokens)
{
  const std::vector<std::string> lines = {
      "126,1.5D+02,-2.5E-1,  7 ,5HHello,3.0,",
      "  4.0,x1y2;9,9,",
      "should not be read",
  };
  nu_iges_params p(lines, 0, 2);
  EXPECT_EQ(p.integer(), 126);
  EXPECT_DOUBLE_EQ(p.real(), 150.0);
  EXPECT_DOUBLE_EQ(p.real(), -0.25);
  EXPECT_EQ(p.integer(), 7);
  EXPECT_EQ(p.text(), "5HHello");
  EXPECT_DOUBLE_EQ(p.real(), 3.0);
  EXPECT_DOUBLE_EQ(p.real(), 4.0);
  EXPECT_EQ(p.integer(), 12);
  EXPECT_EQ(p.integer(), 0);
  EXPECT_DOUBLE_EQ(p.real(), 0.0);
  EXPECT_EQ(p.text(), "");
}

TEST(IgesParams, OnlyDataColumnsAndOwnLinesAreRead)
{
  const std::vector<std::string> lines = {
      std::string("1,2,") + std::string(60, ' ') + "      33P      1",
      "44;",
  };
  nu_iges_params p(lines, 0, 1);
  EXPECT_EQ(p.integer(), 1);
  EXPECT_EQ(p.integer(), 2);
  EXPECT_EQ(p.integer(), 0);
  EXPECT_EQ(p.integer(), 0);
}

}  // namespace

// A real file damaged so that one trimmed surface's parameter-space curve
// is fitted with 1024 spans and misses its 3-D curve at the same parameter
// all along: its check searches the 3-D curve locally from sample to
// sample and globally only where that misses, as often as its budget
// allows (it once made 16,000 global searches, over a minute under the
// sanitizers). The file reads as before: eight objects, the one face off
// its edges said so.
TEST_F(IgesReaderTest, FaceCheckOfAManySpanEdgeStaysWithinItsBudget)
{
  const std::string text = hostileFile("face-check-many-span-edge.igs");
  ASSERT_FALSE(text.empty());
  const long before = nu__iges_face_check_global_searches();
  const std::string log = logOf(text);
  const long searches = nu__iges_face_check_global_searches() - before;
  EXPECT_EQ(static_cast<int>(objects().size()), 8);
  // The warning names the face by its area as its callers integrate it.
  const std::size_t warning = log.find("WARNING: ID 351 TYPE 144 trimmed surface of area ");
  ASSERT_NE(warning, std::string::npos) << log;
  EXPECT_NE(log.find(": trimming edge 4 of loop 1: its parameter-space curve lies 3.94 off its 3-D curve on the"
                     " surface (more than 0.02, twice the fitting tolerance) ... continuing.\n", warning),
            std::string::npos)
      << log;
  EXPECT_LE(searches, 8 * NU_IGES_FACE_GLOBAL_SEARCHES) << searches;
}

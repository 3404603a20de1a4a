#include "nurbs/api/iges_reader.h"

#include "nurbs/api/iges_structure.h"
#include "nurbs/api/tests/high_level_support.h"
#include "testing/iges_files.h"
#include "nurbs/core/point_records.h"
#include "testing/source_tree.h"

#include <gtest/gtest.h>

#include <array>
#include <tuple>

namespace {

using nurbs_test::IgesEntity;
using nurbs_test::igesText;
using nurbs_test::Point3;
using nurbs_test::streamOf;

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
  std::string hostile;
  {
    std::FILE* file = std::fopen(quillon::test::sourcePath("nurbs/api/tests/data/iges_hostile/R3-iges-entity-type-int-max.igs").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    for (int c; (c = std::fgetc(file)) != EOF;) hostile += static_cast<char>(c);
    std::fclose(file);
  }
  const std::string log = logOf(hostile);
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

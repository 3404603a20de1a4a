/*
 * Checks both directions between properties and a command line: get_props_as_string writes a
 * manager's values as quoted words, and parse_args reads such words back into a manager. The two
 * meet in a round trip through a real shell expansion, where a second manager must end up with the
 * same values and write the same line. A table of single parse_args calls then covers the
 * conversions and error texts type by type, and the last test follows the cursor through a
 * failure.
 */
#include "kerfwork/base/prop_command_line.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/prop_manager.h"
#include "testing/prop_test_support.h"

#include <gtest/gtest.h>

#include <wordexp.h>

#include <functional>

namespace kerfwork {
namespace {

// Words with a char** view, as a program receives them.
class words_t {
public:
  // The pointers are taken from the member strings after the move, because short strings keep
  // their characters inside the object and pointers into the parameter would dangle. For the same
  // reason words_ must not change or be copied elsewhere afterwards.
  explicit words_t(std::vector<std::string> words) : words_(std::move(words))
  {
    for (std::string& w : words_)
      pointers_.push_back(w.data());
  }
  char** begin() { return pointers_.data(); }
  // No null pointer follows the last word, unlike in a real argv; readers must stop at end().
  char** end() { return pointers_.data() + pointers_.size(); }

private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

// The words a POSIX shell makes of `line` (no command substitution).
std::vector<std::string> shell_words(const std::string& line)
{
  wordexp_t expanded;
  // With these flags an unquoted command substitution or an undefined variable is an error rather
  // than silently expanded, so a quoting mistake shows up as a nonzero result.
  const int rc = wordexp(line.c_str(), &expanded, WRDE_NOCMD | WRDE_UNDEF);
  EXPECT_EQ(rc, 0) << line;
  std::vector<std::string> words;
  if (rc == 0) {
    words.assign(expanded.we_wordv, expanded.we_wordv + expanded.we_wordc);
    wordfree(&expanded);
  }
  return words;
}

using test::declare_every_type;

TEST(ShellQuote, SingleQuotesEverything)
{
  const std::pair<const char*, const char*> rows[] = {
    {"", "''"},
    {"slicer", "'slicer'"},
    {"it's", "'it'\"'\"'s'"},
    {"a b;c", "'a b;c'"},
    {"$HOME \\n", "'$HOME \\n'"},
  };
  for (const auto& [text, quoted] : rows) {
    EXPECT_EQ(shell_quote(text), quoted);
    // The leading word x gives the quoted text a word before it, and the result must be exactly
    // two words. For the empty text this shows that '' survives as an empty word instead of
    // vanishing.
    EXPECT_EQ(shell_words("x " + shell_quote(text)), (std::vector<std::string>{"x", text}));
  }
  // The quote closes the text, is written inside double quotes, and the text reopens: 'it' is 4
  // characters, "'" is 3 and 's' is 3, which makes 10.
  EXPECT_EQ(shell_quote("it's").size(), 10u);
}

TEST(PropsAsString, DefaultsWriteOnlyTheProgramName)
{
  prop_manager props;
  declare_every_type(props);
  props.add_prop("vs", std::vector<std::string>{"a"}, false);  // unwritable, but at its default
  // With false, properties still at their default are skipped before their type matters, so vs
  // does not cause a failure here.
  EXPECT_EQ(props.get_props_as_string(false), "'slicer'");
}

TEST(PropsAsString, WritesEachTypeInNameOrder)
{
  prop_manager props;
  props.add_prop("program_name", "slicer", false);
  props.add_prop("slice_depth", 0.15, false);
  props.add_prop("is_waffle", true, false);
  props.add_prop("label", "it's", false);
  props.add_prop("empty", std::vector<int>{}, false);
  props.add_prop("count", -3, false);
  props.add_prop("normal", vec_t<3>(0, 0.1, 1), false);
  props.add_prop("holes", std::vector<vec_t<2>>{{1, 2}, {3, 4}}, false);
  props.add_prop("names", string_double_pairs{{"a b", 1}, {"c;d", 0.5}}, false);
  // With true, defaults are written as well, in name order and not in order of declaration. An
  // empty vector leaves its name followed by nothing, hence the two spaces after -empty. Doubles
  // carry up to 17 significant digits, enough to read back the same value: 0.1 becomes
  // 0.10000000000000001, while 0.5 stays short. program_name appears twice, first as the command
  // and then as a property.
  EXPECT_EQ(props.get_props_as_string(true),
            "'slicer' -count -3 -empty  -holes 1,2,3,4 -is_waffle 1 -label 'it'\"'\"'s'"
            " -names 'a b',1,'c;d',0.5 -normal 0,0.10000000000000001,1"
            " -program_name 'slicer' -slice_depth 0.14999999999999999");
}

TEST(PropsAsString, RefusesWhatCannotBeReadBack)
{
  prop_manager props;
  props.add_prop("program_name", "slicer", false);
  props.add_prop("tags", std::vector<std::string>{"a"}, false);
  // The inner catch checks the text and rethrows, so that EXPECT_THROW can still check the type.
  EXPECT_THROW(
    {
      try {
        props.get_props_as_string(true);
      } catch (const data_error& e) {
        EXPECT_STREQ(e.what(), "prop_manager::get_props_as_string: unknown prop type vector<string>");
        throw;
      }
    },
    data_error);

  prop_manager pairs;
  pairs.add_prop("program_name", "slicer", false);
  // Names and values in a pair list are separated by commas, so "a,b" would come back as two
  // pieces. Other punctuation is fine, as "c;d" shows above.
  pairs.add_prop("vp", string_double_pairs{{"a,b", 1}}, false);
  try {
    pairs.get_props_as_string(true);
    ADD_FAILURE() << "a text holding ',' was written";
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(), "prop_manager::get_props_as_string: name 'a,b' in vp cannot be read back: it holds a ','");
  }
}

TEST(PropsAsString, WithoutProgramNameFailsAsGet)
{
  prop_manager props;
  props.add_prop("i", 1, false);
  // The line starts with the program name, so a manager that has no such property cannot produce
  // one.
  EXPECT_THROW(props.get_props_as_string(true), data_error);
}

TEST(PropsAsString, RoundTripsThroughAShell)
{
  prop_manager written;
  declare_every_type(written);
  // The values are picked to stress the trip: spaces, semicolons, quotes and $ for the shell, a
  // leading minus that could pass for an option, fractions such as 1/3 that have no short decimal
  // form, and an empty name among the pairs.
  written.set("program_name", "my slicer; rm -rf");
  written.set("i", -12);
  written.set("flag", true);
  written.set("d", 0.1);
  written.set("s", "it's a \"test\" $HOME");
  written.set("e", "advanced");
  written.set("v2", vec_t<2>(-1e-300, 1.0 / 3));
  written.set("v3", vec_t<3>(0.1, 0.2, 0.3));
  written.set("vd", std::vector<double>{-0.5, 2.0 / 3, 1e300});
  written.set("vv2", std::vector<vec_t<2>>{{0.1, -0.2}, {3, 4}});
  written.set("vi", std::vector<int>{-1, 0, 0x7fffffff});
  written.set("vp", string_double_pairs{{"a;b", 1.25}, {"c d", -2}, {"it's", 0}, {"", 3}, {"-x", 1e-9}});

  const std::string line = written.get_props_as_string(false);
  std::vector<std::string> argv = shell_words(line);
  ASSERT_FALSE(argv.empty());
  EXPECT_EQ(argv.front(), "my slicer; rm -rf");
  // The first word is the command itself. parse_args expects options from its first word on, so it
  // must go.
  argv.erase(argv.begin());

  prop_manager read;
  declare_every_type(read);
  words_t words(argv);
  char** cursor = words.begin();
  // Eleven properties set above plus program_name, which is also written as an option because it
  // left its default, make 12.
  EXPECT_EQ(read.parse_args(cursor, words.end()), 12);

  EXPECT_EQ(read.get<std::string>("program_name"), written.get<std::string>("program_name"));
  EXPECT_EQ(read.get<int>("i"), written.get<int>("i"));
  EXPECT_EQ(read.get<bool>("flag"), true);
  EXPECT_EQ(read.get<double>("d"), 0.1);
  EXPECT_EQ(read.get<std::string>("s"), written.get<std::string>("s"));
  EXPECT_EQ(read.get<std::string>("e"), "advanced");
  EXPECT_EQ(read.get<vec_t<2>>("v2"), written.get<vec_t<2>>("v2"));
  EXPECT_EQ(read.get<vec_t<3>>("v3"), written.get<vec_t<3>>("v3"));
  EXPECT_EQ(read.get<std::vector<double>>("vd"), written.get<std::vector<double>>("vd"));
  EXPECT_EQ(read.get<std::vector<vec_t<2>>>("vv2"), written.get<std::vector<vec_t<2>>>("vv2"));
  EXPECT_EQ(read.get<std::vector<int>>("vi"), written.get<std::vector<int>>("vi"));
  EXPECT_EQ(read.get<string_double_pairs>("vp"), written.get<string_double_pairs>("vp"));
  // Writing the same line again also covers properties left at their defaults: had reading changed
  // one of them, it would appear here.
  EXPECT_EQ(read.get_props_as_string(false), line);
}

// One call of parse_args on a manager of declare_every_type (plus "vs", a
// vector of texts), then a check of what it left.
struct parse_case {
  // Options and values without a leading program name.
  std::vector<std::string> words;
  int set_count;                   // when no error
  std::string error;               // the thrown text, "" for none
  // Runs after a failed call too, to show what was left behind; an empty function means there is
  // nothing to check.
  std::function<void(const prop_manager&)> check = {};
  std::string printed = {};        // standard output
  // Left true for bad input; the row for a vector of texts sets it to false, since there the type
  // cannot be parsed at all and a data_error is expected.
  bool argument_error = true;      // the kind of error thrown
};

void expect_case(const parse_case& c)
{
  prop_manager props;
  declare_every_type(props);
  props.add_prop("vs", std::vector<std::string>{}, false);
  words_t words(c.words);
  char** cursor = words.begin();

  std::string what;
  bool was_argument_error = false;
  int count = -1;
  testing::internal::CaptureStdout();
  try {
    count = props.parse_args(cursor, words.end());
  } catch (const argument_error& e) {
    what = e.what();
    was_argument_error = true;
  } catch (const data_error& e) {
    what = e.what();
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
  EXPECT_EQ(what, c.error);
  // After a throw count still holds -1, so the count is compared for successful calls and the kind
  // of exception for failed ones.
  if (c.error.empty())
    EXPECT_EQ(count, c.set_count);
  else
    EXPECT_EQ(was_argument_error, c.argument_error);
  // Options handled before an error keep their effect: "-d 2 -i" fails for lack of a value for -i,
  // yet d is 2.
  if (c.check)
    c.check(props);
}

// Each row of the table below runs as a test of its own on a fresh manager, so no row depends on
// what another one set.
class ParseArgs : public testing::TestWithParam<parse_case> {};

TEST_P(ParseArgs, Reads) { expect_case(GetParam()); }

template <prop_value T>
std::function<void(const prop_manager&)> holds(const char* name, T expected)
{
  // Both captures are copies because the check runs long after the table was built. T follows from
  // expected, which is why the rows spell out std::string("simple"): a bare literal would not name
  // a property type.
  return [name, expected](const prop_manager& props) { EXPECT_EQ(props.get<T>(name), expected) << name; };
}

using ints = std::vector<int>;
using doubles = std::vector<double>;

// Lists are read more loosely than single values. -i takes 0x10 as 16 and refuses trailing text,
// while -vi reads 0x10 as 0 and 2x as 2, stopping at the first character that is not a decimal
// digit. An empty piece is 0 in -vd but an error in -vi and -vv2. In -vp a last name without a
// number is dropped, so "a,1,b" gives one pair. 4294967297 is 2^32 + 1, which would turn into 1 if
// cut to 32 bits; it is refused instead.
INSTANTIATE_TEST_SUITE_P(
  Values, ParseArgs,
  testing::Values(
    // ints: strtol base 0, the whole word
    parse_case{{"-i", "0x10"}, 1, "", holds("i", 16)},
    parse_case{{"-i", "010"}, 1, "", holds("i", 8)},
    parse_case{{"-i", " -5"}, 1, "", holds("i", -5)},
    parse_case{{"-i", "12abc"}, 0, "int expected for argument of '-i', got '12abc'", holds("i", 7)},
    parse_case{{"-i", ""}, 0, "int expected for argument of '-i', got ''", holds("i", 7)},
    parse_case{{"-i", "4294967297"}, 0, "int expected for argument of '-i', got '4294967297'", holds("i", 7)},
    // bools: exact words, or bare
    parse_case{{"-flag", "1"}, 1, "", holds("flag", true)},
    parse_case{{"-flag", "false"}, 1, "", holds("flag", false)},
    parse_case{{"-flag", "TRUE"}, 0, "bool expected for argument of '-flag', got 'TRUE'"},
    parse_case{{"-flag"}, 1, "", holds("flag", true)},
    parse_case{{"-flag", "-d", "0.2"}, 2, "",
               [](const prop_manager& p) {
                 // The word after -flag starts with "-", so it is taken as the next option and the
                 // flag counts as given bare, which means true.
                 EXPECT_TRUE(p.get<bool>("flag"));
                 EXPECT_EQ(p.get<double>("d"), 0.2);
                 // A length the user gave must not be changed by a later rescale, so parsing it
                 // clears the mark.
                 EXPECT_FALSE(p.get_prop<double>("d")->rescalable);
                 // A bare flag is recorded with the value it stands for, not as an empty text.
                 EXPECT_EQ(p.args().at("flag"), "true");
                 EXPECT_EQ(p.args().at("d"), "0.2");
               }},
    // doubles: a value may start with "-"
    parse_case{{"-d", "-5"}, 1, "", holds("d", -5.0)},
    parse_case{{"-d", "1e-3"}, 1, "", holds("d", 1e-3)},
    parse_case{{"-d", "0.5x"}, 0, "float expected for argument of '-d', got '0.5x'",
               [](const prop_manager& p) {
                 // The mark is cleared only by a value that parsed, so after this failure d can
                 // still be rescaled.
                 EXPECT_TRUE(p.get_prop<double>("d")->rescalable);
                 EXPECT_EQ(p.args().at("d"), "0.5x");  // recorded before parsing
               }},
    parse_case{{"-d"}, 0, "argument required for '-d'"},
    parse_case{{"-d", "2", "-i"}, 0, "argument required for '-i'", holds("d", 2.0)},
    // "-" inside the option word names "_"
    parse_case{{"--x"}, 0, "'--x' does not name an installed property"},
    // texts and choices
    parse_case{{"-s", "a,b c"}, 1, "", holds("s", std::string("a,b c"))},
    parse_case{{"-e", "fast"}, 1, "", holds("e", std::string("simple")), "fast is not a valid choice for e\n"},
    // fixed vectors: exact component counts
    parse_case{{"-v2", "-1,2.5"}, 1, "", holds("v2", vec_t<2>(-1, 2.5))},
    parse_case{{"-v2", "1,"}, 0, "2D vector expected for argument of '-v2', got '1,'"},
    parse_case{{"-v2", "1,2,3"}, 0, "2D vector expected for argument of '-v2', got '1,2,3'"},
    parse_case{{"-v3", "1,2"}, 0, "3D vector expected for argument of '-v3', got '1,2'"},
    parse_case{{"-v3", "1,2,3"}, 1, "", holds("v3", vec_t<3>(1, 2, 3))},
    // vectors
    parse_case{{"-vd", "1,,2"}, 1, "", holds("vd", doubles{1, 0, 2})},
    parse_case{{"-vd", ""}, 1, "", holds("vd", doubles{0})},
    parse_case{{"-vd", "1,x"}, 0, "list of doubles expected for argument of '-vd', got '1,x'"},
    parse_case{{"-vv2", "1,2,3,4"}, 1, "", holds("vv2", std::vector<vec_t<2>>{{1, 2}, {3, 4}})},
    parse_case{{"-vv2", "1,2,3"}, 0,
               "expected vector of 2D vectors for agument of '-vv2', got odd number of components (3)"},
    parse_case{{"-vv2", "1,,3,4"}, 0,
               "expected vector of 2D vectors for agument of '-vv2', got non-float component ''"},
    parse_case{{"-vi", "1,2x,3"}, 1, "", holds("vi", ints{1, 2, 3})},
    parse_case{{"-vi", "0x10, -4"}, 1, "", holds("vi", ints{0, -4})},
    parse_case{{"-vi", "1,,3"}, 0, "list of ints expected for argument of '-vi', got '1,,3'"},
    parse_case{{"-vp", "a,1,b"}, 1, "", holds("vp", string_double_pairs{{"a", 1}})},
    parse_case{{"-vp", "a,2.5x"}, 1, "", holds("vp", string_double_pairs{{"a", 2.5}})},
    parse_case{{"-vp", ""}, 1, "", holds("vp", string_double_pairs{})},
    parse_case{{"-vp", "a,x"}, 0, "numeric value expected for argument of '-vp', got 'a,x'"},
    parse_case{{"-vs", "a"}, 0, "don't know how to parse properties of type vector<string>", {}, "", false},
    // words that are skipped or refused
    parse_case{{"-psn_0_1234", "-i", "3"}, 1, "", holds("i", 3),
               "process id received as argument from launch services; ignoring.\n"},
    parse_case{{"x", "-", "-i", "3"}, 1, "", holds("i", 3), "incorrect delimiter : 'x' ; use '-'\nno argument found\n"},
    parse_case{{"-i", "3", ""}, 0, "empty (zero size) argument", holds("i", 3)},
    parse_case{{"-nope", "1"}, 0, "'-nope' does not name an installed property"},
    parse_case{{"-program-name", "cutter"}, 1, "", holds("program_name", std::string("cutter"))}));

TEST(ParseArg, CursorStopsBeforeTheValueThatFailed)
{
  prop_manager props;
  declare_every_type(props);
  words_t words({"-i", "3", "-d", "bad"});
  char** cursor = words.begin();
  EXPECT_EQ(props.parse_arg(cursor, words.end()), 1);
  // One option with its value takes two words, and the cursor now stands on -d.
  EXPECT_EQ(cursor, words.begin() + 2);
  EXPECT_THROW(props.parse_arg(cursor, words.end()), argument_error);
  // The failed call moved past -d but not past "bad", so a caller can point at the offending word.
  EXPECT_EQ(cursor, words.begin() + 3);
  EXPECT_EQ(props.get<int>("i"), 3);

  words_t empty({""});
  cursor = empty.begin();
  EXPECT_THROW(props.parse_arg(cursor, empty.end()), argument_error);
  // An empty word fails before an option name is read, so the cursor does not move.
  EXPECT_EQ(cursor, empty.begin());
}

}  // namespace
}  // namespace kerfwork

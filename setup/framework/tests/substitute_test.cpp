#include "setup/framework/plugin_base.h"
#include "setup/framework/substitute.h"
#include "setup/framework/xml_node.h"
#include "setup/testing/setup_test.h"

#include <QBuffer>

#include <memory>
#include <vector>

namespace {

using quillon::test::SetupTest;

class SubstituteTest : public SetupTest {};

TEST_F(SubstituteTest, ReferencesByName)
{
  zecSetSymbol("product", "Plystack");
  zecSetSymbol("empty", "");
  zecSetSymbol("nested", "{product} {version}");
  zecSetSymbol("version", "1.2");
  zecSetSymbol("weird-name_x", "w");
  zecSetSymbol("Case", "upper");
  zecWriteSetting("stored", "from settings");
  struct Case {
    const char* text;
    const char* result;
  };
  const std::vector<Case> cases{
      {"Install {product}", "Install Plystack"},
      {"[{empty}]", "[]"},
      {"{undefined} stays", "{undefined} stays"},
      {"{nested}!", "Plystack 1.2!"},
      {"{weird-name_x}{Case}{case}", "wupper{case}"},
      {"{stored}", "from settings"},
      {"{pro duct} {1} {} {{product}}", "{pro duct} {1} {} {Plystack}"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zecSubstitute(QString::fromUtf8(c.text), nullptr, true), QString::fromUtf8(c.result)) << c.text;
}

TEST_F(SubstituteTest, ScopedLookupWalksParentsPastEmptyValues)
{
  TZecPluginBase root(nullptr, "Root");
  QObject middle(&root);  // not a framework object: the walk stops here
  TZecPluginBase page(&root, "Page");
  TZecPluginBase orphanPage(&middle, "Orphan");
  root.setSymbol("title", "root title");
  page.setSymbol("title", "");
  zecSetSymbol("global", "g");
  zecSetSymbol("title", "global title");
  EXPECT_EQ(zecLookupSymbol("title", &page, true), "root title");
  EXPECT_EQ(zecLookupSymbol("title", &page, false), "");
  EXPECT_FALSE(zecLookupSymbol("title", &page, false).isNull());
  EXPECT_EQ(zecLookupSymbol("global", &page, true), "g");
  EXPECT_TRUE(zecLookupSymbol("global", &page, false).isNull());
  EXPECT_EQ(zecLookupSymbol("title", &orphanPage, true), "global title");
  EXPECT_EQ(zecSubstitute("{title}/{global}", &page, true), "root title/g");
  EXPECT_EQ(zecSubstitute("[{title}]", &page, false), "[]");
  EXPECT_TRUE(zecLookupSymbol("nothing", &page, true).isNull());
}

TEST_F(SubstituteTest, SelfReferenceStopsAtTheCapWithALoggedError)
{
  zecLogInstance()->open(path("setup.log"));
  struct Case {
    const char* name;
    QString value;
  };
  // Direct, through another symbol, and doubling at every pass.
  const std::vector<Case> cases{{"self", "x{self}"}, {"ping", "{pong}"}, {"pong", "{ping}"}, {"twice", "{twice}{twice}"}};
  for (const Case& c : cases) zecSetSymbol(c.name, c.value);
  for (const char* name : {"self", "ping", "twice"}) {
    const QString result = zecSubstitute(QStringLiteral("<{%1}>").arg(QString::fromLatin1(name)), nullptr, true);
    EXPECT_TRUE(result.startsWith('<') && result.endsWith('>')) << name;
    EXPECT_TRUE(result.contains('{')) << name;  // what is left stays as written
    EXPECT_LE(result.size(), 16 * maxSubstitutions) << name;
  }
  EXPECT_EQ(zecSubstitute("<{self}>", nullptr, true).count('x'), maxSubstitutions);
  EXPECT_TRUE(readAll(path("setup.log")).contains("ERROR substitution stopped at {self} after 1000 replacements"));
}

TEST_F(SubstituteTest, OverLongValuesStopGrowingTheText)
{
  zecSetSymbol("big", QString(maxSubstitutedGrowth / 4, 'b') + "{big}");
  const QString result = zecSubstitute("{big}", nullptr, true);
  EXPECT_LE(result.size(), 5 + maxSubstitutedGrowth);
  EXPECT_TRUE(result.endsWith("{big}"));
}

std::unique_ptr<TZecXmlNode> parseText(const QByteArray& xml)
{
  auto top = std::make_unique<TZecXmlNode>();
  QBuffer buffer;
  buffer.setData(xml);
  buffer.open(QIODevice::ReadOnly);
  EXPECT_TRUE(top->parse(&buffer));
  return top;
}

TEST_F(SubstituteTest, ConfigurationPathsThenSymbols)
{
  zecSetLocale("de_DE");
  const auto top = parseText("<setup product='Plystack'>"
                             "<component name='docs' size='12'><title>Docs of {product}</title>"
                             "<label>Label<localization locale='de_DE'>Etikett</localization></label></component>"
                             "</setup>");
  const TZecXmlNode* component = top->find("setup.component");
  TZecPluginBase scope(nullptr, "Scope");
  scope.setSymbol("user", "Ann");
  struct Case {
    const char* text;
    bool walk;
    const char* result;
  };
  const std::vector<Case> cases{
      {"{size} MB", true, "12 MB"},
      {"{label}", true, "Etikett"},
      {"{product}", true, "Plystack"},
      {"{product}", false, "{product}"},
      {"{user}", true, "Ann"},
      {"{setup.component(name=docs).title}", false, "{setup.component(name=docs).title}"},
      {"{unknown}", true, "{unknown}"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(zecSubstituteConfig(c.text, component, &scope, c.walk), QString::fromUtf8(c.result)) << c.text;
  EXPECT_EQ(zecSubstituteConfig("{product}", top.get(), nullptr, false), "{product}");
  EXPECT_EQ(zecSubstituteConfig("{user}", nullptr, nullptr, true), "{user}");
  EXPECT_EQ(zecSubstituteConfig("{setup.component(name=docs).title}", top.get(), nullptr, false),
            "Docs of {product}");
  EXPECT_EQ(zecConfigText("setup.component.title", top.get(), nullptr), "Docs of Plystack");
  EXPECT_TRUE(zecConfigText("setup.nothing", top.get(), nullptr).isNull());
  EXPECT_TRUE(zecConfigText("setup", nullptr, nullptr).isNull());
}

TEST_F(SubstituteTest, ConfigLookupLogsEachLevel)
{
  zecLogInstance()->open(path("setup.log"));
  zecSetLocale("de_DE");
  const auto top = parseText("<a v='top'><b><c/></b></a>");
  EXPECT_EQ(zecConfigLookup("v", top->find("a.b.c"), true), "top");
  const QByteArray log = readAll(path("setup.log"));
  EXPECT_EQ(log.count("looking for substitution: v (in locale de_DE)"), 3);
  EXPECT_EQ(log.count(" --- Found: top"), 3);
  EXPECT_TRUE(zecConfigLookup("v", top->find("a.b.c"), false).isEmpty());
}

TEST_F(SubstituteTest, NormalizeText)
{
  EXPECT_EQ(zecNormalizeText("  a \t b\n c ", 0), "  a \t b\n c ");
  EXPECT_EQ(zecNormalizeText("  a \t b\n c ", 1), "a b c");
  EXPECT_EQ(zecNormalizeText("  a \t b\n c ", 2), "abc");
  EXPECT_EQ(zecNormalizeText("  a \t b\n c ", 3), "abc");
}

}  // namespace

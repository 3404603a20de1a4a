#include "setup/framework/list_escape.h"
#include "setup/framework/plugin_base.h"
#include "setup/framework/symbol_table.h"
#include "setup/framework/symbols.h"
#include "setup/testing/setup_test.h"

#include <QSettings>

#include <limits>
#include <vector>

namespace {

using quillon::test::SetupTest;

class SymbolTest : public SetupTest {};

TEST_F(SymbolTest, DottedNamesReachIntoNestedTables)
{
  TZecSymbolTable outer;
  auto* nested = new TZecSymbolTable;
  outer.setTable("a", nested);
  EXPECT_EQ(nested->refCount(), 2);
  outer.setString("a.b", "inner");
  EXPECT_EQ(nested->stringValue("b"), "inner");
  EXPECT_EQ(outer.stringValue("a.b"), "inner");
  EXPECT_EQ(outer.type("a.b"), SZecSymbol::String);
  EXPECT_EQ(outer.stringValue("a"), "Symbol Table");
  // A first part that is no table: stored under the whole name, which a
  // dotted lookup does not find.
  outer.setInt("n", 1);
  outer.setString("n.x", "flat");
  EXPECT_FALSE(outer.contains("n.x"));
  EXPECT_TRUE(outer.symbols().contains("n.x"));
  outer.setString("missing.x", "flat");
  EXPECT_TRUE(outer.symbols().contains("missing.x"));
  EXPECT_FALSE(outer.contains("a.missing.x"));
  outer.remove("a.b");
  EXPECT_FALSE(nested->contains("b"));
  outer.remove("a");
  EXPECT_EQ(nested->refCount(), 1);
  nested->deref();
}

TEST_F(SymbolTest, CopiesDuplicateValuesAndShareTables)
{
  TZecSymbolTable nested;
  TZecSymbolTable first;
  first.setString("s", "text");
  first.setDouble("d", 2.5);
  first.setTable("t", &nested);
  {
    TZecSymbolTable second;
    second.setInt("gone", 1);
    second = first;
    EXPECT_FALSE(second.contains("gone"));
    EXPECT_EQ(nested.refCount(), 3);
    first.setString("s", "changed");
    EXPECT_EQ(second.stringValue("s"), "text");
    EXPECT_EQ(second.doubleValue("d"), 2.5);
    second.setString("t.x", "shared");
    EXPECT_EQ(first.stringValue("t.x"), "shared");
    TZecSymbolTable merged;
    merged.setTable("t", &nested);
    merged.merge(second);
    EXPECT_EQ(merged.stringValue("s"), "text");
    EXPECT_EQ(nested.refCount(), 4);
  }
  EXPECT_EQ(nested.refCount(), 2);
}

TEST_F(SymbolTest, Conversions)
{
  TZecSymbolTable table;
  QObject object;
  int dummy = 0;
  table.setInt("i", -12);
  table.setDouble("d", 0.1);
  table.setDouble("big", 1e300);
  table.setDouble("nan", std::numeric_limits<double>::quiet_NaN());
  table.setBool("t", true);
  table.setBool("f", false);
  table.setString("s", "42");
  table.setString("e", "");
  table.setString("x", "4x");
  table.setDefined("def");
  table.setObject("o", &dummy);
  table.setQObject("q", &object);
  struct Case {
    const char* name;
    QString text;
    int asInt;
    double asDouble;
    bool truth;
  };
  const std::vector<Case> cases{
      {"i", "-12", -12, -12, true},         {"d", "0.1", 0, 0.1, true},
      {"big", "1e+300", std::numeric_limits<int>::max(), 1e300, true},
      {"nan", "nan", 0, 0, true},           {"t", "true", 1, 1, true},
      {"f", "false", 0, 0, false},          {"s", "42", 42, 42, true},
      {"e", "", 0, 0, false},               {"x", "4x", 0, 0, true},
      {"def", QString(), 0, 0, true},       {"o", QString(), 0, 0, false},
      {"absent", QString(), 0, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table.stringValue(c.name), c.text) << c.name;
    EXPECT_EQ(table.stringValue(c.name).isNull(), c.text.isNull()) << c.name;
    EXPECT_EQ(table.intValue(c.name), c.asInt) << c.name;
    if (c.name != std::string("nan")) {
      EXPECT_EQ(table.doubleValue(c.name), c.asDouble) << c.name;
    }
    EXPECT_EQ(table.boolValue(c.name), c.truth) << c.name;
  }
  const QString address = table.stringValue("q");
  EXPECT_TRUE(address.startsWith("QObject instance at "));
  EXPECT_EQ(address.size(), QString("QObject instance at ").size() + 16);
  EXPECT_EQ(address.mid(20).trimmed().toULongLong(nullptr, 16), reinterpret_cast<quintptr>(&object));
  EXPECT_EQ(table.qobjectValue("q"), &object);
  EXPECT_EQ(table.objectValue("o"), &dummy);
  EXPECT_EQ(table.qobjectValue("o"), nullptr);
}

TEST_F(SymbolTest, SettingsKeysAndTheirStore)
{
  EXPECT_EQ(zecSettingsKey("x"), "/kpcw/global/x");
  EXPECT_EQ(zecSettingsKey(""), "/kpcw/global/");
  EXPECT_EQ(zecSettingsKey("/a/rest"), "/a/rest");
  zecWriteSetting("/a/rest", "1");
  zecWriteSetting("x", "2");
  {
    const QSettings a(QSettings::IniFormat, QSettings::UserScope, "Korvane", "a");
    EXPECT_EQ(a.value("rest").toString(), "1");
    const QSettings kpcw(QSettings::IniFormat, QSettings::UserScope, "Korvane", "kpcw");
    EXPECT_EQ(kpcw.value("global/x").toString(), "2");
  }
  EXPECT_EQ(zecReadSetting("/a/rest"), "1");
  EXPECT_TRUE(zecReadSetting("absent").isNull());
  // Keys that name no entry read nothing and write nothing.
  for (const char* key : {"/", "/a", "/a/", "//x"}) {
    zecWriteSetting(key, "3");
    EXPECT_TRUE(zecReadSetting(key).isNull()) << key;
  }
}

TEST_F(SymbolTest, GlobalSymbolsFallBackToPersistedSettings)
{
  zecSetSymbol("x", "5");
  EXPECT_EQ(zecSymbol("x"), "5");
  EXPECT_EQ(zecSymbolInt("x"), 0);  // only an int symbol is read from memory
  zecWriteSetting("x", "7");
  EXPECT_EQ(zecSymbolInt("x"), 7);
  zecSetSymbolInt("n", 9, true);
  EXPECT_EQ(zecSymbolInt("n"), 9);
  EXPECT_EQ(zecReadSetting("n"), "9");
  zecSetSymbolDouble("pi", 3.141592653589793, true);
  EXPECT_EQ(zecSymbol("pi"), "3.14159");
  EXPECT_EQ(zecReadSetting("pi").toDouble(), 3.141592653589793);
  zecGlobalSymbols().clear();
  EXPECT_EQ(zecSymbol("pi").toDouble(), 3.141592653589793);
  EXPECT_EQ(zecSymbolDouble("pi"), 3.141592653589793);
  EXPECT_TRUE(zecSymbol("nowhere").isNull());
  zecSetSymbolList("l", {"a", "b:c"}, true);
  EXPECT_EQ(zecSymbolList("l"), QStringList({"a", "b:c"}));
}

TEST_F(SymbolTest, ObjectSymbolsAndSettings)
{
  TZecPluginBase setup(nullptr, "Setup");
  setup.setIntSetting("count", 3, true);
  EXPECT_EQ(zecSymbol("Setup/count"), "3");
  EXPECT_EQ(zecReadSetting("/kpcw/global/Setup/count"), "3");
  EXPECT_EQ(setup.symbolInt("count"), 3);
  setup.setSymbol("own", "mine", true);
  EXPECT_EQ(setup.symbol("own"), "mine");
  EXPECT_EQ(setup.readSetting("own"), "mine");
  setup.symbols().clear();
  EXPECT_EQ(setup.symbol("own"), "mine");  // from the setting
  setup.writeSetting("w", "not persisted");
  EXPECT_TRUE(setup.readSetting("w").isNull());
  setup.setListSetting("list", {"x:y", "z"}, true);
  EXPECT_EQ(setup.symbolList("list"), QStringList({"x:y", "z"}));
  setup.setDoubleSetting("ratio", 0.1, true);
  EXPECT_EQ(setup.symbolDouble("ratio"), 0.1);
}

TEST_F(SymbolTest, EscapedListsRoundTripExceptEmptyElements)
{
  const QString escaped = zecEscapeList({"a:b", "!x", "{y}"});
  EXPECT_EQ(escaped, "a!{58}b:!{33}x:!{123}y!{125}");
  EXPECT_EQ(zecUnescapeList(escaped), QStringList({"a:b", "!x", "{y}"}));
  EXPECT_EQ(zecUnescapeList(zecEscapeList({"a", "", "b"})), QStringList({"a", "b"}));
  const QStringList tricky{"!{58}", "!{", "}!", "!!{{", QString::fromUtf8("\xF0\x9F\x98\x80:")};
  EXPECT_EQ(zecUnescapeList(zecEscapeList(tricky)), tricky);
}

TEST_F(SymbolTest, UnescapeLeavesCodesBeyondTheCharacterRange)
{
  zecLogInstance()->open(path("setup.log"));
  struct Case {
    QString text;
    QString element;
  };
  const std::vector<Case> cases{
      {"!{99999999999}", "!{99999999999}"},
      {"!{1114112}", "!{1114112}"},
      {"!{55296}", "!{55296}"},
      {"!{128512}", QString::fromUtf8("\xF0\x9F\x98\x80")},
      {"!{}x!{12", "!{}x!{12"},
      {"!{33}{58}", ":"},  // the inserted character starts the next match
      {"a!{99999999999999999999999999999}!{65}", "a!{99999999999999999999999999999}A"},
  };
  for (const Case& c : cases) EXPECT_EQ(zecUnescapeList(c.text), QStringList({c.element})) << c.text.toStdString();
  EXPECT_TRUE(readAll(path("setup.log")).contains("name no character"));
}

TEST_F(SymbolTest, LocaleIsCachedFromTheLangSymbol)
{
  zecSetSymbol("LANG", "ko_KR");
  EXPECT_EQ(zecLocale(), "ko_KR");
  zecSetSymbol("LANG", "de_DE");
  EXPECT_EQ(zecLocale(), "ko_KR");
  zecSetLocale("fr_FR");
  EXPECT_EQ(zecLocale(), "fr_FR");
  zecSetLocale(QString());
  EXPECT_EQ(zecLocale(), "de_DE");
}

}  // namespace

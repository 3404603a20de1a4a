/*
 * Parses small documents from memory and checks what the resulting TZecXmlNode trees give back:
 * lookups by path, child order, joined text, localized text, removal, failure messages and written
 * output. Trees come mostly from parseText, whose top node sits one level above the document
 * element, so a path starts with that element's name, as in "s.c". A lookup that finds nothing
 * yields a null node instead of a null pointer, which lets the checks chain calls without testing
 * for one. Cases that look for a parser message open the shared log on setup.log in the fixture's
 * folder before they parse, then read that file back.
 */
#include "setup/framework/xml_node.h"
#include "setup/testing/setup_test.h"
#include "testing/source_tree.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QTranslator>

#include <memory>
#include <vector>

namespace {

using quillon::test::SetupTest;

// A tree parsed from a text.
std::unique_ptr<TZecXmlNode> parseText(const QByteArray& xml, bool* ok = nullptr)
{
  auto top = std::make_unique<TZecXmlNode>();
  QBuffer buffer;
  // The bytes go in before the buffer is opened, because QBuffer ignores setData() while it is
  // open.
  buffer.setData(xml);
  buffer.open(QIODevice::ReadOnly);
  const bool parsed = top->parse(&buffer);
  if (ok) *ok = parsed;
  // The tree is returned after a failed parse too, so that a test can look at what was built
  // before the fault.
  return top;
}

class XmlTreeTest : public SetupTest {};

TEST_F(XmlTreeTest, FindPrefersWin32AndFallsBackToFirstWithoutPlatform)
{
  struct Case {
    const char* xml;
    const char* path;
    const char* id;  // attribute id of the node found; null: the null node
  };
  // Without a filter, an exact platform='win32' wins wherever it stands, then the first element
  // with no platform attribute, else nothing: row two gives 3 although 2 comes earlier. 'Win32'
  // counts as another platform, so row four gives 2 and row five the null node. An empty filter
  // value matches neither an empty attribute nor a missing one. Empty path steps are skipped, so
  // "..s..c..h.." equals "s.c.h", but a path with no step at all finds nothing instead of the top
  // node.
  const std::vector<Case> cases{
      {"<s><c platform='mac' id='1'/><c id='2'/></s>", "s.c", "2"},
      {"<s><c platform='mac' id='1'/><c id='2'/><c platform='win32' id='3'/></s>", "s.c", "3"},
      {"<s><c platform='win32' id='1'/><c id='2'/></s>", "s.c", "1"},
      {"<s><c platform='Win32' id='1'/><c id='2'/></s>", "s.c", "2"},
      {"<s><c platform='Win32' id='1'/></s>", "s.c", nullptr},
      {"<s><c id='1' name='a'/><c id='2' name='docs'/></s>", "s.c(name=docs)", "2"},
      {"<s><c id='1' name='docs' kind='x'/><c id='2' name='docs' kind='y'/></s>", "s.c(name=docs;kind=y)", "2"},
      {"<s><c id='1' name=''/><c id='2'/></s>", "s.c(name=)", nullptr},
      {"<s><c id='1'/></s>", "s.c(name=docs)", nullptr},
      {"<s><c id='1' name=''/></s>", "s.c(name=x)", nullptr},
      {"<s><c id='1'><h id='5'/></c></s>", "s.c.h", "5"},
      {"<s><c id='1'><h id='5'/></c></s>", "..s..c..h..", "5"},
      {"<s><c id='1'/></s>", "s.d", nullptr},
      {"<s><c id='1'/></s>", "", nullptr},
      {"<s><c id='1'/></s>", "...", nullptr},
  };
  for (const Case& c : cases) {
    const auto top = parseText(c.xml);
    const TZecXmlNode* found = top->find(QString::fromUtf8(c.path));
    if (!c.id) {
      EXPECT_TRUE(found->isNull()) << c.xml << " " << c.path;
    } else {
      ASSERT_FALSE(found->isNull()) << c.xml << " " << c.path;
      EXPECT_EQ(found->attribute("id"), QString::fromUtf8(c.id)) << c.xml << " " << c.path;
    }
  }
  // Searching from the null node gives the null node again, which is what makes chained lookups
  // work after a miss.
  EXPECT_TRUE(TZecXmlNode::nullNode()->find("s")->isNull());
  EXPECT_TRUE(TZecXmlNode::nullNode()->findText("s").isNull());
}

TEST_F(XmlTreeTest, TextJoinsCharacterDataAroundChildren)
{
  const auto top = parseText("<s>  one <b>bold</b> two&amp;<![CDATA[<three>]]>\n</s>");
  EXPECT_EQ(top->findText("s"), "  one  two&<three>\n");
  EXPECT_EQ(top->findText("s.b"), "bold");
  // The parser hands the text over in pieces; they end in one node.
  const TZecXmlNode* s = top->find("s");
  // One text node stands before <b> and one after it; with <b> itself that makes 3 for the null
  // name, which counts children of every name.
  EXPECT_EQ(s->childCount("__data__"), 2);
  EXPECT_EQ(s->childCount(QString()), 3);
  EXPECT_TRUE(top->findText("s.none").isNull());
  // An element without character data has a null text, which a caller can tell from an empty one.
  EXPECT_TRUE(parseText("<s><b/></s>")->findText("s").isNull());
}

TEST_F(XmlTreeTest, CharacterDataSplitAcrossReadBlocksIsOneNode)
{
  // Longer than a read block, so expat reports it in several pieces.
  const QByteArray text(20000, 'x');
  // The reference in the middle makes a further piece besides those cut at block ends, yet all
  // 40001 characters must end up in one child.
  const auto top = parseText("<s>" + text + "&lt;" + text + "</s>");
  const TZecXmlNode* s = top->find("s");
  EXPECT_EQ(s->childCount(), 1);
  EXPECT_EQ(s->text(), QString::fromLatin1(text + "<" + text));
}

TEST_F(XmlTreeTest, ValuesLongerThanManyReadBlocksReadBackExactly)
{
  // Multi-byte characters and references, so that block ends fall inside
  // them; a long attribute value, a long comment and a long text one after
  // another, then short elements and a second long value.
  const QByteArray piece = "a\xC3\xA9\xE2\x82\xAC&amp;&#x1F600;";
  // One piece is 20 bytes of markup and decodes to 6 UTF-16 units, the last character being a
  // surrogate pair.
  const QString decoded = QString::fromUtf8("a\xC3\xA9\xE2\x82\xAC&\xF0\x9F\x98\x80");
  const int count = 100000;  // about 2 MB of markup
  // XML forbids "--" inside a comment and a "-" right before its end. Replacing each pair turns
  // the 300000 dashes into 150000 times "-.", which ends in a dot and so satisfies both.
  const QByteArray xml = "<s><c v='" + piece.repeated(count) + "'/><!--" + QByteArray(300000, '-').replace("--", "-.") +
                         "-->" + piece.repeated(count) + "<d k='1'/><d k='2'/><e v=\"" + piece.repeated(count / 7) +
                         "\">x</e></s>";
  bool ok = false;
  const auto top = parseText(xml, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(top->find("s.c")->attribute("v"), decoded.repeated(count));
  EXPECT_EQ(top->findText("s"), decoded.repeated(count));
  EXPECT_EQ(top->find("s")->childCount(QStringLiteral("d")), 2);
  EXPECT_FALSE(top->find("s.d(k=2)")->isNull());
  EXPECT_EQ(top->find("s.e")->attribute("v"), decoded.repeated(count / 7));
  EXPECT_EQ(top->findText("s.e"), "x");

  // A fault past a long value is still found, on its line.
  zecLogInstance()->open(path("setup.log"));
  parseText("<s v='" + piece.repeated(count) + "'>\n\n<b></s>", &ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(readAll(path("setup.log")).contains("mismatched tag at line 3"));
}

TEST_F(XmlTreeTest, AttributesAndTextsAreDecodedFromUtf8)
{
  // The declaration names ISO-8859-1, but the bytes must still be read as UTF-8; obeying it would
  // turn each two-byte character into two characters.
  const auto top = parseText("<?xml version='1.0' encoding='ISO-8859-1'?><s a='\xC3\xA9t\xC3\xA9'>\xE2\x82\xAC</s>");
  EXPECT_EQ(top->find("s")->attribute("a"), QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
  EXPECT_EQ(top->findText("s"), QString::fromUtf8("\xE2\x82\xAC"));
}

TEST_F(XmlTreeTest, ChildrenUnderAnElementGoByNameThenDocumentOrder)
{
  const auto top = parseText("<s><b id='1'/><a id='2'/><b id='3' k='v'/><a id='4'/></s>");
  const TZecXmlNode* s = top->find("s");
  QStringList all;
  for (TZecXmlNodeIterator it = s->children(); it != TZecXmlNode::end(); ++it) all << (*it)->attribute("id");
  EXPECT_EQ(all, QStringList({"2", "4", "1", "3"}));
  QStringList filtered;
  for (TZecXmlNodeIterator it = s->children("b", zecParseFilters("k=v")); it != TZecXmlNode::end(); ++it)
    filtered << it.element()->attribute("id");
  EXPECT_EQ(filtered, QStringList({"3"}));
  TZecXmlNodeIterator it = s->children("a");
  ++it;
  EXPECT_EQ((*it)->attribute("id"), "4");
  // reset() goes back to the first match and keeps the name the iterator was made with, so it
  // stands on id 2 again, not on id 1.
  it.reset();
  EXPECT_EQ((*it)->attribute("id"), "2");
  it.setNode(top.get());
  EXPECT_EQ(it.element()->name(), "s");
  EXPECT_EQ(it.data(), nullptr);
  // Stepping past the last child leaves an iterator that equals end() and can still be
  // dereferenced, giving the null node.
  ++it;
  EXPECT_FALSE(it != TZecXmlNode::end());
  EXPECT_TRUE((*it)->isNull());
  // The index counts matches from 0: the elements named b have ids 1 and 3, so index 1 gives 3 and
  // index 2 is past the end.
  EXPECT_EQ(s->child("b", zecEmptyFilterList, 1)->attribute("id"), "3");
  EXPECT_TRUE(s->child("b", zecEmptyFilterList, 2)->isNull());
  // Plain nodes compare neither names nor filters.
  EXPECT_EQ(top->child("nothing")->name(), "s");
}

TEST_F(XmlTreeTest, TakeChildKeepsTheNameIndexRight)
{
  auto top = parseText("<s><a id='1'/><b id='2'/><a id='3'/><b id='4'/></s>");
  TZecXmlNode* s = top->find("s");
  // takeChild() hands the node to the caller, who must delete it; the unique_ptr does so here.
  std::unique_ptr<TZecXmlNode> taken(s->takeChild("a"));
  EXPECT_EQ(taken->attribute("id"), "1");
  EXPECT_TRUE(taken->parent()->isNull());
  // With id 1 gone, the first "a" must be id 3 and the entries for "b" must not have shifted.
  EXPECT_EQ(s->child("a")->attribute("id"), "3");
  EXPECT_EQ(s->child("b", zecEmptyFilterList, 1)->attribute("id"), "4");
  EXPECT_EQ(s->childCount("a"), 1);
  // Deleting a child detaches it too.
  delete s->child("b");
  EXPECT_EQ(s->child("b")->attribute("id"), "4");
  EXPECT_EQ(s->child("a")->attribute("id"), "3");
  // A miss returns a null node, which, unlike a node really taken, is not put in a unique_ptr for
  // deletion.
  EXPECT_TRUE(s->takeChild("zzz")->isNull());
}

TEST_F(XmlTreeTest, NullNodeNeverGainsChildren)
{
  TZecXmlNode* null = TZecXmlNode::nullNode();
  {
    // The failed lookup makes the null node the parent. Had it accepted the child, it would keep a
    // pointer to an object that dies at the end of this block.
    TZecXmlElement orphan(null->find("missing"), "x");
    EXPECT_TRUE(orphan.parent()->isNull());
  }
  EXPECT_EQ(null->childCount(), 0);
  QBuffer buffer;
  buffer.setData("<a/>");
  buffer.open(QIODevice::ReadOnly);
  // Even a well-formed document is refused here, since its elements would have to hang below the
  // null node.
  EXPECT_FALSE(null->parse(&buffer));
  EXPECT_EQ(null->childCount(), 0);
}

TEST_F(XmlTreeTest, LocalizedTextTakesTheLocaleElseTheTranslation)
{
  QTranslator translator;
  const QByteArray catalogue = readAll(QString::fromStdString(quillon::test::binaryPath(SETUP_TEST_CATALOGUE)));
  // QTranslator does not copy data loaded from memory, so the catalogue must stay alive and
  // unchanged while the translator is in use.
  ASSERT_TRUE(translator.load(reinterpret_cast<const uchar*>(catalogue.constData()), int(catalogue.size())));
  QCoreApplication::installTranslator(&translator);
  const auto top = parseText("<s>"
                             "<p>Install<localization locale='ja_JP'>JA</localization>"
                             "<localization locale='de_DE'>DE</localization></p>"
                             "<q i18n='Agreement'>Install</q>"
                             "<r i18n=''>Install</r>"
                             "<t>Untranslated</t>"
                             "</s>");
  EXPECT_EQ(top->localizedText("s.p", "de_DE"), "DE");
  EXPECT_EQ(top->localizedText("s.p", "ja_JP"), "JA");
  EXPECT_EQ(top->localizedText("s.p", "fr_FR"), "Installieren");
  // A non-empty i18n value selects another translation of the same source text: "Install" becomes
  // "Einrichten" here but "Installieren" for s.p and for the empty i18n of s.r.
  EXPECT_EQ(top->localizedText("s.q", "fr_FR"), "Einrichten");
  EXPECT_EQ(top->localizedText("s.r", "fr_FR"), "Installieren");
  EXPECT_EQ(top->localizedText("s.t", "fr_FR"), "Untranslated");
  EXPECT_TRUE(top->localizedText("s.none", "fr_FR").isNull());
  QCoreApplication::removeTranslator(&translator);
  // With no translator installed the element's own text comes back, not the i18n value
  // "Agreement".
  EXPECT_EQ(top->localizedText("s.q", "fr_FR"), "Install");
}

TEST_F(XmlTreeTest, MalformedDocumentsFailWithTheParsersMessage)
{
  zecLogInstance()->open(path("setup.log"));
  struct Case {
    QByteArray xml;
    const char* logged;
    const char* kept;  // a path the partial tree still holds
  };
  // Elements whose start tag was accepted before the fault stay in the partial tree, even when
  // they were never closed. A start tag that is itself faulty, as with the duplicate attribute,
  // adds nothing.
  const std::vector<Case> cases{
      {"<s><a/>\n<b>", "at line 2", "s.a"},
      {"<s><a></b></s>", "mismatched tag", "s.a"},
      {"<s>", "no element found", "s"},
      {"", "no element found", nullptr},
      {"<s/><t/>", "junk after document element", "s"},
      {"<s a='1' a='2'/>", "duplicate attribute", nullptr},
      {"<s>\xFF</s>", "not well-formed", "s"},
  };
  for (const Case& c : cases) {
    bool ok = true;
    const auto top = parseText(c.xml, &ok);
    EXPECT_FALSE(ok) << c.xml.constData();
    if (c.kept) {
      EXPECT_FALSE(top->find(c.kept)->isNull()) << c.xml.constData();
    }
    EXPECT_TRUE(readAll(path("setup.log")).contains(c.logged)) << c.logged;
  }
  bool ok = false;
  parseText("<s><a/></s>", &ok);
  EXPECT_TRUE(ok);
}

TEST_F(XmlTreeTest, NestingPastTheLimitFailsAndDeepTreesFreeWithoutRecursion)
{
  zecLogInstance()->open(path("setup.log"));
  const int limit = TZecXmlNode::maxParseDepth;
  bool ok = false;
  // The limit itself is allowed: 256 nested elements parse and 257 fail.
  parseText(QByteArray("<a>").repeated(limit) + QByteArray("</a>").repeated(limit), &ok);
  EXPECT_TRUE(ok);
  parseText(QByteArray("<a>").repeated(limit + 1) + QByteArray("</a>").repeated(limit + 1), &ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(readAll(path("setup.log")).contains("nested deeper than 256"));
  // A tree built in code may be deeper still; freeing it must not recurse.
  auto top = std::make_unique<TZecXmlNode>();
  TZecXmlNode* current = top.get();
  // Each new node belongs to the one before it, so resetting the top frees a chain of 300000; one
  // stack frame per level could exhaust the stack.
  for (int i = 0; i < 300000; ++i) current = new TZecXmlNode(current);
  top.reset();
}

TEST_F(XmlTreeTest, WrittenTreeParsesBack)
{
  const auto top = parseText("<s b='&quot;&lt;' a='1'>x &amp; y<c/>z</s>");
  QString written;
  QTextStream stream(&written);
  top->write(stream);
  stream.flush();
  // Attributes are written in name order, so a comes before b although the source had b first,
  // while children keep their document order. An empty element gets a separate end tag.
  EXPECT_EQ(written, "<?xml version='1.0' encoding='utf-8' ?>\n<s a=\"1\" b=\"&quot;&lt;\">x &amp; y<c></c>z</s>");
  const auto again = parseText(written.toUtf8());
  EXPECT_EQ(again->find("s")->attribute("b"), "\"<");
  EXPECT_EQ(again->findText("s"), "x & yz");
}

TEST_F(XmlTreeTest, ParseFilters)
{
  const TZecDomFilterList filters = zecParseFilters(";a=1;;junk;b=;c-d_e=x=y;=z");
  // Empty parts, "junk" without an equals sign and "=z" without a name are dropped, which leaves
  // three. Only the first equals sign splits a part, so "c-d_e=x=y" has the value "x=y". The size
  // is asserted because the lines below index the list.
  ASSERT_EQ(filters.size(), 3);
  EXPECT_EQ(filters[0].name, "a");
  EXPECT_EQ(filters[0].value, "1");
  EXPECT_EQ(filters[1].name, "b");
  EXPECT_TRUE(filters[1].value.isEmpty());
  EXPECT_EQ(filters[2].name, "c-d_e");
  EXPECT_EQ(filters[2].value, "x=y");
}

}  // namespace

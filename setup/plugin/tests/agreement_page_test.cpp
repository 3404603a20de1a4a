/*
 * Drives the licence page through a real task: each page test writes licence files into the
 * fixture's folder, loads a setup file that points at them, adds the page and starts the task,
 * then checks which page is shown, its text and its buttons. The country index parser and the
 * choice of the default country are tested directly, without a page. Loops over cases call
 * newTask() first, so that no page or setup file carries over from the case before.
 */
#include "setup/plugin/agreement_page.h"
#include "setup/plugin/country_index.h"
#include "setup/plugin/tests/page_fixture.h"

#include <QBuffer>
#include <QComboBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBrowser>

namespace {

using namespace quillon::test;

class AgreementTest : public PageTest {
protected:
  // Puts a stub component page behind the licence page, so that a skipped licence page is visible
  // as a landing on "StpComponentPage". Call it after load() and before startTask().
  TStpAgreementPage* addPage()
  {
    auto* page = new TStpAgreementPage(action);
    page->setRequests({"StpComponentPage"});
    action->insertPage(page);
    action->insertPage(new StubPage(action, "StpComponentPage"));
    return page;
  }
  // Creates the missing folders on the way to the file. A failed ASSERT in here ends just this
  // helper; the calling test goes on with the failure recorded.
  void write(const QString& name, const QByteArray& bytes)
  {
    QDir(path("")).mkpath(QFileInfo(path(name)).path());
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // False as well when the signal was never emitted.
  bool lastTrue(const QSignalSpy& spy) const { return !spy.isEmpty() && spy.last().first().toBool(); }
};

TEST_F(AgreementTest, CountryIndexSections)
{
  struct Case {
    const char* name;
    QByteArray index;
    QStringList entries;  // "section=file|country|lcid"
  };
  // A section is its header plus the three lines after it, in any order. In the "header among"
  // case [a] therefore takes "[b]", "Country=A" and the blank line: no section b arises and
  // "Country=late" is ignored. Blank lines fill up the three in "named again", where the later
  // section replaces the earlier one. The binary case states its length, 4 + 4 + 8 + 3 = 19 bytes,
  // since the zero byte would otherwise end the string after "[b]".
  const Case cases[] = {
      {"two sections",
       "junk\n[de]\nLicenseFile=de.rtf\nCountry= Germany \nLCID=1031,2055\n[fr]\nCountry=France\nLicenseFile=fr.rtf\n"
       "LCID=1036\n",
       {"de=de.rtf|Germany|1031,2055", "fr=fr.rtf|France|1036"}},
      {"short last section", "[x]\nCountry=X\n", {"x=|X|"}},
      {"named again", "[x]\nCountry=A\n\n\n[x]\nCountry=B\n\n\n", {"x=|B|"}},
      {"a header among the three lines", "[a]\n[b]\nCountry=A\n\nCountry=late\n", {"a=|A|"}},
      {"binary", QByteArray::fromRawData("[b]\n\0\xff\x80\nCountry=\xc3\xa9\n", 19), {"b=|\u00e9|"}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray bytes = c.index;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QStringList entries;
    const QMap<QString, SStpCountry> countries = stpReadCountryIndex(&buffer);
    for (auto it = countries.cbegin(); it != countries.cend(); ++it)
      entries << it.key() + "=" + it->licenseFile + "|" + it->country + "|" + it->lcid;
    EXPECT_EQ(entries, c.entries);
  }
}

TEST_F(AgreementTest, TheDefaultCountryFollowsTheLcid)
{
  QMap<QString, SStpCountry> countries{{"b", {"b.rtf", "B", "1031,2055"}}, {"a", {"a.rtf", "A", "3079"}}};
  EXPECT_EQ(stpDefaultCountry(countries, 2055).country, "B");
  // 307 is no entry of its own but occurs inside "3079", so A is found; 1036 occurs in neither
  // list and gets the built-in fallback.
  EXPECT_EQ(stpDefaultCountry(countries, 307).country, "A") << "searched as text";
  const SStpCountry other = stpDefaultCountry(countries, 1036);
  EXPECT_EQ(QStringList({other.licenseFile, other.country, other.lcid}),
            QStringList({"All Other Countries.htm", "Other Countries", "0000"}));
}

TEST_F(AgreementTest, TheLocaleFileElseTheEnglishOneElseNoPage)
{
  write("lic/en_US.txt", "English terms");
  const QByteArray setupFile = "<setup><agreement><path>" + path("lic").toUtf8() + "/{locale}.txt</path></agreement></setup>";
  struct Case {
    const char* name;
    const char* locale;
    QByteArray setup;
    const char* page;
    const char* text;
  };
  const Case cases[] = {
      {"only the English file", "de_DE", setupFile, "StpAgreementPage", "English terms"},
      {"no agreement", "de_DE", "<setup/>", "StpComponentPage", ""},
      {"no file", "de_DE", "<setup><agreement><path>missing</path></agreement></setup>", "StpComponentPage", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newTask();
    zecSetLocale(c.locale);
    load(c.setup);
    TStpAgreementPage* page = addPage();
    startTask();
    ASSERT_NE(shownPage(), nullptr);
    EXPECT_EQ(shownPage()->objectName(), c.page);
    // An empty text marks the cases in which the page is skipped. Otherwise the log must name the
    // de_DE file, which shows that the user's locale was tried before the English text was taken.
    if (*c.text) {
      EXPECT_EQ(page->text(), c.text);
      EXPECT_TRUE(logged("Trying to load agreement text from " + path("lic/de_DE.txt")));
    }
  }
}

TEST_F(AgreementTest, CountryModeLoadsTheHtmlOfTheChosenCountry)
{
  write("index.ini", "[de]\nLicenseFile=de.rtf\nCountry=Germany\nLCID=1031\n[fr]\nLicenseFile=fr.rtf\nCountry=France\n"
                     "LCID=1036\n");
  write("grp/de.htm", "Deutsch");
  write("grp/fr.htm", "Francais");
  // 1031 is the LCID of the [de] section, so Germany is preselected. The index names de.rtf, yet
  // the text comes from de.htm in the group's folder: the page takes the base name and looks for
  // the HTML version.
  fakeSystem().lcid = 1031;
  load("<setup><agreement location='inifile' noscroll='1' group='" + path("grp").toUtf8() + "'><path>" +
       path("index.ini").toUtf8() + "</path></agreement></setup>");
  TStpAgreementPage* page = addPage();
  startTask();
  ASSERT_EQ(shownPage(), page);
  EXPECT_TRUE(page->countryMode());
  EXPECT_EQ(page->text(), "Deutsch");
  ASSERT_NE(page->countryBox(), nullptr);
  EXPECT_EQ(page->countryBox()->currentText(), "Germany");
  page->acceptButton()->click();
  page->countryBox()->setCurrentText("France");
  // Called directly, so the checks below do not depend on which signal of the box reaches the
  // page.
  page->countryChanged("France");
  EXPECT_EQ(page->text(), "Francais");
  EXPECT_EQ(page->textView()->toPlainText(), "Francais");
  EXPECT_TRUE(page->acceptButton()->isChecked()) << "the choice stays";
}

TEST_F(AgreementTest, TheChoicesWaitForTheEndOfTheTextUnlessNoScroll)
{
  QByteArray longText;
  for (int i = 0; i < 200; ++i) longText += "line " + QByteArray::number(i) + "<br>";
  write("lic.txt", longText);
  struct Case {
    const char* name;
    const char* noscroll;
    bool lockedAtFirst;
  };
  // Without noscroll both choices stay locked at the top and halfway, and unlock at the end of the
  // text; with it they are enabled from the start. In both cases rejecting must turn Next off and
  // accepting must turn it on.
  const Case cases[] = {{"scroll required", "", true}, {"noscroll", " noscroll='1'", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newTask();
    load("<setup><agreement" + QByteArray(c.noscroll) + "><path>" + path("lic.txt").toUtf8() +
         "</path></agreement></setup>");
    TStpAgreementPage* page = addPage();
    widget().resize(400, 300);
    widget().show();
    QSignalSpy next(&widget(), &TZecPluginWidget::enableNext);
    startTask();
    ASSERT_EQ(shownPage(), page);
    QScrollBar* bar = page->textView()->verticalScrollBar();
    // The scroll range stays 0 until the text has been laid out. Going on earlier would make
    // "halfway" and "the end" the same position and prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }));
    EXPECT_EQ(page->acceptButton()->isEnabled(), !c.lockedAtFirst);
    bar->setValue(bar->maximum() / 2);
    EXPECT_EQ(page->rejectButton()->isEnabled(), !c.lockedAtFirst) << "halfway";
    bar->setValue(bar->maximum());
    EXPECT_TRUE(page->acceptButton()->isEnabled());
    page->rejectButton()->click();
    EXPECT_FALSE(lastTrue(next));
    page->acceptButton()->click();
    EXPECT_TRUE(lastTrue(next));
  }
}

// A licence short enough to be read whole without scrolling is at its end
// from the start: the choices are offered at once.
TEST_F(AgreementTest, AShortTextNeedsNoScrolling)
{
  write("lic.txt", "Short licence.");
  load("<setup><agreement><path>" + path("lic.txt").toUtf8() + "</path></agreement></setup>");
  TStpAgreementPage* page = addPage();
  widget().resize(400, 300);
  widget().show();
  QSignalSpy next(&widget(), &TZecPluginWidget::enableNext);
  startTask();
  ASSERT_EQ(shownPage(), page);
  // Waits because the choices may be enabled only once the layout has shown that there is nothing
  // to scroll; the maximum of 0 below confirms that case.
  EXPECT_TRUE(QTest::qWaitFor([&] { return page->acceptButton()->isEnabled(); }, 2000));
  EXPECT_EQ(page->textView()->verticalScrollBar()->maximum(), 0);
  page->acceptButton()->click();
  EXPECT_TRUE(lastTrue(next));
}

TEST_F(AgreementTest, BackOnlyWithAPayloadElement)
{
  write("lic.txt", "terms");
  for (const QByteArray& payload : {QByteArray(), QByteArray("<payload/>")}) {
    SCOPED_TRACE(payload.constData());
    newTask();
    load("<setup>" + payload + "<agreement><path>" + path("lic.txt").toUtf8() + "</path></agreement></setup>");
    // The spy has to be attached before the task starts, or it would miss what the page emits on
    // being shown.
    QSignalSpy back(addPage(), &TZecPluginPage::enableBack);
    startTask();
    EXPECT_EQ(lastTrue(back), !payload.isEmpty());
  }
}

TEST_F(AgreementTest, WithoutASetupFileItIsReadFromThePayloadAndTheExistingPartRecorded)
{
  QDir(path("")).mkpath("A");
  std::unique_ptr<TPayload> payload = makePayload(
      {{"config", "setup.xml", "<setup><agreement><path>lic.txt</path></agreement></setup>"}, {"lic", "lic.txt", "t"}});
  action->setSymbolObject("__payload__", payload.get());
  // Only A exists beforehand, so the recorded existing part must be A although the whole path
  // A/B/C is created. The unpacked setup.xml is gone after reading, while the folder stays.
  zecSetSymbol("tmp_path", path("A/B/C"));
  TStpAgreementPage* page = addPage();
  startTask();
  EXPECT_EQ(zecSymbol("tmp_path_exist"), path("A"));
  EXPECT_TRUE(QFileInfo(path("A/B/C")).isDir());
  EXPECT_TRUE(logged("unpacked config to " + path("A/B/C")));
  EXPECT_FALSE(QFileInfo::exists(path("A/B/C/setup.xml"))) << "removed again";
  (void)page;
  // The symbol holds a bare pointer, so it is cleared before the payload is destroyed at the end
  // of the test.
  action->setSymbolObject("__payload__", nullptr);
}

}  // namespace

// Unpacking crafted archives into folders that hold links, names that climb
// out or name devices, deep group chains, file modes and archives cut short:
// nothing may be written or removed outside the extraction directory.
#include "setup/framework/tests/payload_fixture.h"
#include "setup/framework/tpayload.h"
#include "setup/testing/debug_capture.h"
#include "testing/source_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using quillon::test::archiveName;
using quillon::test::DebugCapture;
using quillon::test::Layout;
using quillon::test::PayloadTest;
using quillon::test::setU32;

// Everything below `root`, links not followed: each entry's kind, permission
// bits and bytes (a link's target), by relative path.
std::map<std::string, std::string> snapshot(const fs::path& root)
{
  std::map<std::string, std::string> entries;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    const fs::file_status status = it->symlink_status();
    std::string description = std::to_string(static_cast<int>(status.type())) + ":" +
                              std::to_string(static_cast<unsigned>(status.permissions())) + ":";
    if (fs::is_symlink(status)) {
      description += fs::read_symlink(it->path()).string();
    } else if (fs::is_regular_file(status)) {
      std::ifstream in(it->path(), std::ios::binary);
      description.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    entries[fs::relative(it->path(), root).string()] = description;
  }
  return entries;
}

std::string modeOf(const QString& file)
{
  struct stat info {};
  if (::lstat(file.toLocal8Bit().constData(), &info) != 0) return "missing";
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(info.st_mode & 07777));
  return text;
}

class PayloadUnpackTest : public PayloadTest {
protected:
  // A fresh layout for one case: case/target (empty), case/outside with a
  // file "victim", case/outside2 with a file "tool".
  void freshCase(const QString& name)
  {
    caseRoot_ = path("cases/" + name);
    QDir().mkpath(target());
    writeFile(outside("victim"), "the victim's bytes");
    writeFile(caseRoot_ + "/outside2/tool", "the other folder's tool");
  }
  QString target(const QString& entry = QString()) const
  {
    return entry.isEmpty() ? caseRoot_ + "/target" : caseRoot_ + "/target/" + entry;
  }
  QString outside(const QString& entry) const { return caseRoot_ + "/outside/" + entry; }
  std::map<std::string, std::string> outsideNow() const
  {
    std::map<std::string, std::string> both = snapshot(fs::path(caseRoot_.toStdString()) / "outside");
    for (const auto& [entry, description] : snapshot(fs::path(caseRoot_.toStdString()) / "outside2"))
      both["2/" + entry] = description;
    return both;
  }

  // Writes the archive the packer was given and opens it for reading; the
  // bytes may be patched in between.
  std::unique_ptr<TPayload> written(TPayload& packer, const std::function<void(QByteArray&)>& patch = {})
  {
    EXPECT_TRUE(packer.write(TStr(path("crafted.exe")))) << packer.lastError();
    QByteArray archive = readAll(path("crafted.exe"));
    if (patch) patch(archive);
    return openBytes(archive);
  }

  static void link(const QString& target, const QString& at)
  {
    ASSERT_EQ(::symlink(qPrintable(target), qPrintable(at)), 0);
  }

  QString caseRoot_;
};

// Sets the stored path of the file record named `name` in `archive`.
void patchStoredPath(QByteArray& archive, const QByteArray& name, const QByteArray& storedPath)
{
  const Layout at(archive);
  for (qsizetype record = at.directory; record < at.groups; record += payloadFileSize)
    if (archive.mid(record + 8, name.size() + 1) == name + '\0') {
      QByteArray field(256, '\0');
      field.replace(0, storedPath.size(), storedPath);
      archive.replace(record + 96, 256, field);
    }
}

// A table of crafted archives and crafted extraction directories: each is
// refused with its message, or (a stored path that climbs) written inside;
// the folders beside the target are the same byte for byte afterwards.
TEST_F(PayloadUnpackTest, CraftedArchivesWriteNothingOutsideTheirTarget)
{
  writeFile(src("config.xml"), "<setup/>");
  writeFile(src("tool"), "new tool");
  writeFile(src("CON"), "a device name");
  struct Case {
    const char* name;
    // The groups as (name, sub-directory, parent); the file "config.xml"
    // goes into the last one.
    std::vector<std::array<QString, 3>> groups;
    std::function<void()> plant;  // prepares the target
    QString message;                                // empty: unpacking succeeds
    QString storedPath = "config.xml";
    std::function<void(QByteArray&)> patch = {};
  };
  std::vector<std::array<QString, 3>> deepChain;
  for (int i = 0; i < 200; ++i)
    deepChain.push_back({"g" + QString::number(i), "d", i ? "g" + QString::number(i - 1) : ""});
  const std::vector<Case> cases = {
      {"file link", {{"g", "", ""}}, [this] { link("../outside/victim", target("config.xml")); },
       "Payload output is a link, not written: %1/config.xml"},
      {"dangling file link", {{"g", "", ""}},
       [this] { link("../outside/planted", target("config.xml")); },
       "Payload output is a link, not written: %1/config.xml"},
      {"hard link", {{"g", "", ""}},
       [this] {
         ASSERT_EQ(::link(qPrintable(outside("victim")), qPrintable(target("config.xml"))), 0);
       },
       "Payload output is a link, not written: %1/config.xml"},
      {"directory link", {{"g", "bin", ""}}, [this] { link("../outside2", target("bin")); },
       "Payload directory is a link, not followed: %1/bin"},
      {"link deeper down", {{"g", "a/b", ""}},
       [this] {
         QDir().mkpath(target("a"));
         link("../../outside2", target("a/b"));
       },
       "Payload directory is a link, not followed: %1/a/b"},
      {"parent group's directory is a link", {{"core", "bin", ""}, {"g", "lib", "core"}},
       [this] { link("../outside", target("bin")); },
       "Payload directory is a link, not followed: %1/bin"},
      {"pipe in the way", {{"g", "", ""}},
       [this] { ASSERT_EQ(::mkfifo(qPrintable(target("config.xml")), 0644), 0); },
       "Payload output is not a regular file, not written: %1/config.xml"},
      {"'..' sub-directory", {{"g", "../outside", ""}}, {},
       "Payload sub-directory leaves the extraction directory: ../outside"},
      {"'..' inside a sub-directory", {{"g", "a\\..\\..\\outside", ""}}, {},
       "Payload sub-directory leaves the extraction directory: a\\..\\..\\outside"},
      {"absolute sub-directory", {{"g", "%2", ""}}, {},
       "Payload sub-directory leaves the extraction directory: %2"},
      {"device sub-directory", {{"g", "sub/NUL.txt", ""}}, {}, "Payload sub-directory names a device: sub/NUL.txt"},
      {"device file", {{"g", "", ""}}, {}, "Payload stored path names a device: CON", "CON"},
      {"deep chain", deepChain, {}, "Payload group chain is deeper than 128 groups: g199"},
      {"stored path climbing out", {{"g", "", ""}}, {}, "", "config.xml",
       [](QByteArray& a) { patchStoredPath(a, "config.xml", "../../outside/victim"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshCase(QString(c.name).replace(' ', '-').replace('\'', '_'));
    if (c.plant) c.plant();
    const auto resolve = [&](QString text) {
      return text.replace("%1", target()).replace("%2", caseRoot_ + "/outside");
    };
    auto packer = this->packer();
    for (const auto& [name, subDirectory, parent] : c.groups)
      ASSERT_TRUE(packer->addGroup(TStr(name), TStr(resolve(subDirectory)), TStr(parent)));
    ASSERT_TRUE(packer->addFile(TStr("config.xml"), TStr(c.storedPath), TStr(c.groups.back()[0])));
    const auto reader = written(*packer, c.patch);
    ASSERT_TRUE(reader->isLoaded()) << reader->lastError();
    const auto before = outsideNow();

    DebugCapture capture;
    DebugCapture::lines().clear();
    const bool unpacked = reader->unpack(TStr("config.xml"), TStr(target()));
    EXPECT_EQ(outsideNow(), before) << "nothing outside the target changes";
    if (c.message.isEmpty()) {
      EXPECT_TRUE(unpacked) << reader->lastError();
      EXPECT_EQ(readAll(target("victim")), "<setup/>") << "only the stored path's last component counts";
    } else {
      EXPECT_FALSE(unpacked);
      EXPECT_EQ(reader->lastError(), 1006);
      EXPECT_TRUE(DebugCapture::lines().contains(resolve(c.message))) << DebugCapture::lines().join('\n').toStdString();
    }
    EXPECT_TRUE(reader->remove(TStr(), TStr(target())));
    EXPECT_EQ(outsideNow(), before) << "removing takes back nothing outside the target";
  }
}

// Removing after the unpacked tree was changed: a directory swapped for a
// link to another folder is not removed through, a file swapped for another
// is left.
TEST_F(PayloadUnpackTest, RemovingNeverGoesThroughALinkSwappedIn)
{
  freshCase("swap");
  writeFile(src("tool"), "new tool");
  writeFile(src("config.xml"), "<setup/>");
  auto packer = this->packer();
  ASSERT_TRUE(packer->addGroup(TStr("bin"), TStr("bin"), TStr()));
  ASSERT_TRUE(packer->addGroup(TStr("top"), TStr(), TStr()));
  ASSERT_TRUE(packer->addFile(TStr("tool"), TStr(), TStr("bin")));
  ASSERT_TRUE(packer->addFile(TStr("config.xml"), TStr(), TStr("top")));
  const auto reader = written(*packer);
  ASSERT_TRUE(reader->unpack(TStr(), TStr(target())));
  ASSERT_EQ(readAll(target("bin/tool")), "new tool");
  ASSERT_EQ(readAll(target("config.xml")), "<setup/>");

  // As a cancelled install's clean-up would find them after someone else's
  // changes: bin now leads to the other folder, config.xml is another file.
  ASSERT_TRUE(QDir().rename(target("bin"), target("bin.moved")));
  link("../outside2", target("bin"));
  ASSERT_TRUE(QFile::remove(target("config.xml")));
  writeFile(target("config.xml"), "the user's own config");
  const auto before = outsideNow();
  EXPECT_TRUE(reader->remove(TStr(), TStr()));
  EXPECT_EQ(outsideNow(), before);
  EXPECT_EQ(readAll(caseRoot_ + "/outside2/tool"), "the other folder's tool");
  EXPECT_EQ(readAll(target("config.xml")), "the user's own config") << "not the file unpacking made";
  EXPECT_TRUE(QFileInfo(target("bin")).isSymLink());
}

// A parent chain is walked without recursion and bounded: 128 groups unpack
// and are taken back; 129 and 20,000 (a 17 MB directory) are refused with
// the bound's message and write nothing.
TEST_F(PayloadUnpackTest, GroupChainsAreBoundedAndUnpackRight)
{
  writeFile(src("leaf"), "L");
  writeFile(src("middle"), "M");
  const auto chain = [&](int depth) {
    auto packer = this->packer();
    for (int i = 0; i < depth; ++i)
      EXPECT_TRUE(packer->addGroup(TStr("g" + QString::number(i)), TStr("d" + QString::number(i % 10)),
                                   TStr(i ? "g" + QString::number(i - 1) : QString())));
    EXPECT_TRUE(packer->addFile(TStr("leaf"), TStr(), TStr("g" + QString::number(depth - 1))));
    EXPECT_TRUE(packer->addFile(TStr("middle"), TStr(), TStr("g" + QString::number(depth / 2))));
    return written(*packer);
  };
  const auto pathOf = [](int levels) {
    QString path;
    for (int i = 0; i < levels; ++i) path += "d" + QString::number(i % 10) + "/";
    return path;
  };

  const QString out = path("out");
  auto reader = chain(128);
  ASSERT_TRUE(reader->isLoaded());
  ASSERT_TRUE(reader->unpack(TStr(), TStr(out))) << reader->lastError();
  EXPECT_EQ(readAll(out + "/" + pathOf(128) + "leaf"), "L");
  EXPECT_EQ(readAll(out + "/" + pathOf(65) + "middle"), "M");
  reader->remove(TStr(), TStr());
  EXPECT_FALSE(QFileInfo::exists(out)) << "every directory unpacking made is taken back";

  DebugCapture capture;
  for (int depth : {129, 20000}) {
    SCOPED_TRACE(depth);
    reader = chain(depth);
    ASSERT_TRUE(reader->isLoaded());
    DebugCapture::lines().clear();
    EXPECT_FALSE(reader->unpack(TStr("leaf"), TStr(out)));
    EXPECT_EQ(reader->lastError(), 1006);
    EXPECT_EQ(DebugCapture::lines(),
              QStringList{"Payload group chain is deeper than 128 groups: g" + QString::number(depth - 1)});
    EXPECT_FALSE(QFileInfo::exists(out + "/d0"));
  }
}

// Files keep the permission bits they were packed with, without set-ID and
// sticky bits and without write permission for group and others; an
// unpacked script runs.
TEST_F(PayloadUnpackTest, FilesKeepTheirPackedModeWithinLimits)
{
  struct Case {
    const char* name;
    mode_t packed;
    const char* unpacked;
  };
  const Case cases[] = {{"run.sh", 0755, "0755"}, {"data.txt", 0644, "0644"}, {"private", 0600, "0600"},
                        {"setuid", 04755, "0755"}, {"setgid", 02755, "0755"},  {"sticky", 01777, "0755"},
                        {"wide", 0777, "0755"},    {"shared", 0666, "0644"},   {"readonly", 0444, "0444"},
                        {"unset", 0644, "0644"}};
  auto packer = this->packer();
  for (const Case& c : cases) {
    writeFile(src(c.name), c.name == std::string("run.sh") ? "#!/bin/sh\necho ran \"$@\"\n" : c.name);
    ASSERT_EQ(::chmod(qPrintable(src(c.name)), c.packed), 0) << c.name;
    ASSERT_TRUE(packer->addFile(TStr(c.name), TStr(), TStr()));
  }
  // A record that holds no mode at all, as a hand-made archive may.
  const auto reader = written(*packer, [](QByteArray& a) {
    const Layout at(a);
    for (qsizetype record = at.directory; record < at.groups; record += payloadFileSize)
      if (a.mid(record + 8, 6) == QByteArray("unset\0", 6)) setU32(a, record + 92, 0);
  });
  writeFile(path("out/data.txt"), "there before");  // overwritten, and given the packed mode
  ::chmod(qPrintable(path("out/data.txt")), 0600);
  ASSERT_TRUE(reader->unpack(TStr(), TStr(path("out"))));
  for (const Case& c : cases) EXPECT_EQ(modeOf(path("out/") + c.name), c.unpacked) << c.name;

  QProcess script;
  script.start(path("out/run.sh"), {"a", "b"});
  ASSERT_TRUE(script.waitForFinished(30000)) << script.errorString().toStdString();
  EXPECT_EQ(script.exitCode(), 0);
  EXPECT_EQ(script.readAllStandardOutput(), "ran a b\n");
}

// An archive cut short after its directory was read: the file whose data
// are gone fails with a message and leaves nothing under its name; reading
// it gives no bytes rather than zeros; the file before the cut is whole.
TEST_F(PayloadUnpackTest, AnArchiveCutShortFailsClearly)
{
  writeFile(src("a"), QByteArray(100, 'a'));
  writeFile(src("b"), QByteArray(70000, 'b'));
  auto packer = this->packer();
  ASSERT_TRUE(packer->addFile(TStr("a"), TStr(), TStr()));
  ASSERT_TRUE(packer->addFile(TStr("b"), TStr(), TStr()));
  const auto reader = written(*packer);
  ASSERT_TRUE(reader->isLoaded());
  // Which file's data come last: the cut goes 1000 bytes into them.
  const payload_file_t* a = reader->context().files.find("a");
  const payload_file_t* b = reader->context().files.find("b");
  ASSERT_TRUE(a && b);
  const payload_file_t* last = a->dataOffset > b->dataOffset ? a : b;
  const QString cutName = last == a ? "a" : "b", wholeName = last == a ? "b" : "a";
  const qint64 needed = qint64{last->dataOffset} + last->dataSize, held = needed - 50;
  ASSERT_TRUE(QFile::resize(path("archive.exe"), held));  // a download cut short

  DebugCapture capture;
  DebugCapture::lines().clear();
  EXPECT_FALSE(reader->unpack(TStr(cutName), TStr(path("out"))));
  EXPECT_EQ(reader->lastError(), 1006);
  const QString message = QString("Payload archive is cut short: %1 holds %2 bytes, its data need %3")
                              .arg(path("archive.exe"))
                              .arg(held)
                              .arg(needed);
  EXPECT_EQ(DebugCapture::lines(), QStringList{message});
  EXPECT_FALSE(QFileInfo::exists(path("out/" + cutName)));
  EXPECT_TRUE(reader->unpack(TStr(wholeName), TStr()));
  EXPECT_EQ(readAll(path("out/" + wholeName)).size(), wholeName == "a" ? 100 : 70000);

  EXPECT_FALSE(reader->readFile(TStr(cutName)).valid());
  EXPECT_EQ(reader->lastError(), 1006);
  EXPECT_EQ(reader->readFile(TStr(wholeName)).size(), wholeName == "a" ? 100 : 70000);
}

// A missing extraction directory is made with its ancestors, whatever its
// name, also for a group without a sub-directory, and taken back.
TEST_F(PayloadUnpackTest, AMissingExtractionDirectoryIsMadeAndTakenBack)
{
  writeFile(src("config.xml"), "<setup/>");
  auto packer = this->packer();
  ASSERT_TRUE(packer->addFile(TStr("config.xml"), TStr(), TStr()));
  const auto reader = written(*packer);
  const QString out = path(QString::fromUtf8("new parent/Gr\xC3\xB6\xC3\x9F" "e folder"));
  ASSERT_TRUE(reader->unpack(TStr(), TStr(out))) << reader->lastError();
  EXPECT_EQ(readAll(out + "/config.xml"), "<setup/>");
  reader->remove(TStr(), TStr());
  EXPECT_FALSE(QFileInfo::exists(path("new parent")));
}

// The installer program reading its own archive through its marker: cut
// short, it reports so instead of finding no archive.
TEST_F(PayloadUnpackTest, AProgramCutShortReportsIt)
{
  const QFileInfo stub(QString::fromStdString(quillon::test::binaryPath(PAYLOAD_STUB)));
  writeFile(src("hello.txt"), "hello");
  TPayload payload{TStr(archiveName)};
  payload.setSearchPath(TStr(stub.absolutePath() + ";" + src("")));
  payload.setStubName(TStr(stub.fileName()));
  ASSERT_TRUE(payload.addFile(TStr("hello.txt"), TStr(), TStr()));
  ASSERT_TRUE(payload.write(TStr(path("packed")))) << payload.lastError();
  const QByteArray packed = readAll(path("packed"));
  const QByteArray cut = packed.left(packed.size() - 40);
  writeFile(path("child"), cut);
  QFile::setPermissions(path("child"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcess child;
  child.start(path("child"), {QStringLiteral("hello.txt")});
  ASSERT_TRUE(child.waitForFinished(30000));
  EXPECT_EQ(child.readAllStandardOutput(), "1006\n\n\n");
  EXPECT_TRUE(child.readAllStandardError().contains(
      QString("Payload archive is cut short: the file holds %1 bytes, its directory ends at %2")
          .arg(cut.size())
          .arg(packed.size())
          .toUtf8()));
}

// Without a directory, unpacking makes a folder of its own in the temporary
// directory (only the user may enter it) instead of writing into the shared
// temporary directory itself, and removing takes the folder back.
TEST_F(PayloadUnpackTest, WithoutADirectoryAFolderIsMadeForTheRun)
{
  const QString temp = path("tmp");
  QDir().mkpath(temp);
  const QByteArray previous = qgetenv("TMPDIR");
  qputenv("TMPDIR", temp.toLocal8Bit());
  writeFile(src("quillon-default-dir-probe.txt"), "probe");
  auto packer = this->packer();
  ASSERT_TRUE(packer->addFile(TStr("probe"), TStr("quillon-default-dir-probe.txt"), TStr()));
  const auto reader = written(*packer);
  const bool unpacked = reader->unpack(TStr(), TStr());
  const QStringList made = QDir(temp).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
  const QString folder = made.size() == 1 ? temp + "/" + made.first() : QString();
  const std::string folderMode = modeOf(folder);
  const QStringList inside = QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
  reader->remove(TStr(), TStr());
  const QStringList left = QDir(temp).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
  // Where no folder can be made, nothing is unpacked anywhere else.
  qputenv("TMPDIR", (temp + "/missing").toLocal8Bit());
  const auto other = openBytes(readAll(path("crafted.exe")));
  DebugCapture capture;
  DebugCapture::lines().clear();
  const bool unpackedWithout = other->unpack(TStr(), TStr());
  const QStringList refusal = DebugCapture::lines();
  qputenv("TMPDIR", previous);
  if (previous.isEmpty()) qunsetenv("TMPDIR");

  ASSERT_TRUE(unpacked) << reader->lastError();
  ASSERT_EQ(made.size(), 1) << made.join(' ').toStdString();
  EXPECT_TRUE(made.first().startsWith("quillon-setup-")) << made.first().toStdString();
  EXPECT_EQ(folderMode, "0700");
  EXPECT_EQ(inside, QStringList{"quillon-default-dir-probe.txt"});
  EXPECT_FALSE(QFileInfo::exists("/tmp/quillon-default-dir-probe.txt"));
  EXPECT_TRUE(left.isEmpty()) << "the folder made for the run is taken back: " << left.join(' ').toStdString();
  EXPECT_FALSE(unpackedWithout);
  EXPECT_EQ(other->lastError(), 1006);
  EXPECT_EQ(refusal, QStringList{"Could not make a folder to unpack into in " + temp + "/missing"});
}

}  // namespace

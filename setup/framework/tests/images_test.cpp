#include "setup/framework/images.h"
#include "setup/framework/symbols.h"
#include "setup/framework/system_helpers.h"
#include "setup/testing/setup_test.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

namespace {

using quillon::test::SetupTest;

class ImagesTest : public SetupTest {
protected:
  static QByteArray png(int width, int height)
  {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  }
  ~ImagesTest() override
  {
    for (const char* name : {"plain.png", "t_plain.png", "zec.png"}) zecRegisterImage(name, {});
  }
};

TEST_F(ImagesTest, HexadecimalPngTextDecodesWhateverItsLayout)
{
  const QByteArray hex = png(3, 2).toHex();
  QString broken;
  for (qsizetype i = 0; i < hex.size(); i += 16) broken += QString::fromLatin1(hex.mid(i, 16).toUpper()) + "\r\n\t ";
  struct Case {
    QString name;
    QSize size;  // empty: no image
  };
  const QList<Case> cases{
      {"PNG:" + QString::fromLatin1(hex), {3, 2}},
      {"PNG:" + broken, {3, 2}},
      {"PNG:" + QString::fromLatin1(hex) + "f", {3, 2}},  // an odd last digit is dropped
      {"PNG:" + QString::fromLatin1(hex.left(hex.size() / 2)), {}},  // cut short
      {"PNG:not hexadecimal at all", {}},
      {"PNG:", {}},
      {"unknown.png", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const QPixmap image = zecLoadPixmap(c.name);
    EXPECT_EQ(image.isNull(), c.size.isEmpty()) << c.name.left(40).toStdString();
    if (!c.size.isEmpty()) {
      EXPECT_EQ(image.size(), c.size);
    }
  }
}

TEST_F(ImagesTest, BrandedImagesComeFirstWhenTheyExist)
{
  zecRegisterImage("plain.png", png(1, 1));
  zecRegisterImage("zec.png", png(4, 4));
  EXPECT_EQ(zecLoadPixmap("zec.png").size(), QSize(4, 4));
  zecRegisterImage("zec.png", QByteArray("not an image"));
  EXPECT_TRUE(zecLoadPixmap("zec.png").isNull());

  zecSetSymbol("brand", "t");
  EXPECT_EQ(zecLoadBrandedPixmap("plain.png").size(), QSize(1, 1));  // no t_plain.png yet
  zecRegisterImage("t_plain.png", png(2, 2));
  EXPECT_EQ(zecLoadBrandedPixmap("plain.png").size(), QSize(2, 2));
  EXPECT_EQ(zecLoadBrandedPixmap("t_plain.png").size(), QSize(2, 2));
}

TEST_F(ImagesTest, BrandingTagFromThePathThePeersOrTheSetting)
{
  struct Case {
    QString directory;
    QStringList peers;
    QString tag;
  };
  const QList<Case> cases{
      {"Maker/Studio 5", {}, "studio"},
      {"Maker/Plain", {"setup", "PRO.ini"}, "pro"},
      {"Maker/Other", {"setup"}, ""},
  };
  for (const Case& c : cases) {
    const QString directory = path(c.directory);
    ASSERT_TRUE(QDir().mkpath(directory));
    for (const QString& peer : c.peers) QFile(directory + "/" + peer).open(QIODevice::WriteOnly);
    zecGlobalSymbols().clear();
    zecForgetBrandingTag();
    zecSetApplicationDirectory(directory);
    EXPECT_EQ(zecBrandingTag(), c.tag) << c.directory.toStdString();
    EXPECT_EQ(zecSymbol("brand"), c.tag);
    const QString key = "BrandingSuffix/" + QString(directory).replace('/', "!{BS}");
    EXPECT_EQ(zecSymbol(key), c.tag);
  }
  // A persisted tag is read back by a later run from the same directory.
  zecGlobalSymbols().clear();
  zecForgetBrandingTag();
  zecSetApplicationDirectory(path("Maker/Studio 5"));
  QDir(path("Maker")).rename("Studio 5", "Renamed");
  EXPECT_EQ(zecBrandingTag(), "studio");
}

TEST_F(ImagesTest, PayloadImagesNeedAPayload)
{
  fakeSystem().arguments = {path("no-such-program").toStdString()};
  EXPECT_TRUE(zecLoadPayloadPixmap("sidebar.png").isNull());
  fakeSystem().arguments = {};
  EXPECT_TRUE(zecLoadPayloadPixmap("sidebar.png").isNull());
}

}  // namespace

/*
 * Builds the wizard's window around a page stack and turns the stack's signals into visible
 * changes: caption, side image, progress, button states, and hiding or showing the window itself.
 * Control runs the other way through the Back, Next and Close buttons, whose clicks end in the
 * stack. The constructor leaves the window empty; init() makes the widgets, and the progress slots
 * need it to have run. The stack borrows the plug-in manager that the window owns, which fixes the
 * order of teardown. After a close event, background() leaves the window alone.
 */
#include "setup/app/main_window.h"

#include "setup/framework/images.h"
#include "setup/framework/log.h"
#include "setup/framework/plugin_manager.h"
#include "setup/framework/plugin_widget.h"
#include "setup/framework/system_helpers.h"
#include "setup/plugin/page_widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The parent owns the line; the caller still has to put it into a layout.
QFrame* sunkenLine(QWidget* parent, const char* name)
{
  auto* line = new QFrame(parent);
  line->setObjectName(QLatin1String(name));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace

// Without a name the object name stays empty here, and init() then fills in its default.
frmProductConfigWiz::frmProductConfigWiz(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{
  if (name) setObjectName(QLatin1String(name));
}

// The page stack goes first: it lets go of the manager it was given.
frmProductConfigWiz::~frmProductConfigWiz()
{
  // Left to Qt, the stack would be deleted with the other child widgets in a base class
  // destructor, which runs after members such as manager_ are gone, and it would outlive its
  // manager. Deleting it by hand also takes it out of its parent, so it is not deleted twice.
  // Before init() the pointer is null and the delete does nothing.
  delete fpPluginWidget;
  fpPluginWidget = nullptr;
  manager_.reset();
}

// Reached from the Close button and from the application's lastWindowClosed signal. The check
// covers the time before init() and after the destructor has dropped the stack.
void frmProductConfigWiz::cancel()
{
  if (fpPluginWidget) fpPluginWidget->cancel();
}

// Meant to run once: callers ask isInitialised() first. The widgets come first, then the layouts,
// then the connections, and the home page last, so that the signals it sends find their slots
// connected.
void frmProductConfigWiz::init()
{
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("mainWidget"));
  setCentralWidget(central);
  mainLayout = new QVBoxLayout(central);
  mainLayout->setObjectName(QStringLiteral("mainLayout"));
  mainLayout->setContentsMargins(11, 11, 11, 11);
  mainLayout->setSpacing(6);
  if (objectName().isEmpty()) setObjectName(QStringLiteral("frmProductConfigWiz"));

  setWindowIcon(zecLoadPixmap(QStringLiteral("zec.png")));
  resize(600, 450);
  setWindowTitle(tr("Korvane Product Configuration"));

  auto* progLayout = new QVBoxLayout;
  progLayout->setObjectName(QStringLiteral("progLayout"));
  progLayout->setContentsMargins(0, 0, 0, 0);
  progLayout->setSpacing(0);

  // The two blank lines give the label the height of two text lines until the first message
  // replaces them.
  fpProgressLabel = new QLabel(tr(" \n "), central);
  fpProgressLabel->setObjectName(QStringLiteral("fpProgressLabel"));
  fpProgressLabel->setMinimumSize(10, 10);
  fpProgressLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  fpProgressLabel->setWordWrap(true);
  // An ignored horizontal policy keeps the label's wish for width out of the layout, so a long
  // message wraps instead of widening the window.
  fpProgressLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  fpProgress = new QProgressBar(central);
  fpProgress->setObjectName(QStringLiteral("fpProgress"));
  fpProgress->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  fpProgress->setTextVisible(false);

  tlCaption = new QLabel(tr("Welcome to the Product Configuration Wizard"), central);
  tlCaption->setObjectName(QStringLiteral("tlCaption"));
  // Starts from a copy of the window's font, so the caption keeps the family and changes just size
  // and weight.
  QFont captionFont = font();
  captionFont.setPointSize(14);
  captionFont.setBold(true);
  tlCaption->setFont(captionFont);
  tlCaption->setFrameShape(QFrame::NoFrame);
  tlCaption->setWordWrap(true);

  fpTopLine = sunkenLine(central, "fpTopLine");

  // These layouts have no parent yet; the addLayout() calls further down hand them over to the
  // layouts that then own them.
  Layout47 = new QHBoxLayout;
  Layout47->setObjectName(QStringLiteral("Layout47"));
  fpLayoutLeft = new QVBoxLayout;
  fpLayoutLeft->setObjectName(QStringLiteral("fpLayoutLeft"));
  fpLayoutButtons = new QHBoxLayout;
  fpLayoutButtons->setObjectName(QStringLiteral("fpLayoutButtons"));
  // The casts give the list one element type; without them the horizontal and vertical layout
  // pointers differ and the loop does not compile.
  for (QBoxLayout* layout : {static_cast<QBoxLayout*>(Layout47), static_cast<QBoxLayout*>(fpLayoutLeft),
                             static_cast<QBoxLayout*>(fpLayoutButtons)}) {
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
  }

  fpLabelPixmap = new QLabel(central);
  fpLabelPixmap->setObjectName(QStringLiteral("fpLabelPixmap"));
  fpLabelPixmap->setScaledContents(false);
  fpLabelPixmap->setPixmap(zecLoadBrandedPixmap(QStringLiteral("defsidebar.png")));

  // The page stack discovers plug-ins into the window's manager, once.
  manager_ = std::make_unique<TZecPluginManager>(nullptr, nullptr, 0);
  // The stack gets a plain pointer, so manager_ must exist before it and be released after it.
  fpPluginWidget = new TZecPluginWidget(central, "fpPluginWidget", manager_.get());
  fpPluginWidget->setFrameShape(QFrame::NoFrame);
  fpPluginWidget->setLineWidth(0);
  // The window keeps its size from page to page: a page fits itself into it.
  fpPluginWidget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

  fpBotLine = sunkenLine(central, "fpBotLine");

  pbCancel = new QPushButton(tr("Close"), central);
  pbCancel->setObjectName(QStringLiteral("pbCancel"));
  pbBack = new QPushButton(tr("< Back"), central);
  pbBack->setObjectName(QStringLiteral("pbBack"));
  pbBack->setEnabled(false);
  pbNext = new QPushButton(tr("Next >"), central);
  pbNext->setObjectName(QStringLiteral("pbNext"));
  pbNext->setDefault(true);

  auto* rightLayout = new QVBoxLayout;
  rightLayout->setObjectName(QStringLiteral("rightLayout"));
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->setSpacing(0);
  rightLayout->addWidget(fpPluginWidget);
  rightLayout->addWidget(fpProgressLabel);
  rightLayout->addWidget(fpProgress);
  fpLayoutLeft->addWidget(fpLabelPixmap);
  // Takes up the spare height below the image and so keeps it at the top of its column.
  fpLayoutLeft->addItem(new QSpacerItem(10, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
  fpLayoutLeft->addLayout(progLayout);
  Layout47->addLayout(fpLayoutLeft);
  Layout47->addLayout(rightLayout);
  fpLayoutButtons->addWidget(pbCancel);
  // Takes up the spare width, which puts Close at the left edge and Back and Next at the right.
  fpLayoutButtons->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  fpLayoutButtons->addWidget(pbBack);
  fpLayoutButtons->addWidget(pbNext);
  mainLayout->addWidget(tlCaption);
  mainLayout->addWidget(fpTopLine);
  mainLayout->addLayout(Layout47);
  mainLayout->addWidget(fpBotLine);
  mainLayout->addLayout(fpLayoutButtons);

  // Like Back, Next stays disabled until the stack emits enableNext or enableBack with true.
  pbNext->setEnabled(false);
  fpProgressLabel->hide();
  fpProgress->hide();

  connect(pbBack, &QPushButton::clicked, fpPluginWidget, &TZecPluginWidget::back);
  connect(pbNext, &QPushButton::clicked, fpPluginWidget, &TZecPluginWidget::next);
  connect(pbCancel, &QPushButton::clicked, this, &frmProductConfigWiz::cancel);
  connect(qApp, &QGuiApplication::lastWindowClosed, this, &frmProductConfigWiz::cancel);
  connect(fpPluginWidget, &TZecPluginWidget::enableBack, pbBack, &QWidget::setEnabled);
  connect(fpPluginWidget, &TZecPluginWidget::enableNext, pbNext, &QWidget::setEnabled);
  connect(fpPluginWidget, &TZecPluginWidget::enableCancel, pbCancel, &QWidget::setEnabled);
  connect(fpPluginWidget, &TZecPluginWidget::imageChange, this, &frmProductConfigWiz::setImage);
  connect(fpPluginWidget, &TZecPluginWidget::titleChange, this, &frmProductConfigWiz::setTitle);
  connect(fpPluginWidget, &TZecPluginWidget::progBegin, this, &frmProductConfigWiz::progressBegin);
  connect(fpPluginWidget, &TZecPluginWidget::progEnd, this, &frmProductConfigWiz::progressEnd);
  connect(fpPluginWidget, &TZecPluginWidget::progMessage, this, &frmProductConfigWiz::progressMessage);
  connect(fpPluginWidget, &TZecPluginWidget::progRange, this, &frmProductConfigWiz::progressRange);
  connect(fpPluginWidget, &TZecPluginWidget::progUpdate, this, &frmProductConfigWiz::progressUpdate);
  connect(fpPluginWidget, &TZecPluginWidget::background, this, &frmProductConfigWiz::background);
  connect(fpPluginWidget, &TZecPluginWidget::buttonCaption, this, &frmProductConfigWiz::setButtonCaption);
  connect(fpPluginWidget, &TZecPluginWidget::shutdown, this, &frmProductConfigWiz::shutdown);

  // The window has not been shown yet, so this records no place, and the first show keeps the
  // position that center() gives it.
  background(true);
  fpPluginWidget->showHomePage();
  initialised = true;
}

void frmProductConfigWiz::showPage(TZecPluginPage* pPage) { showPage(pPage, false); }

// Before init() there is no stack and the request is dropped.
void frmProductConfigWiz::showPage(TZecPluginPage* pPage, bool bNoRaise)
{
  if (fpPluginWidget) fpPluginWidget->showPage(pPage, bNoRaise);
}

// Hides QWidget::show(), which is not virtual: a call through a QWidget pointer skips the size
// adjustment.
void frmProductConfigWiz::show()
{
  if (!initialised) adjustSize();
  QMainWindow::show();
}

void frmProductConfigWiz::setImage(const QString& name)
{
  zecLog(QStringLiteral("Setting image: %1").arg(name));
  QPixmap image;
  // An empty name skips both lookups, leaves the pixmap null and so ends at the default image
  // below.
  if (!name.isEmpty()) {
    image = zecLoadPixmap(name);
    if (image.isNull()) image.load(name);
  }
  if (image.isNull()) image = zecLoadBrandedPixmap(QStringLiteral("defsidebar.png"));
  if (fpLabelPixmap) fpLabelPixmap->setPixmap(image);
}

void frmProductConfigWiz::setTitle(const QString& name)
{
  if (tlCaption) tlCaption->setText(name);
}

void frmProductConfigWiz::progressBegin()
{
  fpProgressLabel->show();
  fpProgress->show();
}

void frmProductConfigWiz::progressEnd()
{
  fpProgressLabel->hide();
  fpProgress->hide();
  fpProgressLabel->clear();
}

// The comparison uses the text after stpBreakablePaths(), since that is what the label holds. An
// unchanged message costs no repaint.
void frmProductConfigWiz::progressMessage(const QString& text)
{
  const QString shown = stpBreakablePaths(text);
  if (shown == fpProgressLabel->text()) return;
  fpProgressLabel->setText(shown);
  // Paints at once rather than at the next turn of the event loop, which may be far off while work
  // runs on this thread.
  fpProgressLabel->repaint();
}

void frmProductConfigWiz::progressRange(int min, int max)
{
  // The bar starts at 0 and spans the difference: 20 to 120 becomes 0 to 100, while 50 to 10 takes
  // the minimum as 0 and becomes 0 to 10. Equal limits give 0 to 0, which Qt shows as a busy bar.
  if (min > max) min = 0;
  fpProgress->setRange(0, max - min);
}

void frmProductConfigWiz::progressUpdate(int position)
{
  fpProgress->setValue(position);
  // Handles waiting events, clicks and a close among them, so the window's slots can run before
  // this call returns.
  QCoreApplication::processEvents();
}

void frmProductConfigWiz::closeEvent(QCloseEvent* event)
{
  // Nothing sets this back, so a closed window stays out of background()'s reach for good.
  closed_ = true;
  QMainWindow::closeEvent(event);
}

void frmProductConfigWiz::background(bool enable)
{
  if (closed_) return;
  if (enable) {
    // Noted only while visible, so a second call to hide keeps the place recorded by the first.
    if (isVisible()) placed_ = geometry();
    hide();
    return;
  }
  // A window shown again may be placed anew by the window system, hence the stored rectangle. It
  // is invalid until the first hide of a visible window.
  if (!isVisible() && placed_.isValid()) setGeometry(placed_);
  QMainWindow::show();
}

// Goes through closeEvent() like a close by the user, so closed_ is set here too.
void frmProductConfigWiz::shutdown() { close(); }

// For a 600 by 450 window on a 1920 by 1080 desktop this gives x = 660 and y = 315.
void frmProductConfigWiz::center()
{
  const QRect desktop = zecDesktopRect();
  setGeometry((desktop.width() - width()) / 2, (desktop.height() - height()) / 2, width(), height());
}

void frmProductConfigWiz::setButtonCaption(int button, const QString& caption)
{
  // Before init() the button pointers are null, so a valid number is ignored as well.
  QPushButton* target = button == 1 ? pbCancel : button == 2 ? pbBack : button == 3 ? pbNext : nullptr;
  if (target) target->setText(caption);
}

#include "moc_main_window.cpp"

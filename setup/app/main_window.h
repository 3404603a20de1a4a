#pragma once
// frmProductConfigWiz: the installer's main window. A title line, the
// side-bar image beside the page stack (with a progress message and bar
// below it, hidden while no progress runs) and the Close, < Back and
// Next > buttons; the page stack drives everything through its signals.
// The window starts hidden and shows itself when a page asks for it; it
// keeps its size and place from page to page (a page's content never
// widens it: long texts wrap, paths break at their separators).
// Interface thread only.

#include <QMainWindow>
#include <QRect>

#include <memory>

class QFrame;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class TZecPluginManager;
class TZecPluginPage;
class TZecPluginWidget;

class frmProductConfigWiz : public QMainWindow {
  Q_OBJECT
public:
  // A top-level window, not yet built (see init()).
  explicit frmProductConfigWiz(QWidget* parent = nullptr, const char* name = nullptr,
                               Qt::WindowFlags flags = Qt::Window);
  ~frmProductConfigWiz() override;

  bool isInitialised() const { return initialised; }
  TZecPluginWidget* pluginWidget() const { return fpPluginWidget; }
  // The plug-in manager the window made; null before init().
  TZecPluginManager* pluginManager() const { return manager_.get(); }
  QPushButton* cancelButton() const { return pbCancel; }
  QPushButton* backButton() const { return pbBack; }
  QPushButton* nextButton() const { return pbNext; }
  QLabel* caption() const { return tlCaption; }
  QLabel* sidebar() const { return fpLabelPixmap; }
  QLabel* progressLabel() const { return fpProgressLabel; }
  QProgressBar* progressBar() const { return fpProgress; }

public slots:
  void cancel();
  // Builds the window: widgets, the plug-in manager (which reads the command
  // line and opens the log), the page stack on it (discovering plug-ins once
  // into it), the connections; hides the window and shows the home page.
  void init();
  void showPage(TZecPluginPage* pPage);
  void showPage(TZecPluginPage* pPage, bool bNoRaise);
  void show();
  // The named image, else the image file of that name, else the default
  // side-bar image.
  void setImage(const QString& name);
  void setTitle(const QString& name);
  void progressBegin();
  void progressEnd();
  void progressMessage(const QString& text);
  // A minimum above the maximum counts as 0.
  void progressRange(int min, int max);
  void progressUpdate(int position);
  // true hides the window, false shows it where it was (not once the
  // window was closed: work that ends after a close, the install page's
  // included, does not bring it back, and the program ends).
  void background(bool enable);
  // Closes the window without deleting it.
  void shutdown();
  // Centres the window's client area on the desktop rectangle.
  void center();
  // 1 Close, 2 < Back, 3 Next >; other numbers do nothing.
  void setButtonCaption(int button, const QString& caption);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  QVBoxLayout* mainLayout = nullptr;
  QHBoxLayout* Layout47 = nullptr;
  QVBoxLayout* fpLayoutLeft = nullptr;
  QHBoxLayout* fpLayoutButtons = nullptr;
  TZecPluginWidget* fpPluginWidget = nullptr;
  QLabel* tlCaption = nullptr;
  QFrame* fpTopLine = nullptr;
  QLabel* fpLabelPixmap = nullptr;
  QLabel* fpProgressLabel = nullptr;
  QProgressBar* fpProgress = nullptr;
  QFrame* fpBotLine = nullptr;
  QPushButton* pbCancel = nullptr;
  QPushButton* pbBack = nullptr;
  QPushButton* pbNext = nullptr;
  bool initialised = false;
  std::unique_ptr<TZecPluginManager> manager_;
  QRect placed_;  // where the window was when it was last hidden
  bool closed_ = false;
};

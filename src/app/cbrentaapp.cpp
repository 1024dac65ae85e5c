#include "app/cbrentaapp.h"

#include "app/cbrentadlg.h"
#include "app/uilanguage.h"

CBrentaApp::CBrentaApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("brenta"));
  setOrganizationName(QStringLiteral("brenta"));
  // The desktop entry's name, so a Wayland desktop finds its icon and name.
  setDesktopFileName(QStringLiteral(BRENTA_APP_ID));
  setWindowIcon(QIcon(QStringLiteral(":/brenta.png")));
  ApplyLanguage();
}

int CBrentaApp::InitInstance() {
  CBrentaDlg dlg;
  dlg.show();
  dlg.FitToScreen();
  dlg.exec();
  return 0;
}

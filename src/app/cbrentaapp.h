// The application: shows the main window and ends when it closes.
#pragma once

#include <QApplication>

class CBrentaApp : public QApplication {
  Q_OBJECT
 public:
  CBrentaApp(int& argc, char** argv);
  // Runs the main window to its end; returns the exit code.
  int InitInstance();
};

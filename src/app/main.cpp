#include <csignal>

#include "app/cbrentaapp.h"

int main(int argc, char** argv) {
  // A file size limit makes a save fail with its reason instead of killing
  // the program half-way through the file. (Windows has no such signal.)
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  CBrentaApp app(argc, argv);
  return app.InitInstance();
}

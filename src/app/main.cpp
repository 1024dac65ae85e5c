#include "app/cbrentaapp.h"

int main(int argc, char** argv) {
  CBrentaApp app(argc, argv);
  return app.InitInstance();
}

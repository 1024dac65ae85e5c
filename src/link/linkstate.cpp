#include "link/linkstate.h"

#include <new>

static LinkState g_link;

LinkState& Link() { return g_link; }

void ResetLink() {
  g_link.~LinkState();
  new (&g_link) LinkState();
}

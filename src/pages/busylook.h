// The controls a command disables while it runs. They take no input from
// the moment it starts, but are painted grey only once it has lasted
// kGreyAfterMs: most reads of one page are over in a few tens of
// milliseconds, and painting every button grey and back for those was most
// of their work (and a flicker nobody could act on).
#pragma once

class QWidget;

namespace busylook {

inline constexpr int kGreyAfterMs = 150;

void Disable(QWidget* w);
void Enable(QWidget* w);
// Disable() or Enable().
void Follow(QWidget* w, bool busy);

}  // namespace busylook

// The controls a command disables while it runs. They take no input from
// the moment it starts (and say so to a screen reader), but are painted grey
// only once it has lasted kGreyAfterMs. A read of one frame is over in
// 30-310 ms, and painting every button grey and back for it was most of its
// work, and a flicker nobody could act on; the stop button and the status
// line show at once that a command runs.
#pragma once

class QWidget;

namespace busylook {

inline constexpr int kGreyAfterMs = 400;

void Disable(QWidget* w);
void Enable(QWidget* w);
// Disable() or Enable().
void Follow(QWidget* w, bool busy);

}  // namespace busylook

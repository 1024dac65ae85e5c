// The automatic port search, one step per tick of the main timer: every port
// of the port table that opens gets a probe and 7 ticks to answer; a port
// that does not open costs one tick; the first frame or text line that
// arrives while searching ends the search.
#pragma once

#include <QString>

#include "link/cuart.h"

class PanelLink;

class PortSearch {
 public:
  enum State { kSearching = 0, kNotFound = 1, kAnswered = 10, kFound = 100 };
  static constexpr int kTicksPerPort = 7;

  // What the search shows; implemented by the main window.
  class View {
   public:
    virtual ~View() = default;
    virtual void ShowSearchStatus(const QString& text) = 0;
    virtual void SelectPort(int index) = 0;  // -1: no entry selected
    virtual void SetPortChecked(bool checked) = 0;
    virtual void ShowPortNotFound() = 0;
    virtual void ShowOpenFailure(const QString& reason) = 0;
  };

  PortSearch(PanelLink& link, View& view) : link_(link), view_(view) {}

  int state() const { return state_; }
  int portIndex() const { return portIndex_; }

  // "?": search again from the first port on the next tick.
  void Restart();
  // The search's part of a tick.
  void Tick();
  // The frame dispatch asks first: true while searching (the frame only
  // ends the search and answers no transaction).
  bool TakeFrame();
  // A port chosen in the selector (index past the table: "no open").
  void ChoosePort(int index);

 private:
  PanelLink& link_;
  View& view_;
  int state_ = kSearching;
  int portIndex_ = -1;
  int pace_ = 5000;
};

// Plain words for a port that cannot be opened: the system's reason, and
// what the user can do about it: join the device's group (`group`), close
// the program that holds the port, plug the adapter in or install its driver.
QString OpenFailureText(const QString& path, const QString& reason, Cuart::OpenProblem problem,
                        const QString& group);

// What a page uses of the window that holds it: the link and its transfer
// buffer, the status line, the password field, the progress of a command
// with its stop button, the program folder and which page is shown. The main
// window implements it; pages know nothing else of the window.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "link/frame.h"
#include "panel/memorymap.h"

class KnownPanel;
class PanelLink;
class QWidget;

class PageHost {
 public:
  // The link to the panel; its busy state is the one command at a time.
  virtual PanelLink& link() = 0;

  // The transfer buffer: request payloads are put here and answers land here
  // (kRxBufferSize bytes and one for the zero after a payload).
  virtual std::span<uint8_t> buffer() = 0;

  // What the connected panel is known to hold in this run; page transfers
  // record every chunk read whole and every chunk write accepted.
  virtual KnownPanel& knownPanel() = 0;
  // The panel holds `bytes` from `address` on now: a chunk read whole, or a
  // chunk of a write it accepted. Recorded in knownPanel() and as where the
  // pages' data of those bytes came from.
  virtual void PanelHolds(uint32_t address, std::span<const uint8_t> bytes) = 0;

  // Status line: a text of the string table, or any text.
  virtual void SetStatusString(int stringId) = 0;
  virtual void SetStatusText(const QString& text) = 0;
  // What the status line says now.
  virtual QString statusText() const = 0;
  // "port … byl odpojen" for the port the link lost.
  virtual void ShowPortLost() = 0;

  // Password bytes of a request from the password field.
  virtual void FillPassword(RequestHeader& header) const = 0;

  // Folder of the executable ("" when it is not in the working directory),
  // ending with '/'.
  virtual const QString& programFolder() const = 0;

  // Whether `page` is the page on show.
  virtual bool IsShownPage(const QWidget* page) const = 0;

  // One command that talks to the panel: holds the link busy (the command
  // buttons are disabled), shows the progress of `totalChunks` chunks and the
  // stop button when there is more than one. Calls nest; the outermost one
  // counts.
  virtual void BeginTransfer(int totalChunks) = 0;
  virtual void StepTransfer() = 0;
  virtual void EndTransfer() = 0;
  // The stop button was pressed during the running command.
  virtual bool stopRequested() const = 0;

  // The way back from a write: the memory chunks the running command is
  // about to write, (address, bytes) each, before the first of them goes.
  // False when they cannot be recorded: the status line says why, and they
  // are not sent.
  virtual bool WillWrite(const std::vector<std::pair<uint32_t, QByteArray>>& chunks) = 0;
  // The panel accepted the chunk at `address` of the command's write.
  virtual void WriteAccepted(uint32_t address) = 0;

 protected:
  ~PageHost() = default;
};

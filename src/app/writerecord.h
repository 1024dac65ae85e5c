// The window's way back from its writes: every memory chunk a command writes
// is recorded in the panel's write journal (panel/writejournal.h, in the
// panel book) before it goes, with the bytes the panel held there where they
// are known, and each chunk the panel accepts is marked as it comes. One
// command (a page's "ulož data", "ulož vše", "ulož změny", "vrať poslední
// zápis", "dokonči zápis") is one entry; a command that writes piece after
// piece adds its pieces to the entry as it goes.
//
// The panel's IMEI is asked first when it is not known yet. A panel that
// does not answer with an IMEI is not written (there is no folder for its
// record), as brenta-cli does not write it; a record that cannot be put on
// disk stops the write before its first chunk.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "panel/writejournal.h"

class CBrentaDlg;

class WriteRecord {
 public:
  explicit WriteRecord(CBrentaDlg& dlg) : dlg_(dlg) {}

  // The source a person reads in the entry ("ulož změny", a page's caption);
  // set by the command before its first write.
  void SetSource(const QString& source) { source_ = source; }
  void SetSourceIfNone(const QString& source) {
    if (source_.isEmpty()) source_ = source;
  }
  // The next command's entry is an undo (journalled like any write).
  void SetKind(JournalKind kind) { kind_ = kind; }
  // The next command goes on with an existing entry (a resumed write).
  void ContinueWith(const JournalEntry& entry) { continued_ = entry; }

  bool WillWrite(const std::vector<std::pair<uint32_t, QByteArray>>& chunks);
  void Accepted(uint32_t address);
  // The command ended. When its write stopped part-way, *written and *all
  // tell how many chunks of the entry the panel took; true then.
  bool CommandEnded(int* written, int* all);

 private:
  bool Open(const std::vector<JournalChunk>& chunks);

  CBrentaDlg& dlg_;
  JournalWriter writer_;
  QString source_;
  JournalKind kind_ = JournalKind::kWrite;
  std::optional<JournalEntry> continued_;
  bool open_ = false;      // an entry is open for the running command
  std::vector<uint32_t> addresses_;  // the entry's chunks, in order
  std::vector<bool> accepted_;
};

#include "app/writerecord.h"

#include <QDateTime>

#include "app/cbrentadlg.h"
#include "link/panellink.h"
#include "pages/dialogtable.h"
#include "app/panelidentity.h"
#include "pages/transfer.h"
#include "panel/knownpanel.h"
#include "panel/booklocal.h"
#include "panel/panelbook.h"

namespace {
// Why the journal cannot take the write (often the system's words) is not
// shown.
constexpr int kStrNotRecorded = 872;  // "zápis nelze zaznamenat, nic nezapsáno"
constexpr int kStrNoFurther = 873;    // "zápis nelze dál zaznamenat, zbytek nezapsán"
constexpr int kStrNoImei = 941;       // "ústředna neodpověděla svým IMEI: zápis nelze zaznamenat, nic nezapsáno"
}  // namespace

bool WriteRecord::Open(const std::vector<JournalChunk>& chunks) {
  QString error;
  if (continued_) {
    if (!writer_.Continue(*continued_, &error)) {
      dlg_.SetStatusText(Str(kStrNotRecorded));
      return false;
    }
    for (const JournalChunk& c : continued_->chunks) {
      addresses_.push_back(c.address);
      accepted_.push_back(c.accepted);
    }
    return true;
  }
  const QString imei = dlg_.knownPanel().imei();
  const QString folder = PanelFolder(BookInUse(BookRoot(), imei), imei);
  if (!writer_.Begin(folder, kind_, source_, chunks, QDateTime::currentDateTime(), &error)) {
    dlg_.SetStatusText(Str(kStrNotRecorded));
    return false;
  }
  for (const JournalChunk& c : chunks) {
    addresses_.push_back(c.address);
    accepted_.push_back(false);
  }
  return true;
}

bool WriteRecord::WillWrite(const std::vector<std::pair<uint32_t, QByteArray>>& sends) {
  if (!open_) {
    Transfer ask(dlg_, 0);
    switch (IdentifyInWindow(dlg_, ask)) {
      case IdentifyResult::kKnown: break;
      // No IMEI, no book folder and no journal: as brenta-cli, no write.
      case IdentifyResult::kNoImei: dlg_.SetStatusString(kStrNoImei); return false;
      case IdentifyResult::kWrongPassword: dlg_.SetStatusString(kStrWrongPassword); return false;
      case IdentifyResult::kPortLost: dlg_.ShowPortLost(); return false;
      case IdentifyResult::kStopped: dlg_.SetStatusString(kStrInterrupted); return false;
    }
  }
  const std::vector<JournalChunk> chunks = JournalChunks(sends, &dlg_.knownPanel());
  if (!open_) {
    // A resumed write sends chunks its entry holds already.
    if (!Open(continued_ ? std::vector<JournalChunk>{} : chunks)) return false;
    open_ = true;
    if (!continued_) return true;
  }
  std::vector<JournalChunk> more;
  for (const JournalChunk& c : chunks) {
    bool held = false;
    for (size_t i = 0; i < addresses_.size() && !held; ++i) held = addresses_[i] == c.address && !accepted_[i];
    if (!held) more.push_back(c);
  }
  if (more.empty()) return true;
  QString error;
  if (!writer_.Add(more, int(addresses_.size()), &error)) {
    // The pieces before went.
    dlg_.SetStatusText(Str(kStrNoFurther));
    return false;
  }
  for (const JournalChunk& c : more) {
    addresses_.push_back(c.address);
    accepted_.push_back(false);
  }
  return true;
}

void WriteRecord::Accepted(uint32_t address) {
  if (!open_) return;
  for (size_t i = 0; i < addresses_.size(); ++i)
    if (addresses_[i] == address && !accepted_[i]) {
      accepted_[i] = true;
      QString error;
      writer_.Accepted(int(i), &error);  // at worst a taken chunk is sent again by a resume
      return;
    }
}

bool WriteRecord::CommandEnded(int* written, int* all) {
  const bool wasOpen = open_;
  *all = int(addresses_.size());
  *written = int(std::count(accepted_.begin(), accepted_.end(), true));
  open_ = false;
  source_.clear();
  kind_ = JournalKind::kWrite;
  continued_.reset();
  addresses_.clear();
  accepted_.clear();
  return wasOpen && *all > 1 && *written < *all;
}

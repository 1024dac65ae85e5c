#include "pages/cklavis.h"

#include <QLabel>
#include <cstring>

#include "pages/dialogtable.h"
#include "pages/pagehost.h"
#include "panel/blockimages.h"
#include "panel/keypadblock.h"

namespace {

constexpr int kRowLabel = 1661;  // + row
// The rows' controls: the control of row 0 of each column, and its field.
constexpr Binding kRowColumns[] = {{1605, "name"}, {1621, "subsystem"}, {1637, "code"}};
constexpr int kGroupSelector = 1653;
constexpr int kRead = 1657;
constexpr int kWrite = 1658;
constexpr int kReadAll = 1659;
constexpr int kWriteAll = 1660;

constexpr int kTimeout = 100;
constexpr int kPiecesPerGroup = 3;

constexpr int kStrNamePrefix = 240;  // "???"

uint8_t* Image() { return Images().keypad; }

}  // namespace

Cklavis::Cklavis(PageHost& host) : CRowPage(142, host, kGroupSelector) {}

void Cklavis::OnCreate() {
  CRowPage::OnCreate();
  OnClick(kRead, [this] { ReadGroup(); });
  OnClick(kWrite, [this] { WriteGroup(); });
  OnClick(kReadAll, [this] { ReadAll(); });
  OnClick(kWriteAll, [this] { WriteAll(); });

  keypad::WriteDefaults(Image(), Str(kStrNamePrefix));
  ShowPart(0, false);
}

std::span<const Binding> Cklavis::RowBindings() const { return kRowColumns; }

void Cklavis::ShowRows(int group) {
  CRowPage::ShowRows(group);
  if (keepLabels_ || group < 0 || group >= keypad::kGroups) return;
  for (int r = 0; r < kRows; ++r)
    if (auto* label = qobject_cast<QLabel*>(Control(kRowLabel + r))) label->setText(QString::number(kRows * group + r + 1));
}

// The three pieces land in the receive buffer at their image offsets; the
// image and the rows take them only when all three arrived whole.
Transfer::Result Cklavis::ReadOne(Transfer& transfer, int group) {
  Transfer::Result r;
  for (const keypad::Piece& p : keypad::GroupPieces(group)) {
    r.Merge(transfer.Read(p.address, p.length, kTimeout, p.offset, p.length));
    if (r.stopped) return r;
  }
  if (r.complete) {
    for (const keypad::Piece& p : keypad::GroupPieces(group))
    for (const keypad::Piece& p : keypad::GroupPieces(group))
      std::memcpy(Image() + p.offset, Buffer() + p.offset, size_t(p.length));
    LoadFromImage();
  }
  return r;
}

// Every piece gets the resends; a piece given up ends the write.
Transfer::Result Cklavis::WriteOne(Transfer& transfer, int group) {
  StoreToImage();
  Transfer::Result r;
  for (const keypad::Piece& p : keypad::GroupPieces(group)) {
    std::memcpy(Buffer() + p.offset, Image() + p.offset, size_t(p.length));
    r.Merge(transfer.Write(p.address, p.length, kTimeout, p.offset, p.length));
    if (!r.complete || r.stopped) break;
  }
  return r;
}

void Cklavis::ReadGroup() {
  Transfer transfer(Host(), kPiecesPerGroup);
  transfer.FinishRead(ReadOne(transfer, selectedPart()));
}

void Cklavis::WriteGroup() {
  Transfer transfer(Host(), kPiecesPerGroup);
  transfer.FinishWrite(WriteOne(transfer, selectedPart()));
}

void Cklavis::ReadAll() {
  Transfer transfer(Host(), kPiecesPerGroup * keypad::kGroups);
  Transfer::Result r;
  keepLabels_ = true;
  for (int g = 0; g < keypad::kGroups && !r.stopped; ++g) {
    SelectPart(g);
    r.Merge(ReadOne(transfer, g));
  }
  keepLabels_ = false;
  ShowPart(0, true);
  transfer.FinishRead(r);
}

void Cklavis::WriteAll() {
  Transfer transfer(Host(), kPiecesPerGroup * keypad::kGroups);
  StoreToImage();
  Transfer::Result r;
  for (int g = 0; g < keypad::kGroups && r.complete && !r.stopped; ++g) {
    ShowPart(g, true);
    r.Merge(WriteOne(transfer, g));
  }
  ShowPart(0, true);
  transfer.FinishWrite(r);
}

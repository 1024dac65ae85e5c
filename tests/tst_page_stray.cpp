// What a real line adds to a page's transfer: a learnt-code line or a
// history record between a request and its answer, and answers that come
// after the time-out. A transfer either ends with exactly the panel's bytes
// and "data načtena " / "data uložena", or fails with its true text and the
// image untouched; the next command always gets its own answer.
#include <QtTest>

#include "pagefaults.h"
#include "panel/wiredblock.h"
#include "panel/wirelessblock.h"

using namespace pagetest;

namespace {

constexpr int kWiredRead = 1130, kWiredWrite = 1129;
constexpr int kWirelessRead = 1458;
constexpr int kReceived = 1461;
constexpr int kWiredName = 1017;

QByteArray Bytes(const uint8_t* at, int n) { return QByteArray(reinterpret_cast<const char*>(at), n); }

struct Unit {
  int page;
  int readButton;
  uint32_t address;
  int size;
  const uint8_t* image;
};

Unit WiredModule0() {
  return {CBrentaDlg::kWiredPage, kWiredRead, wired::ModuleAddress(0), wired::kModuleSize, Images().wired};
}
Unit WirelessGroup0() {
  return {CBrentaDlg::kWirelessPage, kWirelessRead, wireless::GroupAddress(0), wireless::kGroupSize,
          Images().wireless};
}

}  // namespace

class TestPageStray : public QObject {
  Q_OBJECT

  std::unique_ptr<PageFixture> f;

  QByteArray Image(const Unit& u) { return Bytes(u.image, u.size); }
  QByteArray Panel(const Unit& u) { return f->sim->memory(u.address, u.size); }

 private slots:
  void init() {
    f = std::make_unique<PageFixture>();
    QVERIFY(f->WaitFound());
    f->sim->FillFromSeed(21);
    f->ClearRequests();
  }
  void cleanup() { f.reset(); }

  // A line that is no answer, between a chunk's request and its answer, at
  // full speed (one burst with the answer) and at the panel's 19200 baud.
  void eventBeforeAnswer_data() {
    QTest::addColumn<bool>("wireless");
    QTest::addColumn<int>("baud");
    QTest::addColumn<SimFaults>("fault");
    QTest::addColumn<QString>("received");  // edit 1461 afterwards
    QTest::addColumn<QString>("history");   // the history text afterwards
    const SimFaults code = FaultLearntCode("0x00ABCDEF");
    const SimFaults record = FaultHistoryRecord("15.12.2026 10:00:00 poplach");
    QTest::newRow("learnt code, wired, 19200 baud") << false << 19200 << code << "" << "";
    QTest::newRow("learnt code, wired, full speed") << false << 0 << code << "" << "";
    QTest::newRow("learnt code, wireless page shown, 19200 baud") << true << 19200 << code << "0x00ABCDEF" << "";
    QTest::newRow("learnt code, wireless page shown, full speed") << true << 0 << code << "0x00ABCDEF" << "";
    QTest::newRow("history record, full speed")
        << false << 0 << record << "" << "15.12.2026 10:00:00 poplach\n";
    QTest::newRow("history record, 19200 baud")
        << false << 19200 << record << "" << "15.12.2026 10:00:00 poplach\n";
  }
  void eventBeforeAnswer() {
    QFETCH(bool, wireless);
    QFETCH(int, baud);
    QFETCH(SimFaults, fault);
    QFETCH(QString, received);
    QFETCH(QString, history);
    const Unit u = wireless ? WirelessGroup0() : WiredModule0();
    f->sim->SetBaud(baud);
    f->Page(u.page);
    if (wireless) QVERIFY(f->SetText(u.page, kReceived, QString()));
    f->sim->FaultsAtRequest(2, fault);  // the answer to chunk 2
    QVERIFY(f->Click(u.page, u.readButton));
    QCOMPARE(f->Status(), kRead);
    QCOMPARE(Image(u).toHex(), Panel(u).toHex());
    QCOMPARE(Plan(f->Requests()), ChunkRequests('r', u.address, uint32_t(u.size)));
    if (wireless) QCOMPARE(f->Text(u.page, kReceived), received);
    QCOMPARE(Chistory::HistoryText(), history);
  }

  // An answer later than the time-out: the read fails truthfully (or, if
  // the late answer still made it, carries the panel's bytes); the next
  // read gets its own answers.
  void lateReadAnswer_data() {
    QTest::addColumn<int>("chunk");
    QTest::newRow("first chunk late") << 0;
    QTest::newRow("middle chunk late") << 2;
    QTest::newRow("last chunk late") << 4;
  }
  void lateReadAnswer() {
    QFETCH(int, chunk);
    const Unit u = WiredModule0();
    f->FastTicks();  // a time-out of about a second
    const QByteArray before = Image(u);
    f->sim->FaultsAtRequest(chunk + 1, FaultLate(1500));
    QVERIFY(f->Click(u.page, u.readButton));
    if (f->Status() == kRead) {
      QCOMPARE(Image(u).toHex(), Panel(u).toHex());
    } else {
      QCOMPARE(f->Status(), kReadError);
      QCOMPARE(Image(u), before);
    }

    // The panel changes; the next read shows exactly what it holds now.
    f->sim->FillFromSeed(22);
    QVERIFY(f->Click(u.page, u.readButton));
    QCOMPARE(f->Status(), kRead);
    QCOMPARE(Image(u).toHex(), Panel(u).toHex());
  }

  // A write answered after the time-out is sent again; the write ends saved
  // and the panel holds the page's bytes; a read after it gets its own
  // answers.
  void lateWriteAnswer() {
    const Unit u = WiredModule0();
    f->FastTicks();
    QVERIFY(f->Click(u.page, u.readButton));
    QVERIFY(f->SetText(u.page, kWiredName + 3, QStringLiteral("Garáž – vrata")));
    f->ClearRequests();
    f->sim->FaultsAtRequest(2, FaultLate(1500));
    QVERIFY(f->Click(u.page, kWiredWrite));
    QCOMPARE(f->Status(), kSaved);
    QCOMPARE(Panel(u).toHex(), Image(u).toHex());
    QCOMPARE(f->sim->memory(u.address + 64 * 3, 14), QByteArray("Gar\xE1\x9E \x96 vrata\0", 14));

    f->sim->SetMemory(u.address, QByteArray(64, 'Z'));
    QVERIFY(f->Click(u.page, u.readButton));
    QCOMPARE(f->Status(), kRead);
    QCOMPARE(Image(u).toHex(), Panel(u).toHex());
  }
};

QTEST_MAIN(TestPageStray)
#include "tst_page_stray.moc"

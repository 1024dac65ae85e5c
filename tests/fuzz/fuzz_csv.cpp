// libFuzzer target for the lists' CSV import. The input is a file as it
// comes from outside (a spreadsheet, a hand, a disk gone wrong) and is read
// as each of the five lists into the same settings, a fixed image of odd
// bytes. After each import:
//   - at most the listed number of problems come back, each on a line and
//     column inside the file;
//   - with problems, the settings are as they were;
//   - without, the same file imported again into the result changes
//     nothing and finds nothing (an import is taken once, whatever it
//     holds).
#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "panel/cfglayout.h"
#include "panel/csvlists.h"

namespace {

QByteArray Settings() {
  QByteArray image(kCfgFileSize, '\0');
  uint32_t x = 20261215;
  for (char& c : image) {
    x = x * 1664525u + 1013904223u;
    c = char(x >> 24);
  }
  return image;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QByteArray settings = Settings();
  const QByteArrayView file(reinterpret_cast<const char*>(data), qsizetype(size));
  const qsizetype lines = file.count('\n') + file.count('\r') + 1;
  for (CsvList list : {CsvList::kNumbers, CsvList::kUsers, CsvList::kWired, CsvList::kWireless,
                       CsvList::kSubsystems}) {
    QByteArray image = settings;
    qsizetype unlisted = -1;
    const QList<CsvProblem> problems = ImportListCsv(list, file, &image, &unlisted);
    Check(problems.size() <= kCsvProblemsListed && unlisted >= 0);
    Check(unlisted == 0 || problems.size() == kCsvProblemsListed);
    for (const CsvProblem& p : problems) {
      Check(p.line >= 1 && p.line <= lines && p.column >= 0 && p.column <= qsizetype(size) + 1);
      Check(!CsvProblemText(p).isEmpty());
    }
    if (!problems.isEmpty()) {
      Check(image == settings);
      continue;
    }
    Check(image.size() == kCfgFileSize);
    QByteArray again = image;
    Check(ImportListCsv(list, file, &again).isEmpty());
    Check(again == image);
  }
  return 0;
}

// The history page's "načti" of one *.hst file, as a person does it in the
// main window (no panel attached), and nothing else: bench/bounded_read.sh
// runs it under GNU time for the peak memory and the time of the load.
// Prints the status line and how many characters the history holds.
//
// usage: bench_history_load FILE.hst     (QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <cstdio>

#include "pagefixture.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_history_load FILE.hst\n");
    return 2;
  }
  constexpr int kLoadButton = 1600;
  PageFixture f({}, /*withPanel=*/false);
  f.prompts.nextFileNames << QString::fromLocal8Bit(argv[1]);
  if (!f.Click(CBrentaDlg::kHistoryPage, kLoadButton)) return 1;
  std::printf("%s\t%lld\n", f.Status().toUtf8().constData(), static_cast<long long>(Chistory::HistoryText().size()));
  return 0;
}

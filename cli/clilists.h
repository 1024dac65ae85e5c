// brenta-cli export and import: one list of a settings file as CSV and back
// (panel/csvlists.h), without a panel.
#pragma once

#include <QString>
#include <functional>

// export KIND FILE.cfg OUT.csv: kExitDone, or kExitUsage with the reason
// told through `say`.
int RunExport(const QString& kind, const QString& cfgPath, const QString& csvPath, bool withCodes,
              const std::function<void(const QString&)>& say);

// import KIND FILE.cfg IN.csv -o NEW.cfg: NEW.cfg is FILE.cfg with the list
// replaced. Rows that cannot be taken are told through `say`, one a line
// (the first ones, then how many more), and then no file is written
// (kExitUsage).
int RunImport(const QString& kind, const QString& cfgPath, const QString& csvPath, const QString& outPath,
              const std::function<void(const QString&)>& say);

/*
 * Makes, recognises and creates the uniquely named entry files. The name is built from fixed-width
 * ends, a 22-character time and 16 hex digits, so the parser can cut out the machine between them
 * whatever its length. Creation claims a name by an exclusive open, and WriteNewEntry adds the
 * text, syncs it to disk and removes the file if a step fails.
 */
#include "panel/bookentry.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTimeZone>

#include "link/safefile.h"
#include "panel/namedigits.h"
#include "panel/paneltext.h"
#include "panel/whoami.h"

namespace {

// "2026-12-15_133205.123Z" in a name, read without QDateTime's parser: a
// book of thousands of panels has hundreds of thousands of names.
std::optional<QDateTime> ParseUtc(QStringView s) {
  if (s.size() != 22 || s[4] != u'-' || s[7] != u'-' || s[10] != u'_' || s[17] != u'.' || s[21] != u'Z')
    return std::nullopt;
  const QDate date(DigitsAt(s, 0, 4), DigitsAt(s, 5, 2), DigitsAt(s, 8, 2));
  const QTime time(DigitsAt(s, 11, 2), DigitsAt(s, 13, 2), DigitsAt(s, 15, 2), DigitsAt(s, 18, 3));
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  return QDateTime(date, time, Qt::UTC);
}

// Lower case only, as NewEntryName writes its digits; an upper-case digit makes the name foreign.
bool IsHex(QStringView s) {
  for (const QChar c : s)
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
  return !s.isEmpty();
}

}  // namespace

QString NewEntryName(const QDateTime& now, const QString& machine) {
  const quint64 unique = QRandomGenerator::system()->generate64();
  // Padding with zeros to 16 digits keeps the random part's width fixed, which ParseEntryName
  // relies on when it counts from the end.
  return QStringLiteral("%1_%2_%3.txt")
      .arg(now.toUTC().toString(QStringLiteral("yyyy-MM-dd_HHmmss.zzz")) + QLatin1Char('Z'), FileNamePart(machine))
      .arg(unique, 16, 16, QLatin1Char('0'));
}

std::optional<EntryName> ParseEntryName(const QString& fileName) {
  // time _ machine _ 16 hex digits .txt
  if (!fileName.endsWith(QLatin1String(".txt")) || fileName.size() < 22 + 1 + 1 + 1 + 16 + 4) return std::nullopt;
  const QStringView name = QStringView(fileName).chopped(4);
  const QStringView unique = name.right(16);
  if (!IsHex(unique) || name[name.size() - 17] != u'_') return std::nullopt;
  const std::optional<QDateTime> time = ParseUtc(name.left(22));
  if (!time || name[22] != u'_') return std::nullopt;
  // 23 is the time and its underscore, 17 the underscore and the hex digits. With "laptop-3" the
  // name has 48 characters, and 48 - 23 - 17 leaves its 8.
  const QString machine = name.mid(23, name.size() - 23 - 17).toString();
  // Only a machine part that FileNamePart leaves unchanged could have come from NewEntryName.
  if (machine.isEmpty() || FileNamePart(machine) != machine) return std::nullopt;
  return EntryName{*time, machine};
}

bool IsOwnEntry(const QString& fileName) {
  const std::optional<EntryName> n = ParseEntryName(fileName);
  return n && n->machine == MachineName();
}

bool CreateEntryFile(const QString& folder, const QDateTime& now, QFile* file, QString* error) {
  if (!QDir().mkpath(folder)) {
    *error = PanelStr(420).arg(folder);  // "složku %1 nelze vytvořit"
    return false;
  }
  for (int tries = 0; tries < 8; ++tries) {
    file->setFileName(QDir(folder).filePath(NewEntryName(now, MachineName())));
    // The name is ours once this exclusive create succeeds; owner-only from
    // the first moment (an entry may hold keypad codes).
    if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
      return true;
    // Another try, with a new random part, helps only when the name was taken; other failures
    // would repeat, so they end the loop at once.
    if (!file->exists()) break;
  }
  *error = file->errorString();
  return false;
}

bool WriteNewEntry(const QString& folder, const QDateTime& now, const QByteArray& text, QString* path,
                   QString* error) {
  QFile file;
  // Cleared so that the failure branch can tell whether a reason was already given or must come
  // from the file.
  error->clear();
  if (!CreateEntryFile(folder, now, &file, error)) return false;
  if (file.write(text) != text.size() || !file.flush() || !SyncToDisk(file.handle(), true, error)) {
    if (error->isEmpty()) *error = file.errorString();
    file.close();
    file.remove();
    return false;
  }
  file.close();
  *path = file.fileName();
  return true;
}

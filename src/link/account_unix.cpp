#include "link/account.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

// The password database's entry of this process's user, or null.
const passwd* OwnEntry(passwd* entry, std::vector<char>& buffer) {
  passwd* found = nullptr;
  buffer.resize(16384);
  if (getpwuid_r(getuid(), entry, buffer.data(), buffer.size(), &found) != 0) return nullptr;
  return found;
}

}  // namespace

QString AccountFullName() {
  passwd entry{};
  std::vector<char> buffer;
  const passwd* own = OwnEntry(&entry, buffer);
  if (!own || !own->pw_gecos) return {};
  // "Full Name,room,phone,…": the name is the first field.
  QString gecos = QString::fromLocal8Bit(own->pw_gecos);
  return gecos.section(QLatin1Char(','), 0, 0).trimmed();
}

QString AccountLoginName() {
  passwd entry{};
  std::vector<char> buffer;
  const passwd* own = OwnEntry(&entry, buffer);
  if (own && own->pw_name) return QString::fromLocal8Bit(own->pw_name);
  return qEnvironmentVariable("USER");
}

// The window as a screen reader reads it: the objects this program puts on
// the accessibility bus (AT-SPI, the bus tests/atspi_session.sh starts),
// walked over D-Bus from the application's root the way a screen reader
// walks them, the objects that are not visible left out with all they hold.
//
// A program cannot ask its own objects from its GUI thread: their answers
// come from that very thread, which would be waiting for them. The walk runs
// on a thread of its own, with a connection of its own to the bus, while the
// GUI thread's event loop answers.
#pragma once

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QEventLoop>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>
#include <memory>

namespace atspi {

// One object as the bus tells it.
struct Object {
  QString role;            // AT-SPI's name of its role: "check box", "combo box", "text", ...
  QString name;            // its Name
  QStringList labelledBy;  // the Names of the objects its "labelled by" relation names
  int parent = -1;         // the object that holds it, in the walk's list
};

// AT-SPI's numbers of a relation and of the states asked here.
constexpr uint kLabelledBy = 2;
constexpr int kStateVisible = 30;

class Walk {
 public:
  // The objects of this program's visible windows, parents before their
  // children; empty, with *why, when the bus or the program on it cannot be
  // found. The calling thread's events are handled while the walk runs.
  QList<Object> Run(QString* why) {
    const QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress"));
    const QDBusReply<QString> address = QDBusConnection::sessionBus().call(ask);
    if (!address.isValid()) {
      *why = QStringLiteral("no accessibility bus: ") + address.error().message();
      return {};
    }
    address_ = address.value();
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create([this] { WalkOnBus(); }));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    thread->wait();
    *why = why_;
    return objects_;
  }

 private:
  void WalkOnBus() {
    const QString connectionName = QStringLiteral("brenta-test-walk");
    {
      QDBusConnection bus = QDBusConnection::connectToBus(address_, connectionName);
      bus_ = &bus;
      const QString app = bus.isConnected() ? ThisApplication() : QString();
      if (!bus.isConnected()) why_ = QStringLiteral("cannot connect to the accessibility bus: ") + bus.lastError().message();
      if (app.isEmpty()) {
        if (why_.isEmpty()) why_ = QStringLiteral("this program is not on the accessibility bus");
      } else {
        Visit(app, QStringLiteral("/org/a11y/atspi/accessible/root"), -1);
      }
      bus_ = nullptr;
    }
    QDBusConnection::disconnectFromBus(connectionName);
  }

  QDBusMessage Call(const QString& service, const QString& path, const QString& interface, const QString& method,
                    const QVariantList& args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, interface, method);
    m.setArguments(args);
    const QDBusMessage reply = bus_->call(m);
    if (reply.type() == QDBusMessage::ErrorMessage && why_.isEmpty())
      why_ = QStringLiteral("%1 %2: %3").arg(method, path, reply.errorMessage());
    return reply;
  }

  QDBusMessage Accessible(const QString& service, const QString& path, const QString& method) {
    return Call(service, path, QStringLiteral("org.a11y.atspi.Accessible"), method);
  }

  // (service, path) pairs of an a(so) answer.
  static QList<std::pair<QString, QString>> References(const QDBusMessage& reply) {
    QList<std::pair<QString, QString>> out;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return out;
    const QDBusArgument arg = reply.arguments().at(0).value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
      QString service;
      QDBusObjectPath path;
      arg.beginStructure();
      arg >> service >> path;
      arg.endStructure();
      out.append({service, path.path()});
    }
    arg.endArray();
    return out;
  }

  // The application of the registry whose connection is this process.
  QString ThisApplication() {
    const QDBusMessage apps = Accessible(QStringLiteral("org.a11y.atspi.Registry"),
                                         QStringLiteral("/org/a11y/atspi/accessible/root"),
                                         QStringLiteral("GetChildren"));
    for (const auto& [service, path] : References(apps)) {
      const QDBusReply<uint> pid = bus_->interface()->servicePid(service);
      if (pid.isValid() && qint64(pid.value()) == QCoreApplication::applicationPid()) return service;
    }
    return {};
  }

  QString Name(const QString& service, const QString& path) {
    const QDBusMessage reply =
        Call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
             {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")});
    if (reply.arguments().isEmpty()) return {};
    return reply.arguments().at(0).value<QDBusVariant>().variant().toString();
  }

  bool Visible(const QString& service, const QString& path) {
    const QDBusMessage reply = Accessible(service, path, QStringLiteral("GetState"));
    if (reply.arguments().isEmpty()) return false;
    QList<uint> words;
    const QDBusArgument arg = reply.arguments().at(0).value<QDBusArgument>();
    arg >> words;
    return words.size() > kStateVisible / 32 && (words[kStateVisible / 32] >> (kStateVisible % 32) & 1) != 0;
  }

  QStringList LabelledBy(const QString& service, const QString& path) {
    QStringList names;
    const QDBusMessage reply = Accessible(service, path, QStringLiteral("GetRelationSet"));
    if (reply.arguments().isEmpty()) return names;
    const QDBusArgument arg = reply.arguments().at(0).value<QDBusArgument>();
    QList<std::pair<QString, QString>> labels;
    arg.beginArray();
    while (!arg.atEnd()) {
      uint type = 0;
      arg.beginStructure();
      arg >> type;
      arg.beginArray();
      while (!arg.atEnd()) {
        QString s;
        QDBusObjectPath p;
        arg.beginStructure();
        arg >> s >> p;
        arg.endStructure();
        if (type == kLabelledBy) labels.append({s, p.path()});
      }
      arg.endArray();
      arg.endStructure();
    }
    arg.endArray();
    for (const auto& [s, p] : labels) names << Name(s, p);
    return names;
  }

  void Visit(const QString& service, const QString& path, int parent) {
    if (parent >= 0 && !Visible(service, path)) return;
    Object o;
    o.parent = parent;
    const QDBusMessage role = Accessible(service, path, QStringLiteral("GetRoleName"));
    if (!role.arguments().isEmpty()) o.role = role.arguments().at(0).toString();
    o.name = Name(service, path);
    o.labelledBy = LabelledBy(service, path);
    objects_ << o;
    const int at = int(objects_.size()) - 1;
    for (const auto& [s, p] : References(Accessible(service, path, QStringLiteral("GetChildren")))) Visit(s, p, at);
  }

  QString address_;
  QDBusConnection* bus_ = nullptr;
  QList<Object> objects_;
  QString why_;
};

}  // namespace atspi

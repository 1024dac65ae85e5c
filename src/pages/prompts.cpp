#include "pages/prompts.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>
#include <QMessageBox>
#include <QPushButton>
#include <QPrintDialog>
#include <QPrinter>

namespace {

class QtPrompts : public UserPrompts {
 public:
  void Notice(QWidget* parent, const QString& text) override {
    auto* box = new QMessageBox(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
  }

  void Error(QWidget* parent, const QString& text) override {
    QMessageBox::warning(parent, QString(), text);
  }

  int Choose(QWidget* parent, const QString& text, const QStringList& choices,
             const QString& cancel) override {
    QMessageBox box(QMessageBox::Question, QString(), text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> buttons;
    for (const QString& choice : choices) buttons << box.addButton(choice, QMessageBox::AcceptRole);
    box.setEscapeButton(box.addButton(cancel, QMessageBox::RejectRole));
    if (!buttons.isEmpty()) box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
    box.exec();
    return int(buttons.indexOf(box.clickedButton()));
  }

  QString SaveFileName(QWidget* parent, const QString& title, const QString& folder,
                       const QString& filters, const QString& suffix) override {
    QFileDialog dialog(parent, title, folder, filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
  }

  QString OpenFileName(QWidget* parent, const QString& title, const QString& folder,
                       const QString& filters, const QString& suffix) override {
    QFileDialog dialog(parent, title, folder, filters);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
  }

  bool Question(QWidget* parent, const QString& text, bool defaultYes) override {
    return QMessageBox::question(parent, QString(), text, QMessageBox::Yes | QMessageBox::No,
                                 defaultYes ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
  }

  bool ChoosePrinter(QWidget* parent, QPrinter& printer) override {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
  }

  bool OpenFolder(QWidget*, const QString& folder) override {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
  }
};

QtPrompts g_qtPrompts;
UserPrompts* g_prompts = nullptr;

}  // namespace

UserPrompts& Prompts() { return g_prompts ? *g_prompts : g_qtPrompts; }

void SetPrompts(UserPrompts* prompts) { g_prompts = prompts; }

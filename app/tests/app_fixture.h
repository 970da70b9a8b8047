#pragma once
// A whole application in one test: scripted person (message boxes, prompts,
// pick dialogs and restriction editor), database module on temporary files,
// action module and main window, with fake child windows standing in for
// the windows of later features.
#include <gtest/gtest.h>

#include <QMenu>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <stdexcept>

#include "shell/action_module.h"
#include "shell/main_window.h"
#include "shell/mdi_form.h"
#include "scripted_picks.h"
#include "scripted_ui.h"
#include "tdm_wuq.h"

namespace vorl::testing {

// The settings file and its outcome are scripted; everything else is real.
class TScriptedModule : public TdmWuq {
public:
  enum class TIni { Present, Missing, Throws };
  TIni Ini = TIni::Present;
  std::string IniStartDatabase;
  bool LoadIniFile() override {
    if (Ini == TIni::Throws) throw std::runtime_error("Error al leer la configuración.");
    StartDatabase = IniStartDatabase;
    return Ini == TIni::Present;
  }
};

// A child window that writes what happens to it into a log.
class TFakeForm : public TMdiForm {
  Q_OBJECT
public:
  TFakeForm(QStringList& Log, QString Name) : log_(Log), name_(std::move(Name)) {
    setWindowTitle(name_);
  }
  ~TFakeForm() override { log_ << "free " + name_; }
  QMenu* MergedMenu() override { return menu_.get(); }
  void RefreshLists() override { log_ << "refresh " + name_; }
  void GiveMenu(const QString& Title) { menu_ = std::make_unique<QMenu>(Title); }
  bool RefuseClose = false;

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  QStringList& log_;
  QString name_;
  std::unique_ptr<QMenu> menu_;
};

class TAppFixture : public ::testing::Test {
protected:
  TAppFixture();
  ~TAppFixture() override;

  // Registers fake windows for kinds 2 to 6 in the action module.
  void UseFakeForms();
  // A fake window for one kind: it logs "start <Name> <item>" in formLog.
  void UseFakeForm(int Kind, const char* Name);
  // A new database file in the temporary folder.
  QString NewDatabase(const QString& Name);
  QString TempPath(const QString& Name) const { return tmp.filePath(Name); }
  int ChildCount() const;

  QTemporaryDir tmp;
  TScriptedUi ui;
  TScriptedPicks picks;
  TScriptedModule dm;
  TdmAF actions;
  std::unique_ptr<TfMain> main;
  QStringList formLog;  // what the fake windows did
};

}  // namespace vorl::testing

#pragma once
// The action module: the commands of the main menu, the registry of window
// kinds (each of the nutrients, ingredients and groups windows at most once,
// a new formula window per request), the About box, opening, creating and
// copying database files and starting the updater.
#include <QObject>
#include <QString>
#include <cstdint>

#include "shell/form_registry.h"
#include "shell/ui_services.h"

class QAction;
class QWidget;

namespace vorl {

class TfMain;

// First parameter handed to the updater: the edition of this program.
inline constexpr int kUpdaterEdition = 1;
// The updater program, looked for in the current folder.
inline constexpr const char* kUpdaterProgram = "update";

class Tdm : public QObject {
  Q_OBJECT
public:
  explicit Tdm(QObject* Parent = nullptr);
  ~Tdm() override;

  // The main window the child windows go into; set once it exists.
  void SetMainWindow(TfMain* Main) { main_ = Main; }
  TfMain* MainWindow() const { return main_; }

  // Actions of the main menu.
  QAction* FileExit1;
  QAction* acAcerca;
  QAction* fo;
  QAction* fs;
  QAction* WindowClose1;
  QAction* acNut;
  QAction* acIns;
  QAction* acGr;
  QAction* acUpd;
  QAction* fn;
  QAction* ibComoForm;
  QAction* ibNuevForm;

  // The window class of every kind (1 to 6).
  TFormList FormType;

  // Whether windows of kind F can be made: its class is in the table. The
  // commands that open a kind are enabled only then.
  bool HasFormType(int F) const { return F >= 1 && F <= 6 && static_cast<bool>(FormType[F]); }
  // Shows the window of kind F; I is the formula id for kind 5.
  void ShowForm(int F, std::int64_t I);
  void acShowExecute(QAction* Sender);
  // A new mix window for mix `MixId` (WM_MAIN_CMD 2).
  void ShowMixForm(std::int64_t MixId);
  // The groups window, when open, refreshes its formula and mix lists.
  void RefreshGrupo();
  void ShowAboutModal();

  // File commands, after their dialog was confirmed with `FileName`.
  void foAccept(const QString& FileName);
  void fnAccept(const QString& FileName);
  void fsAccept(const QString& FileName);
  // "&Buscar actualizaciones...".
  void acUpdExecute();

  // The three file dialogs; their start folder follows DataFolder.
  TFileDialogSpec foDialog;
  TFileDialogSpec fsDialog;
  TFileDialogSpec fnDialog;
  void SetDialogsFolder(const QString& Folder);

  // Whether a database is open (the rule of the actions that need one).
  static bool DatabaseConnected();

protected:
  // Fills the kinds the base module knows (About box, groups window).
  virtual void DataModuleCreate();

private:
  void CreateActions();
  void RunFileDialog(const TFileDialogSpec& Spec, void (Tdm::*Accept)(const QString&));
  // Closes the child windows and then the database; false (and nothing
  // closed) when a child window refused to close.
  bool CloseDatabase();
  // Opens `FileName`; on failure shows "No se pudo abrir el archivo especificado.".
  bool OpenDatabase(const QString& FileName);
  QWidget* AddToMain(QWidget* Form);

  TfMain* main_ = nullptr;
};

// The edition's action module: completes the window-class table.
class TdmAF : public Tdm {
  Q_OBJECT
public:
  explicit TdmAF(QObject* Parent = nullptr);

protected:
  void DataModuleCreate() override;
};

extern Tdm* dmAF;

// The action module's HasFormType; false before the module exists.
inline bool FormTypeAvailable(int Kind) { return dmAF && dmAF->HasFormType(Kind); }

}  // namespace vorl

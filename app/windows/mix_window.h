#pragma once
// The mix window: one manual mix of a group, its ingredient quantities with
// the total quantity, total cost, each ingredient's share and the mix's
// nutrient content. Every change is written at once to the file; the content
// lives in the in-memory table DET while the window is open. From here items
// are added, edited, unticked, deleted and pasted, prices edited, the mix
// scaled to a new total, saved as an ingredient and reported. A mix is shown
// by one window at most.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "shell/live_windows.h"
#include "shell/mdi_form.h"
#include "shared_records.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace vorl {

class TDbGrid;
class TGridKeys;
class TCellGrid;
class TSqlTableModel;

class TfMMAF : public TMdiForm {
  Q_OBJECT
public:
  explicit TfMMAF(QWidget* Parent = nullptr);
  ~TfMMAF() override;

  // Loads mix M with the group data of R (copied from MezclaData before):
  // costs at current prices, totals, shares and contents.
  void ShowMezcla(std::int32_t M);
  // Closes the window of a mix that could not be shown.
  void DiscardWindow();
  QMenu* MergedMenu() override { return menu_; }

  // Item list commands (the current row of qMMI).
  void acMIAddExecute();
  void acMIDelExecute();
  void acMIEditExecute();
  void acPxExecute();
  void acSumExecute();
  void acSavInsExecute();
  void acShowRepExecute();
  void acShowANExecute();
  void acPasteTabExecute();
  // Tag 0 the item grid, 1 the content grid.
  void CopyExecute(int Tag);
  void SelectAllExecute(int Tag);
  // The mix name typed in DBEdit1: written, or the stored one shown again.
  void acMMPostExecute();
  void acMMCancelExecute();

  // The sort code of the item list's order (the list opens by name).
  std::int32_t ItemOrder() const;
  bool Closed() const { return closed_; }
  // The stored name of the mix, as last read.
  const QString& MixName() const { return shownName_; }

  // Group, mix, price nutrient, group name; Suma and Costo are the totals of
  // the used items.
  TMezclaData R;

  TSqlTableModel* qMMI;
  TSqlTableModel* det;
  QLineEdit* DBEdit1;
  QToolButton* btPost;
  QToolButton* btCancel;
  QLabel* DBText1;
  QLabel* DBText2;
  QLineEdit* edSuma;
  QLineEdit* edCosto;
  // What the last recompute could not compute and why; hidden when empty.
  QLabel* lbProblema;
  TCellGrid* dbg;
  TDbGrid* dbgdet;
  QTabWidget* ts;
  QSplitter* split;
  QToolBar* tb1;
  QToolBar* tb2;
  QMenu* pmtab;
  QMenu* pmCN;

  QAction* acMIAdd;
  QAction* acMIDel;
  QAction* acMIEdit;
  QAction* acPx;
  QAction* acSum;
  QAction* acSavIns;
  QAction* acShowRep;
  QAction* acShowAN;
  QAction* WindowClose1;
  QAction* acCopyTab;
  QAction* acCopyCN;
  QAction* acPasteTab;
  QAction* acSelAllTab;
  QAction* acSelAllCN;
  QAction* acUnSel;
  QAction* acMMPost;
  QAction* acMMCancel;

protected:
  void closeEvent(QCloseEvent* e) override;

private:
  void BuildActions();
  void BuildLayout();
  // The window's menu, merged into the main menu, and the keys it shows.
  void BuildMenu();
  void ShowMixRow();
  bool NameEdited() const;
  void PostName();
  void CellClicked(int Column);
  // The recompute after a change: totals, then (when asked) shares and
  // contents, then the item list refreshed with Refrescar's code.
  void Recompute(bool Percents, bool Contents, std::int64_t ListItem);
  // Runs a command's write, then the recompute; when the write fails the
  // window reloads everything from the file before the error is shown, so
  // the grid, the totals and the file agree.
  void Change(const std::function<void()>& Write, bool Percents, bool Contents, std::int64_t ListItem);
  void ShowProblem();
  void AddProblem(const std::string& Problem);
  void UpdateTotals();
  void UpdatePercents();
  void UpdateContents();
  bool Writable() const;
  bool HasItem() const;
  bool CurrentUsed() const;
  std::optional<std::int32_t> CurrentIdI() const;
  QString CurrentName() const;

  TGridKeys* keys_ = nullptr;
  QMenu* menu_ = nullptr;
  QString shownName_;
  std::string problem_;
  bool sumaOk_ = true;
  bool costoOk_ = true;
  bool closed_ = false;
  // In the list of mix windows alive while it lives.
  TLiveWindow<TfMMAF> live_{this};
};

// The open window of mix M, nullptr when none.
TfMMAF* OpenMixWindow(std::int32_t M);
// A mix, or a group, whose mix is open in a window is not deleted: the window
// would go on writing items of a mix that no longer exists. Each shows the
// refusal, naming the mix, and returns true when it refuses.
bool MixDeletionRefused(std::int32_t M);
bool GroupDeletionRefused(std::int32_t G, const QString& GroupName);

}  // namespace vorl

#pragma once
// The formula window: the working copy of one stored formula, its ingredient
// and nutrient limits side by side, the least-cost solve ("&Formular", F9),
// the cost and its change, and on closing the copy written back over the
// stored formula when "Guardar al &Salir" is ticked. Every opened formula
// gets a window of its own. TfFor holds the layout, the solve and closing;
// TfForAF, the class the program creates, owns the engine object.
#include <QPointer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "currency.h"
#include "shell/live_windows.h"
#include "shell/mdi_form.h"
#include "shared_records.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class QWidget;

namespace vorl {

class TGridKeys;
struct TFormulaRow;
class TMixABS;
class TRestrictionGrid;

class TfFor : public TMdiForm {
  Q_OBJECT
public:
  explicit TfFor(QWidget* Parent = nullptr);
  ~TfFor() override;

  // Loads stored formula F into a new working copy and shows it. R must hold
  // the group's data (copied from MezclaData) before.
  void ShowFormula(std::int32_t F);

  // The engine object of the last solve.
  virtual void CloseMix();
  virtual void InitMix() = 0;
  virtual void ShowResultColumns(bool Value);
  // "&Formular": solves the working copy and shows the results.
  virtual void acMCExecute();
  // Shows the cost difference of the last solve.
  void CalcDif();
  // Whether the last solve completed in this window.
  bool Solved() const { return solved_; }
  bool SaveOnClose() const;
  // The window has closed (it may still wait to be deleted).
  bool Closed() const { return closing_; }
  // The formula's name as the window shows it.
  const QString& FormulaName() const { return shownName_; }
  // Closes the window without saving (its formula could not be opened).
  void DiscardWindow();

  QMenu* MergedMenu() override;

  // Commands of the restriction grids; each acts on the current row of its
  // grid and changes only the working copy, except the price (the
  // catalogue) and the two saves (a new ingredient, a new mix).
  void acRIEditExecute();
  void acRNEditExecute();
  void acRIAddExecute();
  void acRNAddExecute();
  void acRIDelExecute();
  void acRNDelExecute();
  void acPxExecute();
  void acFactorExecute();
  void acInspExecute();
  void acCopyRIExecute();
  void acCopyRNExecute();
  void acSavInsExecute();
  void acSavMMExecute();
  // Copy, paste and select all of either grid (its pop-up menu).
  void CopyExecute(TRestrictionGrid& Grid);
  void PasteExecute(TRestrictionGrid& Grid);
  // A click on a cell, or Enter on it, acts by the cell's column.
  void CellClick(TRestrictionGrid& Grid, int Column);

  // The window's record: group, stored formula, price nutrient, group name;
  // tIdM is the working copy.
  TMezclaData R;
  QString PxUnidad;
  std::unique_ptr<TMixABS> Mix;
  std::optional<std::vector<std::int32_t>> InsCatError;
  std::optional<std::vector<std::int32_t>> NutCatError;

  // Controls.
  QLabel* lbG;
  QLineEdit* DBEdit1;
  QToolButton* btPost;
  QToolButton* btCancel;
  QLabel* lbFecha;
  QLabel* lbCosto;
  QLabel* edCosto;
  QLabel* lbCA;
  QLabel* edCA;
  QLabel* lbDif;
  QLabel* txtDif;
  TRestrictionGrid* dbgI;
  TRestrictionGrid* dbgN;
  QToolBar* atb;
  QToolBar* tbI;
  QToolBar* tbN;
  QSplitter* split;

  // Commands of the window.
  QAction* acMC;
  QAction* acRep_Sol;
  QAction* acRep_Sens;
  QAction* acAporte;
  QAction* acBatch;
  QAction* acSavIns;
  QAction* acSavMM;
  QAction* SaveClose;
  QAction* WindowClose1;
  QAction* acCopyRI;
  QAction* acCopyRN;
  // Commands of the two grids' tool bars.
  QAction* acRIEdit;
  QAction* acPx;
  QAction* acRIAdd;
  QAction* acRIDel;
  QAction* acRNEdit;
  QAction* acRNAdd;
  QAction* acRNDel;
  QAction* acFactor;
  QAction* acInsp;
  // The pop-up menus of the two grids, with their keys routed by focus.
  QAction* RInsSelectAll;
  QAction* RInsCopy;
  QAction* RInsPaste;
  QAction* RNutSelectAll;
  QAction* RNutCopy;
  QAction* RNutPaste;
  QMenu* pmI;
  QMenu* pmN;

protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  // Enables or disables the commands that read the engine object.
  virtual void EnableResultCommands(bool On);

private:
  void BuildActions();
  void BuildLayout();
  void ShowFormulaRow();
  void PostName();
  void PostNameAsked();
  void CancelName();
  void SaveCloseExecute();
  void BuildGridCommands();
  // The window's menu, merged into the main menu, and the keys it shows.
  void BuildMenu();
  void ToggleRestriction(TRestrictionGrid& Grid);
  void EditLimit(TRestrictionGrid& Grid);
  void AddLimits(TRestrictionGrid& Grid);
  void DeleteLimit(TRestrictionGrid& Grid);
  void CopyListFrom(TRestrictionGrid& Grid);
  void RefreshCatalogueMarks(TRestrictionGrid& Grid);
  // The rules of the commands that depend on the current rows.
  bool UsedRow(const TRestrictionGrid& Grid) const;
  bool CanInspect() const;
  bool MixWindowAvailable() const;
  // The working copy's row; refused when it no longer exists.
  TFormulaRow WorkingRow() const;
  void FitPanels();
  bool Writable() const;

  QMenu* menu_ = nullptr;
  TGridKeys* keys_ = nullptr;
  QString shownName_;
  // The group has a price nutrient: prices can be changed.
  bool hasPrice_ = false;
  bool solved_ = false;
  bool closing_ = false;
  // In the list of formula windows alive while it lives.
  TLiveWindow<TfFor> live_{this};
};

class TMixAF;

class TfForAF : public TfFor {
  Q_OBJECT
public:
  explicit TfForAF(QWidget* Parent = nullptr);
  void InitMix() override;
  void CloseMix() override;
  void acMCExecute() override;

  // The four reports of the last solve.
  void acRep_SolExecute();
  void acRep_SensExecute();
  void acAporteExecute();
  void acBatchExecute();

protected:
  void EnableResultCommands(bool On) override;

private:
  // The engine object of the last completed solve; throws when there is none.
  TMixAF& SolvedMix();
};

// A formula, or a group, whose formula is open in a window is not deleted:
// that window could never save it. Each shows the refusal, naming the
// formula, and returns true when it refuses.
bool FormulaDeletionRefused(std::int32_t F);
bool GroupFormulaDeletionRefused(std::int32_t G, const QString& GroupName);

// The difference text of CalcDif: the new cost against the previous one.
struct TCostDifference {
  QString Text;
  int Sign = 0;  // -1 cheaper (blue), 0 equal (black), 1 dearer (red)
};
TCostDifference CostDifference(Currency Valor, Currency ValorPrev);

// The percentage of an ingredient with Content of a nutrient that brings the
// nutrient from Resul up to Min; empty when there is no shortfall or the
// ingredient does not hold the nutrient.
std::optional<Currency> ShortfallNeed(Currency Min, Currency Resul, Currency Content);

}  // namespace vorl

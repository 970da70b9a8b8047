#pragma once
// The groups window: the working entry of an open database. The groups on
// the left; the current group's formulas, mixes and nutrient and ingredient
// catalogues on the right. From here groups, formulas and mixes are made,
// copied, deleted and moved between groups, catalogues ticked, and a formula
// or a mix opened in its own window. It exists at most once.
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/mdi_form.h"

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;

namespace vorl {

class TListGrid;
class TSqlTableModel;
struct TDraggedRows;

// Sort lines of the lists, by sort code (2 x column, + 1 descending).
extern const std::array<const char*, 6> FormulaSortClauses;
extern const std::array<const char*, 4> MixListSortClauses;
extern const std::array<const char*, 4> CatalogueSortClauses;

class TfGrupo : public TMdiForm {
  Q_OBJECT
public:
  // The edit state of the groups list.
  enum class TState { Browse, Edit, Insert };

  explicit TfGrupo(QWidget* Parent = nullptr);
  ~TfGrupo() override;

  // Opens the lists (the first activation does it; tests may call it).
  void OpenLists();
  void RefreshLists() override;
  QMenu* MergedMenu() override { return menu_; }

  TState State() const { return state_; }
  bool Inserting() const { return inserting_; }
  // Current group: id, name, price nutrient.
  std::optional<std::int32_t> GroupId() const;
  QString GroupName() const;
  std::int32_t GroupPrice() const;

  // The groups list's commands.
  void acGrInsertExecute();
  void acGrCopyExecute();
  void acGrDelExecute();
  void acGrEditExecute();
  void acGrPostExecute();
  void acGrCancelExecute();
  // The formulas, mixes and catalogue commands.
  void acFEditExecute();
  void acFInsExecute();
  void acFDelExecute();
  void acFCopyExecute();
  void acMEditExecute();
  void acMInsExecute();
  void acMDelExecute();
  void acMCopyExecute();
  void SetAllExecute(QAction* Sender);
  void acUnSelExecute();
  // Moves the dragged formulas or mixes into the group at row `GroupRow`.
  void MoveRowsToGroup(const TDraggedRows& Rows, int GroupRow);
  // The value the edit row of the groups list holds.
  QLineEdit* edNombre;
  QComboBox* cbPrecio;

  TSqlTableModel* tab;
  TSqlTableModel* queF;
  TSqlTableModel* queM;
  TSqlTableModel* queEN;
  TSqlTableModel* queEI;
  TListGrid* dbg;
  TListGrid* dbgF;
  TListGrid* dbgM;
  TListGrid* dbgEN;
  TListGrid* dbgEI;
  QTabWidget* pc;
  QToolBar* tbMain;

  QAction* acGrInsert;
  QAction* acGrCopy;
  QAction* acGrDel;
  QAction* acGrEdit;
  QAction* acGrPost;
  QAction* acGrCancel;
  QAction* WindowClose1;
  QAction* acFEdit;
  QAction* acFIns;
  QAction* acFDel;
  QAction* acFCopy;
  QAction* acFFind;
  QAction* acMEdit;
  QAction* acMIns;
  QAction* acMDel;
  QAction* acMCopy;
  QAction* acMFind;
  QAction* acENSelAll;
  QAction* acENDesAll;
  QAction* acEISelAll;
  QAction* acEIDesAll;
  QAction* acUnSel;

protected:
  // A group typed in the edit panel keeps the focus there.
  bool Editing() const override { return state_ != TState::Browse; }
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

private:
  void BuildActions();
  void BuildLayout();
  // The window's menu, merged into the main menu: every tool-bar command.
  void BuildMenu();
  void UpdateActions();
  void OpenDetails();
  void OpenFormula(std::int32_t F);
  void FillMezclaData(std::int32_t Item);
  void SetState(TState State);
  // Reads the price nutrients into the "Ítem Precio" choices, keeping the
  // current choice while it is still one of them.
  void LoadPriceNutrients();
  // Runs a write of the edit row; when refused, reads the choices again.
  std::int32_t PostRefreshingPrices(const std::function<std::int32_t()>& Post);
  // A formula or mix window goes on costing with the price nutrient it
  // opened with: group G's price nutrient does not change (to Price) while
  // one of its windows is open. Throws the refusal, naming the window.
  void RefuseRepricingUnderOpenWindows(std::int32_t G, std::optional<std::int32_t> Price);
  void ToggleMember(bool Nutrients);
  bool Writable() const;
  bool ActiveChild() const;
  std::optional<std::int32_t> CurrentId(const TSqlTableModel& Q) const;
  QString CurrentName(const TSqlTableModel& Q) const;

  TState state_ = TState::Browse;
  bool inserting_ = false;
  bool opened_ = false;
  std::optional<std::int32_t> editedId_;
  QFrame* editRow_;
  QMenu* pmF_;
  QMenu* pmM_;
  QMenu* menu_ = nullptr;
  // The price nutrients for new and edited groups: (id, name), by name.
  std::vector<std::pair<std::int32_t, QString>> prices_;
};

}  // namespace vorl

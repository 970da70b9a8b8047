#pragma once
// What the nutrients and ingredients windows share: the list of catalogue
// items, edited in place (new, edit, post, cancel, delete, copy); the values
// grid of the current item; sorting by title clicks through the window's
// own posted message; zeros shown or hidden; the list and values pastes;
// copy and select all; find; and the calculation of the values from an
// expression. Each window gives its tables, texts, actions and layout, and
// what differs between an ingredient and a nutrient.
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "catalogue_rows.h"
#include "name_limits.h"
#include "shell/mdi_form.h"
#include "shell/window_icons.h"
#include "widgets/sql_table_model.h"

class QAction;
class QMenu;
class QTabBar;
class QToolBar;

namespace vorl {

class TDbGrid;
class TFindDialog;
class TGridKeys;
struct TElementCalculation;
struct TListPasteLine;

// ORDER BY lines from the sort tables: the clauses ("Nombre ASC") and the
// index names ("NombreD": by name, descending); names in the program's
// name order.
std::vector<QString> OrderBy(std::span<const std::string_view> Clauses);
std::vector<QString> IndexOrderBy(std::span<const std::string_view> Indexes);

// Caption of the prompt of a value.
inline constexpr const char* kEditValueCaption = "Editar contenido";
// Prompt of a value, naming the ingredient and the nutrient whose value it
// asks: "Ingrese el valor de Calcio en Maíz amarillo:".
QString ValuePromptText(const QString& Ingredient, const QString& Nutrient);

// The commands every catalogue window has, by their role; each window
// makes them with its own names and texts.
struct TCatalogueActions {
  QAction* Insert = nullptr;  // list: new item
  QAction* Delete = nullptr;
  QAction* Edit = nullptr;
  QAction* Post = nullptr;
  QAction* Cancel = nullptr;
  QAction* Copy = nullptr;    // a copy of the item with its values
  QAction* Find = nullptr;
  QAction* Close = nullptr;
  QAction* Fx = nullptr;      // values from an expression
  QAction* Cero = nullptr;    // "Mostrar ceros"
  QAction* DetAdd = nullptr;  // values: add, delete, edit
  QAction* DetDel = nullptr;
  QAction* DetEdit = nullptr;
  QAction* CopyList = nullptr;  // clipboard: copy, paste and select all of each grid
  QAction* PasteList = nullptr;
  QAction* AllList = nullptr;
  QAction* CopyDet = nullptr;
  QAction* PasteDet = nullptr;
  QAction* AllDet = nullptr;
};

// A list row as typed: name, unit (nutrients) and type (the tab it was made on).
struct TListRow {
  QString Nombre;
  QString Unidad;
  std::int32_t Tipo = 0;
};

// The statements and limits of a window.
struct TCatalogueSpec {
  int Kind = 0;                           // the window kind (OpenForms slot)
  int Message = 0;                        // the window's own posted message
  QStringList ListSelect;                 // SELECT and FROM lines of the list (Id, Nombre first)
  std::vector<QString> ListSortClauses;   // by sort code
  QStringList ValuesSelect;               // SELECT, FROM and WHERE lines; the item's id is the parameter
  std::vector<QString> ValueSortClauses;  // by sort code
  kfx::TNameLimit NameLimit;
  const kfx::TNameLimit* UnitLimit = nullptr;  // a unit column (nutrients)
  bool CopyNeedsRows = false;             // the clipboard copies are off on an empty grid
  bool RetryPosts = false;                // a failed post of the list asks Abort or Retry (a refusal of
                                          // the typed text does not: the row stays in edit)
  int DetCopyHiddenColumn = -1;           // a values column left out of the clipboard copy
  bool OwnFindDialog = false;             // a find dialog of the window's own that stays open
  const char* ValueNameUnknown = "";      // why a values paste skips a name no item holds
  const char* ListPasteStep = "";         // the step a list paste names while it runs
};

class TCatalogueForm : public TMdiForm {
  Q_OBJECT
public:
  // The edit state of the list.
  enum class TState { Browse, Edit, Insert };

  ~TCatalogueForm() override;

  // Opens the list and the values (the first showing does it).
  void OpenLists();
  TState State() const { return state_; }
  // The current list row's id; none on an empty list or a row being inserted.
  std::optional<std::int32_t> ItemId() const;
  QString ItemName() const;
  QString ItemField(const QString& Field) const;
  // Sort codes of the list (OrdenM) and of the values grid (OrdenD).
  std::int32_t ListOrder() const { return OrdenM; }
  std::int32_t ValuesOrder() const { return OrdenD; }
  bool Writable() const;

  // List commands.
  void ListInsert();
  void ListEdit();
  void ListPost();
  void ListCancel();
  void ListDelete();
  void ListCopy();
  void ListFind();
  void ListPaste();
  // Values commands.
  void EditVal();
  virtual void AddVal() = 0;
  void ValueDelete();
  void ValuesPaste();
  void ValuesCopy();
  void Calculate();

  QMenu* MergedMenu() override { return menu_; }
  // The window's own find dialog, once shown.
  TFindDialog* FindDialog() const;

  TSqlTableModel* tab;
  TSqlTableModel* que;
  TDbGrid* dbgList;
  TDbGrid* dbgDet;
  // The two tabs of item types, "Nutrientes" and "Precios".
  QTabBar* tc = nullptr;

protected:
  TCatalogueForm(TCatalogueSpec Spec, QWidget* Parent);

  // The window's actions, once made: handlers, enabling rules, grid keys.
  void BindActions(const TCatalogueActions& Actions, QMenu* Menu);
  // Both grids' columns.
  void SetColumns(std::vector<TColumnDef> List, std::vector<TColumnDef> Values);
  const TCatalogueActions& Actions() const { return ac_; }
  TGridKeys& GridKeys() { return *keys_; }
  // The pop-up menu of a grid.
  void AddPopupMenu(TDbGrid* Grid, const char* Name, std::initializer_list<QAction*> Items);
  // An action of the window, with its name, caption, hint and picture.
  QAction* NewAction(const char* Name, const char* Caption, const char* Hint, TWindowIcon Icon);
  // A tool bar with the window's look; nullptr items are separators.
  QToolBar* MakeToolBar(const char* Name, int ButtonWidth, std::initializer_list<QAction*> Items);
  // Makes the type tabs (tc) in Parent.
  void MakeTypeTabs(QWidget* Parent);

  // The message's requests: 1 EditVal, 2 sort the values by column, 3 read
  // the values again and select a row (-1 none), 4 sort the list by column.
  void RecibeMensajes(qintptr WParam, qintptr LParam);
  void ReopenValues(std::int64_t Item);
  void ReopenList(std::int64_t Item);
  // The list read again under a new filter, on its first row.
  void RefilterList();
  // Posts a row being edited or inserted; false when it stays in edit.
  bool PostPending();
  // Whether the values grid shows a current row.
  bool HasValues() const { return que->Active() && !que->IsEmpty(); }

  // What each window says or does differently.
  virtual QString ListFilter() const { return {}; }
  virtual QString ValuesFilter() const { return {}; }
  // The fields of a new list row, in the order of ListSelect.
  virtual std::vector<TCell> NewRow() const = 0;
  // Writes the row typed in the list: a new item (returns its id), or a change.
  virtual std::int32_t InsertItem(const TListRow& Row) = 0;
  virtual void UpdateItem(std::int32_t Id, const TListRow& Row) = 0;
  // Why the item cannot be deleted now (empty: it can); the question asked; the delete.
  virtual QString DeleteRefusal(std::int32_t Id) = 0;
  virtual QString DeleteQuestion() const = 0;
  virtual void DeleteItem(std::int32_t Id) = 0;
  virtual std::int32_t CopyItem(std::int32_t Id) = 0;
  // A pasted list line as a new item; false when the catalogue has one of that name.
  virtual bool CreatePasted(const TListPasteLine& Line) = 0;
  // The value of the item and of the values row `Key` (an ingredient of a
  // nutrient, a nutrient of an ingredient).
  virtual TValueWrite ValuePair(std::int32_t Item, std::int32_t Key, Currency Valor) const = 0;
  // The prompt of the value of the current item and of the values row named `Key`.
  virtual QString ValuePrompt(const QString& Key) const = 0;
  // The id of a values row by name when the grid does not show it.
  virtual std::int32_t ValueKeyByName(const QString& Name) const = 0;
  // The calculation of the item's values; empty Expression when the user gave none.
  virtual TElementCalculation Calculation(std::int32_t Item) = 0;

  bool Editing() const override { return state_ != TState::Browse; }
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void customEvent(QEvent* e) override;
  bool eventFilter(QObject* Watched, QEvent* e) override;

  // Sort code of the list (OrdenM) and of the values (OrdenD).
  std::int32_t OrdenM = 0;
  std::int32_t OrdenD = 0;

private:
  enum class TPost { Posted, Abandoned, Kept };
  // Posts the row being edited or inserted. A refusal of the typed text
  // keeps the row in edit, but while the window closes (Closing), which asks
  // Abort or Retry for every failure.
  TPost PostRow(bool Closing);
  // Shows why the typed row is refused and goes back to editing it.
  TPost KeepEditing(const QString& Refusal);
  void SetState(TState State);
  void SortValuesBy(int Column);
  void SortListBy(int Column);
  void SetListSql();
  void OnListRowChanged();
  void LeaveEditedRow();
  void TypeIntoRow(int Row, int Column, const QVariant& Value);
  void StartEditor();
  // The key of each name the values grid shows, the first row of a name winning.
  QHash<QString, std::int32_t> ValueKeysShown() const;

  TCatalogueSpec spec_;
  TCatalogueActions ac_;
  QMenu* menu_ = nullptr;
  TGridKeys* keys_;
  QPointer<TFindDialog> fd_;
  TState state_ = TState::Browse;
  bool opened_ = false;
  bool closing_ = false;
  int editRow_ = -1;                       // the row being edited or inserted
  std::optional<std::int32_t> editedId_;  // the item being edited
  std::optional<std::int64_t> beforeInsert_;  // the row to go back to when an insert is cancelled
};

}  // namespace vorl

#include "windows/catalogue_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTabBar>
#include <QToolBar>

#include "helpers.h"
#include "shell/action_updater.h"
#include "shell/custom_events.h"
#include "shell/form_registry.h"
#include "shell/guard.h"
#include "shell/make_action.h"
#include "shell/ui_services.h"
#include "database_error.h"
#include "tdm_kfx.h"
#include "widgets/db_grid.h"
#include "widgets/find_dialog.h"
#include "widgets/grid_helpers.h"
#include "widgets/grid_keys.h"
#include "widgets/kfx_row_source.h"
#include "widgets/name_limit.h"
#include "widgets/post_retry.h"
#include "widgets/prompts.h"
#include "widgets/qt_text.h"
#include "widgets/row_id.h"
#include "widgets/tool_bar_captions.h"

namespace vorl {

namespace {

std::int32_t CellInt(const TCell& Cell) {
  if (auto i = std::get_if<std::int64_t>(&Cell)) return static_cast<std::int32_t>(*i);
  return CellToText(Cell, TColumnKind::Text).toInt();
}

QString NameOrder(QString Column) {
  if (Column == "Nombre" || Column == "Unidad") Column += " COLLATE ES";
  return Column;
}

}  // namespace

QString ValuePromptText(const QString& Ingredient, const QString& Nutrient) {
  return U("Ingrese el valor de %1 en %2:").arg(Nutrient, Ingredient);
}

std::vector<QString> OrderBy(std::span<const std::string_view> Clauses) {
  std::vector<QString> lines;
  for (std::string_view c : Clauses) {
    const QStringList words = U(c).split(' ');
    lines.push_back(NameOrder(words.value(0)) + ' ' + words.value(1));
  }
  return lines;
}

std::vector<QString> IndexOrderBy(std::span<const std::string_view> Indexes) {
  std::vector<QString> lines;
  for (std::string_view i : Indexes) {
    const bool descending = i.size() > 1 && i.back() == 'D';
    lines.push_back(NameOrder(U(descending ? i.substr(0, i.size() - 1) : i)) + (descending ? " DESC" : " ASC"));
  }
  return lines;
}

TCatalogueForm::TCatalogueForm(TCatalogueSpec Spec, QWidget* Parent) : TMdiForm(Parent), spec_(std::move(Spec)) {
  auto src = KfxRowSource();
  tab = new TSqlTableModel(src, this);
  tab->setObjectName("tab");
  que = new TSqlTableModel(src, this);
  que->setObjectName("que");
  dbgList = new TDbGrid(this);
  dbgList->SetDataModel(tab);
  dbgList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgDet = new TDbGrid(this);
  dbgDet->setObjectName("dbgDet");
  dbgDet->SetDataModel(que);
  dbgDet->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgDet->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The names take the room the other columns leave, never less than they need.
  dbgList->SetRoomColumn(0);
  dbgDet->SetRoomColumn(0);
  dbgList->FreezeColumnsThrough(0);
  dbgDet->FreezeColumnsThrough(0);
  keys_ = new TGridKeys(this);

  LimitColumnEdit(dbgList, 0, spec_.NameLimit);
  if (spec_.UnitLimit) LimitColumnEdit(dbgList, 1, *spec_.UnitLimit);
  // Typed text stays in the row until it is posted.
  tab->SetEditHook([this](int row, int col, const QVariant& v) { TypeIntoRow(row, col, v); }, false);
  connect(tab, &TSqlTableModel::CurrentChanged, this, Guarded([this] { OnListRowChanged(); }));
  // Title clicks and the Enter key are answered later, through the window's message.
  connect(dbgList, &TDbGrid::TitleClick, this, [this](int c) { PostMsg(this, spec_.Message, 4, c); });
  connect(dbgDet, &TDbGrid::TitleClick, this, [this](int c) { PostMsg(this, spec_.Message, 2, c); });
  connect(dbgDet, &QAbstractItemView::doubleClicked, this, Guarded([this] { EditVal(); }));
  dbgDet->installEventFilter(this);
}

TCatalogueForm::~TCatalogueForm() = default;

void TCatalogueForm::SetColumns(std::vector<TColumnDef> List, std::vector<TColumnDef> Values) {
  tab->SetColumns(std::move(List));
  que->SetColumns(std::move(Values));
}

QAction* TCatalogueForm::NewAction(const char* Name, const char* Caption, const char* Hint, TWindowIcon Icon) {
  return MakeAction(this, Name, Caption, Hint, WindowIconOf(Icon));
}

void TCatalogueForm::AddPopupMenu(TDbGrid* Grid, const char* Name, std::initializer_list<QAction*> Items) {
  auto* menu = new QMenu(this);
  menu->setObjectName(Name);
  for (QAction* a : Items) menu->addAction(a);
  Grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Grid, &QWidget::customContextMenuRequested, this,
          [Grid, menu](const QPoint& at) { menu->popup(Grid->viewport()->mapToGlobal(at)); });
}

QToolBar* TCatalogueForm::MakeToolBar(const char* Name, int ButtonWidth, std::initializer_list<QAction*> Items) {
  auto* bar = new QToolBar(this);
  bar->setObjectName(Name);
  bar->setIconSize(QSize(24, 24));
  for (QAction* a : Items) {
    if (a) bar->addAction(a);
    else bar->addSeparator();
  }
  // Large captioned buttons while they all fit, pictures alone otherwise.
  KeepToolBarCaptionsFitted(*bar, Qt::ToolButtonTextUnderIcon, QSize(ButtonWidth - 8, 44));
  return bar;
}

void TCatalogueForm::MakeTypeTabs(QWidget* Parent) {
  tc = new QTabBar(Parent);
  tc->setObjectName("tc");
  tc->addTab(U("Nutrientes"));
  tc->addTab(U("Precios"));
  tc->setDrawBase(false);
  tc->setExpanding(false);
}

void TCatalogueForm::BindActions(const TCatalogueActions& A, QMenu* Menu) {
  ac_ = A;
  menu_ = Menu;
  const std::pair<QAction*, void (TCatalogueForm::*)()> handlers[] = {
      {A.Insert, &TCatalogueForm::ListInsert},  {A.Delete, &TCatalogueForm::ListDelete},
      {A.Edit, &TCatalogueForm::ListEdit},      {A.Post, &TCatalogueForm::ListPost},
      {A.Cancel, &TCatalogueForm::ListCancel},  {A.Copy, &TCatalogueForm::ListCopy},
      {A.Find, &TCatalogueForm::ListFind},      {A.Fx, &TCatalogueForm::Calculate},
      {A.DetAdd, &TCatalogueForm::AddVal},      {A.DetDel, &TCatalogueForm::ValueDelete},
      {A.DetEdit, &TCatalogueForm::EditVal},    {A.PasteList, &TCatalogueForm::ListPaste},
      {A.CopyDet, &TCatalogueForm::ValuesCopy}, {A.PasteDet, &TCatalogueForm::ValuesPaste}};
  for (const auto& [a, f] : handlers) connect(a, &QAction::triggered, this, Guarded([this, a = a, f = f] { RunCommand(a, [&] { (this->*f)(); }); }));
  connect(A.CopyList, &QAction::triggered, this, Guarded([this] { CopyGridToClip(dbgList); }));
  connect(A.AllList, &QAction::triggered, this, Guarded([this] { SelectAllGrid(dbgList); }));
  connect(A.AllDet, &QAction::triggered, this, Guarded([this] { SelectAllGrid(dbgDet); }));
  connect(A.Close, &QAction::triggered, this, Guarded([this] { CloseChild(); }));
  A.Cero->setCheckable(true);
  A.Cero->setChecked(true);
  connect(A.Cero, &QAction::toggled, this, Guarded([this] { ReopenValues(que->CurrentKey().value_or(-1)); }));
  // Shift+Ins, Shift+Del and F2 make, delete and edit a list row whichever
  // grid has the focus: one key, one command, shown once in the menu. The
  // values are edited with Enter, and added and deleted from the menu and
  // their bar.
  for (auto [key, a] : {std::pair{TGridKey::Insert, A.Insert}, {TGridKey::Delete, A.Delete}, {TGridKey::Edit, A.Edit}})
    keys_->Bind(dbgList, key, a, true);
  // Each command leaves the focus in the grid it acted on.
  for (QAction* a : {A.Insert, A.Delete, A.Edit, A.Post, A.Cancel, A.Copy, A.Find, A.PasteList, A.CopyList, A.AllList})
    SetCommandGrid(a, dbgList);
  for (QAction* a : {A.Fx, A.Cero, A.DetAdd, A.DetDel, A.DetEdit, A.PasteDet, A.CopyDet, A.AllDet})
    SetCommandGrid(a, dbgDet);

  // Writing needs a writable file, and values a posted item: an empty list
  // or a row being inserted has none, and would write for item 0.
  auto& u = TActionUpdater::Instance();
  const auto browsing = [this] { return opened_ && state_ == TState::Browse; };
  const auto item = [this, browsing] { return browsing() && ItemId().has_value(); };
  for (QAction* a : {A.Delete, A.Edit, A.Copy, A.Fx, A.DetAdd, A.PasteDet})
    u.Add(a, [this, item] { return Writable() && item(); });
  for (QAction* a : {A.Insert, A.PasteList}) u.Add(a, [this, browsing] { return Writable() && browsing(); });
  for (QAction* a : {A.Post, A.Cancel}) u.Add(a, [this] { return state_ != TState::Browse; });
  for (QAction* a : {A.DetDel, A.DetEdit}) u.Add(a, [this] { return Writable() && HasValues(); });
  // Finding and copying only read: they stay on a read-only file.
  u.Add(A.Find, [this] { return opened_ && !tab->IsEmpty(); });
  u.Add(A.CopyList, [this] { return !spec_.CopyNeedsRows || (tab->Active() && !tab->IsEmpty()); });
  u.Add(A.CopyDet, [this] { return !spec_.CopyNeedsRows || HasValues(); });
  for (QAction* a : {A.Close, A.Cero, A.AllList, A.AllDet}) u.Add(a, [] { return true; });
}

bool TCatalogueForm::Writable() const { return opened_ && dmKFX && dmKFX->Connected() && !dmKFX->ReadOnly(); }

std::optional<std::int32_t> TCatalogueForm::ItemId() const {
  return RowId(tab->CurrentKey());
}

QString TCatalogueForm::ItemField(const QString& Field) const {
  return CellToText(tab->FieldByName(tab->Current(), Field), TColumnKind::Text);
}

QString TCatalogueForm::ItemName() const { return ItemField("Nombre"); }

// --- Opening, messages, sorting ---

void TCatalogueForm::showEvent(QShowEvent* e) {
  TMdiForm::showEvent(e);
  if (!opened_) Guard([this] { OpenLists(); });
}

void TCatalogueForm::OpenLists() {
  if (opened_) return;
  opened_ = true;
  OrdenD = 0;
  // The list opens in name order without a bold title; the values follow
  // through the message, with theirs.
  SetListSql();
  tab->Open();
  PostMsg(this, spec_.Message, 3, -1);
  TActionUpdater::Instance().UpdateAll();
}

void TCatalogueForm::customEvent(QEvent* e) {
  if (const TMessageEvent* m = AsMessage(e, spec_.Message)) Guard([&] { RecibeMensajes(m->WParam, m->LParam); });
  else TMdiForm::customEvent(e);
}

void TCatalogueForm::RecibeMensajes(qintptr WParam, qintptr LParam) {
  switch (WParam) {
    case 1: EditVal(); break;
    case 2: SortValuesBy(static_cast<int>(LParam)); break;
    case 3: ReopenValues(LParam); break;
    case 4: SortListBy(static_cast<int>(LParam)); break;
    default: break;
  }
}

bool TCatalogueForm::eventFilter(QObject* Watched, QEvent* e) {
  // Enter in the values grid edits the value, while editing is allowed.
  if (Watched == dbgDet && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      TActionUpdater::Instance().UpdateAll();
      if (ac_.DetEdit && ac_.DetEdit->isEnabled()) PostMsg(this, spec_.Message, 1, 0);
      return true;
    }
  }
  return TMdiForm::eventFilter(Watched, e);
}

void TCatalogueForm::SortValuesBy(int Column) {
  std::int32_t order = OrdenD;
  ToggleSortOrder(Column, order);
  if (order < 0 || order >= static_cast<std::int32_t>(spec_.ValueSortClauses.size())) return;
  OrdenD = order;
  ReopenValues(que->CurrentKey().value_or(-1));
}

void TCatalogueForm::ReopenValues(std::int64_t Item) {
  if (!opened_) return;
  QStringList sql = spec_.ValuesSelect;
  if (!ValuesFilter().isEmpty()) sql << ValuesFilter();
  if (ac_.Cero && !ac_.Cero->isChecked()) sql << "AND Valor <> 0";
  sql << "ORDER BY" << spec_.ValueSortClauses[OrdenD];
  que->SetSql(sql);
  const auto id = ItemId();
  que->SetParams({id ? TCell(std::int64_t{*id}) : TCell()});
  que->SetSortColumn(OrdenD / 2);
  que->DisableControls();
  ReAbrir(*que, Item);
}

bool TCatalogueForm::PostPending() { return PostRow(false) != TPost::Kept; }

void TCatalogueForm::SortListBy(int Column) {
  if (!PostPending()) return;
  std::int32_t order = OrdenM;
  ToggleSortOrder(Column, order);
  if (order < 0 || order >= static_cast<std::int32_t>(spec_.ListSortClauses.size())) return;
  OrdenM = order;
  ReopenList(tab->CurrentKey().value_or(-1));
}

void TCatalogueForm::ReopenList(std::int64_t Item) {
  tab->SetSortColumn(OrdenM / 2);
  tab->DisableControls();
  SetListSql();
  ReAbrir(*tab, Item);
}

void TCatalogueForm::RefilterList() {
  if (!opened_) return;
  SetListSql();
  Refrescar(*tab, -1);
}

void TCatalogueForm::SetListSql() {
  QStringList sql = spec_.ListSelect;
  if (!ListFilter().isEmpty()) sql << ListFilter();
  tab->SetSql(sql << "ORDER BY" << spec_.ListSortClauses[OrdenM]);
}

// --- The list ---

void TCatalogueForm::SetState(TState State) {
  state_ = State;
  dbgList->setEditTriggers(State == TState::Browse
                               ? QAbstractItemView::NoEditTriggers
                               : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  if (State == TState::Browse) {
    editRow_ = -1;
    editedId_.reset();
  }
  TActionUpdater::Instance().UpdateAll();
}

void TCatalogueForm::StartEditor() {
  if (editRow_ < 0) return;
  dbgList->setFocus();
  const QModelIndex cell = tab->index(editRow_, 0);
  dbgList->setCurrentIndex(cell);
  dbgList->edit(cell);
}

void TCatalogueForm::TypeIntoRow(int Row, int Column, const QVariant& Value) {
  if (state_ == TState::Browse || Row != editRow_) return;
  tab->SetField(Row, tab->FieldIndex(tab->Columns()[Column].Field), Value.toString());
}

void TCatalogueForm::OnListRowChanged() {
  // Moving off the row being edited posts it, as leaving a row does in a
  // grid; once the grid has finished moving, so that it follows the list
  // read again.
  if (state_ != TState::Browse && tab->Current() != editRow_) {
    QMetaObject::invokeMethod(this, Guarded([this] { LeaveEditedRow(); }), Qt::QueuedConnection);
    return;
  }
  // A row reached by find, post or delete shows as the selected one; a
  // selection of several rows the user made stays.
  const int row = tab->Current();
  const QItemSelectionModel* selection = dbgList->selectionModel();
  if (row >= 0 && selection && !selection->isRowSelected(row, {}) && selection->selectedRows().size() <= 1)
    dbgList->selectRow(row);
  if (opened_) ReopenValues(-1);
}

void TCatalogueForm::LeaveEditedRow() {
  if (state_ == TState::Browse || tab->Current() == editRow_) return;
  const auto target = tab->CurrentKey();
  if (PostRow(false) == TPost::Posted && target) tab->LocateKey(*target);
}

void TCatalogueForm::ListInsert() {
  if (!Writable() || state_ != TState::Browse) return;
  beforeInsert_ = tab->CurrentKey();
  editRow_ = tab->AppendRow(NewRow());
  SetState(TState::Insert);
  tab->SetCurrent(editRow_);
  StartEditor();
}

void TCatalogueForm::ListEdit() {
  const auto id = ItemId();
  if (!id || !Writable() || state_ != TState::Browse) return;
  editRow_ = tab->Current();
  editedId_ = id;
  SetState(TState::Edit);
  StartEditor();
}

TCatalogueForm::TPost TCatalogueForm::PostRow(bool Closing) {
  if (state_ == TState::Browse) return TPost::Posted;
  dbgList->CommitEdit();
  auto field = [this](const char* name) { return tab->FieldByName(editRow_, name); };
  // Blanks typed around the name and the unit are not kept.
  const TListRow row{CellToText(field("Nombre"), TColumnKind::Text).trimmed(),
                     CellToText(field("Unidad"), TColumnKind::Text).trimmed(), CellInt(field("IdT"))};
  if (row.Nombre.isEmpty()) return KeepEditing(U(kBlankNameRefused));
  const bool inserting = state_ == TState::Insert;
  std::int32_t id = editedId_.value_or(0);
  // What the user typed and the file refuses as it stands (a taken, blank or
  // too long name, a control character) is the user's to correct: posting it
  // again cannot help, so it is no failure to retry or abandon, but while
  // the window closes, when the row must go.
  std::optional<QString> refused;
  const auto post = [&] {
    try {
      if (inserting) id = InsertItem(row);
      else UpdateItem(id, row);
    } catch (const db::InputError& e) {
      if (Closing) throw;
      refused = ExceptionText(e);
    }
  };
  if (!Closing && !spec_.RetryPosts) post();
  else if (!PostWithRetry(post)) {
    ListCancel();
    return TPost::Abandoned;
  }
  if (refused) return KeepEditing(*refused);
  SetState(TState::Browse);
  Refrescar(*tab, id);
  return TPost::Posted;
}

TCatalogueForm::TPost TCatalogueForm::KeepEditing(const QString& Refusal) {
  ShowWarning(Refusal);
  // Back in the row with the typed text, also when the user had moved off it.
  StartEditor();
  return TPost::Kept;
}

void TCatalogueForm::ListPost() { PostRow(false); }

void TCatalogueForm::ListCancel() {
  if (state_ == TState::Browse) return;
  dbgList->CancelEdit();
  const std::int64_t back = state_ == TState::Insert ? beforeInsert_.value_or(-2) : editedId_.value_or(-2);
  SetState(TState::Browse);
  // Reading the list again drops the new row and the typed text.
  Refrescar(*tab, back);
}

void TCatalogueForm::ListDelete() {
  const auto id = ItemId();
  if (!id || !Writable() || state_ != TState::Browse) return;
  if (const QString refusal = DeleteRefusal(*id); !refusal.isEmpty()) {
    ShowWarning(refusal);
    return;
  }
  if (!AskYesNo(DeleteQuestion().arg(ItemName()))) return;
  DeleteItem(*id);
  Refrescar(*tab, 0);
}

void TCatalogueForm::ListCopy() {
  const auto id = ItemId();
  if (!id || !Writable() || state_ != TState::Browse) return;
  Refrescar(*tab, CopyItem(*id));
  // The user names the copy.
  ListEdit();
}

void TCatalogueForm::ListFind() {
  if (!spec_.OwnFindDialog) {
    ShowFindDialog(tab, dbgList);
    return;
  }
  if (!fd_) {
    fd_ = new TFindDialog(this);
    fd_->setObjectName("fd");
    fd_->CloseOnFind = false;
    fd_->findtab = tab;
  }
  fd_->ShowNear(dbgList);
}

TFindDialog* TCatalogueForm::FindDialog() const { return fd_; }

// --- Closing ---

void TCatalogueForm::closeEvent(QCloseEvent* e) {
  if (closing_) {
    e->accept();
    return;
  }
  // A row typed and not posted is posted first; when that fails and the user
  // neither retries nor abandons it, the window stays.
  if (state_ != TState::Browse) {
    TPost posted = TPost::Kept;
    Guard([&] { posted = PostRow(true); });
    if (posted == TPost::Kept) {
      e->ignore();
      return;
    }
  }
  closing_ = true;
  if (fd_) fd_->close();
  que->Close();
  tab->Close();
  // The window is gone for the registry now, not when it is deleted later.
  if (OpenForms[spec_.Kind] == this) OpenForms[spec_.Kind] = nullptr;
  TMdiForm::closeEvent(e);
}

}  // namespace vorl

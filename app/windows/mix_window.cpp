/*
 * Drives the manual mix window: the constructor builds the item query qMMI (price nutrient and mix
 * as parameters) and the content query det on temp.DET, then the actions, layout and menu, in that
 * order because the layout and menu place the actions. ShowMezcla must follow construction; it
 * loads the row, prices, totals, shares and contents. Every later edit goes through Change, which
 * writes and then runs Recompute to rebuild the totals, problem text and action states. Closing
 * writes a pending name, drops the mix's rows from DET and notifies the main window. The free
 * functions find a mix's live window and refuse deletions while it is open.
 */
#include "windows/mix_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "mix_window_data.h"
#include "mix_window_rows.h"
#include "shell/action_updater.h"
#include "shell/custom_events.h"
#include "shell/form_registry.h"
#include "shell/guard.h"
#include "shell/main_window.h"
#include "shell/make_action.h"
#include "shell/ui_services.h"
#include "shell/window_icons.h"
#include "tdm_kfx.h"
#include "widgets/amount_box.h"
#include "widgets/amount_text.h"
#include "widgets/cell_grid.h"
#include "widgets/grid_helpers.h"
#include "widgets/grid_keys.h"
#include "widgets/kfx_row_source.h"
#include "widgets/name_limit.h"
#include "widgets/post_retry.h"
#include "widgets/prompts.h"
#include "widgets/qt_text.h"
#include "widgets/row_id.h"
#include "widgets/pane_room.h"
#include "widgets/split_page.h"
#include "widgets/stored_date_text.h"
#include "widgets/tool_bar_captions.h"

namespace vorl {

namespace {

// Columns of the item grid.
constexpr int kColUsar = 0;
// Indices follow the SetColumns order in the constructor: 1 is the name and 3 the share, which no
// code switches on.
constexpr int kColValor = 2;
constexpr int kColPrecio = 4;
constexpr int kColCosto = 5;

// Text of the items that are not used (clSilver).
const QColor kUnusedItemColour(192, 192, 192);

// %1 is the mix's stored name, filled by MixDeletionRefused.
constexpr const char* kMixOpenRefused = "La mezcla %1 está abierta. Cierre su ventana antes de eliminarla.";
// %1 takes the group name and %2 the mix name, in the order passed to arg in GroupDeletionRefused.
constexpr const char* kGroupMixOpenRefused =
    "El grupo %1 tiene abierta la mezcla %2. Cierre su ventana antes de eliminar el grupo.";

// "Grey on silver" boxes of the stored date and cost.
QLabel* StampBox(QWidget* Parent, Qt::Alignment Align) {
  auto* l = new QLabel(Parent);
  l->setAutoFillBackground(true);
  QPalette p = l->palette();
  p.setColor(QPalette::Window, QColor(192, 192, 192));
  p.setColor(QPalette::WindowText, QColor(96, 96, 96));
  l->setPalette(p);
  l->setAlignment(Align | Qt::AlignVCenter);
  l->setMargin(3);
  l->setMinimumWidth(150);
  return l;
}

QLabel* Caption(const char* Text, QWidget* Parent) { return new QLabel(U(Text), Parent); }

// Splits the item statement for sort code Code into lines; the line at index 4 is the one
// ItemOrder compares and the grid offers as its sort lines.
QStringList ItemSqlLines(std::int32_t Code) { return QString::fromStdString(reports::MixItemsSql(Code)).split('\n'); }

}  // namespace

TfMMAF::TfMMAF(QWidget* Parent) : TMdiForm(Parent) {
  setObjectName("fMMAF");
  setMinimumSize(640, 360);
  // Both queries read through the same row source.
  auto src = KfxRowSource();

  qMMI = new TSqlTableModel(src, this);
  qMMI->setObjectName("qMMI");
  qMMI->SetSql(ItemSqlLines(reports::kMixOpenOrder), 4);
  qMMI->SetKeyField(1);  // IdI
  qMMI->SetColumns({{"Usar", U("Usar"), TColumnKind::Tick, true, true, 38},
                    {"Nombre", U("Insumo"), TColumnKind::Text, true, true, 219},
                    {"Valor", U("Valor"), TColumnKind::Amount, true, true, 90},
                    {"Perc", U("%"), TColumnKind::Amount, true, true, 80},
                    {"Precio", U("Precio"), TColumnKind::Amount, true, true, 90},
                    {"Costo", U("Costo"), TColumnKind::Amount, true, true, 100}});
  // Rows whose Usar is the integer 0 are drawn silver; a null or non-integer Usar keeps the
  // default colour.
  qMMI->SetRoleHook([this](int Row, int Column, int Role) -> QVariant {
    if (Role == Qt::ForegroundRole) {
      const TCell used = qMMI->FieldByName(Row, "Usar");
      const auto* flag = std::get_if<std::int64_t>(&used);
      return flag && *flag == 0 ? QVariant(kUnusedItemColour) : QVariant();
    }
    // Prices and costs with group separators; the copy keeps the plain text.
    if (Role == Qt::DisplayRole && (Column == kColPrecio || Column == kColCosto)) {
      // An empty amount cell shows as empty text rather than zero; filled ones get four decimals.
      const auto value = CellAmount(qMMI->FieldByName(Row, Column == kColPrecio ? "Precio" : "Costo"));
      return value ? GroupedAmountText(*value, 4) : QString();
    }
    return {};
  });

  det = new TSqlTableModel(src, this);
  det->setObjectName("det");
  // The single parameter, the mix id, is bound in ShowMezcla.
  det->SetSql({"SELECT IdM, IdN, Nombre, Unidad, Valor", "FROM temp.DET", "WHERE IdM = ?", "ORDER BY IdM, IdN"});
  det->SetKeyField(1);  // IdN
  det->SetColumns({{"Nombre", U("Nombre"), TColumnKind::Text, true, true, 165},
                   {"Unidad", U("Unidad"), TColumnKind::Text, true, true, 62},
                   {"Valor", U("Valor"), TColumnKind::Amount, true, true, 90}});

  // BuildLayout must run before the loops below, because it creates dbg and dbgdet.
  BuildActions();
  BuildLayout();
  BuildMenu();
  // Each grid command leaves the focus in its grid.
  for (QAction* a : {acMIAdd, acMIDel, acMIEdit, acPx, acSum, acPasteTab, acCopyTab, acSelAllTab}) SetCommandGrid(a, dbg);
  for (QAction* a : {acCopyCN, acSelAllCN}) SetCommandGrid(a, dbgdet);
}

TfMMAF::~TfMMAF() = default;

// False once the window is closing, before the items are open, without a database, or when it is
// read-only.
bool TfMMAF::Writable() const { return !closed_ && qMMI->Active() && dmKFX && dmKFX->Connected() && !dmKFX->ReadOnly(); }

bool TfMMAF::HasItem() const { return CurrentIdI().has_value(); }

// Only a non-zero integer counts as used, so acMIEdit stays disabled on rows with a null Usar.
bool TfMMAF::CurrentUsed() const {
  const TCell used = qMMI->FieldByName(qMMI->Current(), "Usar");
  const auto* flag = std::get_if<std::int64_t>(&used);
  return flag && *flag != 0;
}

std::optional<std::int32_t> TfMMAF::CurrentIdI() const {
  return RowId(qMMI->CurrentKey());
}

QString TfMMAF::CurrentName() const { return CellToText(qMMI->FieldByName(qMMI->Current(), "Nombre"), TColumnKind::Text); }

std::int32_t TfMMAF::ItemOrder() const {
  const QString line = qMMI->SqlLines().value(4);
  for (std::int32_t code = 0; code < static_cast<std::int32_t>(reports::MixItemSortClauses.size()); ++code)
    if (ItemSqlLines(code).value(4) == line) return code;
  return reports::kMixOpenOrder;
}

void TfMMAF::BuildActions() {
  const auto make = [this](const char* Name, const char* Caption, const char* Hint, TWindowIcon Icon) {
    return MakeAction(this, Name, Caption, Hint, WindowIconOf(Icon));
  };
  acMIAdd = make("acMIAdd", "&Agregar insumo", "", TWindowIcon::Add);
  acMIDel = make("acMIDel", "&Eliminar", "", TWindowIcon::Delete);
  acMIEdit = make("acMIEdit", "&Editar ", "", TWindowIcon::Edit);
  acPx = make("acPx", "Editar &Precio", "", TWindowIcon::Price);
  acSum = make("acSum", "&Llevar a ", "", TWindowIcon::Factor);
  acSavIns = make("acSavIns", "Guardar como insumo", "Permite guardar la mezcla como un insumo",
                  TWindowIcon::SaveIngredient);
  acShowRep = make("acShowRep", "&Reporte", "", TWindowIcon::Report);
  acShowAN = make("acShowAN", "&Aporte nutricional", "Muestra el aporte nutricional de la mezcla manual",
                  TWindowIcon::Pie);
  WindowClose1 = make("WindowClose1", "&Cerrar", "", TWindowIcon::Close);
  acCopyTab = MakeAction(this, "acCopyTab", "&Copiar", "Copiar|Copia los datos al Clipboard");
  // The tag is read when the action fires, so both copy actions share one handler, as do the two
  // select-all actions.
  acCopyTab->setData(0);
  acCopyCN = MakeAction(this, "acCopyCN", "&Copiar", "Copiar|Copia los datos al Clipboard");
  acCopyCN->setData(1);
  acPasteTab = MakeAction(this, "acPasteTab", "&Pegar", "Pegar|Copia los datos del Clipboard");
  acSelAllTab = MakeAction(this, "acSelAllTab", "Selecciona &todos", "Selecciona todos|Selecciona todos los datos");
  acSelAllTab->setData(0);
  acSelAllCN = MakeAction(this, "acSelAllCN", "Selecciona &todos", "Selecciona todos|Selecciona todos los datos");
  acSelAllCN->setData(1);
  acUnSel = MakeAction(this, "acUnSel", "Cancelar selección");
  // Limited to this window and its children, so Escape elsewhere is untouched; adding the action
  // to the window keeps the shortcut live wherever the focus is inside.
  acUnSel->setShortcut(QKeySequence(Qt::Key_Escape));
  acUnSel->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(acUnSel);
  acMMPost = make("acMMPost", "", "Aceptar cambios", TWindowIcon::Accept);
  acMMCancel = make("acMMCancel", "", "Cancelar cambios", TWindowIcon::Cancel);

  const std::pair<QAction*, void (TfMMAF::*)()> handlers[] = {
      {acMIAdd, &TfMMAF::acMIAddExecute},       {acMIDel, &TfMMAF::acMIDelExecute},
      {acMIEdit, &TfMMAF::acMIEditExecute},     {acPx, &TfMMAF::acPxExecute},
      {acSum, &TfMMAF::acSumExecute},           {acSavIns, &TfMMAF::acSavInsExecute},
      {acShowRep, &TfMMAF::acShowRepExecute},   {acShowAN, &TfMMAF::acShowANExecute},
      {acPasteTab, &TfMMAF::acPasteTabExecute}, {acMMPost, &TfMMAF::acMMPostExecute},
      {acMMCancel, &TfMMAF::acMMCancelExecute}};
  // The structured bindings are copied into named captures because a lambda cannot capture them
  // directly.
  for (const auto& [a, f] : handlers) connect(a, &QAction::triggered, this, Guarded([this, a = a, f = f] { RunCommand(a, [&] { (this->*f)(); }); }));
  for (QAction* a : {acCopyTab, acCopyCN})
    connect(a, &QAction::triggered, this, Guarded([this, a] { CopyExecute(a->data().toInt()); }));
  for (QAction* a : {acSelAllTab, acSelAllCN})
    connect(a, &QAction::triggered, this, Guarded([this, a] { SelectAllExecute(a->data().toInt()); }));
  // Clears only the item grid's selection; the content grid keeps its own.
  connect(acUnSel, &QAction::triggered, this, [this] { dbg->clearSelection(); });
  connect(WindowClose1, &QAction::triggered, this, Guarded([this] { CloseChild(); }));

  auto& updater = TActionUpdater::Instance();
  // Each predicate is evaluated on UpdateAll, which the commands, Recompute and the name edit
  // call.
  for (QAction* a : {acMIAdd, acSum, acSavIns, acPasteTab}) updater.Add(a, [this] { return Writable(); });
  updater.Add(acMIDel, [this] { return Writable() && HasItem(); });
  updater.Add(acMIEdit, [this] { return Writable() && CurrentUsed(); });
  // Without a price nutrient there is no price to edit.
  updater.Add(acPx, [this] { return Writable() && R.Precio > 0; });
  // Reports only read, so they need an open list but not write access.
  for (QAction* a : {acShowRep, acShowAN}) updater.Add(a, [this] { return !closed_ && qMMI->Active(); });
  updater.Add(WindowClose1, [] { return true; });
  updater.Add(acUnSel, [] { return true; });
  for (QAction* a : {acCopyTab, acSelAllTab}) updater.Add(a, [this] { return !qMMI->IsEmpty(); });
  for (QAction* a : {acCopyCN, acSelAllCN}) updater.Add(a, [this] { return !det->IsEmpty(); });
  // Post and cancel are live only while the typed name differs from the stored one.
  for (QAction* a : {acMMPost, acMMCancel}) updater.Add(a, [this] { return Writable() && NameEdited(); });
}

void TfMMAF::BuildLayout() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  outer->setSpacing(4);

  // Header: the name with its post and cancel buttons, the date and cost of
  // the last report; beside it the two rows of commands.
  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  auto* header = new QFrame(this);
  header->setObjectName("pnHeader");
  header->setFrameShape(QFrame::StyledPanel);
  auto* hl = new QGridLayout(header);
  hl->setContentsMargins(8, 4, 8, 4);
  hl->setHorizontalSpacing(10);
  hl->setVerticalSpacing(2);
  // Rows: 0 title, 1 name with buttons, 2 a six-pixel gap, 3 captions, 4 the date and cost boxes.
  hl->addWidget(Caption("Mezcla manual", header), 0, 0, 1, 2);
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(2);
  DBEdit1 = new QLineEdit(header);
  DBEdit1->setObjectName("DBEdit1");
  LimitNameEdit(DBEdit1, kfx::kMixName);
  nameRow->addWidget(DBEdit1, 1);
  btPost = new QToolButton(header);
  btPost->setObjectName("btPost");
  btPost->setDefaultAction(acMMPost);
  btPost->setAutoRaise(true);
  btCancel = new QToolButton(header);
  btCancel->setObjectName("btCancel");
  btCancel->setDefaultAction(acMMCancel);
  btCancel->setAutoRaise(true);
  nameRow->addWidget(btPost);
  nameRow->addWidget(btCancel);
  hl->addLayout(nameRow, 1, 0, 1, 2);
  hl->setRowMinimumHeight(2, 6);
  hl->addWidget(Caption("Última modificación", header), 3, 0);
  DBText1 = StampBox(header, Qt::AlignLeft);
  DBText1->setObjectName("DBText1");
  hl->addWidget(DBText1, 4, 0);
  hl->addWidget(Caption("Costo", header), 3, 1);
  DBText2 = StampBox(header, Qt::AlignRight);
  DBText2->setObjectName("DBText2");
  hl->addWidget(DBText2, 4, 1);
  // The header takes only the room it needs, leaving the rest to the command bars.
  header->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
  top->addWidget(header, 0, Qt::AlignTop);

  auto* bars = new QVBoxLayout;
  bars->setSpacing(0);
  const auto bar = [this](const char* Name, std::initializer_list<QAction*> Actions) {
    auto* b = new QToolBar(this);
    b->setObjectName(Name);
    b->setIconSize(QSize(32, 32));
    for (QAction* a : Actions) b->addAction(a);
    return b;
  };
  tb1 = bar("tb1", {acMIAdd, acMIDel, acMIEdit, acPx});
  tb2 = bar("tb2", {acSum, acSavIns, acShowRep, acShowAN, WindowClose1});
  // Captions on both bars only while every captioned button of each fits.
  KeepToolBarsCaptionedTogether({tb1, tb2}, Qt::ToolButtonTextUnderIcon);
  bars->addWidget(tb1);
  bars->addWidget(tb2);
  top->addLayout(bars, 1);
  outer->addLayout(top);

  // Page "Insumos": the items with their totals, the contents beside them.
  ts = new QTabWidget(this);
  ts->setObjectName("ts");
  split = AddSplitPage(ts, WindowIconOf(TWindowIcon::Ingredient), U("Insumos"));

  auto* left = new QWidget(split);
  auto* ll = new QVBoxLayout(left);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->setSpacing(4);
  dbg = new TCellGrid(left);
  dbg->setObjectName("dbg");
  dbg->SetCellModel(qMMI);
  dbg->SetClickSelectsOneRow(true);
  dbg->SetEntryColumn(kColValor);
  // One line per sort code, so a position in this vector is the same code ItemOrder returns.
  std::vector<QString> lines;
  for (std::int32_t code = 0; code < static_cast<std::int32_t>(reports::MixItemSortClauses.size()); ++code)
    lines.push_back(ItemSqlLines(code).value(4));
  dbg->SetSortLines(std::move(lines));
  // The names take the room the numbers leave, never less than they need.
  dbg->SetRoomColumn(1);
  // Usar and the name stay in view while the numbers scroll.
  dbg->FreezeColumnsThrough(1);
  ll->addWidget(dbg, 1);
  auto* totals = new QHBoxLayout;
  totals->addStretch(1);
  totals->addWidget(Caption("Suma", left));
  // Each as wide as the largest total its format shows.
  edSuma = new TAmountBox(4, left);
  edSuma->setObjectName("edSuma");
  totals->addWidget(edSuma);
  totals->addSpacing(12);
  totals->addWidget(Caption("Costo", left));
  // Two decimals, against four for the sum, matching the text UpdateTotals writes; it shows but
  // cannot be edited.
  edCosto = new TAmountBox(2, left);
  edCosto->setObjectName("edCosto");
  edCosto->setEnabled(false);
  totals->addWidget(edCosto);
  ll->addLayout(totals);
  lbProblema = new QLabel(left);
  lbProblema->setObjectName("lbProblema");
  lbProblema->setWordWrap(true);
  // Dark red, and hidden until ShowProblem has text to show.
  lbProblema->setStyleSheet("color: #a00000");
  lbProblema->hide();
  ll->addWidget(lbProblema);
  split->addWidget(left);

  dbgdet = new TDbGrid(split);
  dbgdet->setObjectName("dbgdet");
  dbgdet->SetDataModel(det);
  dbgdet->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgdet->SetRoomColumn(0);
  dbgdet->FreezeColumnsThrough(0);
  split->addWidget(dbgdet);
  // These 3:2 factors apply only until ShareSplitByNeed sizes the panes.
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  // The contents are shown whole while the items keep their own width; on a
  // narrow screen both scroll, the contents keeping two fifths.
  ShareSplitByNeed(*split, 1, [this] { return dbgdet->WidthNeed(); }, [this] { return dbg->WidthNeed(); }, 0.4);
  outer->addWidget(ts, 1);

  // Pop-up menus, and the grid keys acting on the grid that has the focus.
  pmtab = new QMenu(this);
  pmtab->addActions({acSelAllTab, acUnSel, acCopyTab, acPasteTab});
  pmCN = new QMenu(this);
  pmCN->addActions({acSelAllCN, acCopyCN});
  // Each grid pops its own menu at the clicked point, mapped from its viewport to the screen.
  for (auto [grid, menu] : {std::pair<TDbGrid*, QMenu*>{dbg, pmtab}, {dbgdet, pmCN}}) {
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [grid = grid, menu = menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
  }
  keys_ = new TGridKeys(this);
  keys_->Bind(dbg, TGridKey::Copy, acCopyTab, true);
  keys_->Bind(dbgdet, TGridKey::Copy, acCopyCN);
  keys_->Bind(dbg, TGridKey::SelectAll, acSelAllTab, true);
  keys_->Bind(dbgdet, TGridKey::SelectAll, acSelAllCN);
  keys_->Bind(dbg, TGridKey::Paste, acPasteTab, true);
  // Shift+Ins adds items and Shift+Del deletes the current one, as F2 edits it.
  keys_->Bind(dbg, TGridKey::Edit, acMIEdit, true);
  keys_->Bind(dbg, TGridKey::Insert, acMIAdd, true);
  keys_->Bind(dbg, TGridKey::Delete, acMIDel);

  // Activation of a cell is handled by CellClicked, which acts according to the column.
  connect(dbg, &TCellGrid::CellActivated, this, [this](int column) { CellClicked(column); });
  // Return in the name box posts it, as the post button does.
  connect(DBEdit1, &QLineEdit::returnPressed, this, Guarded([this] { acMMPostExecute(); }));
  // Re-evaluates enabling on every keystroke so post and cancel follow NameEdited.
  connect(DBEdit1, &QLineEdit::textChanged, this, [] { TActionUpdater::Instance().UpdateAll(); });
}

void TfMMAF::BuildMenu() {
  // Every command of the two bars, each with a letter of its own.
  SetMenuCaptions({{acMIEdit, "E&ditar "}, {acSavIns, "&Guardar como insumo"}, {acShowAN, "Aporte &nutricional"}});

  // Returned by MergedMenu.
  menu_ = new QMenu(U("&Mezcla"), this);
  menu_->setObjectName("mnMezcla");
  menu_->addActions({acMIAdd, acMIDel, acMIEdit, acPx});
  menu_->addSeparator();
  menu_->addActions({acSum, acSavIns, acShowRep, acShowAN});
  menu_->addSeparator();
  menu_->addAction(WindowClose1);
}

void TfMMAF::ShowMezcla(std::int32_t M) {
  // The mix of the request, whatever MezclaData says by now.
  R.IdM = M;
  // Both checks throw before any query is opened, leaving the window empty.
  if (!dmKFX || !dmKFX->Connected()) throw db::DatabaseError("No hay una base de datos abierta.");
  if (dmKFX->ReadOnly())
    throw db::DatabaseError("La base de datos está abierta solo para lectura: las mezclas no se pueden abrir.");
  // Reading the row first means a deleted mix throws before the item query opens.
  ShowMixRow();
  // Parameters in statement order: price nutrient, then mix.
  qMMI->SetParams({TCell(std::int64_t{R.Precio}), TCell(std::int64_t{M})});
  qMMI->Open();
  // The content table must exist before det's parameter is bound and the nutrient rows are added.
  dmKFX->EnsureMixContentTable();
  det->SetParams({TCell(std::int64_t{M})});

  // Costs at today's prices, then totals and shares. A stored row the
  // recompute cannot compute is shown empty with its reason; the mix opens.
  problem_.clear();
  // Costs are written before the totals, shares and list refresh read them.
  dmKFX->CalculaCostoMezcla(M, R.Precio);
  UpdateTotals();
  UpdatePercents();
  Refrescar(*qMMI, 0);
  {
    TControlsOff off(det);
    dmKFX->AddNutsATabla(M, R.IdG);
    det->Open();
  }
  UpdateContents();
  ShowProblem();
  TActionUpdater::Instance().UpdateAll();
  // The keys work at once, in the items.
  dbg->TakeFocus();
}

// shownName_ becomes the stored name, the baseline NameEdited compares against; a null stored cost
// shows an empty box.
void TfMMAF::ShowMixRow() {
  const auto row = LeerMezcla(*dmKFX, R.IdM);
  if (!row) throw db::DatabaseError("La mezcla ya no existe en la base de datos.");
  shownName_ = U(row->Nombre);
  DBEdit1->setText(shownName_);
  DBText1->setText(StoredDateText(row->Fecha));
  DBText2->setText(row->Valor ? GroupedAmountText(*row->Valor, 4) : QString());
  setWindowTitle(U("Mezcla: ") + shownName_);
}

// R.Suma and R.Costo are assigned even when not computable; only the shown text goes blank, and
// sumaOk_ tells UpdatePercents whether the sum can be used.
void TfMMAF::UpdateTotals() {
  const TMixTotals totals = TotalesMezcla(*dmKFX, R.IdM, R.Precio);
  R.Suma = totals.Suma;
  R.Costo = totals.Costo;
  sumaOk_ = totals.SumaOk;
  costoOk_ = totals.CostoOk;
  edSuma->setText(totals.SumaOk ? GroupedAmountText(R.Suma, 4) : QString());
  edCosto->setText(totals.CostoOk ? GroupedAmountText(R.Costo, 2) : QString());
  AddProblem(totals.Problema);
}

void TfMMAF::UpdatePercents() {
  // When the sum could not be computed, no total is passed for the shares.
  AddProblem(PorcentajesMezcla(*dmKFX, R.IdM, sumaOk_ ? std::optional<Currency>(R.Suma) : std::nullopt));
}

void TfMMAF::UpdateContents() {
  TControlsOff off(det);
  AddProblem(ContenidosMezcla(*dmKFX, R.IdM));
  Refrescar(*det, 0);
}

// Skips empty text and any text already contained in problem_, so the same reason from totals and
// shares shows once; "A." then "B." gives "A. B.", and a second "A." changes nothing.
void TfMMAF::AddProblem(const std::string& Problem) {
  if (Problem.empty() || problem_.find(Problem) != std::string::npos) return;
  problem_ += (problem_.empty() ? "" : " ") + Problem;
}

void TfMMAF::ShowProblem() {
  lbProblema->setText(U(problem_));
  lbProblema->setVisible(!problem_.empty());
}

// problem_ is cleared first so the label shows only this round's reasons; ListItem is handed to
// Refrescar as is.
void TfMMAF::Recompute(bool Percents, bool Contents, std::int64_t ListItem) {
  problem_.clear();
  UpdateTotals();
  if (Percents) UpdatePercents();
  if (Contents) UpdateContents();
  Refrescar(*qMMI, ListItem);
  ShowProblem();
  TActionUpdater::Instance().UpdateAll();
}

// After a failed write everything is recomputed with code -2 and the error is rethrown to the
// caller.
void TfMMAF::Change(const std::function<void()>& Write, bool Percents, bool Contents, std::int64_t ListItem) {
  try {
    Write();
  } catch (...) {
    Recompute(true, true, -2);
    throw;
  }
  Recompute(Percents, Contents, ListItem);
}

// Compares untrimmed text, so blanks added around the name count as an edit.
bool TfMMAF::NameEdited() const { return !closed_ && DBEdit1->text() != shownName_; }

// The reread makes shownName_ the stored, trimmed name, so NameEdited turns false after a
// successful post.
void TfMMAF::PostName() {
  // Blanks typed around the name are not kept.
  RenombrarMezcla(*dmKFX, R.IdM, DBEdit1->text().trimmed().toStdString());
  ShowMixRow();
}

// A name that is blank after trimming is refused with a warning and nothing is written.
void TfMMAF::acMMPostExecute() {
  if (!Writable() || !NameEdited()) return;
  if (DBEdit1->text().trimmed().isEmpty()) {
    ShowWarning(U(kBlankNameRefused));
    return;
  }
  // Abort drops the typed name.
  PostWithRetry([this] { PostName(); }, [this] { acMMCancelExecute(); });
  TActionUpdater::Instance().UpdateAll();
}

void TfMMAF::acMMCancelExecute() {
  DBEdit1->setText(shownName_);
  TActionUpdater::Instance().UpdateAll();
}

// A click on Usar writes SeleccionarMI for the current item, recomputing shares and contents;
// Valor and Precio open their edits; the name, share and cost columns do nothing.
void TfMMAF::CellClicked(int Column) {
  switch (Column) {
    case kColUsar:
      if (const auto id = CurrentIdI(); id && Writable())
        Change([&] { dmKFX->SeleccionarMI(R.IdM, *id); }, true, true, 0);
      break;
    case kColValor:
      acMIEditExecute();
      break;
    case kColPrecio:
      acPxExecute();
      break;
    default:
      break;
  }
}

// closed_ is set first so closeEvent skips the name post and DET cleanup, and Writable turns false
// for every command.
void TfMMAF::DiscardWindow() {
  closed_ = true;
  if (dmKFX && dmKFX->Connected()) Guard([this] { QuitarContenidosMezcla(*dmKFX, R.IdM); });
  CloseChild();
}

// A window already closed, or with no database, skips straight to closing its queries.
void TfMMAF::closeEvent(QCloseEvent* e) {
  if (!closed_ && dmKFX && dmKFX->Connected()) {
    // A name typed and not accepted is written first; when that fails and
    // the user neither retries nor abandons it, the window stays.
    if (Writable() && NameEdited() && !DBEdit1->text().trimmed().isEmpty()) {
      bool settled = false;
      Guard([&] {
        PostWithRetry([this] { PostName(); });
        settled = true;
      });
      if (!settled) {
        e->ignore();
        return;
      }
    }
    // Drops this mix's rows from the in-memory content table.
    Guard([this] { QuitarContenidosMezcla(*dmKFX, R.IdM); });
  }
  closed_ = true;
  qMMI->Close();
  det->Close();
  // Asks the main window to refresh its groups.
  if (fMain) PostMsg(fMain, WM_MAIN_CMD, kMainCmdRefreshGroups, 0);
  // The registry slot is cleared only if it still points to this window.
  if (OpenForms[kFormMix] == this) OpenForms[kFormMix] = nullptr;
  e->accept();
}

// Closed windows are skipped, so a mix whose window is closing can be opened again.
TfMMAF* OpenMixWindow(std::int32_t M) {
  for (TfMMAF* w : TLiveWindow<TfMMAF>::All())
    if (!w->Closed() && w->R.IdM == M) return w;
  return nullptr;
}

bool MixDeletionRefused(std::int32_t M) {
  const TfMMAF* w = OpenMixWindow(M);
  if (!w) return false;
  ShowWarning(U(kMixOpenRefused).arg(w->MixName()));
  return true;
}

bool GroupDeletionRefused(std::int32_t G, const QString& GroupName) {
  for (TfMMAF* w : TLiveWindow<TfMMAF>::All()) {
    if (w->Closed()) continue;
    // The mix's group as stored: it may have been moved to another group.
    const auto row = dmKFX && dmKFX->Connected() ? LeerMezcla(*dmKFX, w->R.IdM) : std::nullopt;
    if ((row ? row->IdG : w->R.IdG) != G) continue;
    ShowWarning(U(kGroupMixOpenRefused).arg(GroupName, w->MixName()));
    return true;
  }
  return false;
}

namespace {

// Window kind 6: a window per mix; it takes MezclaData as it is now, and a
// mix already shown brings its window forward instead.
const bool registered = RegisterFormType(
    kFormMix, TFormClass{[](QWidget* Parent) -> QWidget* { return new TfMMAF(Parent); },
                         StartItemWindow(&TfMMAF::ShowMezcla),
                         [](std::int64_t Item) -> QWidget* { return OpenMixWindow(static_cast<std::int32_t>(Item)); }});

}  // namespace

}  // namespace vorl

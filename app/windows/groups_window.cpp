/*
 * Keeps the groups window: the groups on the left, edited in place through a name box and a
 * price-nutrient choice, and on the right four pages with the current group's formulas, mixes,
 * nutrients and ingredients. Each page reads its own query, bound to the current group's id, and
 * is reloaded whenever the current group changes. The commands are built once, and the shared
 * action updater enables them from the window's state (Browse, Insert, Edit), whether the database
 * can be written, and the current rows. Opening a formula or a mix fills the shared MezclaData
 * record and posts a command to the main window, which creates that window. The lists open on the
 * first showing, and a pending group edit is posted before the current group changes or the window
 * closes.
 */
#include "windows/groups_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <stdexcept>

#include "shell/action_module.h"
#include "shell/action_updater.h"
#include "shell/make_action.h"
#include "shell/custom_events.h"
#include "widgets/find_dialog.h"
#include "widgets/fresh_combo_box.h"
#include "shell/form_registry.h"
#include "widgets/grid_helpers.h"
#include "group_rows.h"
#include "shell/guard.h"
#include "widgets/kfx_row_source.h"
#include "widgets/list_grid.h"
#include "widgets/name_limit.h"
#include "shell/main_window.h"
#include "shared_records.h"
#include "widgets/sql_table_model.h"
#include "tdm_kfx.h"
#include "shell/ui_services.h"
#include "shell/window_icons.h"
#include "widgets/pane_room.h"
#include "widgets/post_retry.h"
#include "widgets/qt_text.h"
#include "widgets/row_id.h"
#include "widgets/stored_date_text.h"
#include "widgets/tool_bar_captions.h"
#include "windows/formula_window.h"
#include "windows/mix_window.h"
#include "windows/open_windows.h"

namespace vorl {

// The orderings the formula grid offers. Only this table has the cost pair, because only the
// formula query selects Valor.
const std::array<const char*, 6> FormulaSortClauses = {"Nombre COLLATE ES ASC", "Nombre COLLATE ES DESC",
                                                       "Fecha ASC",   "Fecha DESC",
                                                       "Valor ASC",   "Valor DESC"};
// The mix list's orderings: by name or by date, each in both directions.
const std::array<const char*, 4> MixListSortClauses = {"Nombre COLLATE ES ASC", "Nombre COLLATE ES DESC",
                                                       "Fecha ASC", "Fecha DESC"};
// The orderings of both catalogue pages: by the Used tick first, then by name.
const std::array<const char*, 4> CatalogueSortClauses = {"Used ASC", "Used DESC", "Nombre COLLATE ES ASC",
                                                         "Nombre COLLATE ES DESC"};

namespace {

// Confirmation texts; %1 takes the name of the row about to be deleted.
constexpr const char* kAskDeleteGroup = "¿Desea eliminar el grupo %1?\n\r El cambio será permanente.";
constexpr const char* kAskDeleteFormula = "¿Desea eliminar la fórmula %1?\n\r El cambio será permanente.";
constexpr const char* kAskDeleteMix = "¿Desea eliminar la mezcla %1?\n\r El cambio será permanente.";
// Shown instead of opening a mix when the database is read-only, since a mix writes each change at
// once.
constexpr const char* kMixReadOnly =
    "La base de datos está abierta en modo lectura y una mezcla guarda cada cambio al momento, por eso no se "
    "abre. Para ver o editar la mezcla, abra la base de datos con permiso de escritura.";

// Resolves the window icon enum to its icon and hands the rest to the shared MakeAction.
QAction* MakeAction(QObject* Owner, const char* Name, const char* Caption, const char* Hint,
                    TWindowIcon Icon) {
  return vorl::MakeAction(Owner, Name, Caption, Hint, WindowIconOf(Icon));
}

template <std::size_t N>
std::vector<QString> Lines(const std::array<const char*, N>& Clauses) {
  std::vector<QString> out;
  for (const char* c : Clauses) out.push_back(QString::fromLatin1(c));
  return out;
}

// Dates are stored as "yyyy-MM-dd HH:mm:ss" and shown as the user reads them.
QVariant DateCell(const TSqlTableModel& Q, int Row, int Column, int Role, int DateColumn) {
  // Only the displayed text of the date column is replaced; any other role or column gets an empty
  // QVariant.
  if (Role != Qt::DisplayRole || Column != DateColumn) return {};
  return StoredDateText(Q.CellText(Row, Column));
}

QToolBar* MakeToolBar(QWidget* Parent, const char* Name, bool Captions, std::initializer_list<QAction*> Actions) {
  // Builds a bar with 32-pixel icons and no captions, adding the actions in the order given.
  auto* bar = new QToolBar(Parent);
  bar->setObjectName(Name);
  bar->setIconSize(QSize(32, 32));
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (QAction* a : Actions) bar->addAction(a);
  // Captions only while every captioned button fits.
  if (Captions) KeepToolBarCaptionsFitted(*bar, Qt::ToolButtonTextUnderIcon);
  return bar;
}

}  // namespace

// Sets up the five queries on one shared row source, then the commands, the layout and the menu.
// That order is needed because the layout and the menu place commands that must already exist. The
// window starts in Browse, with its edit row hidden.
TfGrupo::TfGrupo(QWidget* Parent) : TMdiForm(Parent) {
  setObjectName("fGrupo");
  setWindowTitle(U("Grupos"));
  setMinimumWidth(652);
  auto src = KfxRowSource();

  // The groups, with the price nutrient's name joined in. The LEFT JOIN keeps a group that has no
  // price nutrient, and its NPrecio is then empty.
  tab = new TSqlTableModel(src, this);
  tab->setObjectName("tab");
  tab->SetSql({"SELECT G.Id, G.Nombre, G.Precio, N.Nombre AS NPrecio",
               "FROM Grupos G LEFT JOIN Nut N ON N.Id = G.Precio", "ORDER BY G.Id"});
  tab->SetColumns({{"Nombre", U("Nombre del grupo"), TColumnKind::Text, true, true, 200},
                   {"NPrecio", U("Ítem Precio"), TColumnKind::Text, true, true, 0}});

  queF = new TSqlTableModel(src, this);
  queF->setObjectName("queF");
  // The formulas of the group bound to the ? parameter, newest first by default.
  queF->SetSql({"SELECT Id, Nombre, Fecha, Valor", "FROM Formulas", "WHERE IdG = ?", "ORDER BY", "Fecha DESC"}, 4);
  queF->SetColumns({{"Nombre", U("Nombre de la fórmula"), TColumnKind::Text, true, true, 272},
                    {"Fecha", U("Ult. modificación"), TColumnKind::Text, true, true, 0},
                    {"Valor", U("Costo"), TColumnKind::Amount, true, true, 80}});
  // Column 1 is Fecha, so its stored text goes through DateCell.
  queF->SetRoleHook([this](int r, int c, int role) { return DateCell(*queF, r, c, role, 1); });

  queM = new TSqlTableModel(src, this);
  queM->setObjectName("queM");
  queM->SetSql({"SELECT Id, Nombre, Fecha", "FROM Mezclas", "WHERE IdG = ?", "ORDER BY", "Nombre COLLATE ES ASC"},
               4);
  queM->SetColumns({{"Nombre", U("Nombre de la mezcla"), TColumnKind::Text, true, true, 310},
                    {"Fecha", U("Ult. modificación"), TColumnKind::Text, true, true, 0}});
  queM->SetRoleHook([this](int r, int c, int role) { return DateCell(*queM, r, c, role, 1); });

  queEN = new TSqlTableModel(src, this);
  queEN->setObjectName("queEN");
  // Only nutrients with IdT = 0 are listed here. Price nutrients (IdT = 1) are offered through
  // LoadPriceNutrients instead.
  queEN->SetSql({"SELECT Nut.Nombre AS Nombre, IdN, Used", "FROM EN JOIN Nut ON Nut.Id = EN.IdN",
                 "WHERE IdG = ? AND IdT = 0", "ORDER BY", "Nombre COLLATE ES ASC"},
                4);
  // Key column 1 (IdN) makes CurrentId return the nutrient's id, which ToggleMember then passes
  // on.
  queEN->SetKeyField(1);
  queEN->SetColumns({{"Used", U("Usar"), TColumnKind::Tick, true, true, 44},
                     {"Nombre", U("Nutriente"), TColumnKind::Text, true, true, 265}});

  queEI = new TSqlTableModel(src, this);
  queEI->setObjectName("queEI");
  queEI->SetSql({"SELECT Ins.Nombre AS Nombre, IdI, Used", "FROM EI JOIN Ins ON Ins.Id = EI.IdI", "WHERE IdG = ?",
                 "ORDER BY", "Nombre COLLATE ES ASC"},
                4);
  // IdI is the key here, for the same reason.
  queEI->SetKeyField(1);
  queEI->SetColumns({{"Used", U("Usar"), TColumnKind::Tick, true, true, 44},
                     {"Nombre", U("Insumo"), TColumnKind::Text, true, true, 305}});

  BuildActions();
  BuildLayout();
  BuildMenu();
  SetState(TState::Browse);
}

TfGrupo::~TfGrupo() = default;

bool TfGrupo::Writable() const { return opened_ && dmKFX && dmKFX->Connected() && !dmKFX->ReadOnly(); }

bool TfGrupo::ActiveChild() const {
  if (!fMain) return true;
  return fMain->ActiveChild() == this;
}

void TfGrupo::BuildActions() {
  acGrInsert = MakeAction(this, "acGrInsert", "&Nuevo grupo", "Crear nuevo grupo", TWindowIcon::NewGroup);
  acGrCopy = MakeAction(this, "acGrCopy", "&Copiar grupo", "Copiar grupo", TWindowIcon::CopyGroup);
  acGrDel = MakeAction(this, "acGrDel", "&Eliminar grupo", "Eliminar grupo", TWindowIcon::Delete);
  acGrEdit = MakeAction(this, "acGrEdit", "&Editar ", "Modificar datos del grupo", TWindowIcon::Edit);
  acGrPost = MakeAction(this, "acGrPost", "&Aceptar", "Aceptar cambios", TWindowIcon::Accept);
  acGrCancel = MakeAction(this, "acGrCancel", "&Cancelar", "Cancelar cambios", TWindowIcon::Cancel);
  WindowClose1 = MakeAction(this, "WindowClose1", "&Cerrar ventana", "Cerrar", TWindowIcon::Close);
  acFEdit = MakeAction(this, "acFEdit", "&Ver fórmula", "Editar fórmula", TWindowIcon::Open);
  acFIns = MakeAction(this, "acFIns", "&Nueva fórmula", "Crear una nueva fórmula", TWindowIcon::New);
  acFDel = MakeAction(this, "acFDel", "&Eliminar fórmula", "Eliminar fórmula seleccionada", TWindowIcon::Delete);
  acFCopy = MakeAction(this, "acFCopy", "Copiar fórmula", "Copiar la fórmula seleccionada", TWindowIcon::Copy);
  acFFind = MakeAction(this, "acFFind", "&Buscar fórmula...", "Buscar|Buscar una fórmula por nombre ",
                       TWindowIcon::Find);
  // The shared find dialog reads this data to choose the list it searches: 1 for the formulas, 2
  // for the mixes.
  acFFind->setData(1);
  acMEdit = MakeAction(this, "acMEdit", "&Editar mezcla", "Editar o ejecutar mezcla", TWindowIcon::Mix);
  acMIns = MakeAction(this, "acMIns", "Nueva &mezcla", "Crear una nueva mezcla", TWindowIcon::New);
  acMDel = MakeAction(this, "acMDel", "&Eliminar mezcla", "Eliminar mezcla seleccionada", TWindowIcon::Delete);
  acMCopy = MakeAction(this, "acMCopy", "Copiar", "Copiar la mezcla seleccionada", TWindowIcon::Copy);
  acMFind = MakeAction(this, "acMFind", "&Buscar mezcla...", "Buscar|Buscar una mezcla por nombre ",
                       TWindowIcon::Find);
  acMFind->setData(2);
  acENSelAll = MakeAction(this, "acENSelAll", "Seleccionar todos", "Seleccionar todos los nutrientes",
                          TWindowIcon::SelectAll);
  // Data 1 selects and 0 deselects; SetAllExecute compares it with 1 to decide the Used value it
  // writes.
  acENSelAll->setData(1);
  acENSelAll->setShortcut(QKeySequence("Ctrl+A"));
  acENDesAll = MakeAction(this, "acENDesAll", "Deseleccionar todos", "Deseleccionar todos los nutrientes",
                          TWindowIcon::DeselectAll);
  acENDesAll->setData(0);
  acEISelAll = MakeAction(this, "acEISelAll", "", "Seleccionar todos los insumos", TWindowIcon::SelectAll);
  acEISelAll->setData(1);
  acEIDesAll = MakeAction(this, "acEIDesAll", "Deseleccionar todos", "Deseleccionar todos los insumos",
                          TWindowIcon::DeselectAll);
  acEIDesAll->setData(0);
  acEIDesAll->setShortcut(QKeySequence("Ctrl+D"));
  acUnSel = new QAction(U("Cancelar selección"), this);
  acUnSel->setObjectName("acUnSel");

  // Each plain command is paired with its Execute method, and the loop below connects every pair
  // through Guarded.
  const std::pair<QAction*, void (TfGrupo::*)()> handlers[] = {
      {acGrInsert, &TfGrupo::acGrInsertExecute}, {acGrCopy, &TfGrupo::acGrCopyExecute},
      {acGrDel, &TfGrupo::acGrDelExecute},       {acGrEdit, &TfGrupo::acGrEditExecute},
      {acGrPost, &TfGrupo::acGrPostExecute},     {acGrCancel, &TfGrupo::acGrCancelExecute},
      {acFEdit, &TfGrupo::acFEditExecute},       {acFIns, &TfGrupo::acFInsExecute},
      {acFDel, &TfGrupo::acFDelExecute},         {acFCopy, &TfGrupo::acFCopyExecute},
      {acMEdit, &TfGrupo::acMEditExecute},       {acMIns, &TfGrupo::acMInsExecute},
      {acMDel, &TfGrupo::acMDelExecute},         {acMCopy, &TfGrupo::acMCopyExecute},
      {acUnSel, &TfGrupo::acUnSelExecute}};
  for (const auto& [a, f] : handlers) connect(a, &QAction::triggered, this, Guarded([this, f = f] { (this->*f)(); }));
  // The four select and deselect commands share one handler, which tells them apart by the sender.
  for (QAction* a : {acENSelAll, acENDesAll, acEISelAll, acEIDesAll})
    connect(a, &QAction::triggered, this, Guarded([this, a] { SetAllExecute(a); }));
  for (QAction* a : {acFFind, acMFind})
    connect(a, &QAction::triggered, this, Guarded([this, a] {
              // One find dialog serves every window, so it is pointed at this window's formulas or
              // mixes before it shows.
              TFindDialog& fd = TFindDialog::Shared();
              fd.findtab = a->data().toInt() == 1 ? queF : queM;
              // Centred on the monitor that shows this window.
              const QScreen* s = screen();
              const QRect m = s ? s->geometry() : QRect(0, 0, 1024, 768);
              // The dialog is taken to be 250 by 200 pixels, so it is offset by half of the room
              // that remains. With a 1920-wide screen at x 0, for example, its left edge is (1920
              // - 250) / 2 = 835. Without a screen, a 1024 by 768 area is assumed.
              fd.move(m.left() + (m.width() - 250) / 2, m.top() + (m.height() - 200) / 2);
              fd.ShowNear(nullptr);
            }));
  connect(WindowClose1, &QAction::triggered, this, Guarded([this] { CloseChild(); }));

  // Each rule below decides whether its action is enabled when the updater runs.
  auto& updater = TActionUpdater::Instance();
  // A list counts once the window has opened, its query is active and it holds at least one row.
  auto listed = [this](TSqlTableModel* q) { return opened_ && q->Active() && !q->IsEmpty(); };
  // Inserting needs only an active group list, not a current group, so a first group can be made
  // on an empty list. All four group commands wait while an insert or an edit is open.
  updater.Add(acGrInsert, [this] { return Writable() && tab->Active() && state_ == TState::Browse; });
  updater.Add(acGrCopy, [this, listed] { return Writable() && listed(tab) && state_ == TState::Browse; });
  updater.Add(acGrDel, [this, listed] { return Writable() && listed(tab) && state_ == TState::Browse; });
  updater.Add(acGrEdit, [this, listed] { return Writable() && listed(tab) && state_ == TState::Browse; });
  // Post and Cancel are offered only while a group is being inserted or edited.
  updater.Add(acGrPost, [this] { return state_ != TState::Browse; });
  updater.Add(acGrCancel, [this] { return state_ != TState::Browse; });
  updater.Add(WindowClose1, [] { return true; });
  // The commands that open a formula or a mix wait for that window kind.
  const auto formula = [] { return FormTypeAvailable(kFormFormula); };
  const auto mix = [] { return FormTypeAvailable(kFormMix); };
  updater.Add(acFEdit, [this, listed, formula] { return listed(queF) && formula(); });
  // New formulas and mixes also need a current group to belong to, and this window must be the
  // active child.
  updater.Add(acFIns, [this, formula] { return ActiveChild() && Writable() && GroupId().has_value() && formula(); });
  updater.Add(acFDel, [this, listed] { return listed(queF) && Writable(); });
  updater.Add(acFCopy, [this, listed, formula] { return listed(queF) && Writable() && formula(); });
  updater.Add(acFFind, [this, listed] { return listed(queF); });
  updater.Add(acMEdit, [this, listed, mix] { return listed(queM) && mix(); });
  updater.Add(acMIns, [this, mix] { return ActiveChild() && Writable() && GroupId().has_value() && mix(); });
  updater.Add(acMDel, [this, listed] { return listed(queM) && Writable(); });
  updater.Add(acMCopy, [this, listed, mix] { return listed(queM) && Writable() && mix(); });
  updater.Add(acMFind, [this, listed] { return listed(queM); });
  for (QAction* a : {acENSelAll, acENDesAll}) updater.Add(a, [this, listed] { return listed(queEN) && Writable(); });
  for (QAction* a : {acEISelAll, acEIDesAll}) updater.Add(a, [this, listed] { return listed(queEI) && Writable(); });
}

void TfGrupo::BuildLayout() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  outer->setSpacing(2);
  // The group commands in a captioned bar, separated into create/copy/delete, edit/post/cancel and
  // close.
  tbMain = MakeToolBar(this, "tbMain", true,
                       {acGrInsert, acGrCopy, acGrDel, acGrEdit, acGrPost, acGrCancel, WindowClose1});
  tbMain->insertSeparator(acGrEdit);
  tbMain->insertSeparator(WindowClose1);
  outer->addWidget(tbMain);

  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setObjectName("split");
  outer->addWidget(split, 1);

  // Left: the groups, with the edit row of a new or edited group.
  auto* left = new QWidget(split);
  auto* ll = new QVBoxLayout(left);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->setSpacing(2);
  // The edit row holds the name box and the price choice; SetState shows it only outside Browse.
  editRow_ = new QFrame(left);
  editRow_->setObjectName("pnEdit");
  editRow_->setFrameShape(QFrame::StyledPanel);
  // Name and price nutrient on a line each, so the name box has room for
  // the 25 characters a group name holds.
  auto* el = new QFormLayout(editRow_);
  el->setContentsMargins(6, 3, 6, 3);
  el->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  edNombre = new QLineEdit(editRow_);
  edNombre->setObjectName("edNombre");
  LimitNameEdit(edNombre, kfx::kGroupName);
  // Two characters more for the box's frame and margins.
  edNombre->setMinimumWidth(edNombre->fontMetrics().averageCharWidth() * (kfx::kGroupName.MaxLength + 2));
  el->addRow(U("Nombre del grupo:"), edNombre);
  auto* prices = new TFreshComboBox(editRow_);
  // The price nutrients as they are when the list drops down: the nutrients
  // window may have deleted one while the row was open.
  prices->SetReload(Guarded([this] { LoadPriceNutrients(); }));
  cbPrecio = prices;
  cbPrecio->setObjectName("cbPrecio");
  el->addRow(U("Ítem Precio:"), cbPrecio);
  ll->addWidget(editRow_);
  // Enter in the name box posts the group, as the Aceptar button does.
  connect(edNombre, &QLineEdit::returnPressed, this, Guarded([this] { acGrPost->trigger(); }));

  // Grid tags: 0 for the groups, 1 formulas, 2 mixes, 3 nutrients, 4 ingredients. Dropped rows are
  // told apart by these numbers.
  dbg = new TListGrid(0, left);
  dbg->setObjectName("dbg");
  dbg->SetListModel(tab);
  dbg->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbg->setSelectionMode(QAbstractItemView::SingleSelection);
  InstallGridEnterKey(dbg);
  // Formulas and mixes dropped onto a group row are moved into that group by MoveRowsToGroup.
  dbg->AcceptRowDrops({1, 2}, [this](const TDraggedRows& rows, int row) { MoveRowsToGroup(rows, row); });
  ll->addWidget(dbg, 1);
  split->addWidget(left);

  // Right: the pages of the current group.
  pc = new QTabWidget(split);
  pc->setObjectName("pc");
  pc->setDocumentMode(true);
  pc->setIconSize(QSize(24, 24));
  // Each page stacks its tool bar over its grid and becomes a tab. The tabs follow the order of
  // the calls below, so Nutrientes has index 2 and Insumos index 3.
  auto page = [&](const char* title, TWindowIcon icon, QToolBar* bar, TListGrid* grid) {
    auto* w = new QWidget(pc);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 2, 0, 0);
    l->setSpacing(2);
    l->addWidget(bar);
    l->addWidget(grid, 1);
    pc->addTab(w, WindowIconOf(icon), U(title));
  };
  dbgF = new TListGrid(1, pc);
  dbgF->setObjectName("dbgF");
  dbgF->SetListModel(queF);
  dbgF->SetSortLines(Lines(FormulaSortClauses));
  dbgF->setEditTriggers(QAbstractItemView::NoEditTriggers);
  InstallGridEnterKey(dbgF);
  dbgM = new TListGrid(2, pc);
  dbgM->setObjectName("dbgM");
  dbgM->SetListModel(queM);
  dbgM->SetSortLines(Lines(MixListSortClauses));
  dbgM->setEditTriggers(QAbstractItemView::NoEditTriggers);
  InstallGridEnterKey(dbgM);
  dbgEN = new TListGrid(3, pc);
  dbgEN->setObjectName("dbgEN");
  dbgEN->SetListModel(queEN);
  dbgEN->SetSortLines(Lines(CatalogueSortClauses));
  dbgEI = new TListGrid(4, pc);
  dbgEI->setObjectName("dbgEI");
  dbgEI->SetListModel(queEI);
  dbgEI->SetSortLines(Lines(CatalogueSortClauses));
  // The names take the room the other columns leave, never less than they need.
  dbg->SetRoomColumn(0);
  dbgF->SetRoomColumn(0);
  dbgM->SetRoomColumn(0);
  for (TListGrid* g : {dbg, dbgF, dbgM}) g->FreezeColumnsThrough(0);
  // In the catalogues column 0 is the Used tick, so the name is column 1.
  for (TListGrid* g : {dbgEN, dbgEI}) {
    g->SetRoomColumn(1);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->setSelectionMode(QAbstractItemView::SingleSelection);
  }
  // Ctrl+A and Ctrl+D act on their own catalogue only, while it has the
  // focus; elsewhere the key belongs to the list that has it.
  for (auto [grid, action] : {std::pair{dbgEN, acENSelAll}, {dbgEI, acEIDesAll}}) {
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    grid->addAction(action);
  }
  // A tick can be toggled only while Writable holds; the toggle is written through ToggleMember.
  dbgEN->SetTickToggle([this] { return Writable(); }, [this] { ToggleMember(true); });
  dbgEI->SetTickToggle([this] { return Writable(); }, [this] { ToggleMember(false); });

  page("&Fórmulas", TWindowIcon::Formula, MakeToolBar(pc, "tbF", true, {acFEdit, acFIns, acFDel, acFCopy, acFFind}),
       dbgF);
  page("&Mezclas", TWindowIcon::Mix, MakeToolBar(pc, "tbM", true, {acMEdit, acMIns, acMDel, acMCopy, acMFind}), dbgM);
  page("Nutrientes", TWindowIcon::Nutrient, MakeToolBar(pc, "tbEN", false, {acENSelAll, acENDesAll}), dbgEN);
  page("&Insumos", TWindowIcon::Ingredient, MakeToolBar(pc, "tbEI", false, {acEISelAll, acEIDesAll}), dbgEI);
  split->addWidget(pc);
  // Starting sizes. Only the pages have a stretch factor, so they take any extra width.
  split->setSizes({361, 700});
  split->setStretchFactor(1, 1);
  // The groups as wide as their names and prices need; on a narrow screen
  // they give up room before a page's tab is cut.
  ShareSplitByNeed(*split, 0, [this] { return dbg->WidthNeed(); }, [this] {
    return pc->tabBar()->sizeHint().width() + 2 * pc->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  });

  // Pop-up menus of the groups, formulas and mixes grids.
  pmF_ = new QMenu(this);
  pmF_->addAction(acUnSel);
  pmM_ = new QMenu(this);
  pmM_->addAction(acUnSel);
  // The menu pops up at the clicked point, mapped from the viewport to screen coordinates.
  for (auto [grid, menu] : {std::pair{dbg, pmF_}, {dbgF, pmF_}, {dbgM, pmM_}}) {
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [grid = grid, menu = menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
  }

  connect(dbgF, &QAbstractItemView::doubleClicked, this, Guarded([this] { acFEditExecute(); }));
  connect(dbgM, &QAbstractItemView::doubleClicked, this, Guarded([this] { acMEditExecute(); }));
  // Ctrl+Enter opens them from the keyboard (Enter moves through the columns).
  for (auto [grid, action] : {std::pair{dbgF, acFEdit}, {dbgM, acMEdit}}) {
    // A shortcut action owned by the grid, with WidgetShortcut, so it fires only while that grid
    // itself has the focus.
    auto* open = new QAction(grid);
    open->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    open->setShortcutContext(Qt::WidgetShortcut);
    grid->addAction(open);
    connect(open, &QAction::triggered, action, [action = action] {
      // The rules are evaluated first because trigger does nothing on an action that is still
      // disabled from an older state.
      TActionUpdater::Instance().UpdateAll();
      action->trigger();
    });
  }
  // The lists follow the current group; moving off an edited group keeps its changes.
  connect(tab, &TSqlTableModel::CurrentChanged, this, Guarded([this] {
            // Moving off a group that is being edited posts that edit. The comparison is by id, so
            // coming back to the same group posts nothing.
            if (state_ == TState::Edit && editedId_ != GroupId()) {
              const auto target = GroupId();
              try {
                // The post ends with Refrescar on the edited group, which makes it current again,
                // so the group the user moved to is located once more afterwards. If those moves
                // run this handler again, state_ is already Browse, so nothing is posted twice.
                acGrPostExecute();
              } catch (...) {
                // The refused edit stays open on its own group, with that
                // group's lists, for the user to mend or cancel; a group
                // that is gone leaves nothing to edit.
                if (!tab->LocateKey(*editedId_)) {
                  SetState(TState::Browse);
                  if (opened_) OpenDetails();
                }
                // Rethrown after the state is settled, so the failure is not swallowed here.
                throw;
              }
              if (target) tab->LocateKey(*target);
            }
            // The lists are reloaded for whichever group is current now.
            if (opened_) OpenDetails();
          }));
  // Each command leaves the focus in the list it acted on, its page shown.
  const std::pair<std::vector<QAction*>, TListGrid*> lists[] = {
      {{acGrInsert, acGrCopy, acGrDel, acGrEdit, acGrPost, acGrCancel}, dbg},
      {{acFEdit, acFIns, acFDel, acFCopy, acFFind}, dbgF},
      {{acMEdit, acMIns, acMDel, acMCopy, acMFind}, dbgM},
      {{acENSelAll, acENDesAll}, dbgEN},
      {{acEISelAll, acEIDesAll}, dbgEI}};
  for (const auto& [actions, grid] : lists)
    for (QAction* a : actions) SetCommandGrid(a, grid);
  // Showing a catalogue page puts the selection on the names.
  connect(pc, &QTabWidget::currentChanged, this, [this](int index) {
    // Tabs 2 and 3 are the nutrient and ingredient pages; any other tab leaves its selection as it
    // is.
    TListGrid* g = index == 2 ? dbgEN : index == 3 ? dbgEI : nullptr;
    // Column 1 is the name. NoUpdate moves the current cell without changing what is selected.
    if (g && g->DataModel() && g->DataModel()->Current() >= 0)
      g->selectionModel()->setCurrentIndex(g->DataModel()->index(g->DataModel()->Current(), 1),
                                           QItemSelectionModel::NoUpdate);
  });
}

void TfGrupo::BuildMenu() {
  // Each command with a letter of its own in its menu: the group's commands,
  // then a submenu per page, as the pages' bars share their captions.
  SetMenuCaptions({{acGrEdit, "E&ditar "},
                   {acGrCancel, "Cance&lar"},
                   {WindowClose1, "Ce&rrar ventana"},
                   {acFCopy, "&Copiar fórmula"},
                   {acMDel, "E&liminar mezcla"},
                   {acMCopy, "&Copiar"},
                   {acENSelAll, "&Seleccionar todos"},
                   {acENDesAll, "&Deseleccionar todos"},
                   {acEISelAll, "&Seleccionar todos"},
                   {acEIDesAll, "&Deseleccionar todos"}});

  // The menu is built from the same action objects as the bars, so enabling an action updates both
  // at once.
  menu_ = new QMenu(U("&Grupos"), this);
  menu_->setObjectName("mnGrupos");
  menu_->addActions({acGrInsert, acGrCopy, acGrDel});
  menu_->addSeparator();
  menu_->addActions({acGrEdit, acGrPost, acGrCancel});
  menu_->addSeparator();
  const struct {
    const char* name;
    const char* title;
    std::vector<QAction*> actions;
  } pages[] = {{"mnFormulas", "&Fórmulas", {acFEdit, acFIns, acFDel, acFCopy, acFFind}},
               {"mnMezclas", "&Mezclas", {acMEdit, acMIns, acMDel, acMCopy, acMFind}},
               {"mnNutrientes", "Nu&trientes", {acENSelAll, acENDesAll}},
               {"mnInsumos", "&Insumos", {acEISelAll, acEIDesAll}}};
  for (const auto& p : pages) {
    QMenu* sub = menu_->addMenu(U(p.title));
    sub->setObjectName(p.name);
    for (QAction* a : p.actions) sub->addAction(a);
  }
  menu_->addSeparator();
  menu_->addAction(WindowClose1);
}

void TfGrupo::showEvent(QShowEvent* e) {
  TMdiForm::showEvent(e);
  // The lists open once, on the first showing.
  if (!opened_) Guard([this] { OpenLists(); });
}

// Loads the price choices before the groups open, marks the window as opened, loads the current
// group's lists and then reruns every command rule.
void TfGrupo::OpenLists() {
  if (opened_) return;
  LoadPriceNutrients();
  // Set before the queries open, because Writable and the listed rule both read it.
  opened_ = true;
  tab->Open();
  OpenDetails();
  inserting_ = false;
  TActionUpdater::Instance().UpdateAll();
}

// Reads the price nutrients (IdT = 1) again into prices_ and into the combo box.
void TfGrupo::LoadPriceNutrients() {
  prices_.clear();
  TRowSet set = KfxRowSource()->Fetch("SELECT Id, Nombre FROM Nut WHERE IdT = 1 ORDER BY Nombre COLLATE ES", {});
  for (const auto& row : set.Rows) {
    const auto* id = std::get_if<std::int64_t>(&row[0]);
    const auto* name = std::get_if<QString>(&row[1]);
    // A row whose id is not an integer, or whose id RowId refuses, is skipped. A missing name
    // becomes empty text.
    const auto price = RowId(id ? std::optional(*id) : std::nullopt);
    if (price) prices_.emplace_back(*price, name ? *name : QString());
  }
  // The choice stays while its nutrient is still a price.
  const QVariant chosen = cbPrecio->currentData();
  cbPrecio->clear();
  for (const auto& [id, name] : prices_) cbPrecio->addItem(name, id);
  // If the chosen nutrient is no longer listed, findData gives -1 and the box is left empty. When
  // nothing was chosen before, nothing stays chosen.
  cbPrecio->setCurrentIndex(chosen.isValid() ? cbPrecio->findData(chosen) : -1);
}

void TfGrupo::OpenDetails() {
  // With no current group, the queries are bound to 0 instead of a group id.
  const TCell group = GroupId() ? TCell(std::int64_t{*GroupId()}) : TCell(std::int64_t{0});
  for (TSqlTableModel* q : {queF, queM, queEN, queEI}) {
    q->SetParams({group});
    q->Open();
  }
}

// Reloads only the formula and mix lists, and only those that are already active.
void TfGrupo::RefreshLists() {
  if (!opened_) return;
  if (queF->Active()) Refrescar(*queF, 0);
  if (queM->Active()) Refrescar(*queM, 0);
}

std::optional<std::int32_t> TfGrupo::CurrentId(const TSqlTableModel& Q) const {
  return RowId(Q.CurrentKey());
}

QString TfGrupo::CurrentName(const TSqlTableModel& Q) const {
  return CellToText(Q.FieldByName(Q.Current(), "Nombre"), TColumnKind::Text);
}

std::optional<std::int32_t> TfGrupo::GroupId() const { return CurrentId(*tab); }
QString TfGrupo::GroupName() const { return CurrentName(*tab); }
// A group whose Precio is null, or not an id that RowId accepts, gives 0.
std::int32_t TfGrupo::GroupPrice() const {
  const TCell c = tab->FieldByName(tab->Current(), "Precio");
  if (auto i = std::get_if<std::int64_t>(&c)) return RowId(*i).value_or(0);
  return 0;
}

// Browse hides the edit row and forgets the edited id. Every change of state reruns the command
// rules.
void TfGrupo::SetState(TState State) {
  state_ = State;
  editRow_->setVisible(State != TState::Browse);
  if (State == TState::Browse) editedId_.reset();
  TActionUpdater::Instance().UpdateAll();
}

void TfGrupo::acGrInsertExecute() {
  if (!Writable()) return;
  // The price nutrients as they are now: another window may have changed them.
  LoadPriceNutrients();
  // A new row: "Nuevo grupo" priced by the first price nutrient, if any.
  edNombre->setText(U("Nuevo grupo"));
  cbPrecio->setCurrentIndex(prices_.empty() ? -1 : 0);
  // inserting_ stays set until a post, a cancel or the next opening of the lists clears it.
  inserting_ = true;
  SetState(TState::Insert);
  edNombre->setFocus();
  edNombre->selectAll();
}

// Fills the edit row from the current group. Its id is kept, so a post writes to this group even
// if the current row moves in the meantime.
void TfGrupo::acGrEditExecute() {
  const auto id = GroupId();
  if (!id || !Writable()) return;
  LoadPriceNutrients();
  edNombre->setText(GroupName());
  // A price nutrient that is no longer listed leaves the box empty.
  cbPrecio->setCurrentIndex(cbPrecio->findData(GroupPrice()));
  editedId_ = id;
  SetState(TState::Edit);
  edNombre->setFocus();
}

// Writes the edit row. An empty choice passes no price nutrient, and the name is trimmed before it
// is stored.
void TfGrupo::acGrPostExecute() {
  if (state_ == TState::Browse) return;
  std::optional<std::int32_t> price;
  if (cbPrecio->currentIndex() >= 0) price = cbPrecio->currentData().toInt();
  const std::string name = edNombre->text().trimmed().toStdString();
  if (state_ == TState::Insert) {
    // The new group gets every ingredient and nutrient as a ticked member.
    const std::int32_t id = PostRefreshingPrices([&] { return InsertarGrupo(*dmKFX, name, price); });
    inserting_ = false;
    SetState(TState::Browse);
    // The new group becomes current, and both catalogues are reread for its members.
    Refrescar(*tab, id);
    Refrescar(*queEN, -2);
    Refrescar(*queEI, -2);
  } else {
    // The kept edited id comes first. The current group, and then 0, are used only when no id was
    // kept.
    const std::int32_t id = editedId_.value_or(GroupId().value_or(0));
    // The repricing check runs inside the post, so its refusal also reloads the price choices.
    PostRefreshingPrices([&] {
      RefuseRepricingUnderOpenWindows(id, price);
      EditarGrupo(*dmKFX, id, name, price);
      return id;
    });
    SetState(TState::Browse);
    Refrescar(*tab, id);
  }
}

// Runs a group write and returns its id. On any failure it reloads the price choices and then
// rethrows the original failure.
std::int32_t TfGrupo::PostRefreshingPrices(const std::function<std::int32_t()>& Post) {
  try {
    return Post();
  } catch (...) {
    // The refusal may be for a price nutrient that is gone: the choices are
    // read again for the user to pick another. The refusal is what the user
    // is told, also should the choices fail to read.
    try {
      LoadPriceNutrients();
    } catch (...) {
    }
    throw;
  }
}

// Throws to refuse a change of a group's price nutrient while a window of that group is open. A
// change of the name alone passes, and so does a group that is gone. For example, a stored Precio
// of 7 posted as 9 throws when OpenWindowOfGroup names an open window, while 7 posted as 7 returns
// at once.
void TfGrupo::RefuseRepricingUnderOpenWindows(std::int32_t G, std::optional<std::int32_t> Price) {
  std::optional<std::int64_t> stored;
  QString name;
  {
    db::Statement q = dmKFX->NewQuery("SELECT Precio, Nombre FROM Grupos WHERE Id = ?");
    q.Bind(1, G);
    if (!q.Step()) return;  // a group that is gone is refused by the write itself
    stored = q.ColumnOptInt64(0);
    name = U(q.ColumnText(1));
  }
  // A null stored value equals an empty choice, so leaving an empty price empty counts as no
  // change.
  if (stored == (Price ? std::optional<std::int64_t>(*Price) : std::nullopt)) return;
  const QString window = OpenWindowOfGroup(G);
  if (window.isEmpty()) return;
  throw std::runtime_error(U("No se puede cambiar el ítem precio del grupo %1 mientras está abierta %2: su ventana "
                             "seguiría calculando con el precio anterior. Cierre esa ventana y vuelva a intentarlo.")
                               .arg(name, window)
                               .toStdString());
}

// Drops the typed values. Nothing was written yet, since only acGrPostExecute writes a group.
void TfGrupo::acGrCancelExecute() {
  inserting_ = false;
  SetState(TState::Browse);
}

// Stores the copy first. Refrescar makes the copy current, so the edit that follows works on the
// copy.
void TfGrupo::acGrCopyExecute() {
  const auto id = GroupId();
  if (!id || !Writable()) return;
  const std::int32_t copy = dmKFX->CopiarGrupo(*id);
  Refrescar(*tab, copy);
  // The user names the copy and picks its price nutrient.
  acGrEditExecute();
}

// The group is kept when either refusal check fires or when the user says no. After a deletion the
// group list is reread, and the detail lists follow whichever group is then current.
void TfGrupo::acGrDelExecute() {
  const auto id = GroupId();
  if (!id || !Writable() || GroupDeletionRefused(*id, GroupName()) || GroupFormulaDeletionRefused(*id, GroupName()))
    return;
  if (!AskYesNo(U(kAskDeleteGroup).arg(GroupName()))) return;
  EliminarGrupo(*dmKFX, *id);
  Refrescar(*tab, 0);
  OpenDetails();
}

// Fills the shared record that a formula or mix window copies when it opens: the group's price
// nutrient, id and name, and the item to open.
void TfGrupo::FillMezclaData(std::int32_t Item) {
  MezclaData.Precio = GroupPrice();
  MezclaData.IdG = GroupId().value_or(0);
  MezclaData.StrGrupo = GroupName().toStdString();
  MezclaData.IdM = Item;
}

void TfGrupo::OpenFormula(std::int32_t F) {
  FillMezclaData(F);
  // The main window creates the window when it handles this posted command, so MezclaData has to
  // be filled before the command is posted.
  if (fMain) PostMsg(fMain, WM_MAIN_CMD, kMainCmdFormulaWindow, F);
}

void TfGrupo::acFEditExecute() {
  if (!FormTypeAvailable(kFormFormula)) return;
  if (const auto f = CurrentId(*queF)) OpenFormula(*f);
}

void TfGrupo::acFInsExecute() {
  const auto group = GroupId();
  if (!group || !Writable() || !FormTypeAvailable(kFormFormula)) return;
  // The new formula is stored first and is then opened like any other.
  OpenFormula(dmKFX->NuevaFormula(U("Nueva fórmula").toStdString(), *group));
}

void TfGrupo::acFCopyExecute() {
  const auto f = CurrentId(*queF);
  if (!f || !Writable() || !FormTypeAvailable(kFormFormula)) return;
  OpenFormula(dmKFX->CopiarFormula(*f));
}

// A formula that is open in a window is refused before the user is asked. The list is reread
// whatever the answer.
void TfGrupo::acFDelExecute() {
  const auto f = CurrentId(*queF);
  if (!f || !Writable() || FormulaDeletionRefused(*f)) return;
  if (AskYesNo(U(kAskDeleteFormula).arg(CurrentName(*queF)))) dmKFX->EliminaFormula(*f);
  // The formula that followed becomes current (the one before, after the last).
  Refrescar(*queF, 0);
}

void TfGrupo::acMEditExecute() {
  // A mix opens only on a writable file; on a read-only one the user is told why.
  const auto m = CurrentId(*queM);
  if (!m || !FormTypeAvailable(kFormMix)) return;
  // Checked before Writable, so a read-only file explains itself instead of the command silently
  // doing nothing.
  if (opened_ && dmKFX && dmKFX->Connected() && dmKFX->ReadOnly()) {
    ShowWarning(U(kMixReadOnly));
    return;
  }
  if (!Writable()) return;
  FillMezclaData(*m);
  if (fMain) PostMsg(fMain, WM_MAIN_CMD, kMainCmdMixWindow, *m);
}

void TfGrupo::acMInsExecute() {
  const auto group = GroupId();
  // No mix is stored that no window would show.
  if (!group || !Writable() || !FormTypeAvailable(kFormMix)) return;
  // The new mix is stored and then opened through the main window, the same way as an edited mix.
  const std::int32_t m = dmKFX->NuevaMezcla(U("Nueva mezcla").toStdString(), *group);
  FillMezclaData(m);
  if (fMain) PostMsg(fMain, WM_MAIN_CMD, kMainCmdMixWindow, m);
}

void TfGrupo::acMCopyExecute() {
  const auto m = CurrentId(*queM);
  if (!m || !Writable() || !FormTypeAvailable(kFormMix)) return;
  const std::int32_t copy = dmKFX->CopiarMezcla(*m);
  FillMezclaData(copy);
  if (fMain) PostMsg(fMain, WM_MAIN_CMD, kMainCmdMixWindow, copy);
}

void TfGrupo::acMDelExecute() {
  const auto m = CurrentId(*queM);
  if (!m || !Writable() || MixDeletionRefused(*m)) return;
  if (AskYesNo(U(kAskDeleteMix).arg(CurrentName(*queM)))) dmKFX->EliminaMezcla(*m);
  Refrescar(*queM, 0);
}

// Writes the tick change of the current catalogue row for the current group. Nutrients picks the
// nutrient page; otherwise the ingredient page is used.
void TfGrupo::ToggleMember(bool Nutrients) {
  const auto group = GroupId();
  TSqlTableModel* q = Nutrients ? queEN : queEI;
  const auto member = CurrentId(*q);
  if (!group || !member || !Writable()) return;
  if (Nutrients) dmKFX->CambiarEN(*group, *member);
  else dmKFX->CambiarEI(*group, *member);
  Refrescar(*q, 0);
}

// Sets Used on every member of one catalogue at once. The sender names the catalogue, and its data
// (1 or 0) gives the value.
void TfGrupo::SetAllExecute(QAction* Sender) {
  const auto group = GroupId();
  if (!group || !Writable() || !Sender) return;
  const bool nutrients = Sender == acENSelAll || Sender == acENDesAll;
  TSqlTableModel* q = nutrients ? queEN : queEI;
  const bool used = Sender->data().toInt() == 1;
  TControlsOff off(q);
  if (nutrients) dmKFX->SelectAllGroupNut(*group, used);
  else dmKFX->SelectAllGroupIns(*group, used);
  Refrescar(*q, 0);
}

void TfGrupo::acUnSelExecute() {
  for (TListGrid* g : {dbg, dbgF, dbgM})
    if (g->hasFocus() || g->viewport()->hasFocus()) g->clearSelection();
}

// Moves dropped formulas (tag 1) or mixes (tag 2) into the group row they were dropped on. Other
// sources, and rows outside the group list, are ignored.
void TfGrupo::MoveRowsToGroup(const TDraggedRows& Rows, int GroupRow) {
  if (Rows.SourceTag != 1 && Rows.SourceTag != 2) return;
  if (GroupRow < 0 || GroupRow >= tab->RecordCount()) return;
  TSqlTableModel* source = Rows.SourceTag == 1 ? queF : queM;
  TListGrid* sourceGrid = Rows.SourceTag == 1 ? dbgF : dbgM;
  // The group under the pointer becomes current and receives the rows.
  tab->SetCurrent(GroupRow);
  const auto target = GroupId();
  if (!target) return;
  std::vector<std::int32_t> moved;
  // Ids that RowId refuses are dropped and not moved.
  for (std::int64_t id : Rows.Ids)
    if (const auto m = RowId(id)) moved.push_back(*m);
  {
    // All moves share one transaction, which is committed only after every row has been changed.
    db::Transaction moving(dmKFX->Db());
    for (std::int32_t id : moved) dmKFX->CambiarGrupo(id, *target, Rows.SourceTag);
    moving.Commit();
  }
  // Only the source list is reread. The moved rows now belong to the target group, which has
  // become current.
  Refrescar(*source, -2);
  sourceGrid->clearSelection();
}

void TfGrupo::closeEvent(QCloseEvent* e) {
  // A group typed and not posted is posted first (Abort gives it up); when
  // the post fails and the user neither retries nor aborts, the window stays.
  if (state_ != TState::Browse) {
    bool decided = false;
    // decided is set only when PostWithRetry returns without throwing; Guard takes any failure,
    // and the window then stays open.
    Guard([&] {
      PostWithRetry([this] { acGrPostExecute(); }, [this] { acGrCancelExecute(); });
      decided = true;
    });
    if (!decided) {
      e->ignore();
      return;
    }
  }
  for (TSqlTableModel* q : {queM, queF, tab}) q->Close();
  // The window is gone for the registry now, not when it is deleted later.
  if (OpenForms[kFormGroups] == this) OpenForms[kFormGroups] = nullptr;
  TMdiForm::closeEvent(e);
}

namespace {

// Window kind 4: at most one, kept in OpenForms[4] by the action module.
const bool registered = RegisterFormType(
    kFormGroups, TFormClass{[](QWidget* Parent) -> QWidget* { return new TfGrupo(Parent); }, StartMaximized});

}  // namespace

}  // namespace vorl

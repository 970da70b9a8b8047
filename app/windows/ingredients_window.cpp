/*
 * The ingredients catalogue window: a list of ingredients on the left and, for the current one,
 * its nutrient values on the right under tabs by nutrient type. A TCatalogueForm built from
 * IngredientsSpec does the shared listing, editing, copying and pasting, and calls back into TfIns
 * for each ingredient-specific step: the new row, insert, update, delete with its refusal and
 * question, copy, pasted names, value writes and the formula calculation, each going to the dmKFX
 * data module. A tab change stores the tab index in Tipo and posts WM_INS_CMD, and GetFilterStr
 * turns Tipo into an IdT condition. TfInsAF adds the picking of missing nutrients, and it is the
 * class registered for the window kind.
 */
#include "windows/ingredients_window.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "catalogue_names.h"
#include "catalogue_rows.h"
#include "dialogs/edit_formula.h"
#include "dialogs/pickers.h"
#include "shared_records.h"
#include "shell/custom_events.h"
#include "shell/form_registry.h"
#include "shell/guard.h"
#include "shell/make_action.h"
#include "tdm_kfx.h"
#include "widgets/catalogue_paste.h"
#include "widgets/db_grid.h"
#include "widgets/grid_helpers.h"
#include "widgets/grid_keys.h"
#include "widgets/prompts.h"
#include "widgets/qt_text.h"
#include "windows/element_calculation.h"
#include "windows/open_windows.h"

namespace vorl {

// Indexed by GetFilterStr: Tipo 1 picks "AND IdT = 1"; any other Tipo, 0 or 2 alike, picks "AND
// IdT <> 1".
const std::array<const char*, 2> InsTypeFilters = {"AND IdT <> 1", "AND IdT = 1"};

namespace {

// Fills the spec the base catalogue form works from: the queries, sort clauses, name limit and
// texts for ingredients.
TCatalogueSpec IngredientsSpec() {
  TCatalogueSpec s;
  s.Kind = kFormIngredients;
  s.Message = WM_INS_CMD;
  s.ListSelect = {"SELECT Id, Nombre, Red, IdT", "FROM Ins"};
  s.ListSortClauses = IndexOrderBy(InsIndexNames);
  // The last part's "?" takes the ingredient's id, and the AS names give the value columns the
  // same field names SetColumns uses below.
  s.ValuesSelect = {"SELECT Vals.IdN AS IdN, Nut.Nombre AS Nombre, Nut.Unidad AS Unidad, Vals.Valor AS Valor, "
                    "Nut.IdT AS IdT",
                    "FROM Vals JOIN Nut ON Nut.Id = Vals.IdN", "WHERE Vals.IdI = ?"};
  s.ValueSortClauses = OrderBy(InsValueSortClauses);
  s.NameLimit = kfx::kIngredientName;
  s.CopyNeedsRows = true;
  s.RetryPosts = true;
  s.DetCopyHiddenColumn = 1;  // the units: the copy pastes into either window
  s.OwnFindDialog = true;
  s.ValueNameUnknown = "no hay ningún nutriente con ese nombre";
  s.ListPasteStep = "Agregando los insumos pegados...";
  return s;
}

}  // namespace

// BuildActions runs before BuildLayout because the tool bars and popup menus built there take the
// actions it creates.
TfIns::TfIns(QWidget* Parent) : TCatalogueForm(IngredientsSpec(), Parent) {
  setObjectName("fIns");
  setWindowTitle(U("Insumos"));
  setMinimumWidth(544);
  // dbg is only another name for the base's list grid, so both refer to one widget.
  dbg = dbgList;
  dbg->setObjectName("dbg");
  SetColumns({{"Nombre", U("Nombre"), TColumnKind::Text, true, false, 200}},
             {{"Nombre", U("Nutrientes"), TColumnKind::Text, true, true, 196},
              {"Unidad", U("Unidad"), TColumnKind::Text, true, true, 80},
              {"Valor", U("Valor"), TColumnKind::Amount, true, true, 90}});
  BuildActions();
  BuildLayout();
}

void TfIns::BuildActions() {
  acInsInsert = NewAction("acInsInsert", "&Nuevo insumo", "Crear nuevo insumo", TWindowIcon::New);
  acInsDel = NewAction("acInsDel", "&Borrar insumo", "Borrar insumo", TWindowIcon::Delete);
  acInsEdit = NewAction("acInsEdit", "&Editar", "Cambiar datos del insumo", TWindowIcon::Edit);
  acInsPost = NewAction("acInsPost", "&Aceptar", "Aceptar cambios", TWindowIcon::Accept);
  acInsPost->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Return));
  acInsCancel = NewAction("acInsCancel", "&Cancelar", "Cancelar cambios", TWindowIcon::Cancel);
  acInsCopy = NewAction("acInsCopy", "Copiar insumo", "Copiar insumo", TWindowIcon::Copy);
  acInsCopiar = MakeAction(this, "acInsCopiar", "&Copiar", "Copiar datos del insumo al clipboard");
  acInsPegar = MakeAction(this, "acInsPegar", "&Pegar", "Pegar datos del clipboard como insumo");
  acInsFind = NewAction("acInsFind", "&Buscar", "Buscar insumo", TWindowIcon::Find);
  acInsFind->setShortcut(QKeySequence(Qt::Key_F3));
  acDetCopiar = MakeAction(this, "acDetCopiar", "&Copiar", "Copiar datos del contenido nutricional al clipboard");
  acDetPegar = MakeAction(this, "acDetPegar", "&Pegar", "Pegar datos del clipboard al contenido nutricional");
  acCero = MakeAction(this, "acCero", "Mostrar ceros");
  acDetIns = NewAction("acDetIns", "Agregar", "", TWindowIcon::Add);
  acDetEdit = NewAction("acDetEdit", "&Editar", "", TWindowIcon::Edit);
  acDetDel = NewAction("acDetDel", "&Borrar", "", TWindowIcon::Delete);
  acDetAll = MakeAction(this, "acDetAll", "Seleccionar &Todo", "Seleccionar todos los nutrientes");
  acInsAll = MakeAction(this, "acInsAll", "Seleccionar &Todo", "Seleccionar todos los nutrientes");
  WindowClose1 = NewAction("WindowClose1", "&Cerrar", "Cerrar|Cerrar la ventana", TWindowIcon::Close);
  acFx = NewAction("acFx", "&Fórmula", "", TWindowIcon::Formula);
  // Shift+Return and F3 are added to the window with the widget-with-children context, so they
  // fire only while the focus is inside this window.
  for (QAction* a : {acInsPost, acInsFind}) {
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
  }

  // The menu is built before BindActions, which is handed it along with the actions.
  mIns_ = BuildMenu();
  BindActions({acInsInsert, acInsDel, acInsEdit, acInsPost, acInsCancel, acInsCopy, acInsFind, WindowClose1, acFx,
               acCero, acDetIns, acDetDel, acDetEdit, acInsCopiar, acInsPegar, acInsAll, acDetCopiar, acDetPegar,
               acDetAll},
              mIns_);
  // Ctrl+C, Ctrl+V and Ctrl+A act on the grid with the focus; elsewhere on
  // the first of their actions in the window's list: the list's, but for Ctrl+A.
  TGridKeys& keys = GridKeys();
  const struct {
    TGridKey key;
    QAction* list;
    QAction* values;
    bool listFirst;
  } bindings[] = {{TGridKey::Copy, acInsCopiar, acDetCopiar, true},
                  {TGridKey::Paste, acInsPegar, acDetPegar, true},
                  {TGridKey::SelectAll, acInsAll, acDetAll, false}};
  for (const auto& b : bindings) {
    keys.Bind(dbg, b.key, b.list, b.listFirst);
    // The values grid gets the opposite flag, so in each pair exactly one action comes first: the
    // list's for copy and paste, the values' for select all.
    keys.Bind(dbgDet, b.key, b.values, !b.listFirst);
  }
}

QMenu* TfIns::BuildMenu() {
  // Every command of the two bars, each with a letter of its own in its
  // menu; the values' commands in a submenu, as "&Editar" is on both bars.
  SetMenuCaptions({{acInsCopy, "&Copiar insumo"},
                   {acInsCancel, "Cance&lar"},
                   {acInsFind, "Bu&scar"},
                   {acCero, "&Mostrar ceros"},
                   {WindowClose1, "Ce&rrar"},
                   {acDetIns, "&Agregar"}});

  // The menu that MergedMenu-style merging would show; captions were set first so its entries use
  // the distinct letters.
  auto* menu = new QMenu(U("&Insumos"), this);
  menu->setObjectName("mIns");
  menu->addActions({acInsInsert, acInsDel, acInsCopy});
  menu->addSeparator();
  menu->addAction(acCero);
  menu->addSeparator();
  menu->addAction(acFx);
  menu->addSeparator();
  menu->addActions({acInsEdit, acInsPost, acInsCancel, acInsFind});
  menu->addSeparator();
  QMenu* values = menu->addMenu(U("&Valores"));
  values->setObjectName("mInsValores");
  values->addActions({acDetIns, acDetDel, acDetEdit});
  menu->addSeparator();
  menu->addAction(WindowClose1);
  return menu;
}

void TfIns::BuildLayout() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  outer->setSpacing(2);
  ToolBar1 = MakeToolBar("ToolBar1", 74,
                         {acInsInsert, acInsDel, acInsCopy, acInsEdit, nullptr, acInsPost, acInsCancel, nullptr,
                          acInsFind, acFx, nullptr, WindowClose1});
  outer->addWidget(ToolBar1);

  auto* split = new QSplitter(Qt::Horizontal, this);
  auto* tcIns = new QFrame(split);
  tcIns->setObjectName("tcIns");
  tcIns->setFrameShape(QFrame::StyledPanel);
  auto* ll = new QVBoxLayout(tcIns);
  ll->setContentsMargins(2, 2, 2, 2);
  ll->addWidget(dbg);
  split->addWidget(tcIns);

  auto* right = new QWidget(split);
  auto* rl = new QVBoxLayout(right);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(0);
  // MakeTypeTabs creates tc, which the next line places, so it must come first.
  MakeTypeTabs(right);
  rl->addWidget(tc);
  auto* page = new QFrame(right);
  page->setFrameShape(QFrame::StyledPanel);
  auto* pl = new QVBoxLayout(page);
  pl->setContentsMargins(2, 2, 2, 2);
  pl->setSpacing(2);
  ToolBar2 = MakeToolBar("ToolBar2", 60, {acDetIns, acDetDel, acDetEdit});
  pl->addWidget(ToolBar2);
  pl->addWidget(dbgDet, 1);
  rl->addWidget(page, 1);
  split->addWidget(right);
  // 245 and 700 pixels to start, and the stretch factor sends any extra width to the values side.
  split->setSizes({245, 700});
  split->setStretchFactor(1, 1);
  outer->addWidget(split, 1);

  AddPopupMenu(dbg, "pmTab", {acInsCopiar, acInsPegar, acInsAll});
  AddPopupMenu(dbgDet, "pmDet", {acDetCopiar, acDetPegar, acDetAll});
  // A tab change goes through Vista, wrapped by Guarded like the other slots.
  connect(tc, &QTabBar::currentChanged, this, Guarded([this](int index) { Vista(index); }));
}

// Only stores the type and posts the message; the lists are not reloaded inside the tab signal
// itself.
void TfIns::Vista(std::int32_t iTipo) {
  Tipo = iTipo;
  PostMsg(this, WM_INS_CMD, 3, -1);
}

QString TfIns::GetFilterStr() const { return U(InsTypeFilters[Tipo == 1 ? 1 : 0]); }

// Four cells in the order of the list's Id, Nombre, Red, IdT: no id yet, a free name, and zeros
// for Red and IdT.
std::vector<TCell> TfIns::NewRow() const {
  // A name no ingredient holds, so that the row can be accepted as it comes.
  return {TCell(), U(ops::FreeNewName(dmKFX->Db(), ops::TCatalogue::Ingredients, "Nuevo insumo")),
          TCell(std::int64_t{0}), TCell(std::int64_t{0})};
}

std::int32_t TfIns::InsertItem(const TListRow& Row) {
  // Joining every group's catalogue takes a moment on a large file.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The scope guard restores the cursor on return and also when NuevoInsumo throws.
  const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  return dmKFX->NuevoInsumo(Row.Nombre.toStdString());
}

void TfIns::UpdateItem(std::int32_t Id, const TListRow& Row) { EditarInsumo(*dmKFX, Id, Row.Nombre.toStdString()); }

// The refusal text lists the open windows that use ingredient Id, so deletion can be turned down
// while they are open.
QString TfIns::DeleteRefusal(std::int32_t Id) {
  return OpenWindowsRefusal(U("el insumo"), ItemName(), WindowsWithIngredient(Id));
}

QString TfIns::DeleteQuestion() const { return U("¿Desea eliminar el insumo %1?\n\r El cambio será permanente."); }

void TfIns::DeleteItem(std::int32_t Id) { EliminarInsumo(*dmKFX, Id); }

std::int32_t TfIns::CopyItem(std::int32_t Id) { return dmKFX->CopiarInsumo(Id); }

// A pasted name that already has an ingredient id (nonzero) is skipped and reported false; only
// new names create an ingredient, so pasting the same line twice adds one ingredient.
bool TfIns::CreatePasted(const TListPasteLine& Line) {
  if (dmKFX->GetIdInsumo(Line.Nombre.toStdString()) != 0) return false;
  dmKFX->NuevoInsumo(Line.Nombre.toStdString());
  return true;
}

TValueWrite TfIns::ValuePair(std::int32_t Item, std::int32_t Key, Currency Valor) const { return {Item, Key, Valor}; }
QString TfIns::ValuePrompt(const QString& Key) const { return ValuePromptText(ItemName(), Key); }

std::int32_t TfIns::ValueKeyByName(const QString& Name) const { return dmKFX->GetIdNutriente(Name.toStdString()); }

// Asks for an expression; a blank or whitespace-only one returns a calculation with no targets, so
// nothing is written.
TElementCalculation TfIns::Calculation(std::int32_t Item) {
  QString expression;
  EditFormula(ItemName(), QString(), 3, expression);
  TElementCalculation calc;
  calc.Expression = expression.toStdString();
  if (expression.trimmed().isEmpty()) return calc;
  // Every nutrient of type 0 of the ingredient; E('x') is the same nutrient
  // in ingredient x.
  calc.Targets = IdsNutrientes(*dmKFX, 0);
  calc.IdByName = [](const std::string& name) { return dmKFX->GetIdInsumo(name); };
  // Arguments are swapped here: the calculation passes (nutrient, ingredient) while GetValor takes
  // the ingredient first.
  calc.Value = [](std::int32_t N, std::int32_t I) { return dmKFX->GetValor(I, N); };
  // Every result is written to this window's ingredient, whichever ingredients the expression
  // reads through E('x').
  calc.Write = [Item](std::int32_t N, Currency v) { return TValueWrite{Item, N, v}; };
  calc.Names = [Item](std::int32_t N) { return NombresDeValor(*dmKFX, Item, N); };
  return calc;
}

TfInsAF::TfInsAF(QWidget* Parent) : TfIns(Parent) {}

// Does nothing without a current ingredient, when the file is not writable, or while a list row is
// being edited.
void TfInsAF::AddVal() {
  const auto item = ItemId();
  if (!item || !Writable() || State() != TState::Browse) return;
  // Offers only nutrients of the current type tab that the ingredient does not yet have; an empty
  // pick ends here.
  const TPickItems picked = PickMissingNutrients(*item, Tipo);
  if (picked.empty()) return;
  for (const TPickItem& n : picked) {
    Currency value;
    // Each nutrient gets its own prompt; cancelling one skips just that nutrient and the loop goes
    // on to the rest.
    if (InputAmount(U(kEditValueCaption), ValuePrompt(n.Nombre), value)) dmKFX->AddValor(*item, n.Id, value);
  }
  // The refreshed values grid lands on the last picked nutrient, even when its prompt was
  // cancelled.
  Refrescar(*que, picked.back().Id);
}

namespace {

// Window kind 3: at most one, kept in OpenForms[3] by the action module.
const bool registered = RegisterFormType(
    kFormIngredients, TFormClass{[](QWidget* Parent) -> QWidget* { return new TfInsAF(Parent); }, StartMaximized});

}  // namespace

}  // namespace vorl

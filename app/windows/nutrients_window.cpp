/*
 * Builds the nutrients catalogue window on top of the generic catalogue form. The spec gives that
 * form the SQL for the nutrient list and for one nutrient's values across ingredients. The
 * overrides are the hooks the form calls to insert, edit, delete, copy, paste and calculate
 * nutrients. The tab bar chooses which nutrient types the list shows, and a tab change first posts
 * any row being typed. TfNutAF adds value entry and tab filtering, and it is the class registered
 * as the window's form type.
 */
#include "windows/nutrients_window.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "catalogue_names.h"
#include "catalogue_rows.h"
#include "dialogs/edit_formula.h"
#include "dialogs/pickers.h"
#include "shell/action_updater.h"
#include "shell/custom_events.h"
#include "shell/form_registry.h"
#include "shell/guard.h"
#include "shell/make_action.h"
#include "shared_records.h"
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

namespace {

// The spec the base form is built from: the list reads Nut, and the values query joins Vals to
// Ins, so each value row carries its ingredient's name. Its one parameter is the current
// nutrient's Id.
TCatalogueSpec NutrientsSpec() {
  TCatalogueSpec s;
  s.Kind = kFormNutrients;
  s.Message = WM_NUT_CMD;
  s.ListSelect = {"SELECT Id, Nombre, Unidad, IdT", "FROM Nut"};
  s.ListSortClauses = IndexOrderBy(NutIndexNames);
  s.ValuesSelect = {"SELECT Vals.IdI AS IdI, Ins.Nombre AS Nombre, Vals.Valor AS Valor",
                    "FROM Vals JOIN Ins ON Ins.Id = Vals.IdI", "WHERE Vals.IdN = ?"};
  s.ValueSortClauses = OrderBy(NutValueSortClauses);
  s.NameLimit = kfx::kNutrientName;
  s.UnitLimit = &kfx::kUnit;
  s.ValueNameUnknown = "no hay ningún insumo con ese nombre";
  s.ListPasteStep = "Agregando los nutrientes pegados...";
  return s;
}

}  // namespace

// NutrientsSpec() runs before the base constructor, so the base already has its queries and grids
// when this body starts.
TfNut::TfNut(QWidget* Parent) : TCatalogueForm(NutrientsSpec(), Parent) {
  setObjectName("fNut");
  setWindowTitle(U("Nutrientes"));
  setMinimumWidth(560);
  // dbgNut is another name for the base form's list grid, not a second widget.
  dbgNut = dbgList;
  dbgNut->setObjectName("dbgNut");
  SetColumns({{"Nombre", U("Nombre"), TColumnKind::Text, true, false, 211},
              {"Unidad", U("Unidad"), TColumnKind::Text, true, false, 73}},
             {{"Nombre", U("Insumos"), TColumnKind::Text, true, true, 231},
              {"Valor", U("Valor"), TColumnKind::Amount, true, true, 90}});
  // The actions must exist before BuildLayout places them on the toolbars and in the popup menus.
  BuildActions();
  BuildLayout();
}

void TfNut::BuildActions() {
  acNutInsert = NewAction("acNutInsert", "Nuevo nutriente", "Crear nuevo nutriente", TWindowIcon::New);
  acNutDel = NewAction("acNutDel", "&Borrar nutriente", "Borrar nutriente", TWindowIcon::Delete);
  acNutEdit = NewAction("acNutEdit", "&Editar", "Modificar nutriente", TWindowIcon::Edit);
  acNutPost = NewAction("acNutPost", "&Aceptar", "Aceptar cambios", TWindowIcon::Accept);
  acNutCancel = NewAction("acNutCancel", "&Cancelar", "Cancelar cambios", TWindowIcon::Cancel);
  acNutCopy = NewAction("acNutCopy", "Copiar nutriente", "Copiar nutriente", TWindowIcon::Copy);
  acNutFind = NewAction("acNutFind", "&Buscar", "Buscar nutriente por nombre", TWindowIcon::Find);
  acNutFind->setShortcut(QKeySequence(Qt::Key_F3));
  WindowClose1 = NewAction("WindowClose1", "&Cerrar", "Cerrar|Cerrar la ventana", TWindowIcon::Close);
  acFx = NewAction("acFx", "&Calcular", "", TWindowIcon::Formula);
  acToPrecio = MakeAction(this, "acToPrecio", "Convertir a tipo Precio");
  // The data is both the type ChangeType writes and the tab index on which the action is disabled.
  // On tab 1 ("Precios"), acToPrecio (1) is off and acToNut (0) is on.
  acToPrecio->setData(1);
  acToNut = MakeAction(this, "acToNut", "Convertir a tipo Nutriente");
  acToNut->setData(0);
  acCero = MakeAction(this, "acCero", "Mostrar ceros", "Muestra/oculta los datos con valor de cero");
  acDetAdd = NewAction("acDetAdd", "&Agregar valor", "Ingresar nuevo valor de contenido", TWindowIcon::Add);
  acDetDel = NewAction("acDetDel", "Eliminar valor", "Borrar valor de contenido", TWindowIcon::Delete);
  acDetEdit = NewAction("acDetEdit", "&Editar", "", TWindowIcon::Edit);
  acCopyNut = MakeAction(this, "acCopyNut", "&Copiar", "Copiar los nombres de nutrientes al clipboard");
  acPasteNut = MakeAction(this, "acPasteNut", "&Pegar", "Pega los datos del clipboard como nutrientes");
  acNutAll = MakeAction(this, "acNutAll", "Seleccionar &Todo",
                        "Seleccionar todo|Selecciona todos los nutrientes de la lista");
  acCopyDet = MakeAction(this, "acCopyDet", "&Copiar", "Copia los datos del contenido nutricional al clipboard");
  acPasteDet = MakeAction(this, "acPasteDet", "&Pegar", "Pega datos del clipboard al contenido nutricional");
  acDetAll = MakeAction(this, "acDetAll", "Selecciona &Todo",
                        "Seleccionar todo|Selecciona todos los valores de contenido");
  // With WidgetWithChildrenShortcut, F3 fires only while the focus is inside this window, so other
  // windows' F3 is not taken.
  acNutFind->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(acNutFind);

  // The menu is built first because BindActions receives it.
  mNut_ = BuildMenu();
  BindActions({acNutInsert, acNutDel, acNutEdit, acNutPost, acNutCancel, acNutCopy, acNutFind, WindowClose1, acFx,
               acCero, acDetAdd, acDetDel, acDetEdit, acCopyNut, acPasteNut, acNutAll, acCopyDet, acPasteDet,
               acDetAll},
              mNut_);
  // The two conversions are wired by hand rather than through BindActions, since each passes its
  // own data to ChangeType. They are enabled only when the form is writable, browsing, has a
  // current nutrient, and is not already on that type's tab.
  for (QAction* a : {acToPrecio, acToNut}) {
    connect(a, &QAction::triggered, this, Guarded([this, a] { ChangeType(a->data().toInt()); }));
    SetCommandGrid(a, dbgNut);
    TActionUpdater::Instance().Add(a, [this, a] {
      return Writable() && State() == TState::Browse && ItemId() && TabIndex() != a->data().toInt();
    });
  }
  // Ctrl+C, Ctrl+V and Ctrl+A act on the grid with the focus; elsewhere on the values.
  TGridKeys& keys = GridKeys();
  keys.Bind(dbgNut, TGridKey::Copy, acCopyNut);
  keys.Bind(dbgDet, TGridKey::Copy, acCopyDet, true);
  keys.Bind(dbgNut, TGridKey::Paste, acPasteNut);
  keys.Bind(dbgDet, TGridKey::Paste, acPasteDet, true);
  keys.Bind(dbgNut, TGridKey::SelectAll, acNutAll);
  keys.Bind(dbgDet, TGridKey::SelectAll, acDetAll, true);
}

QMenu* TfNut::BuildMenu() {
  // Every command of the two bars, each with a letter of its own in its
  // menu; the values' commands in a submenu, as "&Editar" is on both bars.
  SetMenuCaptions({{acNutInsert, "&Nuevo nutriente"},
                   {acNutCopy, "&Copiar nutriente"},
                   {acNutCancel, "Cance&lar"},
                   {acNutFind, "Bu&scar"},
                   {acFx, "Calc&ular"},
                   {WindowClose1, "Ce&rrar"},
                   {acToPrecio, "Convertir a tipo &Precio"},
                   {acToNut, "Convertir a tipo Nu&triente"},
                   {acCero, "&Mostrar ceros"},
                   {acDetDel, "E&liminar valor"}});

  auto* menu = new QMenu(U("&Nutrientes"), this);
  menu->setObjectName("mNut");
  menu->addActions({acNutInsert, acNutDel, acNutCopy});
  menu->addSeparator();
  menu->addActions({acToPrecio, acToNut, acCero});
  menu->addSeparator();
  menu->addActions({acNutEdit, acNutPost, acNutCancel});
  menu->addSeparator();
  menu->addActions({acNutFind, acFx});
  menu->addSeparator();
  QMenu* values = menu->addMenu(U("&Valores"));
  values->setObjectName("mNutValores");
  values->addActions({acDetAdd, acDetDel, acDetEdit});
  menu->addSeparator();
  menu->addAction(WindowClose1);
  return menu;
}

void TfNut::BuildLayout() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  outer->setSpacing(0);
  // MakeTypeTabs creates tc, which must exist before it is added here and before currentChanged is
  // connected below.
  MakeTypeTabs(this);
  outer->addWidget(tc);

  auto* page = new QFrame(this);
  page->setFrameShape(QFrame::StyledPanel);
  auto* pl = new QVBoxLayout(page);
  pl->setContentsMargins(2, 2, 2, 2);
  pl->setSpacing(2);
  tbNut = MakeToolBar("tbNut", 85,
                      {acNutInsert, acNutDel, acNutCopy, acNutEdit, nullptr, acNutPost, acNutCancel, nullptr,
                       acNutFind, WindowClose1, nullptr, acFx});
  pl->addWidget(tbNut);

  auto* split = new QSplitter(Qt::Horizontal, page);
  split->addWidget(dbgNut);
  auto* right = new QWidget(split);
  auto* rl = new QVBoxLayout(right);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(2);
  ToolBar1 = MakeToolBar("ToolBar1", 85, {acDetAdd, acDetDel, acDetEdit});
  rl->addWidget(ToolBar1);
  rl->addWidget(dbgDet, 1);
  split->addWidget(right);
  // The panes start at 330 and 600 pixels wide; stretch factor 1 on the right pane gives any extra
  // width to the values grid.
  split->setSizes({330, 600});
  split->setStretchFactor(1, 1);
  pl->addWidget(split, 1);
  outer->addWidget(page, 1);

  AddPopupMenu(dbgNut, "pmNut", {acCopyNut, acPasteNut, acNutAll});
  AddPopupMenu(dbgDet, "pmDet", {acCopyDet, acPasteDet, acDetAll});
  // A new tab posts the row being typed first; when it stays, so does the tab.
  connect(tc, &QTabBar::currentChanged, this, Guarded([this](int index) {
            if (!PostPending()) {
              // The blocker keeps the restoring setCurrentIndex from emitting currentChanged
              // again, which would re-enter this handler and post a second time.
              const QSignalBlocker block(tc);
              tc->setCurrentIndex(shownType_);
              return;
            }
            // The tab index is passed as the type to show: 0 or 1.
            Vista(index);
          }));
}

// Reads the tab bar, not shownType_. Qt changes the index before emitting currentChanged, so while
// a pending row is posted during a tab change, this already names the new tab.
int TfNut::TabIndex() const { return tc->currentIndex(); }

// Tab 1 shows only type 1. Tab 0 shows every type except 1 and 3, so a type 3 nutrient appears on
// neither tab.
QString TfNut::ListFilter() const {
  return shownType_ == 1 ? QStringLiteral("WHERE IdT = 1") : QStringLiteral("WHERE IdT <> 1 AND IdT <> 3");
}

// The cells are Id (empty for a new row), name, unit "%" and type. The type is the open tab's
// index, so a nutrient created on "Precios" gets type 1.
std::vector<TCell> TfNut::NewRow() const {
  // A name no nutrient of either tab holds, so that the row can be accepted as it comes.
  return {TCell(), U(ops::FreeNewName(dmKFX->Db(), ops::TCatalogue::Nutrients, "Nuevo nutriente")),
          QStringLiteral("%"), TCell(std::int64_t{TabIndex()})};
}

std::int32_t TfNut::InsertItem(const TListRow& Row) {
  // A nutrient made on the first tab (type 0) joins every group's catalogue.
  return dmKFX->NuevoNutriente(Row.Nombre.toStdString(), Row.Unidad.toStdString(), Row.Tipo);
}

// Writes name, unit and type together; the type decides which tab lists the nutrient after a
// refresh.
void TfNut::UpdateItem(std::int32_t Id, const TListRow& Row) {
  EditarNutriente(*dmKFX, Id, Row.Nombre.toStdString(), Row.Unidad.toStdString(), Row.Tipo);
}

// An empty string lets the delete go on. The price-group check comes before the open-windows
// check, so the group message wins when both apply.
QString TfNut::DeleteRefusal(std::int32_t Id) {
  // A group without its price nutrient would solve every formula at price 0.
  const std::vector<std::string> groups = GruposConPrecio(*dmKFX, Id);
  if (!groups.empty()) {
    QStringList names;
    for (const std::string& g : groups) names << U(g);
    // Each group name gets its own guillemets: groups A and B read «A», «B».
    return U("No se puede eliminar el nutriente %1: es el precio del grupo «%2». Elija otro precio para ese grupo en "
             "la ventana de grupos y vuelva a intentarlo.")
        .arg(ItemName(), names.join(U("», «")));
  }
  // Empty when no open formula or mix window uses the nutrient.
  return OpenWindowsRefusal(U("el nutriente"), ItemName(), WindowsWithNutrient(Id));
}

// The %1 is left unfilled here.
QString TfNut::DeleteQuestion() const { return U("¿Desea eliminar el nutriente %1?\n\r El cambio será permanente."); }

void TfNut::DeleteItem(std::int32_t Id) { EliminarNutriente(*dmKFX, Id); }

std::int32_t TfNut::CopyItem(std::int32_t Id) { return dmKFX->CopiarNutriente(Id); }

// A nonzero id means the name is taken, and the line is refused with false. A new nutrient gets
// the pasted unit and the open tab's type.
bool TfNut::CreatePasted(const TListPasteLine& Line) {
  if (dmKFX->GetIdNutriente(Line.Nombre.toStdString()) != 0) return false;
  dmKFX->NuevoNutriente(Line.Nombre.toStdString(), Line.Unidad.toStdString(), TabIndex());
  return true;
}

TValueWrite TfNut::ValuePair(std::int32_t Item, std::int32_t Key, Currency Valor) const { return {Key, Item, Valor}; }
QString TfNut::ValuePrompt(const QString& Key) const { return ValuePromptText(Key, ItemName()); }

// The values grid is keyed by ingredient, so pasted or typed keys are ingredient names.
std::int32_t TfNut::ValueKeyByName(const QString& Name) const { return dmKFX->GetIdInsumo(Name.toStdString()); }

// The formula dialog gets the nutrient's name and unit and TabIndex() + 1, which is 1 or 2.
TElementCalculation TfNut::Calculation(std::int32_t Item) {
  QString expression;
  EditFormula(ItemName(), ItemField("Unidad"), TabIndex() + 1, expression);
  TElementCalculation calc;
  calc.Expression = expression.toStdString();
  // A blank expression returns with no targets, so the calculation writes nothing.
  if (expression.trimmed().isEmpty()) return calc;
  // The nutrient in every ingredient; E('x') is nutrient x of the same ingredient.
  calc.Targets = IdsInsumos(*dmKFX);
  // The lambdas reach dmKFX when they are called; only Item is captured.
  calc.IdByName = [](const std::string& name) { return dmKFX->GetIdNutriente(name); };
  calc.Value = [](std::int32_t I, std::int32_t N) { return dmKFX->GetValor(I, N); };
  calc.Write = [Item](std::int32_t I, Currency v) { return TValueWrite{I, Item, v}; };
  calc.Names = [Item](std::int32_t I) { return NombresDeValor(*dmKFX, I, Item); };
  return calc;
}

// Only in browse state, so a row being typed is not overwritten.
void TfNut::ChangeType(std::int32_t Tipo) {
  const auto id = ItemId();
  if (!id || !Writable() || State() != TState::Browse) return;
  // The row leaves the tab; its values and group memberships stay.
  EditarNutriente(*dmKFX, *id, ItemName().toStdString(), ItemField("Unidad").toStdString(), Tipo);
  Refrescar(*tab, 0);
}

TfNutAF::TfNutAF(QWidget* Parent) : TfNut(Parent) {}

// Offers only the ingredients the picker returns for this nutrient and asks a value for each; a
// cancelled prompt skips just that ingredient.
void TfNutAF::AddVal() {
  const auto item = ItemId();
  if (!item || !Writable() || State() != TState::Browse) return;
  const TPickItems picked = PickMissingIngredients(*item);
  if (picked.empty()) return;
  for (const TPickItem& i : picked) {
    Currency value;
    if (InputAmount(U(kEditValueCaption), ValuePrompt(i.Nombre), value)) dmKFX->AddValor(i.Id, *item, value);
  }
  // The last picked ingredient is selected after the refresh, even when its own prompt was
  // cancelled.
  Refrescar(*que, picked.back().Id);
}

// shownType_ must be set before RefilterList, because ListFilter reads it.
void TfNutAF::Vista(std::int32_t Tipo) {
  shownType_ = Tipo;
  RefilterList();
}

namespace {

// Window kind 2: at most one, kept in OpenForms[2] by the action module.
const bool registered = RegisterFormType(
    kFormNutrients, TFormClass{[](QWidget* Parent) -> QWidget* { return new TfNutAF(Parent); }, StartMaximized});

}  // namespace

}  // namespace vorl

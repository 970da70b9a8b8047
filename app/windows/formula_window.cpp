/*
 * Builds and runs the formula window: a header for the name and costs, a main tool bar, and two
 * restriction grids side by side, with a menu holding the same commands. ShowFormula opens a
 * working copy of the formula (R.tIdM), and every grid command shown here writes to that copy.
 * Closing the window stores the copy over the formula R.IdM while "Guardar al Salir" is ticked.
 * acMCExecute builds a new engine through InitMix, solves, and turns on the result columns and
 * report commands. TfForAF supplies a TMixAF engine and the reports, which read it through
 * SolvedMix. The free functions refuse to delete a formula, or a group, while one of these windows
 * has it open.
 */
#include "windows/formula_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "shell/action_updater.h"
#include "shell/make_action.h"
#include "shell/custom_events.h"
#include "shell/form_registry.h"
#include "formula_queries.h"
#include "widgets/amount_text.h"
#include "widgets/flow_layout.h"
#include "widgets/grid_keys.h"
#include "widgets/grid_helpers.h"
#include "widgets/prompts.h"
#include "widgets/name_limit.h"
#include "widgets/post_retry.h"
#include "group_rows.h"
#include "shell/guard.h"
#include "helpers.h"
#include "shell/main_window.h"
#include "mix_abs.h"
#include "mix_af.h"
#include "windows/report_commands.h"
#include "widgets/restriction_grid.h"
#include "tdm_kfx.h"
#include "shell/ui_services.h"
#include "shell/window_icons.h"
#include "widgets/qt_text.h"
#include "widgets/split_page.h"
#include "widgets/stored_date_text.h"
#include "widgets/tool_bar_captions.h"

namespace vorl {

namespace {

// Each %1 is filled from the open window's FormulaName(), so the warning names the formula as the
// window shows it.
constexpr const char* kFormulaOpenRefused = "La fórmula %1 está abierta. Cierre su ventana antes de eliminarla.";
constexpr const char* kGroupFormulaOpenRefused =
    "El grupo %1 tiene abierta la fórmula %2. Cierre su ventana antes de eliminar el grupo.";

// Right-aligned caption placed before a value in one of the header's caption pairs.
QLabel* Caption(const char* Text, QWidget* Parent) {
  auto* l = new QLabel(U(Text), Parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

// The tool-bar button's caption follows the tick; the menu keeps one caption
// and one letter, its tick telling the state.
void ShowSaveCloseState(QAction& SaveClose) {
  SaveClose.setIconText(SaveClose.isChecked() ? U("Guardar al Salir") : U("No Guardar"));
}

// Header value label; the user can select its text with the mouse, so a cost can be copied out.
QLabel* Value(QWidget* Parent, bool Bold) {
  auto* l = new QLabel(Parent);
  if (Bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}

}  // namespace

// Sign is -1, 0 or 1 from the raw difference; it drives the colour in CalcDif. With no previous
// cost only the plain difference is shown, since there is nothing to take a percentage of.
TCostDifference CostDifference(Currency Valor, Currency ValorPrev) {
  TCostDifference r;
  const Currency d = Valor - ValorPrev;
  r.Sign = d.Raw() < 0 ? -1 : d.Raw() > 0 ? 1 : 0;
  if (ValorPrev.Raw() == 0) {
    r.Text = PlainAmountText(d);
    return r;
  }
  // The percentage change, rounded to the nearest step (halves to even); a
  // change too large for an amount shows as 0, as the engine does.
  const double x = SafeDivide(static_cast<double>(d.Raw()), ValorPrev.ToDouble()) * 100.0;
  Currency p;
  // The bound keeps the cast to int64 in range, since int64 ends near 9.22e18. Non-finite or
  // larger quotients leave p at 0.
  if (std::isfinite(x) && std::fabs(x) < 9.0e18) p = Currency::FromRaw(static_cast<std::int64_t>(std::nearbyint(x)));
  r.Text = AmountText(d) + " (" +
           WithDecimalSeparator(QString::number(p.ToDouble(), 'f', 2)) + "%)";
  return r;
}

// The order matters: the layout puts the actions on tool bars, so the actions come first. The grid
// commands and ShowResultColumns use the grids the layout creates.
TfFor::TfFor(QWidget* Parent) : TMdiForm(Parent) {
  setObjectName("fFor");
  setMinimumSize(634, 334);
  BuildActions();
  BuildLayout();
  BuildGridCommands();
  BuildMenu();
  ShowResultColumns(false);
  EnableResultCommands(false);
}

TfFor::~TfFor() = default;

// False with no database module, while disconnected, or on a read-only file. The tool-bar and save
// rules below all require it.
bool TfFor::Writable() const { return dmKFX && dmKFX->Connected() && !dmKFX->ReadOnly(); }

void TfFor::BuildActions() {
  acMC = MakeAction(this, "acMC", "&Formular", "Formular|Calcula la mezcla de mínimo costo");
  acMC->setShortcut(QKeySequence(Qt::Key_F9));
  acRep_Sol = MakeAction(this, "acRep_Sol", "&Ver Solución", "Ver Solución|Muestra el reporte de la solución");
  acRep_Sens = MakeAction(this, "acRep_Sens", "Sensibilidades",
                          "Sensibilidades|Muestra los rangos de precios y los precios sombra");
  acAporte = MakeAction(this, "acAporte", "&Aporte nutricional",
                        "Muestra el aporte de cada insumo por restricción de nutriente");
  acBatch = MakeAction(this, "acBatch", "Preparar lote", "Preparar lote|Hoja de preparación de un lote");
  acSavIns = MakeAction(this, "acSavIns", "&Guardar como insumo", "Guardar resultado de la fórmula como insumo");
  acSavMM = MakeAction(this, "acSavMM", "&Crear mezcla...", "Crear una mezcla con el resultado de la fórmula");
  SaveClose = MakeAction(this, "SaveClose", "Guardar al &Salir",
                         "Guardar al salir|Guarda la fórmula al cerrar la ventana");
  SaveClose->setCheckable(true);
  SaveClose->setChecked(true);
  WindowClose1 = MakeAction(this, "WindowClose1", "&Cerrar", "Cerrar|Cerrar la ventana");
  acCopyRI = MakeAction(this, "acCopyRI", "Copiar lista de insumos",
                        "Copiar las restricciones de insumos de otra fórmula");
  acCopyRN = MakeAction(this, "acCopyRN", "Copiar lista de nutrientes",
                        "Copiar las restricciones de nutrientes de otra fórmula");
  acRIEdit = MakeAction(this, "acRIEdit", "&Editar", "Editar la restricción del insumo");
  acPx = MakeAction(this, "acPx", "&Precio", "Cambiar el precio del insumo");
  acRIAdd = MakeAction(this, "acRIAdd", "&Agregar", "Agregar insumos a la fórmula");
  acRIDel = MakeAction(this, "acRIDel", "Eliminar", "Eliminar el insumo de la fórmula");
  acRNEdit = MakeAction(this, "acRNEdit", "&Editar", "Editar la restricción del nutriente");
  acRNAdd = MakeAction(this, "acRNAdd", "&Agregar", "Agregar nutrientes a la fórmula");
  acRNDel = MakeAction(this, "acRNDel", "&Eliminar", "Eliminar el nutriente de la fórmula");
  acFactor = MakeAction(this, "acFactor", "&Factorizar", "Multiplicar las restricciones de nutrientes");
  acInsp = MakeAction(this, "acInsp", "&Inspeccionar", "Buscar un insumo que cubra el nutriente");

  const std::pair<QAction*, TWindowIcon> icons[] = {
      {acMC, TWindowIcon::Solve},         {acRep_Sol, TWindowIcon::Report},
      {acRep_Sens, TWindowIcon::Chart},   {acAporte, TWindowIcon::Pie},
      {acBatch, TWindowIcon::Batch},      {acSavIns, TWindowIcon::SaveIngredient},
      {acSavMM, TWindowIcon::Mix},        {SaveClose, TWindowIcon::Save},
      {WindowClose1, TWindowIcon::Close}, {acRIEdit, TWindowIcon::Edit},
      {acPx, TWindowIcon::Price},         {acRIAdd, TWindowIcon::Add},
      {acRIDel, TWindowIcon::Delete},     {acRNEdit, TWindowIcon::Edit},
      {acRNAdd, TWindowIcon::Add},        {acRNDel, TWindowIcon::Delete},
      {acFactor, TWindowIcon::Factor},    {acInsp, TWindowIcon::Find}};
  // Each action gets its picture once here; the menu and bars show the same QAction, so they share
  // it.
  for (const auto& [a, icon] : icons) a->setIcon(WindowIconOf(icon));

  // The window's keys act only in this window: with two formulas open, F9
  // solves the active one.
  for (QAction* a : {acMC, acRep_Sol, acRep_Sens, acAporte, acBatch, acSavIns, acSavMM, SaveClose, WindowClose1}) {
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut needs the action added to this widget; the context set above only limits where
    // it fires.
    addAction(a);
  }

  connect(acMC, &QAction::triggered, this, Guarded([this] { acMCExecute(); }));
  connect(SaveClose, &QAction::triggered, this, Guarded([this] { SaveCloseExecute(); }));
  connect(WindowClose1, &QAction::triggered, this, Guarded([this] { CloseChild(); }));

  auto& updater = TActionUpdater::Instance();
  // The rules are checked again when TActionUpdater's UpdateAll runs, for example from
  // EnableResultCommands and RunIfEnabled.
  updater.Add(SaveClose, [this] { return Writable(); });
  // Saving as an ingredient needs a finished solve and a live engine; a failed solve clears both
  // in acMCExecute.
  updater.Add(acSavIns, [this] { return Writable() && solved_ && Mix != nullptr; });
  // A mix is made only where its window can show it.
  updater.Add(acSavMM, [this] { return Writable() && MixWindowAvailable(); });
}

QMenu* TfFor::MergedMenu() { return menu_; }

void TfFor::BuildGridCommands() {
  constexpr const char* selectAllHint = "Selecciona todos|Selecciona todas las restricciones";
  constexpr const char* copyHint = "Copiar|Copia las restricciones seleccionadas al Clipboard";
  constexpr const char* pasteHint = "Pegar|Inserta restricciones del Clipboard ";
  RInsSelectAll = MakeAction(this, "RInsSelectAll", "Seleccionar &todos", selectAllHint);
  RInsCopy = MakeAction(this, "RInsCopy", "&Copiar", copyHint);
  RInsPaste = MakeAction(this, "RInsPaste", "&Pegar", pasteHint);
  RNutSelectAll = MakeAction(this, "RNutSelectAll", "Seleccionar &todos", selectAllHint);
  RNutCopy = MakeAction(this, "RNutCopy", "&Copiar", copyHint);
  RNutPaste = MakeAction(this, "RNutPaste", "&Pegar", pasteHint);

  // The pop-up menus; their keys, and Shift+Ins, Shift+Del and F2 (add,
  // delete, edit), reach the grid that has the focus.
  keys_ = new TGridKeys(this);
  // The same setup runs for each grid. menu points at the pmI or pmN member, so the new QMenu is
  // stored in the window's field.
  for (auto [grid, menu, all, copy, paste, add, del, edit] :
       {std::tuple{dbgI, &pmI, RInsSelectAll, RInsCopy, RInsPaste, acRIAdd, acRIDel, acRIEdit},
        {dbgN, &pmN, RNutSelectAll, RNutCopy, RNutPaste, acRNAdd, acRNDel, acRNEdit}}) {
    *menu = new QMenu(this);
    (*menu)->addActions({all, copy, paste});
    keys_->Bind(grid, TGridKey::SelectAll, all);
    keys_->Bind(grid, TGridKey::Copy, copy);
    keys_->Bind(grid, TGridKey::Paste, paste);
    keys_->Bind(grid, TGridKey::Insert, add);
    keys_->Bind(grid, TGridKey::Delete, del);
    keys_->Bind(grid, TGridKey::Edit, edit);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [grid = grid, menu = *menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    connect(all, &QAction::triggered, this, Guarded([grid = grid] { SelectAllGrid(grid); }));
    connect(copy, &QAction::triggered, this, Guarded([this, grid = grid] { CopyExecute(*grid); }));
    connect(paste, &QAction::triggered, this, Guarded([this, grid = grid] { PasteExecute(*grid); }));
    connect(grid, &TRestrictionGrid::CellActivated, this,
            Guarded([this, grid = grid](int column) { CellClick(*grid, column); }));
  }

  // Each command runs through RunCommand with its action; the pointer to member is called on this
  // window.
  const std::pair<QAction*, void (TfFor::*)()> commands[] = {
      {acRIEdit, &TfFor::acRIEditExecute}, {acPx, &TfFor::acPxExecute},
      {acRIAdd, &TfFor::acRIAddExecute},   {acRIDel, &TfFor::acRIDelExecute},
      {acRNEdit, &TfFor::acRNEditExecute}, {acRNAdd, &TfFor::acRNAddExecute},
      {acRNDel, &TfFor::acRNDelExecute},   {acFactor, &TfFor::acFactorExecute},
      {acInsp, &TfFor::acInspExecute},     {acCopyRI, &TfFor::acCopyRIExecute},
      {acCopyRN, &TfFor::acCopyRNExecute}, {acSavIns, &TfFor::acSavInsExecute},
      {acSavMM, &TfFor::acSavMMExecute}};
  for (auto [action, run] : commands)
    connect(action, &QAction::triggered, this, Guarded([this, action = action, run = run] { RunCommand(action, [&] { (this->*run)(); }); }));
  // Each grid command leaves the focus in its grid.
  for (QAction* a : {acRIEdit, acPx, acRIAdd, acRIDel, acCopyRI, RInsSelectAll, RInsCopy, RInsPaste})
    SetCommandGrid(a, dbgI);
  for (QAction* a : {acRNEdit, acRNAdd, acRNDel, acFactor, acInsp, acCopyRN, RNutSelectAll, RNutCopy, RNutPaste})
    SetCommandGrid(a, dbgN);

  auto& updater = TActionUpdater::Instance();
  // Edit and delete apply only to a current row whose Usar is not 0 (see UsedRow).
  for (QAction* a : {acRIEdit, acRIDel}) updater.Add(a, [this] { return UsedRow(*dbgI); });
  for (QAction* a : {acRNEdit, acRNDel}) updater.Add(a, [this] { return UsedRow(*dbgN); });
  // The price command also needs a price list with a name (hasPrice_, set in ShowFormula) and a
  // file it may write.
  updater.Add(acPx, [this] { return Writable() && hasPrice_ && UsedRow(*dbgI); });
  // Inspect is enabled only for a nutrient the last solve left below its minimum; CanInspect
  // checks the engine's error list.
  updater.Add(acInsp, [this] { return CanInspect(); });
}

void TfFor::BuildMenu() {
  // Every command of the tool bars, each with a letter of its own in its
  // menu; the grids' commands in a submenu per grid, as their bars hold the
  // same captions. The menu captions take the letters the bars' cannot.
  SetMenuCaptions({{acCopyRI, "Copiar &lista de insumos"},
                   {acCopyRN, "Copiar lista de nu&trientes"},
                   {acRep_Sens, "Sensi&bilidades"},
                   {acBatch, "&Preparar lote"},
                   {WindowClose1, "C&errar"},
                   {acRIDel, "E&liminar"},
                   {acRNDel, "E&liminar"}});
  // The main bar's buttons answer Alt and their letter where no menu of the
  // main menu bar takes it ("&Formular" would open "&Fórmula").
  const std::pair<QAction*, const char*> buttons[] = {{acBatch, "&Preparar lote"},
                                                      {acSavIns, "&Guardar como insumo"},
                                                      {acSavMM, "&Crear mezcla..."},
                                                      {WindowClose1, "C&errar"}};
  // These set only the tool-bar button text, which is separate from the menu captions set above,
  // so each can carry a different letter.
  for (const auto& [a, caption] : buttons) a->setIconText(U(caption));

  // MergedMenu hands this menu out; it holds the same QAction objects as the bars, so enabled
  // state and ticks match everywhere.
  menu_ = new QMenu(U("&Fórmula"), this);
  menu_->setObjectName("mnFormula");
  menu_->addAction(acMC);
  menu_->addSeparator();
  QMenu* ingredients = menu_->addMenu(U("Restricciones de &insumos"));
  ingredients->setObjectName("mnRI");
  ingredients->addActions({acRIEdit, acPx, acRIAdd, acRIDel});
  QMenu* nutrients = menu_->addMenu(U("Restricciones de &nutrientes"));
  nutrients->setObjectName("mnRN");
  nutrients->addActions({acRNEdit, acRNAdd, acRNDel, acFactor, acInsp});
  menu_->addSeparator();
  menu_->addAction(acCopyRI);
  menu_->addAction(acCopyRN);
  menu_->addSeparator();
  menu_->addActions({acRep_Sol, acRep_Sens, acAporte, acBatch});
  menu_->addSeparator();
  menu_->addActions({acSavIns, acSavMM});
  menu_->addSeparator();
  menu_->addActions({SaveClose, WindowClose1});
  // The tick shows as a tick in the menu, not as a pressed picture.
  SaveClose->setIconVisibleInMenu(false);
}

void TfFor::BuildLayout() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  outer->setSpacing(4);

  // Header: group, name, date, cost, previous cost and difference; the
  // pairs wrap onto more lines when the window is narrow.
  auto* header = new QFrame(this);
  header->setObjectName("pnHeader");
  header->setFrameShape(QFrame::StyledPanel);
  auto* hl = new TFlowLayout(header, 18, 2);
  hl->setContentsMargins(8, 4, 8, 4);
  // A caption and what it names, kept on one line.
  auto pair = [&](std::initializer_list<QWidget*> widgets, int gap) {
    auto* p = new QWidget(header);
    auto* l = new QHBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(gap);
    for (QWidget* w : widgets) {
      w->setParent(p);
      l->addWidget(w);
    }
    hl->addWidget(p);
    return p;
  };
  // lbG shows the group name and is filled in ShowFormula.
  lbG = Value(header, true);
  lbG->setObjectName("lbG");
  pair({Caption("Grupo:", header), lbG}, 6);
  DBEdit1 = new QLineEdit(header);
  DBEdit1->setObjectName("DBEdit1");
  // The edit accepts no longer name than a formula name may hold.
  LimitNameEdit(DBEdit1, kfx::kFormulaName);
  DBEdit1->setMinimumWidth(230);
  DBEdit1->setMaximumWidth(300);
  btPost = new QToolButton(header);
  btPost->setObjectName("btPost");
  btPost->setIcon(WindowIconOf(TWindowIcon::Accept));
  btPost->setToolTip(U("Aceptar cambios"));
  btPost->setAutoRaise(true);
  btCancel = new QToolButton(header);
  btCancel->setObjectName("btCancel");
  btCancel->setIcon(WindowIconOf(TWindowIcon::Cancel));
  btCancel->setToolTip(U("Cancelar cambios"));
  btCancel->setAutoRaise(true);
  pair({Caption("Fórmula:", header), DBEdit1, btPost, btCancel}, 6);
  lbFecha = Value(header, false);
  lbFecha->setObjectName("lbFecha");
  pair({Caption(" Modificado:", header), lbFecha}, 6);
  lbCosto = Caption("Costo:", header);
  edCosto = Value(header, true);
  edCosto->setObjectName("edCosto");
  lbCA = Caption("Anterior:", header);
  edCA = Value(header, false);
  edCA->setObjectName("edCA");
  lbDif = Caption("Diferencia:", header);
  txtDif = Value(header, true);
  txtDif->setObjectName("txtDif");
  pair({lbCosto, edCosto}, 10);
  // Until the first solve there is no previous cost and no difference.
  for (QWidget* w : {pair({lbCA, edCA}, 10), pair({lbDif, txtDif}, 10), static_cast<QWidget*>(lbCA),
                     static_cast<QWidget*>(edCA), static_cast<QWidget*>(lbDif), static_cast<QWidget*>(txtDif)})
    w->hide();
  outer->addWidget(header);

  atb = new QToolBar(this);
  atb->setObjectName("atb");
  atb->setIconSize(QSize(32, 32));
  atb->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  atb->addSeparator();
  atb->addAction(acMC);
  atb->addSeparator();
  atb->addAction(acRep_Sol);
  atb->addAction(acRep_Sens);
  atb->addAction(acAporte);
  atb->addAction(acBatch);
  atb->addSeparator();
  atb->addAction(acSavIns);
  atb->addAction(acSavMM);
  atb->addSeparator();
  atb->addAction(SaveClose);
  atb->addAction(WindowClose1);
  outer->addWidget(atb);

  // The page of the two restriction grids.
  auto* pages = new QTabWidget(this);
  pages->setObjectName("pcFor");
  split = AddSplitPage(pages, WindowIconOf(TWindowIcon::Limits), U("Restricciones"));

  // bar and grid are references to window members, so the panel stores the new tool bar and grid
  // straight into tbI/dbgI or tbN/dbgN.
  auto panel = [&](const char* title, QToolBar*& bar, TRestrictionGrid*& grid, TRestrictionGrid::TKind kind,
                   std::initializer_list<QAction*> actions) {
    auto* w = new QWidget(split);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    auto* t = new QLabel(U(title), w);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    t->setContentsMargins(4, 2, 4, 2);
    l->addWidget(t);
    bar = new QToolBar(w);
    bar->setIconSize(QSize(24, 24));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (QAction* a : actions) bar->addAction(a);
    l->addWidget(bar);
    grid = new TRestrictionGrid(kind, w);
    l->addWidget(grid, 1);
    split->addWidget(w);
    return w;
  };
  panel("Restricciones de Insumos", tbI, dbgI, TRestrictionGrid::TKind::Ingredients,
                     {acRIEdit, acPx, acRIAdd, acRIDel});
  tbI->setObjectName("tbI");
  panel("Restricciones de Nutrientes", tbN, dbgN, TRestrictionGrid::TKind::Nutrients,
                      {acRNEdit, acRNAdd, acRNDel, acFactor, acInsp});
  tbN->setObjectName("tbN");
  // Captions only while every captioned button of a bar fits its width.
  KeepToolBarCaptionsFitted(*tbI, Qt::ToolButtonTextBesideIcon);
  KeepToolBarCaptionsFitted(*tbN, Qt::ToolButtonTextBesideIcon);
  KeepToolBarCaptionsFitted(*atb, Qt::ToolButtonTextUnderIcon);
  outer->addWidget(pages, 1);

  connect(btPost, &QToolButton::clicked, this, Guarded([this] { PostNameAsked(); }));
  connect(btCancel, &QToolButton::clicked, this, Guarded([this] { CancelName(); }));
  connect(DBEdit1, &QLineEdit::returnPressed, this, Guarded([this] { PostNameAsked(); }));
  // Accept and cancel apply while the name differs from the stored one.
  connect(DBEdit1, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Comparing with shownName_ rather than with the stored row avoids a query on each keystroke;
    // ShowFormulaRow keeps shownName_ current.
    btPost->setEnabled(text != shownName_);
    btCancel->setEnabled(text != shownName_);
  });
  btPost->setEnabled(false);
  btCancel->setEnabled(false);
}

// R.tIdM must be set first: ShowFormulaRow, the grids and the catalogue checks all read the
// working copy through it.
void TfFor::ShowFormula(std::int32_t F) {
  // The working copy, cleared of the colours of an earlier solve.
  R.tIdM = dmKFX->GeneraFormulaTemporal(F);
  ShowFormulaRow();
  dmKFX->LimpiarState(R.tIdM);
  dbgI->OpenOn(R.tIdM, R.Precio);
  dbgN->OpenOn(R.tIdM, R.Precio);
  FitPanels();

  // The checks fill NutCatError and InsCatError, which the grids then mark; RefreshCatalogueMarks
  // repeats this after a copy or paste.
  dmKFX->CheckNutEnGrupo(R.tIdM, R.IdG, NutCatError);
  dmKFX->CheckInsEnGrupo(R.tIdM, R.IdG, InsCatError);
  dbgN->SetCatalogueErrors(NutCatError);
  dbgI->SetCatalogueErrors(InsCatError);

  lbG->setText(U(R.StrGrupo));
  // A read-only file never saves on close, so the tick is cleared before its caption is shown.
  if (dmKFX->ReadOnly()) SaveClose->setChecked(false);
  ShowSaveCloseState(*SaveClose);
  SaveClose->setEnabled(Writable());

  std::string name, unit;
  dmKFX->CargarPrecioNyU(R.Precio, name, unit);
  PxUnidad = U(unit);
  // Price commands need a positive price id and a named price list; acPx and its updater rule both
  // test this flag.
  hasPrice_ = R.Precio > 0 && !name.empty();
  // "Costo: (unit):"; without a unit the caption stays "Costo:".
  if (!PxUnidad.isEmpty())
    for (QLabel* l : {lbCosto, lbCA, lbDif}) l->setText(l->text() + " (" + PxUnidad + "):");
  // The keys work at once, in the ingredient limits.
  dbgI->TakeFocus();
}

// Reloads the header from the stored working row and disables accept and cancel. It is used after
// a rename, on cancel, and after a solve.
void TfFor::ShowFormulaRow() {
  const TFormulaRow row = WorkingRow();
  setWindowTitle(U("Fórmula ") + U(row.Nombre));
  shownName_ = U(row.Nombre);
  DBEdit1->setText(shownName_);
  btPost->setEnabled(false);
  btCancel->setEnabled(false);
  lbFecha->setText(StoredDateText(row.Fecha));
  // A cost another tool stored as no amount is not shown, not even as 0.
  edCosto->setText(row.ValorIsAmount ? AmountText(row.Valor) : QString());
  edCA->setText(row.ValorPrevIsAmount ? AmountText(row.ValorPrev) : QString());
}

// Compares the trimmed text with the stored name, not with the edit's text, so a name that differs
// only in surrounding blanks is not renamed. ShowFormulaRow then shows the name as stored.
void TfFor::PostName() {
  const TFormulaRow row = WorkingRow();
  // Blanks typed around the name are not kept.
  const QString name = DBEdit1->text().trimmed();
  if (name != U(row.Nombre)) RenombrarFormulaTemporal(*dmKFX, R.tIdM, name.toStdString());
  ShowFormulaRow();
}

void TfFor::PostNameAsked() {
  // Abort drops the typed name.
  PostWithRetry([this] { PostName(); }, [this] { CancelName(); });
}

void TfFor::CancelName() { ShowFormulaRow(); }

bool TfFor::SaveOnClose() const { return SaveClose->isChecked(); }

// Setting closing_ makes closeEvent accept at once, so a discarded window is neither saved nor
// asked about.
void TfFor::DiscardWindow() {
  closing_ = true;
  CloseMix();
  CloseChild();
}

void TfFor::SaveCloseExecute() {
  // The action ticked itself; the button's caption follows the tick.
  ShowSaveCloseState(*SaveClose);
}

// No current row, or a non-positive id, does nothing. The selection call is given to the matching
// list, and the grid is reloaded afterwards.
void TfFor::ToggleRestriction(TRestrictionGrid& Grid) {
  const std::int32_t id = Grid.ItemId().value_or(0);
  if (id <= 0) return;
  if (Grid.Kind() == TRestrictionGrid::TKind::Ingredients) dmKFX->SeleccionarRI(R.tIdM, id);
  else dmKFX->SeleccionarRN(R.tIdM, id);
  Refrescar(Grid.Query(), 0);
}

void TfFor::ShowResultColumns(bool Value) {
  dbgI->ShowResultColumn(Value);
  dbgN->ShowResultColumn(Value);
}

void TfFor::EnableResultCommands(bool On) {
  for (QAction* a : {acRep_Sol, acRep_Sens, acAporte}) a->setEnabled(On);
}

// Dropping the engine also drops what the reports read; SolvedMix then refuses, since Mix is
// empty.
void TfFor::CloseMix() { Mix.reset(); }

void TfFor::acMCExecute() {
  // A name typed but not accepted goes with the solve (and its reports);
  // Abort drops it.
  if (DBEdit1->text() != shownName_) PostNameAsked();
  try {
    // Each solve runs on a new engine object.
    CloseMix();
    InitMix();
    Mix->MezclarMinimoCosto();
    if (Mix->SolOpt) Ui().Beep();
    else Ui().MessageDlg(U(Mix->ErrorStr), TMsgDlgType::Warning, TMsgDlgButtons::Ok);
    CalcDif();
    Refrescar(dbgN->Query(), 0);
    // Largest amount first, whatever order the user chose before.
    std::int32_t order = 8;
    ToggleSortOrder(kColResul, order);
    dbgI->ApplySortOrder(order);
    ShowResultColumns(true);
    // solved_ is set only after every step above succeeds; the updater rules and Solved() read it.
    solved_ = true;
    EnableResultCommands(true);
  } catch (...) {
    // A failed solve leaves nothing the reports could read.
    ShowResultColumns(false);
    solved_ = false;
    CloseMix();
    EnableResultCommands(false);
    throw;
  }
}

// The row is read before ShowFormulaRow, and both reflect the costs the solve just stored.
void TfFor::CalcDif() {
  const TFormulaRow row = WorkingRow();
  ShowFormulaRow();
  TCostDifference dif = CostDifference(row.Valor, row.ValorPrev);
  // No difference from a cost that is not known.
  if (!row.ValorIsAmount || !row.ValorPrevIsAmount) dif = {};
  txtDif->setText(dif.Text);
  QPalette p = txtDif->palette();
  // A lower cost than before shows blue, a higher one red, and no change black.
  p.setColor(QPalette::WindowText, dif.Sign < 0 ? QColor(Qt::blue) : dif.Sign > 0 ? QColor(Qt::red) : QColor(Qt::black));
  txtDif->setPalette(p);
  for (QWidget* w : {static_cast<QWidget*>(txtDif), static_cast<QWidget*>(lbCA), static_cast<QWidget*>(lbDif),
                     static_cast<QWidget*>(edCA)}) {
    w->show();
    w->parentWidget()->show();
  }
}

// closing_ is set on the way out, so any later close event is accepted without saving again.
void TfFor::closeEvent(QCloseEvent* e) {
  if (closing_) {
    e->accept();
    return;
  }
  bool saved = true;
  // When not saving, or when disconnected, saved stays true and the window closes without writing.
  if (SaveOnClose() && dmKFX && dmKFX->Connected()) {
    // A name typed but not accepted is saved with the rest. When the
    // save fails the window stays, so the user can untick the box and close.
    saved = false;
    Guard([&] {
      PostName();
      dmKFX->GuardarFormulaTemporal(R.tIdM, R.IdM);
      saved = true;
    });
  }
  if (!saved) {
    e->ignore();
    return;
  }
  closing_ = true;
  // The grids' queries are closed before the main window is told to refresh its groups, which may
  // list the newly saved cost.
  dbgN->Query().Close();
  dbgI->Query().Close();
  if (fMain) PostMsg(fMain, WM_MAIN_CMD, kMainCmdRefreshGroups, 0);
  CloseMix();
  e->accept();
}

void TfFor::resizeEvent(QResizeEvent* e) {
  TMdiForm::resizeEvent(e);
  FitPanels();
}

// An odd width gives the extra pixel to the nutrients panel: 101 splits into 50 and 51.
void TfFor::FitPanels() {
  const int w = split->width();
  split->setSizes({w / 2, w - w / 2});
}

TfForAF::TfForAF(QWidget* Parent) : TfFor(Parent) {
  setObjectName("fForAF");
  EnableResultCommands(false);
  connect(acRep_Sol, &QAction::triggered, this, Guarded([this] { acRep_SolExecute(); }));
  connect(acRep_Sens, &QAction::triggered, this, Guarded([this] { acRep_SensExecute(); }));
  connect(acAporte, &QAction::triggered, this, Guarded([this] { acAporteExecute(); }));
  connect(acBatch, &QAction::triggered, this, Guarded([this] { acBatchExecute(); }));
}

// Any report goes through here. It throws when the engine is not a TMixAF or no solve succeeded,
// and runs PrepareReports before the report reads the engine.
TMixAF& TfForAF::SolvedMix() {
  auto* mix = dynamic_cast<TMixAF*>(Mix.get());
  if (!mix || !Solved()) throw std::logic_error("La fórmula no tiene una solución para el reporte.");
  PrepareReports();
  return *mix;
}

void TfForAF::acRep_SolExecute() {
  // Off while the report is built, on again afterwards, also when it failed.
  acRep_Sol->setEnabled(false);
  // A destructor re-enables the button even if SolvedMix or printing throws. It is turned on only
  // while a solved engine still exists.
  struct TEnableAgain {
    TfForAF* form;
    ~TEnableAgain() { form->acRep_Sol->setEnabled(form->Solved() && form->Mix != nullptr); }
  } enableAgain{this};
  // The report lists ingredients in the ingredient grid's current sort clause.
  PrintSolutionInGridOrder(SolvedMix(), dbgI->ClauseCode());
}

void TfForAF::acRep_SensExecute() { SolvedMix().PrintSensibilidad(); }

void TfForAF::acAporteExecute() { SolvedMix().PrintAporteNutricional(); }

void TfForAF::acBatchExecute() {
  TMixAF& mix = SolvedMix();
  // The shared number reader, as every other prompt: the user's separators.
  Currency peso = Currency::FromInt(static_cast<std::int64_t>(KgPerTon));
  const QString prompt = U("Ingrese el peso del lote (") + U(UnitKg) + ")";
  if (!InputAmount(U("Hacer lote"), prompt, peso, TAmountFloor::AboveZero)) return;
  mix.PrintBatch(peso);
}

// A new TMixAF is built from the working copy and price list. The engine keeps the row order the
// grids show, so results line up with them.
void TfForAF::InitMix() {
  TFormulaQueries queries(*dmKFX, R.tIdM, R.Precio);
  // The engine reads the rows in the order the grids show them.
  queries.SetOrder(dbgI->ClauseCode(), dbgN->ClauseCode());
  Mix = std::make_unique<TMixAF>(R, queries);
}

void TfForAF::CloseMix() { TfFor::CloseMix(); }

void TfForAF::acMCExecute() { TfFor::acMCExecute(); }

// The batch sheet exists only in this window kind, so it follows the other report commands.
// UpdateAll refreshes the rule-driven actions, such as saving as an ingredient, that depend on
// solved_.
void TfForAF::EnableResultCommands(bool On) {
  TfFor::EnableResultCommands(On);
  acBatch->setEnabled(On);
  TActionUpdater::Instance().UpdateAll();
}

// Only windows not yet closed count, and the first one holding formula F refuses the deletion with
// a warning naming it.
bool FormulaDeletionRefused(std::int32_t F) {
  for (const TfFor* w : TLiveWindow<TfFor>::All()) {
    if (w->Closed() || w->R.IdM != F) continue;
    ShowWarning(U(kFormulaOpenRefused).arg(w->FormulaName()));
    return true;
  }
  return false;
}

bool GroupFormulaDeletionRefused(std::int32_t G, const QString& GroupName) {
  for (const TfFor* w : TLiveWindow<TfFor>::All()) {
    if (w->Closed()) continue;
    // The formula's group as stored: it may have been moved to another group.
    const auto group = dmKFX && dmKFX->Connected() ? GrupoDeFormula(*dmKFX, w->R.IdM) : std::nullopt;
    if (group.value_or(w->R.IdG) != G) continue;
    ShowWarning(U(kGroupFormulaOpenRefused).arg(GroupName, w->FormulaName()));
    return true;
  }
  return false;
}

namespace {

// Window kind 5: a new window per formula; it takes MezclaData as it is now.
const bool registered = RegisterFormType(
    kFormFormula, TFormClass{[](QWidget* Parent) -> QWidget* { return new TfForAF(Parent); },
                             StartItemWindow(&TfFor::ShowFormula)});

}  // namespace

}  // namespace vorl

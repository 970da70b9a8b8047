#include "dialogs/expression_editor.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <algorithm>
#include <stdexcept>

#include "dialogs/edit_formula.h"
#include "dialogs/expression_memo.h"
#include "shell/guard.h"
#include "widgets/qt_text.h"

namespace vorl {

TfEdtFor* TfEdtFor::shown_ = nullptr;

namespace {

struct TKey {
  const char* Caption;
  const char* Hint;
};

// The keypad, row by row; the operators carry a blank on each side.
constexpr TKey kKeypad[5][4] = {
    {{"7", "dígito 7"}, {"8", "dígito 8"}, {"9", "dígito 9"}, {" + ", "suma"}},
    {{"4", "dígito 4"}, {"5", "dígito 5"}, {"6", "dígito 6"}, {" - ", "resta"}},
    {{"1", "dígito 1"}, {"2", "dígito 2"}, {"3", "dígito 3"}, {" * ", "multiplicación"}},
    {{"0", "dígito 0"}, {".", "punto decimal"}, {"'", "delimitador para texto"}, {" / ", "división"}},
    {{"^", "potencia"}, {"%", "porcentaje"}, {"(", "abre paréntesis"}, {")", "cierra paréntesis"}},
};

// A function entry as the tokenizer reads it. A name of several letters is
// read only in lower case (a capital stands alone as a one-letter word), so
// "logN(;)" is offered as "logn(;)"; words are found regardless of case.
QString AsTokenizerReads(const QString& Entry) {
  const qsizetype bracket = Entry.indexOf(u'(');
  const qsizetype nameLength = bracket < 0 ? Entry.size() : bracket;
  if (nameLength <= 1) return Entry;
  QString name = Entry.left(nameLength);
  for (QChar& c : name)
    if (c >= u'A' && c <= u'Z') c = c.toLower();
  return name + Entry.mid(nameLength);
}

bool IsEnter(const QKeyEvent* Key) { return Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter; }

bool CommandModifiers(const QKeyEvent* Key) {
  return Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// A key that types text into an editor: printable characters without the
// command modifiers. Space is no such key here, since it presses a button.
bool TypesText(const QKeyEvent* Key) {
  const QString text = Key->text();
  if (text.isEmpty() || Key->key() == Qt::Key_Space || CommandModifiers(Key)) return false;
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

QPushButton* NewButton(const QString& Caption, QWidget* Parent) {
  auto* b = new QPushButton(Caption, Parent);
  // No button is the default: Enter never closes the dialog.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

char32_t ExpressionDecimalSeparator() {
  const QString sep = QLocale().decimalPoint();
  return sep.size() == 1 ? char32_t(sep[0].unicode()) : U'.';
}

const TFormulaType& FormulaType(int Kind) {
  if (Kind < 1 || Kind > static_cast<int>(FormulaTypes.size()))
    throw std::out_of_range("Tipo de elemento desconocido para el calculador.");
  return FormulaTypes[static_cast<std::size_t>(Kind - 1)];
}

TfEdtFor::TfEdtFor(QWidget* Parent) : QDialog(Parent), MyParser(ExpressionDecimalSeparator()) {
  BuildComponents();
  FillFunctions();
  connect(ExpressionEdit, &QPlainTextEdit::textChanged, this, Guarded([this] { PushUndoText(); }));
  UpdateUndoItems();
}

TfEdtFor::~TfEdtFor() = default;

// The element (name, unit) and its expression with the evaluation.
QGroupBox* TfEdtFor::BuildElementBox() {
  // Its letter is not the E of "&Evaluar", so that Alt+E evaluates at once.
  auto* element = new QGroupBox(U("E&lemento"), this);
  auto* top = new QGridLayout(element);
  edNom = new QLineEdit(element);
  edUnit = new QLineEdit(element);
  auto* nameLabel = new QLabel(U("&Nombre:"), element);
  auto* unitLabel = new QLabel(U("&Unidad:"), element);
  nameLabel->setBuddy(edNom);
  unitLabel->setBuddy(edUnit);
  ExpressionEdit = new TExpressionMemo(element);
  ExpressionEdit->setFixedHeight(ExpressionEdit->fontMetrics().lineSpacing() * 3 + 12);
  Evaluate = NewButton(U("&Evaluar"), element);
  ResultEdit = new QLineEdit(element);
  ResultEdit->setEnabled(false);
  top->addWidget(nameLabel, 0, 0);
  top->addWidget(unitLabel, 0, 1);
  top->addWidget(edNom, 1, 0);
  top->addWidget(edUnit, 1, 1);
  top->addWidget(new QLabel(U("Expresión"), element), 2, 0);
  top->addWidget(ExpressionEdit, 3, 0, 2, 2);
  top->addWidget(Evaluate, 3, 2);
  top->addWidget(ResultEdit, 4, 2);
  top->setColumnStretch(0, 253);
  top->setColumnStretch(1, 129);
  top->setColumnMinimumWidth(2, 97);
  return element;
}

// The keypad, each key inserting its caption, and the function list.
QLayout* TfEdtFor::BuildOperands() {
  auto* left = new QVBoxLayout;
  auto* operands = new QGroupBox(U("Operandos: "), this);
  auto* pad = new QGridLayout(operands);
  const char32_t decimal = MyParser.DecimSeparator();
  const QString separator = QString::fromUcs4(&decimal, 1);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 4; ++c) {
      const TKey& key = kKeypad[r][c];
      const bool point = r == 3 && c == 1;
      const QString caption = point ? separator : U(key.Caption);
      QPushButton* b = NewButton(caption, operands);
      b->setToolTip(U(key.Hint));
      b->setFixedWidth(40);
      connect(b, &QPushButton::clicked, this, Guarded([this, caption] { InsertToken(caption); }));
      pad->addWidget(b, r, c);
      Keypad.push_back(b);
    }
  PointButton = Keypad[3 * 4 + 1];
  PercButton = Keypad[4 * 4 + 1];
  operands->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  left->addWidget(operands);
  left->addWidget(new QLabel(U("Funciones:"), this));
  auto* functions = new QHBoxLayout;
  FunctionsCombo = new QComboBox(this);
  btFunction = NewButton(U("Agregar"), this);
  functions->addWidget(FunctionsCombo, 1);
  functions->addWidget(btFunction);
  left->addLayout(functions);
  left->addStretch(1);
  return left;
}

void TfEdtFor::BuildComponents() {
  auto* root = new QVBoxLayout(this);
  root->addWidget(BuildElementBox());

  // Keypad and functions at the left, names in the middle, buttons at the right.
  auto* lower = new QHBoxLayout;
  lower->addLayout(BuildOperands(), 0);
  dbg = new QTableWidget(0, 1, this);
  dbg->verticalHeader()->hide();
  dbg->verticalHeader()->setDefaultSectionSize(dbg->fontMetrics().height() + 6);
  dbg->horizontalHeader()->setStretchLastSection(true);
  dbg->horizontalHeader()->setSectionsClickable(false);
  dbg->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbg->setSelectionMode(QAbstractItemView::SingleSelection);
  dbg->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbg->setAlternatingRowColors(true);
  dbg->setTabKeyNavigation(false);  // Tab goes on to the buttons
  dbg->setMinimumWidth(174);
  lower->addWidget(dbg, 1);

  auto* right = new QVBoxLayout;
  btAdd = NewButton(QString(), this);
  btSalir = NewButton(U("Cancelar"), this);
  btSave = NewButton(U("&Aceptar"), this);
  QFont bold = btSave->font();
  bold.setBold(true);
  btSave->setFont(bold);
  right->addWidget(btAdd);
  right->addStretch(1);
  right->addWidget(btSalir);
  right->addWidget(btSave);
  lower->addLayout(right);
  root->addLayout(lower, 1);

  // Filled for the record, never shown.
  helplabel = new QLabel(this);
  NEvalLabel = new QLabel(this);
  helplabel->hide();
  NEvalLabel->hide();

  // The memo's menu: the undo ring.
  PopupMenu1 = new QMenu(this);
  miUndo = PopupMenu1->addAction(U("&Deshacer"));
  miUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  miRedo = PopupMenu1->addAction(U("&Rehacer"));
  miRedo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
  ExpressionEdit->SetPopupMenu(PopupMenu1);
  connect(miUndo, &QAction::triggered, this, Guarded([this] { UndoClick(); }));
  connect(miRedo, &QAction::triggered, this, Guarded([this] { RedoClick(); }));

  connect(Evaluate, &QPushButton::clicked, this, [this] { EvaluateClick(); });
  connect(btFunction, &QPushButton::clicked, this,
          Guarded([this] { InsertToken(FunctionsCombo->currentText()); }));
  connect(FunctionsCombo, &QComboBox::currentIndexChanged, this, Guarded([this](int index) {
            if (index >= 0)
              helplabel->setText(U(MyParser.GetFunctionDescription(FunctionsCombo->currentText().toStdString())));
          }));
  const auto addName = Guarded([this] { InsertCurrentName(); });
  connect(btAdd, &QPushButton::clicked, this, addName);
  connect(dbg, &QTableWidget::cellDoubleClicked, this, addName);
  connect(btSalir, &QPushButton::clicked, this, &QDialog::reject);
  connect(btSave, &QPushButton::clicked, this, &QDialog::accept);

  // A character typed on these sends the user back to the expression;
  // Enter on the name list inserts the name, as a double-click does.
  for (QWidget* w : Keypad) w->installEventFilter(this);
  for (QWidget* w : {static_cast<QWidget*>(FunctionsCombo), static_cast<QWidget*>(btFunction),
                     static_cast<QWidget*>(btAdd), static_cast<QWidget*>(dbg)})
    w->installEventFilter(this);

  resize(std::max(sizeHint().width(), 539), std::max(sizeHint().height(), 387));
}

void TfEdtFor::FillFunctions() {
  // A look-up word takes one quoted name, which the evaluator's list does
  // not show: it is offered with brackets, like a function of one argument.
  QStringList lookUps;
  const expr::TExpressList& words = MyParser.Words();
  for (int i = 0; i < words.Count(); ++i)
    if (dynamic_cast<const expr::TSimpleStringFunction*>(words.Items(i)))
      lookUps << QString::fromStdU32String(words.Items(i)->Name());
  std::vector<std::string> names;
  MyParser.GetFunctionNames(names);
  QStringList entries;
  for (const std::string& n : names)
    entries << AsTokenizerReads(lookUps.contains(U(n)) ? U(n) + U("()") : U(n));
  entries.sort(Qt::CaseInsensitive);
  FunctionsCombo->clear();
  FunctionsCombo->addItem(U("()"));
  FunctionsCombo->addItems(entries);
  FunctionsCombo->setCurrentIndex(-1);
}

void TfEdtFor::Prepare(const QString& Name, const QString& Unit, int Kind,
                       const std::vector<std::string>& Names) {
  const TFormulaType& type = FormulaType(Kind);
  edNom->setText(Name);
  if (type.Names == TElementKind::Ingredient) {
    edUnit->clear();
    edUnit->setEnabled(false);
  } else {
    edUnit->setText(Unit);
  }
  btAdd->setText(U(type.strAdd));
  setWindowTitle(U("Calculador de ") + U(type.strTitle));
  dbg->setHorizontalHeaderLabels({U(type.strTitle)});
  dbg->setRowCount(static_cast<int>(Names.size()));
  for (std::size_t i = 0; i < Names.size(); ++i)
    dbg->setItem(static_cast<int>(i), 0, new QTableWidgetItem(U(Names[i])));
  if (!Names.empty()) dbg->setCurrentCell(0, 0);
}

QString TfEdtFor::Expression() const { return ExpressionEdit->toPlainText(); }

QString TfEdtFor::CurrentName() const {
  const QTableWidgetItem* item = dbg->item(dbg->currentRow(), 0);
  return item ? item->text() : QString();
}

// The name as a text literal: an apostrophe in it is doubled.
void TfEdtFor::InsertCurrentName() {
  InsertToken(U("E(") + U(expr::QuotedLiteral(CurrentName().toStdString())) + U(") "));
}

// Without a bracket in s, or without a selection, s replaces the selection.
// A selection and a token with a bracket (a function) wrap: the text up to
// the first "(" goes before the selection, the rest after it. Whenever s
// holds "(", the caret ends one character back from the end of the
// insertion, between the brackets of a one-argument function.
void TfEdtFor::InsertToken(QString s) {
  if (s.isEmpty()) s = U(" ");
  const qsizetype bracket = s.indexOf(u'(');
  QTextCursor c = ExpressionEdit->textCursor();
  const int selected = c.selectionEnd() - c.selectionStart();
  // One change of the text, one entry of the undo ring.
  c.beginEditBlock();
  if (bracket < 0 || selected == 0) {
    c.insertText(s);
  } else {
    c.setPosition(c.selectionStart());
    c.insertText(s.left(bracket + 1));
    c.setPosition(c.position() + selected);
    c.insertText(s.mid(bracket + 1));
  }
  if (bracket >= 0) c.setPosition(c.position() - 1);
  c.endEditBlock();
  ExpressionEdit->setTextCursor(c);
  // Every insertion comes from a button or the name list: typing goes on
  // in the expression.
  ExpressionEdit->setFocus();
}

void TfEdtFor::EvaluateClick() {
  // A rejected text shows the evaluator's message; the text stays as typed,
  // and no result of an earlier text stays beside it.
  ResultEdit->clear();
  NEvalLabel->clear();
  Guard([this] {
    const int index = MyParser.AddExpression(ExpressionEdit->toPlainText().toStdString());
    ResultEdit->setText(U(MyParser.GetAsString(index)));
    NEvalLabel->setText(QString::number(MyParser.GetExprSize(index)));
  });
}

// Every change of the text ends a run of undo steps and is recorded, unless
// it brings back the entry before the current one.
void TfEdtFor::PushUndoText() {
  if (restoring_) return;
  istartundo = -1;
  const QString text = ExpressionEdit->toPlainText();
  if (!(Iprevtext > 0 && text == PrevText[static_cast<std::size_t>(Iprevtext - 1)])) {
    Iprevtext = (Iprevtext + 1) % kRingSize;
    PrevText[static_cast<std::size_t>(Iprevtext)] = text;
  }
  UpdateUndoItems();
}

void TfEdtFor::RestoreUndoText() {
  restoring_ = true;
  ExpressionEdit->setPlainText(PrevText[static_cast<std::size_t>(Iprevtext)]);
  restoring_ = false;
  ExpressionEdit->moveCursor(QTextCursor::End);
  UpdateUndoItems();
}

bool TfEdtFor::CanUndo() const { return Iprevtext != -1; }

// Redo only walks back over a run of undo steps; without one, the next
// entry of the ring is an old or empty text.
bool TfEdtFor::CanRedo() const { return istartundo != -1 && istartundo != Iprevtext; }

void TfEdtFor::UndoClick() {
  if (!CanUndo()) return;
  if (istartundo == -1) istartundo = Iprevtext;
  Iprevtext = Iprevtext == 0 ? kRingSize - 1 : Iprevtext - 1;
  RestoreUndoText();
}

void TfEdtFor::RedoClick() {
  if (!CanRedo()) return;
  Iprevtext = (Iprevtext + 1) % kRingSize;
  RestoreUndoText();
}

// The menu items, and with them their shortcuts, follow the ring.
void TfEdtFor::UpdateUndoItems() {
  miUndo->setEnabled(CanUndo());
  miRedo->setEnabled(CanRedo());
}

// On the keypad, the function list and the insert buttons, Space and Enter
// press the button (Enter on the list inserts its function, on the name list
// the name), as on any button. A character typed there belongs to the
// expression: the focus goes there, after the selection, and the key is
// passed on, so that no typed character is lost.
bool TfEdtFor::eventFilter(QObject* Watched, QEvent* e) {
  if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(Watched, e);
  auto* key = static_cast<QKeyEvent*>(e);
  if (Watched == dbg) {
    if (!IsEnter(key) || CommandModifiers(key)) return false;
    Guard([this] { InsertCurrentName(); });
    return true;
  }
  if (IsEnter(key) && !CommandModifiers(key)) {
    if (Watched == FunctionsCombo) btFunction->click();
    else if (auto* button = qobject_cast<QPushButton*>(Watched)) button->click();
    return true;
  }
  if (!TypesText(key)) return QDialog::eventFilter(Watched, e);
  ExpressionEdit->setFocus();
  QTextCursor c = ExpressionEdit->textCursor();
  c.setPosition(c.selectionEnd());
  ExpressionEdit->setTextCursor(c);
  QKeyEvent passed(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
  QCoreApplication::sendEvent(ExpressionEdit, &passed);
  return true;
}

}  // namespace vorl

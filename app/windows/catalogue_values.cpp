// The values commands of the catalogue windows, the two pastes and the
// calculation from an expression.
#include "windows/catalogue_form.h"

#include <QSet>

#include "database_error.h"
#include "dialogs/edit_formula.h"
#include "shell/custom_events.h"
#include "shell/ui_services.h"
#include "progress.h"
#include "tdm_kfx.h"
#include "widgets/amount_text.h"
#include "transaction.h"
#include "widgets/catalogue_paste.h"
#include "widgets/clipboard_reader.h"
#include "widgets/db_grid.h"
#include "widgets/grid_helpers.h"
#include "widgets/paste_report.h"
#include "widgets/prompts.h"
#include "widgets/qt_text.h"
#include "windows/element_calculation.h"
#include "widgets/row_id.h"

namespace vorl {
namespace {
// The steps the long commands name while they run.
const char* const kValuesPasteStep = "Pegando los valores...";
const char* const kCalculationStep = "Calculando los valores...";
const char* const kCalculatedWriteStep = "Guardando los valores calculados...";
}  // namespace

// Writes a new amount for the current values row, prompting from the cell's current value and
// name. The write and refresh happen only when the user accepts and both ids exist. They are
// missing on an empty grid or while the list row is being inserted. ValuePair puts the item and
// the row key in the order the window's table needs.
void TCatalogueForm::EditVal() {
  if (!Writable()) return;
  const int row = que->Current();
  std::optional<Currency> value = CellAmount(que->FieldByName(row, "Valor"));
  const QString name = CellToText(que->FieldByName(row, "Nombre"), TColumnKind::Text);
  if (!InputAmount(U(kEditValueCaption), ValuePrompt(name), value)) return;
  const auto item = ItemId();
  // The values row key is read after the prompt, so it is the row that is current once the dialog
  // closes.
  const auto key = que->CurrentKey();
  const auto keyId = RowId(key);
  if (!item || !keyId) return;
  const TValueWrite v = ValuePair(*item, *keyId, *value);
  dmKFX->CambiarValor(v.I, v.N, v.Valor);
  Refrescar(*que, *key);
}

// Removes the value pair of the current item and values row; the amount passed to ValuePair is
// empty because only the two ids name the value to delete.
void TCatalogueForm::ValueDelete() {
  const auto item = ItemId();
  const auto key = que->CurrentKey();
  const auto keyId = RowId(key);
  if (!item || !keyId || !Writable()) return;
  const TValueWrite v = ValuePair(*item, *keyId, {});
  dmKFX->DelValor(v.I, v.N);
  // The row that followed becomes current; after the last row, the one before it.
  const int row = que->Current();
  // With 5 rows, deleting row 1 selects row 2, and deleting row 4 selects row 3. With a single
  // row, KeyAt(-1) gives no key, so -1 is posted and no row is selected.
  const auto next = que->KeyAt(row + 1 < que->RecordCount() ? row + 1 : row - 1);
  // Request 3 is posted rather than run here, so the values are read again only after this command
  // returns.
  PostMsg(this, spec_.Message, 3, next.value_or(-1));
}

// Maps each shown name to its row key so pasted names resolve without a lookup per line. Rows
// without an id are skipped, and a later row with a repeated name does not replace the first.
QHash<QString, std::int32_t> TCatalogueForm::ValueKeysShown() const {
  QHash<QString, std::int32_t> keys;
  const int field = que->FieldIndex("Nombre");
  keys.reserve(que->RecordCount());
  for (int r = 0; r < que->RecordCount(); ++r)
    if (const auto key = RowId(que->KeyAt(r))) {
      const QString name = CellToText(que->Field(r, field), TColumnKind::Text);
      if (!keys.contains(name)) keys.insert(name, *key);
    }
  return keys;
}

// Works only on a saved item while the list is in Browse. Every pasted line is resolved first. All
// the found pairs are then written in one AddorChgValores call, and one report counts what was
// pasted, what was skipped and why.
void TCatalogueForm::ValuesPaste() {
  const auto item = ItemId();
  if (!item || !Writable() || state_ != TState::Browse) return;
  TClipboardReader clip = TClipboardReader::FromClipboard();
  const TValuePaste paste = ReadValuePaste(clip);
  std::vector<TValueWrite> writes;
  int unknown = 0;
  {
    db::TProgressStep step(dmKFX->Progress(), dmKFX->Db().Handle(), kValuesPasteStep);
    // A name the grid shows first, then any of the catalogue; others are skipped.
    const QHash<QString, std::int32_t> shown = ValueKeysShown();
    for (const TValuePasteLine& line : paste.Lines) {
      const auto at = shown.constFind(line.Nombre);
      const std::int32_t key = at != shown.cend() ? *at : ValueKeyByName(line.Nombre);
      // A key of 0 means neither the grid nor the catalogue holds the name, so the line counts as
      // unknown and writes nothing.
      if (key != 0) writes.push_back(ValuePair(*item, key, line.Valor));
      else ++unknown;
      // Progress counts unknown lines as well as writes, so it reaches the total after the last
      // line.
      step.Advance(static_cast<std::int64_t>(writes.size()) + unknown, static_cast<std::int64_t>(paste.Lines.size()));
    }
    if (!writes.empty()) AddorChgValores(*dmKFX, writes);
  }
  // The grid is read again only when something was written.
  if (!writes.empty()) Refrescar(*que, -2);
  TPasteReport report;
  report.Taken(static_cast<int>(writes.size()), "se pegó", "se pegaron");
  report.Refused(paste.NotNumeric, U("falta el valor o no es un número"));
  report.Refused(paste.TooLarge, U("el valor es demasiado grande: escriba uno %1").arg(AmountRangeText(false)));
  report.Refused(unknown, U(spec_.ValueNameUnknown));
  report.Show();
}

void TCatalogueForm::ValuesCopy() {
  const int hidden = spec_.DetCopyHiddenColumn;
  if (hidden >= 0) CopyGridToClipWithout(dbgDet, {hidden});
  else CopyGridToClip(dbgDet);
}

// Does nothing without a saved item, while editing, or when the expression is blank after
// trimming.
void TCatalogueForm::Calculate() {
  const auto item = ItemId();
  if (!item || !Writable() || state_ != TState::Browse) return;
  const TElementCalculation calc = Calculation(*item);
  if (U(calc.Expression).trimmed().isEmpty()) return;
  // Everything is computed before anything is written, and written at once.
  // The look-ups (two or more per row) read the file in one transaction,
  // not one each; it ends before the question below waits for the user.
  TCalculated result;
  {
    db::TProgressStep step(dmKFX->Progress(), dmKFX->Db().Handle(), kCalculationStep);
    db::Transaction reading(dmKFX->Db());
    // The callback turns the calculation's done and total counts into progress steps.
    result = CalculateElements(calc, ExpressionDecimalSeparator(),
                               [&](std::size_t done, std::size_t total) {
                                 step.Advance(static_cast<std::int64_t>(done), static_cast<std::int64_t>(total));
                               });
    reading.Commit();
  }
  // The question appears only when the calculation found names it could not resolve. Answering no
  // returns before any value is written, so the calculation leaves the database as it was.
  if (const QString question = UnknownNamesQuestion(result);
      !question.isEmpty() && !AskYesNo(question, TMsgDlgType::Warning))
    return;
  {
    db::TProgressStep step(dmKFX->Progress(), dmKFX->Db().Handle(), kCalculatedWriteStep);
    AddorChgValores(*dmKFX, result.Writes);
  }
  Refrescar(*que, 0);
}

// Adds each pasted line as a new catalogue item inside one transaction, committed after the last
// line. Lines whose name already appeared earlier in the same paste are counted as repeated and
// never reach CreatePasted. Only the exact text of a name is compared here.
void TCatalogueForm::ListPaste() {
  if (!Writable() || state_ != TState::Browse) return;
  TClipboardReader clip = TClipboardReader::FromClipboard();
  const TListPaste paste = ReadListPaste(clip, spec_.NameLimit, spec_.UnitLimit);
  QSet<QString> seen;
  int added = 0, existing = 0, repeated = 0, readsLike = 0;
  if (!paste.Lines.empty()) {
    {
      db::TProgressStep step(dmKFX->Progress(), dmKFX->Db().Handle(), spec_.ListPasteStep);
      db::Transaction pasting(dmKFX->Db());
      for (const TListPasteLine& line : paste.Lines) {
        // Advance runs before each line, so it counts the lines already handled, whatever their
        // outcome.
        step.Advance(added + existing + repeated + readsLike, static_cast<std::int64_t>(paste.Lines.size()));
        if (seen.contains(line.Nombre)) {
          ++repeated;
          continue;
        }
        seen.insert(line.Nombre);
        try {
          // CreatePasted returns false when the catalogue already has that name; the line is then
          // counted as existing and left unchanged.
          ++(CreatePasted(line) ? added : existing);
        } catch (const db::NameTakenError&) {
          // Reads like a name already there; the other lines go on.
          ++readsLike;
        }
      }
      pasting.Commit();
    }
    // The list is read again only when the clipboard gave at least one usable line.
    Refrescar(*tab, 0);
  }
  TPasteReport report;
  report.Taken(added, "se agregó", "se agregaron");
  report.Kept(existing, "ya existía y quedó como estaba", "ya existían y quedaron como estaban");
  report.Kept(repeated, "repetía el nombre de una línea anterior", "repetían el nombre de una línea anterior");
  report.Refused(readsLike, U("el nombre se lee igual que otro que ya existe (difiere en letras parecidas o en "
                              "caracteres invisibles)"));
  report.Refused(paste.BlankName, U("el nombre está vacío"));
  report.Refused(paste.LongName, U("el nombre tiene más de %1 caracteres").arg(spec_.NameLimit.MaxLength));
  report.Refused(paste.NoUnit, U("falta la unidad (la segunda columna)"));
  // Only a window with a unit column reports units that are too long.
  if (spec_.UnitLimit)
    report.Refused(paste.LongUnit, U("la unidad tiene más de %1 caracteres").arg(spec_.UnitLimit->MaxLength));
  report.Refused(paste.ControlCharacters,
                 U("el nombre o la unidad tiene caracteres de control (tabuladores u otros invisibles)"));
  report.Show();
}

}  // namespace vorl

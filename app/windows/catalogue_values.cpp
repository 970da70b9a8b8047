// The values commands of the catalogue windows, the two pastes and the
// calculation from an expression.
#include "windows/catalogue_form.h"

#include "dialogs/edit_formula.h"
#include "shell/custom_events.h"
#include "shell/ui_services.h"
#include "tdm_kfx.h"
#include "widgets/catalogue_paste.h"
#include "widgets/clipboard_reader.h"
#include "widgets/db_grid.h"
#include "widgets/grid_helpers.h"
#include "widgets/prompts.h"
#include "widgets/qt_text.h"
#include "windows/element_calculation.h"
#include "widgets/row_id.h"

namespace vorl {

void TCatalogueForm::EditVal() {
  if (!Writable()) return;
  const int row = que->Current();
  Currency value = CellAmount(que->FieldByName(row, "Valor")).value_or(Currency());
  const QString name = CellToText(que->FieldByName(row, "Nombre"), TColumnKind::Text);
  if (!InputAmount(U(kEditValueCaption), name, value)) return;
  const auto item = ItemId();
  const auto key = que->CurrentKey();
  const auto keyId = RowId(key);
  if (!item || !keyId) return;
  const TValueWrite v = ValuePair(*item, *keyId, value);
  dmKFX->CambiarValor(v.I, v.N, v.Valor);
  Refrescar(*que, *key);
}

void TCatalogueForm::ValueDelete() {
  const auto item = ItemId();
  const auto key = que->CurrentKey();
  const auto keyId = RowId(key);
  if (!item || !keyId || !Writable()) return;
  const TValueWrite v = ValuePair(*item, *keyId, {});
  dmKFX->DelValor(v.I, v.N);
  // The next row becomes current; after the last row, the first.
  const auto next = que->KeyAt(que->Current() + 1);
  PostMsg(this, spec_.Message, 3, next.value_or(*key));
}

std::optional<std::int32_t> TCatalogueForm::ValueKeyShown(const QString& Name) const {
  const int field = que->FieldIndex("Nombre");
  for (int r = 0; r < que->RecordCount(); ++r)
    if (CellToText(que->Field(r, field), TColumnKind::Text) == Name)
      if (const auto key = RowId(que->KeyAt(r))) return key;
  return std::nullopt;
}

void TCatalogueForm::ValuesPaste() {
  const auto item = ItemId();
  if (!item || !Writable() || state_ != TState::Browse) return;
  TClipboardReader clip = TClipboardReader::FromClipboard();
  std::vector<TValueWrite> writes;
  // A name the grid shows first, then any of the catalogue; others are skipped.
  for (const TValuePasteLine& line : ReadValuePaste(clip)) {
    const std::int32_t key = ValueKeyShown(line.Nombre).value_or(ValueKeyByName(line.Nombre));
    if (key != 0) writes.push_back(ValuePair(*item, key, line.Valor));
  }
  if (writes.empty()) return;
  AddorChgValores(*dmKFX, writes);
  Refrescar(*que, -2);
}

void TCatalogueForm::ValuesCopy() {
  const int hidden = spec_.DetCopyHiddenColumn;
  if (hidden >= 0) CopyGridToClipWithout(dbgDet, {hidden});
  else CopyGridToClip(dbgDet);
}

void TCatalogueForm::Calculate() {
  const auto item = ItemId();
  if (!item || !Writable() || state_ != TState::Browse) return;
  const TElementCalculation calc = Calculation(*item);
  if (U(calc.Expression).trimmed().isEmpty()) return;
  // Everything is computed before anything is written, and written at once.
  const TCalculated result = CalculateElements(calc, ExpressionDecimalSeparator());
  if (const QString question = UnknownNamesQuestion(result);
      !question.isEmpty() && !AskYesNo(question, TMsgDlgType::Warning))
    return;
  AddorChgValores(*dmKFX, result.Writes);
  Refrescar(*que, 0);
}

void TCatalogueForm::ListPaste() {
  if (!Writable() || state_ != TState::Browse) return;
  TClipboardReader clip = TClipboardReader::FromClipboard();
  const TListPaste paste = ReadListPaste(clip, spec_.NameLimit, spec_.UnitLimit);
  if (!paste.Lines.empty()) {
    db::Transaction pasting(dmKFX->Db());
    for (const TListPasteLine& line : paste.Lines) CreatePasted(line);
    pasting.Commit();
    Refrescar(*tab, 0);
  }
  if (paste.Skipped == 0) return;
  QString text = (paste.Skipped == 1 ? U("Se omitió 1 línea del portapapeles")
                                     : U("Se omitieron %1 líneas del portapapeles").arg(paste.Skipped)) +
                 U(": el nombre está vacío o tiene más de %1 caracteres").arg(spec_.NameLimit.MaxLength);
  if (spec_.UnitLimit)
    text += U(", o falta la unidad o tiene más de %1 caracteres").arg(spec_.UnitLimit->MaxLength);
  ShowWarning(text + U(". Las demás líneas se agregaron."));
}

}  // namespace vorl

#include "dialogs/multi_pick_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "widgets/list_grid.h"
#include "widgets/qt_text.h"

namespace vorl {

namespace {
// Field positions in the list; the id comes first, as the key that keeps
// the current row when a tick redraws the list.
constexpr int kId = 0;
constexpr int kSel = 1;
constexpr int kNombre = 2;
}  // namespace

TfrmAddGIns::TfrmAddGIns(QWidget* Parent)
    : QDialog(Parent),
      mt({{"Sel", U(""), TColumnKind::Tick, true, true, 25}, {"Nombre", U("Nombre"), TColumnKind::Text, true, true, 228}},
         this) {
  setObjectName("frmAddGIns");
  setWindowTitle(U("Agregar restricción de insumos"));
  UseBoldFont(this);
  auto* outer = new QVBoxLayout(this);
  auto* search = new QHBoxLayout;
  Texto = AddQuickSearch(this, search, mt.Model);
  outer->addLayout(search);

  dbg = new TListGrid(0, this);
  SetUpPickGrid(dbg, mt.Model);
  // Moving through the list (arrows, Page keys, Home, End, the quick
  // search) never ticks: only a click on the tick or Space does.
  dbg->SetTickToggle([] { return true; }, [this] { ToggleCurrent(); }, TListGrid::TTickBy::Clicking);
  outer->addWidget(dbg, 1);
  outer->addLayout(AddDialogButtons(this, BitBtn1, BitBtn2));
  resize(330, 420);
  setFixedSize(size());
}

void TfrmAddGIns::ToggleCurrent() {
  const int row = mt.Model->Current();
  if (row < 0) return;
  TCell& sel = mt.Source->Rows.Rows[static_cast<std::size_t>(row)][kSel];
  sel = std::int64_t{std::get<std::int64_t>(sel) ? 0 : 1};
  mt.Model->Refresh();
}

TPickItems TfrmAddGIns::Ticked() const {
  TPickItems ticked;
  for (const auto& row : mt.Source->Rows.Rows)
    if (std::get<std::int64_t>(row[kSel]))
      ticked.push_back({static_cast<std::int32_t>(std::get<std::int64_t>(row[kId])), std::get<QString>(row[kNombre])});
  return ticked;
}

TPickItems TfrmAddGIns::FillAndShow(const TPickItems& Items) {
  std::vector<std::vector<TCell>> rows;
  rows.reserve(Items.size());
  for (const TPickItem& item : Items) rows.push_back({std::int64_t{item.Id}, std::int64_t{0}, item.Nombre});
  mt.Show({"Id", "Sel", "Nombre"}, std::move(rows));
  Texto->clear();
  Texto->setFocus();
  // Centred on the screen.
  if (const QScreen* screen = (parentWidget() ? parentWidget()->screen() : this->screen()))
    move(screen->availableGeometry().center() - rect().center());
  const bool accepted = exec() == QDialog::Accepted;
  TPickItems ticked = accepted ? Ticked() : TPickItems();
  mt.Show({}, {});
  return ticked;
}

}  // namespace vorl

#include "cn_from_sol.h"

#include "database_error.h"

#include <unordered_map>

#include "operation_helpers.h"
#include "tdm_kfx.h"

namespace vorl {

TCNFromSol::TCNFromSol(TdmKFX& dm, const TInsCol& InsC, std::int32_t Grupo)
    : iGrupo(Grupo), IC(&InsC), dm_(&dm) {
  // The list decides the rows: a catalogue row whose nutrient is gone has no
  // row, so counting the catalogue alone would leave rows without a nutrient.
  db::Statement st = dm.NewQuery(
      "SELECT Nut.Id, Nut.Nombre, Nut.Unidad FROM Nut JOIN EN ON EN.IdN = Nut.Id "
      "WHERE EN.IdG = ? ORDER BY Nut.Nombre COLLATE ES, Nut.Id");
  st.Bind(1, iGrupo);
  while (st.Step()) list_.push_back({ops::ColumnId(st, 0), st.ColumnText(1), st.ColumnText(2)});
  Xs = static_cast<std::int32_t>(list_.size());
  Ys = 0;
  for (std::int32_t i = 0; i < IC->Count(); ++i)
    if (IsSelected(i)) ++Ys;
}

bool TCNFromSol::IsSelected(std::int32_t Item) const { return IC->Items(Item).SolReal > 0; }

void TCNFromSol::CargarDatos() {
  for (std::int32_t a = 1; a <= Xs; ++a) {
    const Listed& n = list_[static_cast<std::size_t>(a - 1)];
    CN[static_cast<std::size_t>(a)] = n.Id;
    NN[static_cast<std::size_t>(a)] = n.Nombre;
    NU[static_cast<std::size_t>(a)] = n.Unidad;
  }
  std::int32_t a = 0;
  for (std::int32_t i = 0; i < IC->Count(); ++i) {
    if (!IsSelected(i)) continue;
    const TInsumo& item = IC->Items(i);
    ++a;
    CI[static_cast<std::size_t>(a)] = item.Codigo;
    NI[static_cast<std::size_t>(a)] = item.Nombre;
    VI[static_cast<std::size_t>(a)] = Currency::FromDoubleOrZero(item.SolReal);
  }

  // Row of each nutrient: its row in this group's list (the first wins), 0
  // for a nutrient listed only in other groups, as an unknown nutrient lands.
  // Values of nutrients listed in no group are not read. The nutrients listed
  // anywhere are read once, not searched in EN for every value.
  std::unordered_map<std::int64_t, std::int32_t> row;
  {
    db::Statement listed = dm_->NewQuery("SELECT DISTINCT IdN FROM EN WHERE IdN IS NOT NULL");
    while (listed.Step()) row.emplace(listed.ColumnInt64(0), 0);
  }
  for (std::int32_t r = Xs; r >= 1; --r) row[CN[static_cast<std::size_t>(r)]] = r;
  db::Statement st = dm_->NewQuery("SELECT IdN, Valor FROM Vals WHERE IdI = ? AND IdN IS NOT NULL");
  for (std::int32_t i = 1; i <= Ys; ++i) {
    st.Reset();
    st.Bind(1, CI[static_cast<std::size_t>(i)]);
    while (st.Step()) {
      const auto it = row.find(st.ColumnInt64(0));
      if (it == row.end()) continue;
      // A value of a nutrient outside the group's list (row 0) is not needed.
      if (!st.HoldsAmount(1)) {
        if (it->second == 0) continue;
        throw db::StoredAmountError(
            st.NotAnAmountText(1, "El valor de «" + NN[static_cast<std::size_t>(it->second)] + "» en «" +
                                      NI[static_cast<std::size_t>(i)] + "»") +
            " Escriba de nuevo ese valor en la ventana de insumos.");
      }
      Mat(it->second, i) = st.ColumnCurrency(1).ToDouble();
    }
  }
}

}  // namespace vorl

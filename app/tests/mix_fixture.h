#pragma once
// What the mix window tests share: the sample database's hand-made mix, an
// action run as a person runs it, and an item of a mix as the file holds it.
#include <QAction>
#include <cstdint>
#include <optional>
#include <string>

#include "currency.h"
#include "shell/action_updater.h"
#include "windows_fixture.h"

namespace vorl::testing {

class TMixFixture : public TWindowsFixture {
protected:
  static std::int64_t Raw(const char* text) { return Currency::Parse(text).Raw(); }
  // The hand-made mix.
  std::int32_t Manual() const { return ids.Mezclas.back(); }
  static bool Enabled(QAction* a) {
    TActionUpdater::Instance().UpdateAll();
    return a->isEnabled();
  }
  void Run(QAction* a) {
    ASSERT_TRUE(Enabled(a)) << a->objectName().toStdString();
    a->trigger();
    ProcessEvents();
  }
  // A field of mix M's item for an ingredient; nothing when there is no
  // such item or the field is empty.
  std::optional<std::int64_t> Item(std::int32_t M, const char* ingredient, const char* column) {
    db::Statement q = dm.NewQuery(std::string("SELECT ") + column + " FROM MIns WHERE IdM = ? AND IdI = ?");
    q.BindAll(M, ids.Ins(ingredient));
    if (!q.Step()) return std::nullopt;
    return q.ColumnOptInt64(0);
  }
};

}  // namespace vorl::testing

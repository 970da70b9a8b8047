#pragma once
// The ingredients window: every ingredient on the left, the current
// ingredient's values of the nutrients of one type (tab "Nutrientes": all
// but prices; "Precios": prices) on the right. It exists at most once. TfIns
// holds what is particular to ingredients; TfInsAF, the class the program
// creates, adds values.
#include <array>

#include "windows/catalogue_form.h"

namespace vorl {

class TfIns : public TCatalogueForm {
  Q_OBJECT
public:
  explicit TfIns(QWidget* Parent = nullptr);

  // Shows the values of nutrients of type iTipo (0 all but prices, 1 prices).
  void Vista(std::int32_t iTipo);
  // The values filter of the type shown.
  virtual QString GetFilterStr() const;

  // Nutrient type of the values grid: 0 on "Nutrientes", 1 on "Precios".
  std::int32_t Tipo = 0;

  TDbGrid* dbg;
  QToolBar* ToolBar1;
  QToolBar* ToolBar2;

  QAction* acInsInsert;
  QAction* acInsDel;
  QAction* acInsEdit;
  QAction* acInsPost;
  QAction* acInsCancel;
  QAction* acInsCopy;
  QAction* acInsCopiar;
  QAction* acInsPegar;
  QAction* acInsFind;
  QAction* acDetCopiar;
  QAction* acDetPegar;
  QAction* acCero;
  QAction* acDetIns;
  QAction* acDetEdit;
  QAction* acDetDel;
  QAction* acDetAll;
  QAction* acInsAll;
  QAction* WindowClose1;
  QAction* acFx;

protected:
  QString ValuesFilter() const override { return GetFilterStr(); }
  std::vector<TCell> NewRow() const override;
  std::int32_t InsertItem(const TListRow& Row) override;
  void UpdateItem(std::int32_t Id, const TListRow& Row) override;
  QString DeleteRefusal(std::int32_t Id) override;
  QString DeleteQuestion() const override;
  void DeleteItem(std::int32_t Id) override;
  std::int32_t CopyItem(std::int32_t Id) override;
  bool CreatePasted(const TListPasteLine& Line) override;
  TValueWrite ValuePair(std::int32_t Item, std::int32_t Key, Currency Valor) const override;
  QString ValuePrompt(const QString& Key) const override;
  std::int32_t ValueKeyByName(const QString& Name) const override;
  TElementCalculation Calculation(std::int32_t Item) override;

private:
  void BuildActions();
  void BuildLayout();
  // The window's menu, merged into the main menu, and the keys it shows.
  QMenu* BuildMenu();
  QMenu* mIns_;
};

class TfInsAF : public TfIns {
  Q_OBJECT
public:
  explicit TfInsAF(QWidget* Parent = nullptr);
  void AddVal() override;
};

// The values filter by type (the line added to the values statement).
extern const std::array<const char*, 2> InsTypeFilters;

}  // namespace vorl

#pragma once
// The nutrients window: the nutrient catalogue of one type (tab
// "Nutrientes": nutrients and dry matter; "Precios": prices) on the left,
// the current nutrient's value in every ingredient that has one on the
// right. It exists at most once. TfNut holds what is particular to
// nutrients; TfNutAF, the class the program creates, adds values and the
// tabs.
#include "windows/catalogue_form.h"

namespace vorl {

class TfNut : public TCatalogueForm {
  Q_OBJECT
public:
  explicit TfNut(QWidget* Parent = nullptr);

  // Shows the nutrients of tab Tipo: 0 types 0 and 2, 1 type 1.
  virtual void Vista(std::int32_t Tipo) = 0;
  // The open tab: 0 "Nutrientes", 1 "Precios".
  int TabIndex() const;
  // "Convertir a tipo Precio" (1) and "Convertir a tipo Nutriente" (0).
  void ChangeType(std::int32_t Tipo);

  TDbGrid* dbgNut;
  QToolBar* tbNut;
  QToolBar* ToolBar1;

  QAction* acNutInsert;
  QAction* acNutDel;
  QAction* acNutEdit;
  QAction* acNutPost;
  QAction* acNutCancel;
  QAction* acNutCopy;
  QAction* acNutFind;
  QAction* WindowClose1;
  QAction* acFx;
  QAction* acToPrecio;
  QAction* acToNut;
  QAction* acCero;
  QAction* acDetAdd;
  QAction* acDetDel;
  QAction* acDetEdit;
  QAction* acCopyNut;
  QAction* acPasteNut;
  QAction* acNutAll;
  QAction* acCopyDet;
  QAction* acPasteDet;
  QAction* acDetAll;

protected:
  QString ListFilter() const override;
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

  // The type the list shows (set by Vista).
  std::int32_t shownType_ = 0;

private:
  void BuildActions();
  void BuildLayout();
  // The window's menu, merged into the main menu, and the keys it shows.
  QMenu* BuildMenu();
  QMenu* mNut_;
};

class TfNutAF : public TfNut {
  Q_OBJECT
public:
  explicit TfNutAF(QWidget* Parent = nullptr);
  void AddVal() override;
  void Vista(std::int32_t Tipo) override;
};

}  // namespace vorl

#pragma once
// A layout that places its widgets in a row and starts a new row when the
// next one does not fit, as words wrap in a paragraph: a window header stays
// readable however narrow the window gets. Hidden widgets take no room.
#include <QLayout>
#include <QList>

namespace vorl {

class TFlowLayout : public QLayout {
public:
  explicit TFlowLayout(QWidget* Parent, int HSpacing = 12, int VSpacing = 4);
  ~TFlowLayout() override;

  void addItem(QLayoutItem* Item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int Index) const override { return items_.value(Index); }
  QLayoutItem* takeAt(int Index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int Width) const override { return Arrange(QRect(0, 0, Width, 0), false); }
  QSize sizeHint() const override { return minimumSize(); }
  QSize minimumSize() const override;
  void setGeometry(const QRect& Rect) override;

private:
  // Places the items in Rect (only measures when !Place); returns the height used.
  int Arrange(const QRect& Rect, bool Place) const;

  QList<QLayoutItem*> items_;
  int hSpacing_;
  int vSpacing_;
};

}  // namespace vorl

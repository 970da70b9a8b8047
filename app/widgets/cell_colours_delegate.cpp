#include "widgets/cell_colours_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "widgets/sql_table_model.h"

namespace vorl {

namespace {

double Luminance(const QColor& C) {
  auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(C.redF()) + 0.7152 * channel(C.greenF()) + 0.0722 * channel(C.blueF());
}

double Contrast(const QColor& A, const QColor& B) {
  const double a = Luminance(A), b = Luminance(B);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// A third of the way from Base to Colour.
QColor Paler(const QColor& Base, const QColor& Colour) {
  return QColor::fromRgbF(Base.redF() + (Colour.redF() - Base.redF()) / 3,
                          Base.greenF() + (Colour.greenF() - Base.greenF()) / 3,
                          Base.blueF() + (Colour.blueF() - Base.blueF()) / 3);
}

void Frame(QPainter* Painter, const QRect& Cell, const QColor& Colour) {
  Painter->save();
  QPen pen(Colour, kCellFrameWidth);
  pen.setJoinStyle(Qt::MiterJoin);
  Painter->setPen(pen);
  Painter->setBrush(Qt::NoBrush);
  // The pen is centred on the path: half its width inside the cell's edge.
  const int inset = kCellFrameWidth / 2;
  Painter->drawRect(Cell.adjusted(inset, inset, -inset - 1, -inset - 1));
  Painter->restore();
}

}  // namespace

void TCellColoursDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                 const QModelIndex& Index) const {
  QStyleOptionViewItem opt(Option);
  initStyleOption(&opt, Index);
  const bool current = opt.state & QStyle::State_HasFocus;
  // The frame below stands for the style's focus mark.
  opt.state &= ~QStyle::State_HasFocus;

  // The shading of odd rows gives way to the selection; any other
  // background is the cell's own.
  const QVariant background = Index.data(Qt::BackgroundRole);
  const bool ownBackground = background.canConvert<QColor>() && background.value<QColor>() != kOddRowColour;
  const QVariant foreground = Index.data(Qt::ForegroundRole);
  const bool ownText = foreground.canConvert<QColor>();
  const QPalette::ColorGroup group = opt.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
  const QColor highlight = opt.palette.color(group, QPalette::Highlight);
  bool frameAsSelected = false;

  if (opt.state & QStyle::State_Selected) {
    if (ownBackground) {
      opt.state &= ~QStyle::State_Selected;
      frameAsSelected = true;
    } else if (ownText) {
      const QColor text = foreground.value<QColor>();
      const QColor pale = Paler(opt.palette.color(group, QPalette::Base), highlight);
      opt.palette.setColor(QPalette::Highlight, Contrast(text, highlight) >= Contrast(text, pale) ? highlight : pale);
      opt.palette.setColor(QPalette::HighlightedText, text);
    }
  }

  const QWidget* widget = opt.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, Painter, widget);

  if (frameAsSelected) Frame(Painter, opt.rect, highlight);
  // The grid's text colour, not the cell's own.
  if (current) Frame(Painter, opt.rect, Option.palette.color(group, QPalette::Text));
}

}  // namespace vorl

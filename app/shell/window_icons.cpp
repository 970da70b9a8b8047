/*
 * Paints the windows' icons in code instead of loading pictures: each kind is drawn by one case of
 * Draw on a 32-unit canvas from small shared shapes (folded sheet, text lines, badge, plus, cross,
 * tick, pencil, flask, sack), and WindowIconOf renders that canvas at four pixel sizes and keeps
 * the resulting icon per kind. Most helpers set pen and brush and leave them set, so each case
 * sets its own before drawing anything further; only Pencil restores the painter.
 */
#include "shell/window_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <map>

namespace vorl {

namespace {

// Every picture is drawn on a 32 x 32 canvas and scaled by the painter.
constexpr int kCanvas = 32;

// Shared palette: kInk outlines most shapes, kPaper fills pages and boxes, the others colour
// badges, bars, dots and liquid.
const QColor kInk(52, 48, 92);
const QColor kPaper(252, 252, 255);
const QColor kLavender(142, 128, 206);
const QColor kGreen(46, 150, 74);
const QColor kRed(206, 48, 48);
const QColor kBlue(40, 102, 196);
const QColor kGold(226, 170, 40);
const QColor kBrown(168, 112, 60);

// A page with its top-right corner folded: the fold is 28% of the width, so a 20-wide sheet loses
// a 5.6 by 5.6 corner, and the two last lines draw the crease.
void Sheet(QPainter& p, QRectF r, const QColor& fill = kPaper) {
  p.setPen(QPen(kInk, 1.4));
  p.setBrush(fill);
  QPainterPath path;
  const qreal fold = r.width() * 0.28;
  path.moveTo(r.topLeft());
  path.lineTo(r.right() - fold, r.top());
  path.lineTo(r.right(), r.top() + fold);
  path.lineTo(r.bottomRight());
  path.lineTo(r.bottomLeft());
  path.closeSubpath();
  p.drawPath(path);
  p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
  p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// Lines sit 4 in from each side, the first 9 below the rectangle's top and 4.5 apart: on a sheet
// whose top is 2, n = 3 gives y 11, 15.5 and 20.
void Lines(QPainter& p, QRectF r, int n) {
  p.setPen(QPen(kLavender, 1.6));
  for (int i = 0; i < n; ++i) {
    const qreal y = r.top() + 9 + i * 4.5;
    p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
  }
}

void Badge(QPainter& p, const QColor& c, QPointF centre, qreal radius = 6.5) {
  p.setPen(QPen(Qt::white, 1.2));
  p.setBrush(c);
  p.drawEllipse(centre, radius, radius);
}

// Arms reach s from the centre each way, with round caps; white by default because it is drawn on
// a badge.
void Plus(QPainter& p, QPointF c, qreal s, const QColor& colour = Qt::white) {
  p.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(c.x() - s, c.y()), QPointF(c.x() + s, c.y()));
  p.drawLine(QPointF(c.x(), c.y() - s), QPointF(c.x(), c.y() + s));
}

// Diagonal arms from (c - s, c - s) to (c + s, c + s) and the other corners; width and colour
// change for the large red Cancel cross.
void Cross(QPainter& p, QPointF c, qreal s, const QColor& colour = Qt::white, qreal w = 2.4) {
  p.setPen(QPen(colour, w, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(c.x() - s, c.y() - s), QPointF(c.x() + s, c.y() + s));
  p.drawLine(QPointF(c.x() - s, c.y() + s), QPointF(c.x() + s, c.y() - s));
}

// Three points relative to c: the start s to the left, the low point 0.3 s left and 0.7 s below,
// the end s right and 0.8 s above; the brush is cleared so the open path is not filled in.
void Tick(QPainter& p, QPointF c, qreal s, const QColor& colour = Qt::white, qreal w = 2.4) {
  p.setPen(QPen(colour, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath path;
  path.moveTo(c.x() - s, c.y());
  path.lineTo(c.x() - s * 0.3, c.y() + s * 0.7);
  path.lineTo(c.x() + s, c.y() - s * 0.8);
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

// Drawn in its own frame, moved to (22, 20) and turned 45 degrees, between save and restore so
// later drawing gets the painter's earlier transform, pen and brush back.
void Pencil(QPainter& p) {
  p.save();
  p.translate(22, 20);
  p.rotate(45);
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(kGold);
  p.drawRect(QRectF(-3, -12, 6, 16));
  QPainterPath tip;
  tip.moveTo(-3, 4);
  tip.lineTo(3, 4);
  tip.lineTo(0, 9);
  tip.closeSubpath();
  p.setBrush(QColor(240, 214, 170));
  p.drawPath(tip);
  p.restore();
}

// The outline goes first; the liquid is a second path along the same lower curves, starting a
// little inside the walls at y 20 and drawn without a pen, with two white bubbles on top.
void Flask(QPainter& p) {
  QPainterPath path;
  path.moveTo(12, 4);
  path.lineTo(20, 4);
  path.lineTo(20, 12);
  path.lineTo(28, 27);
  path.quadTo(29, 29, 26, 29);
  path.lineTo(6, 29);
  path.quadTo(3, 29, 4, 27);
  path.lineTo(12, 12);
  path.closeSubpath();
  p.setPen(QPen(kInk, 1.5));
  p.setBrush(kPaper);
  p.drawPath(path);
  QPainterPath liquid;
  liquid.moveTo(8.2, 20);
  liquid.lineTo(23.8, 20);
  liquid.lineTo(28, 27);
  liquid.quadTo(29, 29, 26, 29);
  liquid.lineTo(6, 29);
  liquid.quadTo(3, 29, 4, 27);
  liquid.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen);
  p.drawPath(liquid);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(13, 24), 1.6, 1.6);
  p.drawEllipse(QPointF(18, 26), 1.2, 1.2);
}

// A sack body with its neck at y 8 and a tie line across at y 6, filled with the colour each kind
// passes.
void Sack(QPainter& p, const QColor& fill) {
  QPainterPath path;
  path.moveTo(10, 8);
  path.quadTo(16, 11, 22, 8);
  path.quadTo(29, 18, 26, 28);
  path.lineTo(6, 28);
  path.quadTo(3, 18, 10, 8);
  p.setPen(QPen(kInk, 1.4));
  p.setBrush(fill);
  p.drawPath(path);
  p.drawLine(QPointF(11, 6), QPointF(21, 6));
}

// Paints one icon on the 32-unit canvas; kinds that share a picture fall through to one case and
// tell their extras apart with a test on icon.
void Draw(QPainter& p, TWindowIcon icon) {
  // The common page: 20 by 27, from x 5 to 25 and y 2 to 29.
  const QRectF sheet(5, 2, 20, 27);
  switch (icon) {
    case TWindowIcon::Solve:
      Flask(p);
      break;
    case TWindowIcon::Report:
      Sheet(p, sheet);
      p.setPen(QPen(kGreen, 1));
      // A table of 3 columns by 4 rows of 5 by 4 cells, from (8, 11) to (23, 27), inside the page.
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) p.drawRect(QRectF(8 + c * 5, 11 + r * 4, 5, 4));
      break;
    case TWindowIcon::Chart:
      Sheet(p, sheet);
      p.setPen(Qt::NoPen);
      p.setBrush(kBlue);
      p.drawRect(QRectF(8, 18, 3, 8));
      p.setBrush(kGold);
      p.drawRect(QRectF(13, 13, 3, 13));
      p.setBrush(kRed);
      p.drawRect(QRectF(18, 21, 3, 5));
      break;
    case TWindowIcon::Pie:
      p.setPen(QPen(kInk, 1.2));
      p.setBrush(kGold);
      // Angles are in sixteenths of a degree: a full gold disc, then a blue slice from 90 degrees
      // through 130 more; the green quarter's rectangle is shifted 2 right and 1 up so that slice
      // stands out of the disc.
      p.drawPie(QRectF(4, 4, 24, 24), 0, 360 * 16);
      p.setBrush(kBlue);
      p.drawPie(QRectF(4, 4, 24, 24), 90 * 16, 130 * 16);
      p.setBrush(kGreen);
      p.drawPie(QRectF(6, 3, 24, 24), 0, 90 * 16);
      break;
    case TWindowIcon::Batch:
      Sack(p, QColor(226, 206, 160));
      p.setPen(QPen(kBrown, 1.6));
      // The text takes the pen's colour, so the brown pen set just before colours the letters.
      p.drawText(QRectF(6, 14, 20, 12), Qt::AlignCenter, "kg");
      break;
    case TWindowIcon::SaveIngredient:
      Sack(p, QColor(200, 226, 180));
      Badge(p, kGreen, QPointF(24, 24));
      Plus(p, QPointF(24, 24), 3.5);
      break;
    case TWindowIcon::Mix:
      p.setPen(QPen(kInk, 1.4));
      p.setBrush(kPaper);
      p.drawRoundedRect(QRectF(5, 10, 22, 18), 3, 3);
      p.setPen(Qt::NoPen);
      // Five coloured dots in the bowl, each a centre x, y and a colour, drawn without outline.
      for (auto [x, y, c] : {std::tuple{10.0, 16.0, kGold}, {16.0, 21.0, kGreen}, {21.0, 16.0, kBrown},
                             {12.0, 23.0, kBlue}, {21.0, 23.0, kGold}}) {
        p.setBrush(c);
        p.drawEllipse(QPointF(x, y), 2.4, 2.4);
      }
      // A stirring stick coming down into the bowl from above its rim.
      p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(16, 3), QPointF(16, 13));
      break;
    case TWindowIcon::Save:
      p.setPen(QPen(kInk, 1.4));
      p.setBrush(kBlue);
      // A blue disk body with a paper shutter at the top and a grey label at the bottom.
      p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
      p.setBrush(kPaper);
      p.drawRect(QRectF(9, 4, 14, 9));
      p.setBrush(QColor(220, 224, 236));
      p.drawRect(QRectF(8, 17, 16, 11));
      break;
    case TWindowIcon::Close:
      Badge(p, kRed, QPointF(16, 16), 12);
      Cross(p, QPointF(16, 16), 5.5, Qt::white, 3);
      break;
    case TWindowIcon::Edit:
      Sheet(p, QRectF(4, 2, 18, 26));
      Lines(p, QRectF(4, 2, 18, 26), 3);
      Pencil(p);
      break;
    case TWindowIcon::Price:
      Badge(p, kGold, QPointF(16, 16), 12);
      // The braces end the copy f; the painter keeps the bold 17-pixel font, which matters only
      // for this icon since each pixmap gets a new painter.
      p.setPen(QPen(kInk, 1));
      {
        QFont f = p.font();
        f.setPixelSize(17);
        f.setBold(true);
        p.setFont(f);
      }
      p.drawText(QRectF(4, 4, 24, 24), Qt::AlignCenter, "$");
      break;
    case TWindowIcon::Add:
      Badge(p, kGreen, QPointF(16, 16), 12);
      Plus(p, QPointF(16, 16), 6.5);
      break;
    case TWindowIcon::Delete:
      Badge(p, kRed, QPointF(16, 16), 12);
      p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(9.5, 16), QPointF(22.5, 16));
      break;
    case TWindowIcon::Factor:
      Badge(p, kLavender, QPointF(16, 16), 12);
      Cross(p, QPointF(16, 16), 5);
      break;
    case TWindowIcon::Find:
      p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(19, 19), QPointF(28, 28));
      p.setPen(QPen(kInk, 2));
      p.setBrush(QColor(200, 220, 250));
      p.drawEllipse(QPointF(13, 13), 8.5, 8.5);
      break;
    case TWindowIcon::Accept:
      Tick(p, QPointF(16, 17), 9, kGreen, 4);
      break;
    case TWindowIcon::Cancel:
      Cross(p, QPointF(16, 16), 8, kRed, 4);
      break;
    case TWindowIcon::Limits:
      p.setPen(QPen(kInk, 1.2));
      p.setBrush(kPaper);
      p.drawRect(QRectF(4, 5, 24, 22));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 230, 60));
      p.drawRect(QRectF(5, 13, 11, 6));
      p.setBrush(QColor(230, 70, 70));
      p.drawRect(QRectF(16, 19, 11, 7));
      p.setPen(QPen(kInk, 1));
      p.drawLine(QPointF(4, 12), QPointF(28, 12));
      p.drawLine(QPointF(4, 19), QPointF(28, 19));
      p.drawLine(QPointF(16, 5), QPointF(16, 27));
      break;
    case TWindowIcon::NewGroup:
    // Both draw the gold folder; only NewGroup adds the green plus badge.
    case TWindowIcon::Open:
      p.setPen(QPen(kInk, 1.4));
      p.setBrush(kGold);
      {
        QPainterPath folder;
        folder.moveTo(3, 9);
        folder.lineTo(12, 9);
        folder.lineTo(14, 12);
        folder.lineTo(29, 12);
        folder.lineTo(29, 27);
        folder.lineTo(3, 27);
        folder.closeSubpath();
        p.drawPath(folder);
      }
      if (icon == TWindowIcon::NewGroup) {
        Badge(p, kGreen, QPointF(24, 24));
        Plus(p, QPointF(24, 24), 3.5);
      }
      break;
    case TWindowIcon::CopyGroup:
    case TWindowIcon::Copy:
      // A tinted back page and a white front page offset 8 right and 6 down, lined like a text
      // page.
      Sheet(p, QRectF(3, 2, 17, 22), QColor(230, 230, 244));
      Sheet(p, QRectF(11, 8, 17, 22));
      Lines(p, QRectF(11, 8, 17, 22), 3);
      break;
    case TWindowIcon::New:
      Sheet(p, sheet);
      Lines(p, sheet, 3);
      Badge(p, kGreen, QPointF(24, 24));
      Plus(p, QPointF(24, 24), 3.5);
      break;
    case TWindowIcon::SelectAll:
    case TWindowIcon::DeselectAll:
      // Three boxes 9 apart, at y 4, 13 and 22, each with a lavender line beside it; only
      // SelectAll ticks them.
      for (int i = 0; i < 3; ++i) {
        const QRectF box(5, 4 + i * 9, 7, 7);
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kPaper);
        p.drawRect(box);
        if (icon == TWindowIcon::SelectAll) Tick(p, box.center(), 3, kGreen, 2);
        p.setPen(QPen(kLavender, 2));
        p.drawLine(QPointF(15, box.center().y()), QPointF(28, box.center().y()));
      }
      break;
    case TWindowIcon::Formula:
      Sheet(p, sheet);
      Lines(p, sheet, 4);
      break;
    case TWindowIcon::Nutrient:
      p.setPen(QPen(kInk, 1.3));
      p.setBrush(QColor(120, 190, 120));
      p.drawEllipse(QRectF(6, 6, 20, 20));
      p.setBrush(QColor(240, 240, 200));
      p.drawEllipse(QRectF(12, 12, 8, 8));
      break;
    case TWindowIcon::Ingredient:
      Sack(p, QColor(226, 206, 160));
      break;
  }
}

}  // namespace

// Each kind is drawn once; the cache is a static map filled on first request and never emptied, so
// later calls return the stored icon.
QIcon WindowIconOf(TWindowIcon Icon) {
  static std::map<TWindowIcon, QIcon> cache;
  if (auto it = cache.find(Icon); it != cache.end()) return it->second;
  QIcon icon;
  for (int size : {16, 24, 32, 48}) {
    QPixmap pm(size, size);
    // Filled transparent so the area around round shapes stays see-through in the icon.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Scaling by size / 32 maps the canvas onto the pixmap: at 16 pixels each unit is half a
    // pixel, at 48 one and a half.
    p.scale(static_cast<qreal>(size) / kCanvas, static_cast<qreal>(size) / kCanvas);
    Draw(p, Icon);
    // Painting ends before the pixmap is handed to the icon, so the icon receives the finished
    // picture.
    p.end();
    icon.addPixmap(pm);
  }
  cache.emplace(Icon, icon);
  return icon;
}

}  // namespace vorl

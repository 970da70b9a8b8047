// Draws the program's own pictures (splash, About box logo, window icon)
// into the folder given as the only argument. Run at build time.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cstdio>

namespace {

// The lavender shades colour the backgrounds, frames and text; wheat colours the ears, and leaf
// green is one share of the ring.
const QColor kLavenderDark(0x4b, 0x3f, 0x8c);
const QColor kLavender(0xb8, 0xaf, 0xe0);
const QColor kLavenderLight(0xf1, 0xee, 0xfb);
const QColor kWheat(0xd9, 0xa4, 0x41);
const QColor kLeaf(0x5e, 0x9c, 0x4b);

// One ear of grain: a stalk with pairs of kernels, leaning by `angle` degrees.
void DrawEar(QPainter& p, QPointF base, double height, double angle, QColor colour) {
  p.save();
  p.translate(base);
  p.rotate(angle);
  // The stalk is one fortieth of the ear's height wide, for example 3 px for a 120 px ear.
  p.setPen(QPen(colour.darker(130), height / 40.0, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(0, 0), QPointF(0, -height));
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  // k sets kernel size and spacing. Five kernel pairs climb from 45% of the height, 0.85k apart:
  // for a height of 90, k is 10 and the pairs sit at y -40.5, -49, -57.5, -66 and -74.5.
  const double k = height / 9.0;
  for (int i = 0; i < 5; ++i) {
    double y = -height * 0.45 - i * k * 0.85;
    for (int side : {-1, 1}) {
      p.save();
      p.translate(0, y);
      p.rotate(side * 28);
      p.drawEllipse(QPointF(side * k * 0.35, 0), k * 0.32, k * 0.6);
      p.restore();
    }
  }
  // The tip kernel sits one step above the last pair, where a sixth pair would go.
  p.drawEllipse(QPointF(0, -height * 0.45 - 5 * k * 0.85), k * 0.3, k * 0.55);
  p.restore();
}

// The mix as a ring of shares: the least-cost formula in one glance.
void DrawMixRing(QPainter& p, QPointF centre, double radius) {
  const QColor shares[] = {kWheat, kLeaf, QColor(0x9c, 0x6b, 0x3c), kLavenderDark,
                           QColor(0xe0, 0xd6, 0x8a)};
  // The spans add up to 360 degrees, so the five shares close the ring. Qt angles are in
  // sixteenths of a degree, so 90 * 16 starts at twelve o'clock, and negative spans run clockwise.
  const int spans[] = {150, 90, 60, 40, 20};
  int start = 90 * 16;
  QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  p.setPen(QPen(Qt::white, 2));
  for (int i = 0; i < 5; ++i) {
    p.setBrush(shares[i]);
    p.drawPie(box, start, -spans[i] * 16);
    start -= spans[i] * 16;
  }
  p.setBrush(Qt::white);
  // The white centre, 45% of the radius, turns the pie into a ring.
  p.drawEllipse(centre, radius * 0.45, radius * 0.45);
}

QImage Splash() {
  QImage img(620, 260, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient bg(0, 0, 620, 260);
  bg.setColorAt(0, kLavenderLight);
  bg.setColorAt(1, kLavender);
  p.fillRect(img.rect(), bg);

  // Field of grain along the bottom.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 90));
  QPainterPath hill;
  hill.moveTo(0, 260);
  hill.cubicTo(150, 200, 380, 240, 620, 190);
  hill.lineTo(620, 260);
  hill.closeSubpath();
  p.drawPath(hill);
  // Nine ears 16 px apart from x 28, with heights cycling through 120, 138 and 156 and leaning
  // from -14 to +14 degrees in 3.5 degree steps.
  for (int i = 0; i < 9; ++i)
    DrawEar(p, QPointF(28 + i * 16, 258), 120 + (i % 3) * 18, -14 + i * 3.5, kWheat);

  DrawMixRing(p, QPointF(520, 105), 70);

  QFont title("DejaVu Sans", 46, QFont::Bold);
  p.setFont(title);
  p.setPen(kLavenderDark);
  p.drawText(QRectF(180, 40, 300, 70), Qt::AlignLeft | Qt::AlignVCenter, "Vorl AF");
  QFont sub("DejaVu Sans", 13);
  p.setFont(sub);
  p.setPen(kLavenderDark.darker(120));
  p.drawText(QRectF(184, 112, 260, 60), Qt::AlignLeft | Qt::TextWordWrap,
             QString::fromUtf8("Formulación de raciones\nal mínimo costo"));
  p.setPen(QPen(kLavenderDark, 3));
  p.drawLine(QPointF(184, 108), QPointF(420, 108));
  return img;
}

QImage Logo() {
  // ARGB with a transparent fill, so whatever lies behind shows around the rounded corners.
  QImage img(68, 80, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient g(QPointF(34, 30), 34);
  g.setColorAt(0, kLavenderLight);
  g.setColorAt(1, kLavender);
  p.setBrush(g);
  p.setPen(QPen(kLavenderDark, 2));
  p.drawRoundedRect(QRectF(2, 2, 64, 76), 10, 10);
  DrawEar(p, QPointF(26, 72), 56, -10, kWheat);
  DrawEar(p, QPointF(42, 72), 50, 12, kWheat.darker(110));
  p.setFont(QFont("DejaVu Sans", 9, QFont::Bold));
  p.setPen(kLavenderDark);
  p.drawText(QRectF(0, 4, 68, 16), Qt::AlignCenter, "AF");
  return img;
}

QImage Icon() {
  QImage img(64, 64, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(kLavenderDark);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(2, 2, 60, 60));
  DrawMixRing(p, QPointF(32, 32), 24);
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  // QPainter needs a QGuiApplication to draw text with fonts.
  QGuiApplication app(argc, argv);
  // Exits with 2 for wrong usage, 1 when the folder cannot be made or a save fails, and 0 when all
  // three pictures are written.
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorlaf-pictures <folder>\n");
    return 2;
  }
  QDir dir(QString::fromLocal8Bit(argv[1]));
  if (!dir.mkpath(".")) return 1;
  // && stops at the first failed save, so the pictures after it are not written.
  bool ok = Splash().save(dir.filePath("splash.png")) && Logo().save(dir.filePath("logo.png")) &&
            Icon().save(dir.filePath("icon.png"));
  return ok ? 0 : 1;
}

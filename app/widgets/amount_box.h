#pragma once
// A read-out box of an amount (a total under a grid): right-aligned and as
// wide as the widest text an amount can take with its number of decimals,
// measured in its own font, so no digit is ever cut off, however large the
// amount the program stores. Typed into, it takes the keys of an amount box.
#include <QLineEdit>

namespace vorl {

class TAmountBox : public QLineEdit {
  Q_OBJECT
public:
  // Decimals as GroupedAmountText takes them (0 to 4).
  TAmountBox(int Decimals, QWidget* Parent = nullptr);

protected:
  // A new font (a larger or bold dialog font) measures the box again.
  void changeEvent(QEvent* e) override;

private:
  void FitWidestAmount();

  int decimals_;
};

// The widest text GroupedAmountText gives with Decimals decimals in the
// font of Metrics: the lowest amount, every digit the font's widest.
QString WidestAmountText(const QFontMetrics& Metrics, int Decimals);

}  // namespace vorl

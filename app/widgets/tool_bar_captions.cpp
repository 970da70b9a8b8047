#include "widgets/tool_bar_captions.h"

#include <QToolBar>

namespace vorl {

void FitToolBarCaptions(QToolBar& Bar, int Width, Qt::ToolButtonStyle Captioned) {
  // The bar's size hint holds every button, none in the overflow.
  Bar.setToolButtonStyle(Captioned);
  if (Bar.sizeHint().width() > Width) Bar.setToolButtonStyle(Qt::ToolButtonIconOnly);
}

}  // namespace vorl

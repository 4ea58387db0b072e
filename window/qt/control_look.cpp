#include "control_look.h"

#include <QStringList>

namespace tarnix {

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// The designed face is absent from most machines; Liberation Sans has the
// metrics of the common Windows sans face and fits every caption in its box.
QFont ControlFont(const PlacedControl& placed) {
  QFont font;
  font.setFamily(ToQString(kDesignedFace));
  font.setFamilies({ToQString(kDesignedFace), QStringLiteral("Liberation Sans")});
  font.setPointSizeF(placed.fontPoints);
  font.setBold(placed.bold);
  return font;
}

QRect LogicalGeometry(const PlacedControl& placed) {
  return {TwipsToPixels(placed.left, kDesignDpi), TwipsToPixels(placed.top, kDesignDpi),
          TwipsToPixels(placed.width, kDesignDpi), TwipsToPixels(placed.height, kDesignDpi)};
}

}  // namespace tarnix

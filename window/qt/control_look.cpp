#include "control_look.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

namespace tarnix {

void PrepareApplication() {
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
  // Qt 6 does both by default: scale by the screen's DPI, and by exactly
  // that factor (1.5 at 144 DPI), not rounded to a whole one.
  QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#endif
}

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

/*
 * Converts single values at the border between the core's variant and QVariant. ToQml picks its
 * branch by the held type, and an image is the one case with a side effect: it adds a user at the
 * provider. FromQml goes by the QVariant's type id, and ArgsFromQml applies it to the arguments in
 * order.
 */
#include "bridge/value_convert.h"

#include "bridge/image_provider.h"

#include <QPointF>
#include <QVariantList>

namespace torv::shell {

QColor ToQColor(const Color& c) { return QColor::fromRgbF(c.r, c.g, c.b, c.a); }

QVariant ToQml(const ui::Value& value, ImageProvider* images) {
  return std::visit(
      [images](const auto& v) -> QVariant {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return QString::fromStdString(v);
        } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, bool>) {
          return QVariant(v);
        } else if constexpr (std::is_same_v<T, Color>) {
          return QVariant::fromValue(ToQColor(v));
        } else if constexpr (std::is_same_v<T, ui::Series>) {
          // An array of points in QML (.x, .y), ready for a chart's series.
          QVariantList points;
          points.reserve(static_cast<qsizetype>(v.size()));
          for (const auto& p : v) points.push_back(QPointF(p.x, p.y));
          return points;
        } else if constexpr (std::is_same_v<T, ui::NestedRows>) {
          // Only list models show these; a cell's rows never cross as a plain value.
          return QVariant();
        } else {
          // The remaining type is the image handle. Without a provider it becomes an empty string
          // and no user is counted.
          if (v.Empty() || !images) return QString();
          return images->Acquire(v);
        }
      },
      value);
}

ui::Value FromQml(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    // The number types listed here all become double, so Int 3 arrives as 3.0; whole numbers stay
    // exact up to 2^53.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return value.toDouble();
    case QMetaType::QColor: {
      QColor c = value.value<QColor>();
      return Color{static_cast<float>(c.redF()), static_cast<float>(c.greenF()), static_cast<float>(c.blueF()),
                   static_cast<float>(c.alphaF())};
    }
    // An invalid QVariant, such as QML's undefined, ends here as an empty string.
    default: return value.toString().toStdString();
  }
}

ui::Args ArgsFromQml(const QVariantList& args) {
  ui::Args out;
  out.reserve(args.size());
  for (const auto& a : args) out.push_back(FromQml(a));
  return out;
}

}  // namespace torv::shell

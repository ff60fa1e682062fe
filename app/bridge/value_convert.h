#pragma once
// Values between the core's view state and QML: text, numbers, booleans, colours, image
// URLs and series (arrays of points) one way, what QML hands back (typed text, toggles, action arguments) the other.

#include <QColor>
#include <QString>
#include <QVariant>

#include "ui/view_state.h"

namespace torv::shell {

class ImageProvider;

// An image becomes an "image://torv/<id>" URL registered with the provider (an empty string
// for no image); the caller releases it through the provider when the value goes away.
QVariant ToQml(const ui::Value& value, ImageProvider* images);
// What QML gives back. Numbers, strings, booleans and colours cross; anything else becomes
// its text form, so a stray object never reaches the core as something it cannot read.
ui::Value FromQml(const QVariant& value);
ui::Args ArgsFromQml(const QVariantList& args);

QColor ToQColor(const Color& c);

}  // namespace torv::shell

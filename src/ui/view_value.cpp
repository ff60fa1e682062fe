/*
 * Ties each field kind to a printable name, an empty value and the variant alternative that may
 * hold it. The three switches have to agree: EmptyValue(kind) satisfies Fits for every kind but
 * List. A new kind therefore needs a case in each of them.
 */
#include "ui/view_value.h"


namespace torv::ui {

const char* KindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text: return "text";
    case FieldKind::Number: return "number";
    case FieldKind::Bool: return "bool";
    case FieldKind::Image: return "image";
    case FieldKind::Color: return "colour";
    case FieldKind::Localized: return "localized text";
    case FieldKind::Series: return "series";
    case FieldKind::List: return "list";
  }
  // Reached only by a number cast to FieldKind outside its enumerators, since each enumerator
  // returns above.
  return "?";
}

Value EmptyValue(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text:
    case FieldKind::Localized: return std::string();
    case FieldKind::Number: return 0.0;
    case FieldKind::Bool: return false;
    case FieldKind::Image: return ImageHandle();
    case FieldKind::Color: return Color::Clear();
    case FieldKind::Series: return Series();
    case FieldKind::List: return NestedRows();
  }
  return std::string();
}

bool Fits(const Value& value, FieldKind kind) {
  switch (kind) {
    case FieldKind::Text:
    case FieldKind::Localized: return std::holds_alternative<std::string>(value);
    // The alternative must match exactly: a bool is refused here, just as a double is refused for
    // Bool.
    case FieldKind::Number: return std::holds_alternative<double>(value);
    case FieldKind::Bool: return std::holds_alternative<bool>(value);
    case FieldKind::Image: return std::holds_alternative<ImageHandle>(value);
    case FieldKind::Color: return std::holds_alternative<Color>(value);
    case FieldKind::Series: return std::holds_alternative<Series>(value);
    case FieldKind::List: return false;
  }
  return false;
}

}  // namespace torv::ui

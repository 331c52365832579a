/*
 * Converts text between the program's code page and Qt's UTF-16, with standard UTF-16 strings and
 * views in between. Lengths are passed along, so no conversion here looks for a terminator.
 */
#include "ui/qt/qt_text.h"

#include <QLineEdit>
#include <string>
#include <string_view>

#include "base/charset.h"

namespace velunar {
namespace {

// Shares the memory of `text` without copying, so the view must not outlive it.
std::u16string_view Utf16Of(QStringView text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

QString ToQString(std::string_view text) {
  const std::u16string units = ToUtf16(text, Charset::kProgram);
  return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
}

QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

Text ToText(QStringView text) {
  return FromUtf16(Utf16Of(text), Charset::kProgram);
}

Text BoxText(const QLineEdit& box) {
  return ToText(box.text());
}

}  // namespace velunar

#include "app/qt_text.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <string>

#include "platform/charset.h"

namespace velunar {
namespace {

using platform::Charset;

std::u16string_view Utf16Of(QStringView text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// The box's line breaks (block and line separators) as CR LF, the rest unchanged.
Text FromBoxString(QStringView raw) {
  std::u16string units;
  units.reserve(static_cast<std::size_t>(raw.size()));
  for (const char16_t c : Utf16Of(raw)) {
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) {
      units += u"\r\n";
    } else {
      units += c;
    }
  }
  return platform::FromUtf16(units, Charset::kProgram);
}

// CR LF, lone CR and lone LF each become one line break of the box.
QString ToBoxString(const Text& text) {
  QString s = ToQString(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

}  // namespace

QString ToQString(const Text& text) {
  const std::u16string units = platform::ToUtf16(text, Charset::kProgram);
  return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
}

Text ToText(QStringView text) {
  return platform::FromUtf16(Utf16Of(text), Charset::kProgram);
}

Text BoxText(const QLineEdit& box) {
  return ToText(box.text());
}

// The raw text keeps what toPlainText would alter (a no-break space stays one).
Text BoxText(const QPlainTextEdit& box) {
  return FromBoxString(box.document()->toRawText());
}

void SetBoxText(QPlainTextEdit& box, const Text& text) {
  box.setPlainText(ToBoxString(text));
}

Text AppendBoxText(QPlainTextEdit& box, const Text& text) {
  const QString piece = ToBoxString(text);
  QTextDocument& document = *box.document();
  // Turning undo off drops its history, so neither this piece nor what came before it
  // can be undone into a state the program never saw.
  document.setUndoRedoEnabled(false);
  QTextCursor cursor(&document);
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(piece);
  document.setUndoRedoEnabled(true);
  box.setTextCursor(cursor);
  box.ensureCursorVisible();
  QString asRead = piece;
  asRead.replace(QLatin1Char('\n'), QChar::ParagraphSeparator);
  return FromBoxString(asRead);
}

}  // namespace velunar

#include "ui/qt/results_box.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QAccessible>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <algorithm>
#include <string_view>
#include <vector>

#include "app/line_breaks.h"
#include "app/program_text.h"
#include "base/charset.h"
#include "ui/qt/results_box_accessible.h"

namespace velunar {
namespace {

QString WithoutZeros(QString text) {
  return text.remove(QChar::Null);
}

// Typed or pasted text as the box keeps it: without U+0000, every line break as CR LF.
std::string TypedBytes(const QString& text) {
  const QByteArray utf8 = WithoutZeros(text).toUtf8();
  return WithCrLfLineBreaks(std::string_view(utf8.constData(), utf8.size()));
}

// Long text goes into the box in pieces of about this size, so that only one piece at a
// time is held converted beside the growing text.
constexpr std::size_t kPieceBytes = std::size_t{1} << 16;

// `text` cut into pieces of kPieceBytes or a little more, each ending just after an LF or at
// the end. No multi-byte sequence holds an LF and a CR LF stays whole, so every piece
// decodes and breaks its lines on its own exactly as inside the whole text.
std::vector<std::string_view> Pieces(std::string_view text) {
  std::vector<std::string_view> pieces;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t lf = text.size() - at <= kPieceBytes ? std::string_view::npos
                                                           : text.find('\n', at + kPieceBytes);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    pieces.push_back(text.substr(at, end - at));
    at = end;
  }
  return pieces;
}

// The editing commands a plain text box has too; Scintilla's others (line duplication and
// transposition, case changes, rectangular selection, overtype, zoom...) lose their keys.
constexpr QsciCommand::Command kPlainBoxCommands[] = {
    QsciCommand::LineDown,       QsciCommand::LineDownExtend,
    QsciCommand::LineUp,         QsciCommand::LineUpExtend,
    QsciCommand::LineScrollDown, QsciCommand::LineScrollUp,
    QsciCommand::CharLeft,       QsciCommand::CharLeftExtend,
    QsciCommand::CharRight,      QsciCommand::CharRightExtend,
    QsciCommand::WordLeft,       QsciCommand::WordLeftExtend,
    QsciCommand::WordRight,      QsciCommand::WordRightExtend,
    QsciCommand::Home,           QsciCommand::HomeExtend,
    QsciCommand::HomeDisplay,    QsciCommand::HomeDisplayExtend,
    QsciCommand::HomeWrap,       QsciCommand::HomeWrapExtend,
    QsciCommand::VCHome,         QsciCommand::VCHomeExtend,
    QsciCommand::VCHomeWrap,     QsciCommand::VCHomeWrapExtend,
    QsciCommand::LineEnd,        QsciCommand::LineEndExtend,
    QsciCommand::LineEndDisplay, QsciCommand::LineEndDisplayExtend,
    QsciCommand::LineEndWrap,    QsciCommand::LineEndWrapExtend,
    QsciCommand::DocumentStart,  QsciCommand::DocumentStartExtend,
    QsciCommand::DocumentEnd,    QsciCommand::DocumentEndExtend,
    QsciCommand::PageUp,         QsciCommand::PageUpExtend,
    QsciCommand::PageDown,       QsciCommand::PageDownExtend,
    QsciCommand::Delete,         QsciCommand::DeleteBack,
    QsciCommand::DeleteWordLeft, QsciCommand::DeleteWordRight,
    QsciCommand::SelectAll,      QsciCommand::SelectionCut,
    QsciCommand::SelectionCopy,  QsciCommand::Paste,
    QsciCommand::Newline,        QsciCommand::Cancel,
    QsciCommand::Undo,           QsciCommand::Redo,
};

void KeepPlainBoxKeys(QsciCommandSet& commands) {
  for (QsciCommand* command : commands.commands()) {
    if (std::find(std::begin(kPlainBoxCommands), std::end(kPlainBoxCommands), command->command()) !=
        std::end(kPlainBoxCommands)) {
      continue;
    }
    command->setKey(0);
    command->setAlternateKey(0);
  }
}

}  // namespace

ResultsBox::ResultsBox(QWidget* parent) : QsciScintilla(parent) {
  static const bool accessible = (QAccessible::installFactory(ResultsBoxAccessibleFactory), true);
  (void)accessible;
  // A document without a style byte beside each text byte: nothing here is styled.
  const long document =
      SendScintilla(SCI_CREATEDOCUMENT, 0UL, static_cast<long>(SC_DOCUMENTOPTION_STYLES_NONE));
  SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
  SendScintilla(SCI_RELEASEDOCUMENT, 0UL, document);
  setUtf8(true);
  setEolMode(EolWindows);
  SendScintilla(SCI_SETPASTECONVERTENDINGS, 1L);
  // Shown annotations would have every inserted line laid out at once to size them.
  setAnnotationDisplay(AnnotationHidden);
  for (int margin = 0; margin < SendScintilla(SCI_GETMARGINS); ++margin) setMarginWidth(margin, 0);
  setFont(font());
  SendScintilla(SCI_SETHSCROLLBAR, 0L);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  KeepPlainBoxKeys(*standardCommands());
  connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this] { NoteCaret(); });
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this, [this](int, int type) {
    if ((type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)) != 0) emit Changing();
  });
  QAccessible::installActivationObserver(this);
  accessibilityActiveChanged(QAccessible::isActive());
}

ResultsBox::~ResultsBox() {
  QAccessible::removeActivationObserver(this);
}

void ResultsBox::accessibilityActiveChanged(bool active) {
  SendScintilla(SCI_SETMODEVENTMASK,
                active ? static_cast<long>(SC_MODEVENTMASKALL)
                       : static_cast<long>(SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE));
}

Text ResultsBox::Content() const {
  const auto length = static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH));
  const auto* bytes = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
  return ProgramText(WithCrLfLineBreaks(std::string_view(bytes, length)));
}

void ResultsBox::AddAtEnd(const std::string& utf8) {
  SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.c_str());
}

void ResultsBox::Replace(const Text& text) {
  SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
  // No change notes while loading: QScintilla answers each with an accessibility event that
  // copies the inserted text and counts the characters before it, which made a load of 40
  // pieces at the end of a growing text take seconds.
  const long events = SendScintilla(SCI_GETMODEVENTMASK);
  SendScintilla(SCI_SETMODEVENTMASK, 0L);
  SendScintilla(SCI_CLEARALL);
  const std::vector<std::string_view> pieces = Pieces(text);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::string piece = ProgramToCrLfUtf8(pieces[i]);
    if (i == 0 && pieces.size() > 1) {
      // Room for the whole text at once, foreseen from the first piece with a margin: the
      // editor fills all the room it takes, and growing on the way would copy the text.
      const double perByte =
          static_cast<double>(piece.size()) / static_cast<double>(pieces.front().size());
      SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(static_cast<double>(text.size()) *
                                                             perByte * 1.0625) +
                                      kPieceBytes);
    }
    AddAtEnd(piece);
  }
  SendScintilla(SCI_SETMODEVENTMASK, events);
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
  SendScintilla(SCI_SETSAVEPOINT);
  SendScintilla(SCI_GOTOPOS, 0L);
}

Text ResultsBox::Append(const Text& text) {
  const std::string piece = ProgramToCrLfUtf8(text);
  // Dropping the undo history keeps it from undoing into a state the program never saw.
  SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
  AddAtEnd(piece);
  SendScintilla(SCI_EMPTYUNDOBUFFER);
  SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
  SendScintilla(SCI_GOTOPOS, SendScintilla(SCI_GETLENGTH));
  return ProgramText(piece);
}

void ResultsBox::NeedUtf16Index() const {
  if (utf16Index_) return;
  SendScintilla(SCI_ALLOCATELINECHARACTERINDEX,
                static_cast<unsigned long>(SC_LINECHARACTERINDEX_UTF16));
  utf16Index_ = true;
}

int ResultsBox::Utf16Offset(long position) const {
  NeedUtf16Index();
  const auto line = static_cast<unsigned long>(
      SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
  const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, line);
  return static_cast<int>(
      SendScintilla(SCI_INDEXPOSITIONFROMLINE, line, SC_LINECHARACTERINDEX_UTF16) +
      SendScintilla(SCI_COUNTCODEUNITS, static_cast<unsigned long>(lineStart), position));
}

long ResultsBox::PositionOfUtf16(int offset) const {
  NeedUtf16Index();
  const long length = SendScintilla(SCI_GETLENGTH);
  if (offset <= 0) return 0;
  const auto line = static_cast<unsigned long>(SendScintilla(
      SCI_LINEFROMINDEXPOSITION, static_cast<unsigned long>(offset), SC_LINECHARACTERINDEX_UTF16));
  long units = offset - SendScintilla(SCI_INDEXPOSITIONFROMLINE, line, SC_LINECHARACTERINDEX_UTF16);
  long position = SendScintilla(SCI_POSITIONFROMLINE, line);
  // Character by character along the line: an offset inside a surrogate pair or between
  // CR and LF is taken as the start of what holds it.
  while (units > 0 && position < length) {
    const long next = SendScintilla(SCI_POSITIONAFTER, static_cast<unsigned long>(position));
    const long width =
        SendScintilla(SCI_COUNTCODEUNITS, static_cast<unsigned long>(position), next);
    if (width > units) break;
    units -= width;
    position = next;
  }
  return position;
}

QString ResultsBox::TextBetween(long from, long to) const {
  if (to <= from) return {};
  // A pointer to just this range, so that the editor need not close its gap for the rest.
  const auto* bytes = reinterpret_cast<const char*>(
      SendScintilla(SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
  return QString::fromUtf8(bytes, to - from);
}

void ResultsBox::ReplaceTyped(long from, long to, const QString& text) {
  const std::string bytes = TypedBytes(text);
  SendScintilla(SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
  SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.c_str());
}

void ResultsBox::NoteCaret() {
  if (!QAccessible::isActive()) return;
  const int caret = Utf16Offset(SendScintilla(SCI_GETCURRENTPOS));
  if (caret == notedCaret_) return;
  notedCaret_ = caret;
  QAccessibleTextCursorEvent event(this, caret);
  QAccessible::updateAccessibility(&event);
}

QByteArray ResultsBox::fromMimeData(const QMimeData* source, bool& rectangular) const {
  rectangular = false;
  const std::string bytes = TypedBytes(source->text());
  return {bytes.data(), static_cast<qsizetype>(bytes.size())};
}

void ResultsBox::keyPressEvent(QKeyEvent* event) {
  // Tab and Shift+Tab move the focus (focusNextPrevChild); they never type a tab.
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
    event->ignore();
    return;
  }
  if (!event->text().contains(QChar::Null)) {
    QsciScintilla::keyPressEvent(event);
    return;
  }
  QKeyEvent clean(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                  event->nativeVirtualKey(), event->nativeModifiers(), WithoutZeros(event->text()),
                  event->isAutoRepeat(), static_cast<quint16>(event->count()), event->device());
  QsciScintilla::keyPressEvent(&clean);
  event->setAccepted(clean.isAccepted());
}

void ResultsBox::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().contains(QChar::Null)) {
    QsciScintilla::inputMethodEvent(event);
    return;
  }
  QInputMethodEvent clean(event->preeditString(), event->attributes());
  clean.setCommitString(WithoutZeros(event->commitString()), event->replacementStart(),
                        event->replacementLength());
  QsciScintilla::inputMethodEvent(&clean);
  event->setAccepted(clean.isAccepted());
}

bool ResultsBox::focusNextPrevChild(bool next) {
  // Scintilla keeps the focus while it is editable; this box passes it on like the others.
  return QWidget::focusNextPrevChild(next);
}

void ResultsBox::paintEvent(QPaintEvent* event) {
  // Lines wrap from the first paint on: set earlier, the editor's wrapping of the lines out
  // of sight, in the background, would start before the first paint and hold it up.
  if (wrapMode() != WrapWord) setWrapMode(WrapWord);
  QsciScintilla::paintEvent(event);
}

// The selection stays hidden while the box does not have the focus.
void ResultsBox::focusInEvent(QFocusEvent* event) {
  SendScintilla(SCI_HIDESELECTION, 0L);
  QsciScintilla::focusInEvent(event);
}

void ResultsBox::focusOutEvent(QFocusEvent* event) {
  SendScintilla(SCI_HIDESELECTION, 1L);
  QsciScintilla::focusOutEvent(event);
}

}  // namespace velunar

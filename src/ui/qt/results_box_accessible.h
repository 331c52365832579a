#pragma once

#include <QAccessibleWidget>

namespace velunar {

class ResultsBox;

// What assistive tools see of the results box: its text, caret and selection, with offsets
// in UTF-16 code units as Qt counts them. It takes the place of QScintilla's own interface,
// which counts every character before the caret on each update of the box and so made
// every key and every append slow in a large box.
class ResultsBoxAccessible : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
 public:
  explicit ResultsBoxAccessible(ResultsBox* box);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

  void deleteText(int startOffset, int endOffset) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int startOffset, int endOffset, const QString& text) override;

 private:
  ResultsBox& Box() const;
};

// Gives the results box its interface; installed with QAccessible::installFactory.
QAccessibleInterface* ResultsBoxAccessibleFactory(const QString& className, QObject* object);

}  // namespace velunar

#include "ui/win32/results_box.h"

#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>
#include <scintilla/Scintilla.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "app/line_breaks.h"
#include "app/window_colors.h"
#include "base/charset.h"
#include "ui/win32/color_ref.h"
#include "ui/win32/wide_text.h"

namespace velunar::win32 {
namespace {

LRESULT Send(HWND box, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendMessageW(box, message, wParam, lParam);
}

// The keys of Scintilla's own commands that a plain edit box does not have: rectangular
// selection, paragraph and word-part moves, line deletion, duplication and transposition,
// case changes, overtype, zoom, and Tab, which moves the focus.
constexpr int kShift = SCMOD_SHIFT << 16;
constexpr int kCtrl = SCMOD_CTRL << 16;
constexpr int kAlt = SCMOD_ALT << 16;
constexpr int kNotPlainBoxKeys[] = {
    SCK_DOWN | kAlt | kShift,
    SCK_UP | kAlt | kShift,
    SCK_LEFT | kAlt | kShift,
    SCK_RIGHT | kAlt | kShift,
    SCK_HOME | kAlt | kShift,
    SCK_END | kAlt | kShift,
    SCK_PRIOR | kAlt | kShift,
    SCK_NEXT | kAlt | kShift,
    '[' | kCtrl,
    '[' | kCtrl | kShift,
    ']' | kCtrl,
    ']' | kCtrl | kShift,
    '/' | kCtrl,
    '/' | kCtrl | kShift,
    '\\' | kCtrl,
    '\\' | kCtrl | kShift,
    SCK_DELETE | kCtrl | kShift,
    SCK_BACK | kCtrl | kShift,
    SCK_INSERT,
    SCK_TAB,
    SCK_TAB | kShift,
    SCK_ADD | kCtrl,
    SCK_SUBTRACT | kCtrl,
    SCK_DIVIDE | kCtrl,
    'L' | kCtrl,
    'L' | kCtrl | kShift,
    'T' | kCtrl,
    'T' | kCtrl | kShift,
    'D' | kCtrl,
    'U' | kCtrl,
    'U' | kCtrl | kShift,
};

// What an edit control counts positions in: UTF-16 code units, where Scintilla counts the
// bytes of its UTF-8. The line index that turns one into the other is made on first use,
// so that the box keeps none while nobody asks.
void NeedUtf16Index(HWND box) {
  if ((Send(box, SCI_GETLINECHARACTERINDEX) & SC_LINECHARACTERINDEX_UTF16) == 0) {
    Send(box, SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
  }
}

LRESULT Utf16Offset(HWND box, LRESULT position) {
  NeedUtf16Index(box);
  const LRESULT line = Send(box, SCI_LINEFROMPOSITION, static_cast<WPARAM>(position));
  return Send(box, SCI_INDEXPOSITIONFROMLINE, static_cast<WPARAM>(line),
              SC_LINECHARACTERINDEX_UTF16) +
         Send(box, SCI_COUNTCODEUNITS, static_cast<WPARAM>(Send(box, SCI_POSITIONFROMLINE, line)),
              position);
}

// An offset past the end is the end.
LRESULT PositionOfUtf16(HWND box, LRESULT offset) {
  NeedUtf16Index(box);
  const LRESULT line = Send(box, SCI_LINEFROMINDEXPOSITION, static_cast<WPARAM>(offset),
                            SC_LINECHARACTERINDEX_UTF16);
  const LRESULT lineStart = Send(box, SCI_POSITIONFROMLINE, static_cast<WPARAM>(line));
  const LRESULT within = offset - Send(box, SCI_INDEXPOSITIONFROMLINE, static_cast<WPARAM>(line),
                                       SC_LINECHARACTERINDEX_UTF16);
  const LRESULT position =
      Send(box, SCI_POSITIONRELATIVECODEUNITS, static_cast<WPARAM>(lineStart), within);
  return position < 0 ? Send(box, SCI_GETLENGTH) : position;
}

// Takes the font's face, size, weight and style for all of the box's text.
void UseFont(HWND box, HFONT font) {
  LOGFONTW face{};
  if (font == nullptr || GetObjectW(font, sizeof(face), &face) == 0) return;
  const std::string name = FromUtf16(AsUtf16(face.lfFaceName), Charset::kUtf8);
  Send(box, SCI_STYLESETFONT, STYLE_DEFAULT, reinterpret_cast<LPARAM>(name.c_str()));
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // In hundredths of a point; a negative height is the characters' own, as fonts give it.
  const int hundredths = MulDiv(face.lfHeight < 0 ? -face.lfHeight : face.lfHeight, 7200, dpi);
  Send(box, SCI_STYLESETSIZEFRACTIONAL, STYLE_DEFAULT, hundredths);
  Send(box, SCI_STYLESETWEIGHT, STYLE_DEFAULT, face.lfWeight == 0 ? FW_NORMAL : face.lfWeight);
  Send(box, SCI_STYLESETITALIC, STYLE_DEFAULT, face.lfItalic != 0);
  Send(box, SCI_STYLESETCHARACTERSET, STYLE_DEFAULT, face.lfCharSet);
  Send(box, SCI_STYLECLEARALL);
}

// Scintilla hides its vertical scroll bar while all the text fits; an edit box's stays,
// disabled.
void KeepScrollBarShown(HWND box) {
  if ((GetWindowLongPtrW(box, GWL_STYLE) & WS_VSCROLL) != 0) return;
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  GetScrollInfo(box, SB_VERT, &info);
  ShowScrollBar(box, SB_VERT, TRUE);
  info.fMask |= SIF_DISABLENOSCROLL;
  SetScrollInfo(box, SB_VERT, &info, TRUE);
}

LRESULT CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                         DWORD_PTR font) {
  switch (message) {
    case WM_CHAR:
      // A typed control character is no text, as in an edit control; Enter, Backspace and
      // the rest act through their keys.
      if (wParam < 0x20 || wParam == 0x7F) return 0;
      break;
    case WM_SETTEXT:
    case EM_REPLACESEL: {
      // Scintilla reads these texts as bytes of its UTF-8; an edit box's callers send UTF-16.
      const auto* wide = reinterpret_cast<const char16_t*>(lParam);
      const std::string utf8 = wide == nullptr ? std::string() : FromUtf16(wide, Charset::kUtf8);
      const bool replaced = message == WM_SETTEXT;
      DefSubclassProc(box, replaced ? SCI_SETTEXT : SCI_REPLACESEL, 0,
                      reinterpret_cast<LPARAM>(utf8.c_str()));
      // As in an edit box: a new text, or a replacement that is not to be undone, leaves
      // nothing to undo.
      if (replaced || wParam == FALSE) Send(box, SCI_EMPTYUNDOBUFFER);
      KeepScrollBarShown(box);
      return replaced ? TRUE : 0;
    }
    case WM_SETFONT:
      SetWindowSubclass(box, BoxProc, id, static_cast<DWORD_PTR>(wParam));
      UseFont(box, reinterpret_cast<HFONT>(wParam));
      if (LOWORD(lParam) != 0) InvalidateRect(box, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(font);
    case EM_GETSEL: {
      const LRESULT start = Utf16Offset(box, Send(box, SCI_GETSELECTIONSTART));
      const LRESULT end = Utf16Offset(box, Send(box, SCI_GETSELECTIONEND));
      if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
      if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
      return MAKELRESULT(std::min<LRESULT>(start, 0xFFFF), std::min<LRESULT>(end, 0xFFFF));
    }
    case EM_SETSEL: {
      // -1 keeps its meaning: no selection, or up to the end.
      const auto position = [box](WPARAM offset) {
        const auto signedOffset = static_cast<LRESULT>(static_cast<int>(offset));
        return signedOffset < 0 ? signedOffset : PositionOfUtf16(box, signedOffset);
      };
      wParam = static_cast<WPARAM>(position(wParam));
      lParam = position(static_cast<WPARAM>(lParam));
      break;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(box, BoxProc, id);
      return DefSubclassProc(box, message, wParam, lParam);
  }
  const LRESULT result = DefSubclassProc(box, message, wParam, lParam);
  KeepScrollBarShown(box);
  return result;
}

// Text as the box keeps it: without U+0000, every line break as CR LF.
std::string Kept(std::string_view utf8) {
  std::string text(utf8);
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  return WithCrLfLineBreaks(std::move(text));
}

}  // namespace

HWND CreateResultsBox(HWND parent, int id, const RECT& place) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  static const bool registered = Scintilla_RegisterClasses(instance) != 0;
  if (!registered) return nullptr;
  // ES_MULTILINE as the edit box it stands for shows it to tools that read the style.
  const HWND box =
      CreateWindowExW(WS_EX_CLIENTEDGE, kResultsBoxClass, L"",
                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE, place.left,
                      place.top, place.right - place.left, place.bottom - place.top, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (box == nullptr) return nullptr;
  // A document without a style byte beside each text byte: nothing here is styled.
  const LRESULT document = Send(box, SCI_CREATEDOCUMENT, 0, SC_DOCUMENTOPTION_STYLES_NONE);
  Send(box, SCI_SETDOCPOINTER, 0, document);
  Send(box, SCI_RELEASEDOCUMENT, 0, document);
  Send(box, SCI_SETCODEPAGE, SC_CP_UTF8);
  Send(box, SCI_SETEOLMODE, SC_EOL_CRLF);
  Send(box, SCI_SETPASTECONVERTENDINGS, TRUE);
  Send(box, SCI_SETWRAPMODE, SC_WRAP_WORD);
  Send(box, SCI_SETHSCROLLBAR, FALSE);
  for (int margin = 0; margin < Send(box, SCI_GETMARGINS); ++margin) {
    Send(box, SCI_SETMARGINWIDTHN, margin, 0);
  }
  // EN_CHANGE for every change of the text, and a look at every insertion before it is made.
  Send(box, SCI_SETMODEVENTMASK, SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT | SC_MOD_INSERTCHECK);
  for (const int key : kNotPlainBoxKeys) Send(box, SCI_CLEARCMDKEY, key);
  Send(box, SCI_STYLESETFORE, STYLE_DEFAULT, ToColorRef(kControlTextColor));
  Send(box, SCI_STYLESETBACK, STYLE_DEFAULT, ToColorRef(kEditBackgroundColor));
  Send(box, SCI_STYLECLEARALL);
  SetWindowSubclass(box, BoxProc, 0, 0);
  return box;
}

void OnResultsBoxNotify(HWND box, LPARAM lParam) {
  const auto* note = reinterpret_cast<const SCNotification*>(lParam);
  if (note->nmhdr.code != SCN_MODIFIED || (note->modificationType & SC_MOD_INSERTCHECK) == 0) {
    return;
  }
  const std::string_view inserted(note->text, static_cast<std::size_t>(note->length));
  const std::string kept = Kept(inserted);
  if (kept != inserted) {
    Send(box, SCI_CHANGEINSERTION, kept.size(), reinterpret_cast<LPARAM>(kept.data()));
  }
}

Text ResultsBoxText(HWND box) {
  std::string utf8(static_cast<std::size_t>(Send(box, SCI_GETLENGTH)), '\0');
  Send(box, SCI_GETTEXT, utf8.size() + 1, reinterpret_cast<LPARAM>(utf8.data()));
  return Utf8ToProgram(WithCrLfLineBreaks(std::move(utf8)));
}

void SetResultsBoxText(HWND box, const Text& text) {
  const std::string utf8 = ProgramToCrLfUtf8(text);
  Send(box, SCI_SETUNDOCOLLECTION, FALSE);
  Send(box, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(utf8.c_str()));
  Send(box, SCI_SETUNDOCOLLECTION, TRUE);
  Send(box, SCI_EMPTYUNDOBUFFER);
  Send(box, SCI_GOTOPOS, 0);
}

Text AsResultsBoxKeepsIt(const Text& text) {
  return Utf8ToProgram(ProgramToCrLfUtf8(text));
}

Text AppendToResultsBox(HWND box, const Text& text) {
  const std::string utf8 = ProgramToCrLfUtf8(text);
  Send(box, SCI_SETUNDOCOLLECTION, FALSE);
  Send(box, SCI_APPENDTEXT, utf8.size(), reinterpret_cast<LPARAM>(utf8.data()));
  Send(box, SCI_SETUNDOCOLLECTION, TRUE);
  // Nothing before the append can be undone into a state the program never saw.
  Send(box, SCI_EMPTYUNDOBUFFER);
  Send(box, SCI_GOTOPOS, static_cast<WPARAM>(Send(box, SCI_GETLENGTH)));
  return Utf8ToProgram(utf8);
}

}  // namespace velunar::win32

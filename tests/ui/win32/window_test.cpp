// The Win32 main window, its keys, hyperlink boxes and dialogs, shown under wine.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "ui/win32/hyperlink_box.h"
#include "ui/win32/results_box.h"
#include "ui/win32/window_test_support.h"

namespace velunar {
namespace {

using test::AnswerInput;
using test::CancelInput;
using test::ModalAnswerer;
using test::Pump;
using test::SetClipboardText;
using test::TypeKey;
using test::TypeText;
using test::WindowUnderTest;
using win32::MainWindow;
using win32::WindowText;

std::wstring Lowercase(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return Lowercase(name);
}

// The result is pointer-sized, so callers mask it with WS_, ES_ or BS_ bits; the low bits mean
// different things for different control classes.
LONG_PTR StyleOf(HWND window) {
  return GetWindowLongPtrW(window, GWL_STYLE);
}

// Reads the vertical resolution of the screen, and Scaled applies that one value to widths and
// heights alike. The screen DC is borrowed and has to be released.
int Dpi() {
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

// Converts a length given for 96 DPI. MulDiv rounds to the nearest integer: at 120 DPI, 530
// becomes 662.5 and so 663, while 397 becomes 496.25 and so 496.
int Scaled(int pixels) {
  return MulDiv(pixels, Dpi(), 96);
}

// The control's place in its parent's client area.
RECT PlaceOf(HWND control) {
  RECT place;
  GetWindowRect(control, &place);
  // A RECT is laid out as two POINTs, hence the cast and the count of 2. A null source window
  // means that the input is in screen coordinates.
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

TEST(MainWindow, HasItsNineControlsInPlace) {
  enum Kind { kLabel, kLine, kButton, kBox, kLink };
  struct Control {
    const wchar_t* name;
    Kind kind;
    int left, top, width, height;
    std::wstring text;
  };
  const Control controls[] = {
      {L"标签1", kLabel, 40, 16, 136, 24, L"请输入贴吧名称："},
      {L"标签2", kLabel, 216, 16, 288, 16, L"作用：发贴方便直接复制 @用户名 你懂的"},
      {L"编辑框1", kLine, 24, 56, 216, 24, L""},
      {L"按钮1", kButton, 288, 48, 80, 32, L"提取"},
      {L"按钮2", kButton, 392, 48, 80, 32, L"保存"},
      {L"编辑框2", kBox, 16, 96, 488, 224, L""},
      {L"标签3", kLabel, 16, 336, 88, 24, L"标签"},
      {L"超级链接框2", kLink, 128, 336, 160, 24, L"联系QQ"},
      {L"超级链接框1", kLink, 336, 336, 160, 24, L"我的网站"},
  };
  const std::wstring classes[] = {L"static", L"edit", L"button", Lowercase(win32::kResultsBoxClass),
                                  L"velunarhyperlinkbox"};
  WindowUnderTest t;
  t.OpenShown();
  const HFONT guiFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  for (const Control& c : controls) {
    SCOPED_TRACE(testing::PrintToString(win32::FromWide(c.name)));
    const HWND w = t.Find(c.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ClassOf(w), classes[c.kind]);
    EXPECT_EQ(GetParent(w), t.window->Handle());
    const RECT place = PlaceOf(w);
    EXPECT_EQ(place.left, Scaled(c.left));
    EXPECT_EQ(place.top, Scaled(c.top));
    EXPECT_EQ(place.right - place.left, Scaled(c.width));
    EXPECT_EQ(place.bottom - place.top, Scaled(c.height));
    EXPECT_EQ(WindowText(w), c.text);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_TRUE(IsWindowEnabled(w));
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0)), guiFont);
    const LONG_PTR style = StyleOf(w);
    const bool takesFocus = c.kind == kLine || c.kind == kButton || c.kind == kBox;
    EXPECT_EQ((style & WS_TABSTOP) != 0, takesFocus);
    if (c.kind == kLine || c.kind == kBox) {
      EXPECT_EQ((style & ES_MULTILINE) != 0, c.kind == kBox);
      EXPECT_TRUE(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    }
    if (c.kind == kBox) {
      EXPECT_TRUE(style & WS_VSCROLL);
      EXPECT_FALSE(style & (WS_HSCROLL | ES_AUTOHSCROLL));  // long lines wrap
    }
    if (c.kind == kButton) {
      EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON);  // not the default button
    }
    if (c.kind == kLink) {
      EXPECT_TRUE(style & WS_BORDER);
    }
  }
}

TEST(MainWindow, IsAFixedCentredWindowWithoutMaximize) {
  WindowUnderTest t;
  MainWindow& window = t.OpenShown();
  const HWND w = window.Handle();
  EXPECT_EQ(WindowText(w), L"Velunar");
  RECT frame;
  GetWindowRect(w, &frame);
  const int width = Scaled(530);
  const int height = Scaled(397);
  // Centring uses the full primary screen, not the work area without the taskbar. The subtraction
  // comes before the halving, so an odd remainder is cut the same way as in the expected value.
  EXPECT_EQ(frame.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
  EXPECT_EQ(frame.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
  EXPECT_EQ(frame.right - frame.left, width);
  EXPECT_EQ(frame.bottom - frame.top, height);
  const LONG_PTR style = StyleOf(w);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MAXIMIZEBOX));
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // The program's icon resource, at the two sizes the system asks for.
  for (const auto& [which, metric] :
       {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}}) {
    const auto icon = reinterpret_cast<HICON>(SendMessageW(w, WM_GETICON, which, 0));
    ICONINFO info{};
    ASSERT_TRUE(icon != nullptr && GetIconInfo(icon, &info));
    BITMAP color{};
    GetObjectW(info.hbmColor, sizeof color, &color);
    EXPECT_EQ(color.bmWidth, GetSystemMetrics(metric));
    EXPECT_EQ(color.bmBitsPixel, 32);
    // GetIconInfo hands out fresh copies of both bitmaps, which the caller must delete. The icon
    // itself is left alone, as WM_GETICON does not transfer ownership.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
  }
  // A window class may hold a system colour index plus one in place of a brush handle; the plus
  // one keeps index 0 distinct from no brush.
  EXPECT_EQ(GetClassLongPtrW(w, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
}

TEST(MainWindow, TabWalksTheFourControlsBothWaysAndNeverTypesATab) {
  WindowUnderTest t;
  MainWindow& window = t.OpenShown();
  // The expected Tab order, which puts the results box between the two buttons. The walks below
  // start from the first entry, so it must have the focus at the outset.
  const std::vector<HWND> order = {t.Find(L"编辑框1"), t.Find(L"按钮1"), t.Find(L"编辑框2"),
                                   t.Find(L"按钮2")};
  ASSERT_EQ(GetFocus(), order[0]);
  for (std::size_t i = 1; i <= order.size(); ++i) {
    TypeKey(window, VK_TAB);
    // With four controls, i = 1, 2, 3, 4 gives indexes 1, 2, 3, 0, so the last step proves the
    // wrap to the start.
    EXPECT_EQ(GetFocus(), order[i % order.size()]) << "Tab " << i;
  }
  for (std::size_t i = 1; i <= order.size(); ++i) {
    TypeKey(window, VK_TAB, VK_SHIFT);
    // Backwards, i = 1, 2, 3, 4 gives indexes 3, 2, 1, 0: the first step wraps from the first
    // control to the last.
    EXPECT_EQ(GetFocus(), order[(order.size() - i) % order.size()]) << "Shift+Tab " << i;
  }
  EXPECT_EQ(WindowText(order[0]), L"");
  // A multi-line edit control would insert a tab character if the key reached it as text.
  EXPECT_EQ(WindowText(order[2]), L"");
}

TEST(MainWindow, EscClosesFromEveryControl) {
  for (const wchar_t* name : {L"编辑框1", L"按钮1", L"编辑框2", L"按钮2"}) {
    SCOPED_TRACE(win32::FromWide(name));
    // Built anew in each round, since Esc destroys the window.
    WindowUnderTest t;
    MainWindow& window = t.OpenShown();
    // Kept aside because Handle() turns null on closing, and IsWindow needs the old value to show
    // that the system window is gone too.
    const HWND handle = window.Handle();
    SetFocus(t.Find(name));
    TypeKey(window, VK_ESCAPE);
    EXPECT_TRUE(window.IsClosed());
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(window.Handle(), nullptr);
    // A closed window answers as an empty one.
    EXPECT_EQ(window.Results(), "");
  }
}

TEST(MainWindow, EnterBreaksALineInTheResultsBoxAndDoesNothingElsewhere) {
  WindowUnderTest t;
  MainWindow& window = t.OpenShown();
  // With no steps given, it cancels whatever dialog appears and counts it, so a button wrongly
  // triggered by Enter shows up as a number instead of hanging the test.
  ModalAnswerer noDialogs;
  // No SetFocus is needed, as the name box has the focus when the window opens.
  TypeText(window, L"abc");
  for (const wchar_t* name : {L"编辑框1", L"按钮1", L"按钮2"}) {
    SCOPED_TRACE(win32::FromWide(name));
    const HWND control = t.Find(name);
    SetFocus(control);
    TypeKey(window, VK_RETURN);
    EXPECT_EQ(GetFocus(), control);
  }
  EXPECT_EQ(t.TextOf(L"编辑框1"), L"abc");
  EXPECT_EQ(noDialogs.Unexpected(), 0);  // neither Extract nor Save ran
  EXPECT_FALSE(std::filesystem::exists(t.ResultsFile()));

  SetFocus(t.Find(L"编辑框2"));
  TypeText(window, L"ab");
  TypeKey(window, VK_RETURN);
  TypeText(window, L"c");
  EXPECT_EQ(window.Results(), "ab\r\nc");
  EXPECT_FALSE(window.IsClosed());
}

// A zero character would cut the box short when it is read for saving.
TEST(MainWindow, TheResultsBoxTakesNoZeroCharacter) {
  WindowUnderTest t;
  MainWindow& window = t.OpenShown();
  const HWND box = t.Find(L"编辑框2");
  SetFocus(box);
  // The explicit length 3 keeps the embedded zero; building from the literal alone would stop
  // after "a".
  TypeText(window, std::wstring(L"a\0b", 3));
  // Sends the zero character straight to the control as well, bypassing the input queue and the
  // window's message loop.
  SendMessageW(box, WM_CHAR, 0, 0);
  SetClipboardText(box, std::wstring(L"c\0d", 3));
  SendMessageW(box, WM_PASTE, 0, 0);
  // The expected three characters are "a" and "b" from typing and "c" from the paste, which ends
  // at the zero and loses the "d". The length is checked separately from the text.
  EXPECT_EQ(GetWindowTextLengthW(box), 3);
  EXPECT_EQ(window.Results(), "abc");
}

// Text put in by other programs' messages (as by a drop) is kept as the box keeps all text:
// what the box shows is what it saves.
TEST(MainWindow, TextPutInTheResultsBoxByMessagesKeepsTheLineBreakRule) {
  WindowUnderTest t;
  MainWindow& window = t.OpenShown();
  const HWND box = t.Find(L"编辑框2");
  SetWindowTextW(box, L"a\u2028b\rc\nd");
  EXPECT_EQ(WindowText(box), L"a\r\nb\r\nc\r\nd");
  SendMessageW(box, EM_SETSEL, 1, 1);
  SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"\uFDD0x\u2029"));
  EXPECT_EQ(WindowText(box), L"a\r\nx\r\n\r\nb\r\nc\r\nd");
  EXPECT_EQ(window.Results(), "a\r\nx\r\n\r\nb\r\nc\r\nd");
}

// Keys an editor has and a plain box has not (duplicate, cut or transpose a line, change
// case, overtype) do nothing, and no typed control character goes in.
TEST(MainWindow, TheResultsBoxHasOnlyThePlainBoxKeys) {
  WindowUnderTest t;
  MainWindow& window = t.OpenShown();
  const HWND box = t.Find(L"编辑框2");
  SetFocus(box);
  TypeText(window, L"ab");
  const WORD editorKeys[] = {'D', 'L', 'T', 'U', 'B', 'E'};
  for (const WORD key : editorKeys) TypeKey(window, key, VK_CONTROL);
  TypeKey(window, VK_INSERT);
  TypeKey(window, VK_LEFT);
  TypeText(window, L"c");
  EXPECT_EQ(window.Results(), "acb");
  TypeKey(window, 'Z', VK_CONTROL);
  EXPECT_EQ(window.Results(), "ab");
  TypeKey(window, 'A', VK_CONTROL);
  TypeKey(window, VK_DELETE);
  EXPECT_EQ(window.Results(), "");
}

TEST(MainWindow, AppendedTextGoesAtTheEndWithTheCaretAfterItAndNoUndo) {
  WindowUnderTest t;
  // Written before the window opens, because the box is expected to start with the contents of
  // this file.
  test::WriteBytes(t.ResultsFile(), "first\r\nsecond");
  MainWindow& window = t.OpenShown();
  const HWND box = t.Find(L"编辑框2");
  SetFocus(box);
  // Moves the caret to the front, so that the typed "0" lands before "first" and the append has to
  // find the end by itself instead of using the caret.
  SendMessageW(box, EM_SETSEL, 0, 0);
  TypeText(window, L"0");
  // Taken after the typed "0", so the later comparison covers just the two appends, which must not
  // count as edits by the user.
  const std::uint64_t edits = window.ResultsEditCount();
  EXPECT_EQ(window.AppendResults(" @\xC4\xE3"), " @\xC4\xE3");  // " @你"
  // The return value is the text as it went into the box: the lone "\r" and the lone "\n" each
  // become "\r\n".
  EXPECT_EQ(window.AppendResults(" @x\ry\n"), " @x\r\ny\r\n");
  EXPECT_EQ(window.ResultsEditCount(), edits);
  EXPECT_EQ(window.Results(), "0first\r\nsecond @\xC4\xE3 @x\r\ny\r\n");
  DWORD start = 0, end = 0;
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, static_cast<DWORD>(GetWindowTextLengthW(box)));
  EXPECT_EQ(end, start);
  EXPECT_FALSE(SendMessageW(box, EM_CANUNDO, 0, 0));
  // Typing after an append counts as a change of the box.
  TypeText(window, L"z");
  EXPECT_NE(window.ResultsEditCount(), edits);
  EXPECT_EQ(window.Results(), "0first\r\nsecond @\xC4\xE3 @x\r\ny\r\nz");
}

TEST(MainWindow, WaitingForAPageRepaintsAndRunsTimersButTakesNoInput) {
  WindowUnderTest t;
  MainWindow& window = t.OpenShown();
  const HWND line = t.Find(L"编辑框1");
  // Static because a timer callback must be a lambda without captures; it is reset on the next
  // line since its value survives a repeated run of the test.
  static bool ticked;
  ticked = false;
  const UINT_PTR timer =
      SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { ticked = true; });
  PostMessageW(line, WM_CHAR, L'x', 0);
  InvalidateRect(window.Handle(), nullptr, TRUE);
  // Stops at the first tick, or after 50 rounds of at least 5 ms each, so a timer that never fires
  // fails the test instead of blocking it.
  for (int i = 0; i < 50 && !ticked; ++i) {
    EXPECT_TRUE(window.KeepWaiting());
    Sleep(5);
  }
  KillTimer(nullptr, timer);
  EXPECT_TRUE(ticked);
  RECT dirty;
  // GetUpdateRect returns zero when nothing is left to paint, so the invalidation above must have
  // been handled during the waiting.
  EXPECT_FALSE(GetUpdateRect(window.Handle(), &dirty, FALSE));  // painted
  EXPECT_EQ(WindowText(line), L"");
  // The typed character waits for the end of the page.
  EXPECT_TRUE(window.HandlePendingInput());
  EXPECT_EQ(WindowText(line), L"x");
}

TEST(MainWindow, HandlingPendingInputLeavesTheQuitMessageQueued) {
  WindowUnderTest t;
  MainWindow& window = t.OpenShown();
  PostMessageW(t.Find(L"编辑框1"), WM_CHAR, L'y', 0);
  PostQuitMessage(3);
  EXPECT_TRUE(window.HandlePendingInput());
  EXPECT_EQ(t.TextOf(L"编辑框1"), L"y");
  MSG message;
  // Fetching the message proves that it stayed queued with its exit code, and removing it keeps it
  // from ending a message loop in a later test.
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 3u);
}

TEST(HyperlinkBox, ColoursFollowHoverAndASuccessfulOpen) {
  WindowUnderTest t;
  t.OpenShown();
  const HWND link = t.Find(L"超级链接框2");
  auto color = [](HWND box) {
    return static_cast<COLORREF>(SendMessageW(box, win32::kLinkGetColor, 0, 0));
  };
  EXPECT_EQ(color(link), RGB(0, 0, 255));
  EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(link, GCLP_HCURSOR)),
            LoadCursorW(nullptr, IDC_HAND));

  SendMessageW(link, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(color(link), RGB(51, 153, 255));
  // The press alone opens the address; no button release is sent.
  SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(t.opener.Starts(1), std::vector<std::string>{"[" + t.settings.contactUrl + "]"});
  // The visited colour appears once the pointer has left, as the next check shows.
  EXPECT_EQ(color(link), RGB(51, 153, 255));  // hover wins
  SendMessageW(link, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(color(link), RGB(128, 0, 0));
  EXPECT_EQ(color(t.Find(L"超级链接框1")), RGB(0, 0, 255));

  // The caption is drawn in that colour.
  RECT client;
  GetClientRect(link, &client);
  const HDC screen = GetDC(nullptr);
  const HDC dc = CreateCompatibleDC(screen);
  // Made from the screen DC because a new memory DC holds a monochrome bitmap, and one made to
  // match it would lose the colours.
  const HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  ReleaseDC(nullptr, screen);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageW(link, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  int visitedPixels = 0;
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) visitedPixels += GetPixel(dc, x, y) == RGB(128, 0, 0);
  }
  // A bitmap must not be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  EXPECT_GT(visitedPixels, 0);
}

TEST(InputBox, ShowsItsTextsAndButtonsWithTheEntrySelected) {
  struct Case {
    std::string prompt, title;
    std::wstring caption;
  };
  // The second case expects the default caption for an empty title, and the third expects no
  // visible prompt for an empty one.
  const Case cases[] = {
      {"\xC7\xEB\xCA\xE4\xC8\xEB", "\xB1\xEA\xCC\xE2", L"标题"},  // 请输入, 标题
      {"\xC7\xEB", "", L"请输入："},
      {"", "T", L"T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    WindowUnderTest t;
    MainWindow& window = t.OpenShown();
    struct Seen {
      std::wstring caption, prompt, ok, cancel;
      bool promptShown = false, entryFocused = false, okDefault = false, ownerDisabled = false;
      HWND owner = nullptr;
    } seen;
    // Runs inside AskInteger's wait, while the box still exists. It copies what it sees into seen,
    // and the checks follow once the call has returned.
    ModalAnswerer answerer({[&](HWND box) {
      seen.caption = WindowText(box);
      const HWND prompt = GetDlgItem(box, win32::kInputPromptId);
      seen.promptShown = prompt != nullptr && IsWindowVisible(prompt);
      seen.prompt = WindowText(prompt);
      seen.ok = test::DialogItemText(box, IDOK);
      seen.cancel = test::DialogItemText(box, IDCANCEL);
      seen.okDefault = (StyleOf(GetDlgItem(box, IDOK)) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
      seen.entryFocused = GetFocus() == GetDlgItem(box, win32::kInputEntryId);
      seen.owner = GetWindow(box, GW_OWNER);
      seen.ownerDisabled = !IsWindowEnabled(window.Handle());
      CancelInput()(box);
    }});
    EXPECT_EQ(window.AskInteger(c.prompt, c.title, 5), 5);
    EXPECT_TRUE(answerer.AllAnswered());
    EXPECT_EQ(seen.caption, c.caption);
    EXPECT_EQ(seen.promptShown, !c.prompt.empty());
    if (!c.prompt.empty()) {
      EXPECT_EQ(win32::FromWide(seen.prompt), c.prompt);
    }
    EXPECT_EQ(seen.ok, L"确认输入(&O)");
    EXPECT_EQ(seen.cancel, L"取消(&C)");
    EXPECT_TRUE(seen.okDefault);
    EXPECT_TRUE(seen.entryFocused);
    EXPECT_EQ(seen.owner, window.Handle());
    EXPECT_TRUE(seen.ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(window.Handle()));
  }
}

TEST(InputBox, TypedNonDigitsAreIgnoredButPastedTextGoesIn) {
  WindowUnderTest t;
  MainWindow& window = t.OpenShown();
  std::wstring typed, afterPaste;
  ModalAnswerer answerer({[&](HWND box) {
    const HWND entry = GetDlgItem(box, win32::kInputEntryId);
    // The letters, the space and the dot are dropped, leaving "12-3". The backspace then gives
    // "12-" and the "4" makes "12-4".
    for (const wchar_t c : std::wstring(L"1a2 -b3.")) SendMessageW(entry, WM_CHAR, c, 0);
    SendMessageW(entry, WM_CHAR, VK_BACK, 0);  // control keys work
    SendMessageW(entry, WM_CHAR, L'4', 0);
    typed = WindowText(entry);
    SetClipboardText(box, L" x7");
    SendMessageW(entry, WM_PASTE, 0, 0);
    afterPaste = WindowText(entry);
    // Posted, not sent, so this step finishes before the box handles the confirmation.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }});
  EXPECT_EQ(window.AskInteger("p", "t", 9), 12);  // read up to the "-"
  EXPECT_EQ(typed, L"12-4");
  EXPECT_EQ(afterPaste, L"12-4 x7");
}

TEST(InputBox, ConfirmGivesTheValueAndEveryWayOutKeepsTheTarget) {
  WindowUnderTest t;
  MainWindow& window = t.OpenShown();
  struct Case {
    const char* name;
    ModalAnswerer::Step answer;
    int expected;
  };
  // Sends the characters directly but posts the Enter: a sent key would skip the dialog's message
  // loop, where Enter is turned into a press of the default button.
  const auto typeAndPressEnter = [](HWND box) {
    const HWND entry = GetDlgItem(box, win32::kInputEntryId);
    for (const wchar_t c : std::wstring(L"-12")) SendMessageW(entry, WM_CHAR, c, 0);
    // Enter as the dialog's keyboard handling sees it: the default button.
    PostMessageW(entry, WM_KEYDOWN, VK_RETURN, 0);
  };
  // Parsing skips leading blanks, stops at the first non-digit and yields 0 for no digits.
  // 12345678901 less three times 4294967296 is -539222987, the value kept in 32 bits. The three
  // ways out without confirming return 77, the value passed in.
  const Case cases[] = {
      {"confirmed", AnswerInput(L" 12abc"), 12},
      {"confirmed empty", AnswerInput(L""), 0},
      {"wraps at 32 bits", AnswerInput(L"12345678901"), -539222987},
      {"typed, Enter", typeAndPressEnter, -12},
      {"cancelled", CancelInput(), 77},
      {"escaped",
       [](HWND box) {
         PostMessageW(GetDlgItem(box, win32::kInputEntryId), WM_KEYDOWN, VK_ESCAPE, 0);
       },
       77},
      {"closed", [](HWND box) { PostMessageW(box, WM_CLOSE, 0, 0); }, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lives for one round, as there may be one answerer at a time; its destructor stops the timer
    // before the next case starts its own.
    ModalAnswerer answerer({c.answer});
    EXPECT_EQ(window.AskInteger("\xC7\xEB", "", 77), c.expected);  // prompt "请"
    EXPECT_TRUE(answerer.AllAnswered());
    EXPECT_EQ(answerer.Unexpected(), 0);
  }
}

}  // namespace
}  // namespace velunar

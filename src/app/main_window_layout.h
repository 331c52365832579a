#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace velunar {

// The main window as every front end builds it: its caption, its size and its nine
// controls. Texts are UTF-16, which the window toolkits take as they are; places are
// pixels at 96 DPI, which a window scales by the system's DPI where it has one.

inline constexpr std::u16string_view kMainWindowCaption = u"Velunar";
// The whole window, frame and title bar included.
inline constexpr int kMainWindowWidth = 530;
inline constexpr int kMainWindowHeight = 397;

enum class ControlKind {
  kLabel,   // one line of black text, cut at the right edge, centred vertically
  kLine,    // single-line edit box
  kButton,  // push button, never the default button
  kBox,     // multi-line edit box
  kLink,    // hyperlink box
};

// What a control is for: the window wires its events and the FrontEnd answers by it.
enum class ControlRole {
  kStaticText,  // a label that only shows its caption
  kForumName,
  kExtract,
  kResults,
  kSave,
  kProgress,
  kContactLink,
  kWebSiteLink,
};

// In the window's client area.
struct ControlPlace {
  int left;
  int top;
  int width;
  int height;
};

struct ControlLayout {
  std::u16string_view name;  // the control's name, which tests find it by
  ControlKind kind;
  ControlRole role;
  ControlPlace place;
  std::u16string_view caption;  // the text it starts with
};

// In the order the windows make them.
// clang-format off
inline constexpr ControlLayout kMainWindowControls[] = {
    {u"标签1", ControlKind::kLabel, ControlRole::kStaticText, {40, 16, 136, 24},
     u"请输入贴吧名称："},
    {u"标签2", ControlKind::kLabel, ControlRole::kStaticText, {216, 16, 288, 16},
     u"作用：发贴方便直接复制 @用户名 你懂的"},
    {u"编辑框1", ControlKind::kLine, ControlRole::kForumName, {24, 56, 216, 24},
     u""},
    {u"按钮1", ControlKind::kButton, ControlRole::kExtract, {288, 48, 80, 32},
     u"提取"},
    {u"编辑框2", ControlKind::kBox, ControlRole::kResults, {16, 96, 488, 224},
     u""},
    {u"按钮2", ControlKind::kButton, ControlRole::kSave, {392, 48, 80, 32},
     u"保存"},
    {u"标签3", ControlKind::kLabel, ControlRole::kProgress, {16, 336, 88, 24},
     u"标签"},
    {u"超级链接框2", ControlKind::kLink, ControlRole::kContactLink, {128, 336, 160, 24},
     u"联系QQ"},
    {u"超级链接框1", ControlKind::kLink, ControlRole::kWebSiteLink, {336, 336, 160, 24},
     u"我的网站"},
};
// clang-format on

// Tab and Shift+Tab walk these, and the window starts with the focus on the first.
inline constexpr ControlRole kMainWindowTabOrder[] = {
    ControlRole::kForumName, ControlRole::kExtract, ControlRole::kResults, ControlRole::kSave};

// Only the edit boxes and the push buttons take the keyboard focus.
constexpr bool TakesFocus(ControlKind kind) {
  return kind == ControlKind::kLine || kind == ControlKind::kBox || kind == ControlKind::kButton;
}

// Where the control with that name stands in kMainWindowControls; none for another name.
std::optional<std::size_t> MainWindowControlIndex(std::u16string_view name);
// Where the control with that role stands; every role but kStaticText has one control.
std::size_t MainWindowControlIndex(ControlRole role);

}  // namespace velunar

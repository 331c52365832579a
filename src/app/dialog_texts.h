#pragma once

#include <string_view>

namespace velunar {

// The integer input box: its caption when it is asked without one, its two buttons ("&"
// marks the access key) and the width of its entry, at 96 DPI.
inline constexpr std::u16string_view kInputBoxDefaultTitle = u"请输入：";
inline constexpr std::u16string_view kInputOkCaption = u"确认输入(&O)";
inline constexpr std::u16string_view kInputCancelCaption = u"取消(&C)";
inline constexpr int kInputEntryWidth = 280;

// The message box's caption.
inline constexpr std::u16string_view kMessageBoxTitle = u"信息：";
// The buttons of the message box that asks before a changed results file is replaced.
inline constexpr std::u16string_view kOverwriteCaption = u"覆盖";
inline constexpr std::u16string_view kCancelCaption = u"取消";

}  // namespace velunar

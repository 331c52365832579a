/*
 * Checks the constant tables that describe the main window: the controls with their names, places,
 * kinds and roles, and the tab order. The tests compare the tables with each other and with both
 * lookups of MainWindowControlIndex, by name and by role, so a control that is added or moved must
 * fit in all of them.
 */
#include "app/main_window_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace velunar {
namespace {

std::string Printable(std::u16string_view name) {
  std::string out;
  for (const char16_t c : name) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out + " #" + std::to_string(name.size());
}

// The comparisons are strict, so controls that merely touch do not overlap: one from 0 to 10 and
// one from 10 to 20 fail 10 < 10.
bool Overlap(const ControlPlace& a, const ControlPlace& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

TEST(MainWindowLayout, EveryControlHasItsOwnNameAndPlaceInsideTheWindow) {
  const std::size_t count = std::size(kMainWindowControls);
  for (std::size_t i = 0; i < count; ++i) {
    const ControlLayout& c = kMainWindowControls[i];
    SCOPED_TRACE(Printable(c.name));
    EXPECT_FALSE(c.name.empty());
    // Found by its name at its own place, so no other control has that name.
    EXPECT_EQ(MainWindowControlIndex(c.name), i);
    EXPECT_GT(c.place.width, 0);
    EXPECT_GT(c.place.height, 0);
    EXPECT_GE(c.place.left, 0);
    EXPECT_GE(c.place.top, 0);
    EXPECT_LE(c.place.left + c.place.width, kMainWindowWidth);
    EXPECT_LE(c.place.top + c.place.height, kMainWindowHeight);
    for (std::size_t j = i + 1; j < count; ++j) {
      EXPECT_FALSE(Overlap(c.place, kMainWindowControls[j].place))
          << "overlaps " << Printable(kMainWindowControls[j].name);
    }
  }
  // The lookup by name answers nullopt for unknown and empty names.
  EXPECT_EQ(MainWindowControlIndex(u"编辑框3"), std::nullopt);
  EXPECT_EQ(MainWindowControlIndex(u""), std::nullopt);
}

TEST(MainWindowLayout, EachRoleHasOneControlOfItsKind) {
  const struct {
    ControlRole role;
    ControlKind kind;
    std::u16string_view name;
  } cases[] = {
      {ControlRole::kForumName, ControlKind::kLine, u"编辑框1"},
      {ControlRole::kExtract, ControlKind::kButton, u"按钮1"},
      {ControlRole::kResults, ControlKind::kBox, u"编辑框2"},
      {ControlRole::kSave, ControlKind::kButton, u"按钮2"},
      {ControlRole::kProgress, ControlKind::kLabel, u"标签3"},
      {ControlRole::kContactLink, ControlKind::kLink, u"超级链接框2"},
      {ControlRole::kWebSiteLink, ControlKind::kLink, u"超级链接框1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Printable(c.name));
    // The lookup by role gives a plain index, with no way to say "none", so each of these roles
    // needs exactly one control. kStaticText is left out of the table.
    EXPECT_EQ(std::count_if(std::begin(kMainWindowControls), std::end(kMainWindowControls),
                            [&](const ControlLayout& control) { return control.role == c.role; }),
              1);
    const ControlLayout& control = kMainWindowControls[MainWindowControlIndex(c.role)];
    EXPECT_EQ(control.role, c.role);
    EXPECT_EQ(control.kind, c.kind);
    EXPECT_EQ(control.name, c.name);
  }
  for (const ControlLayout& c : kMainWindowControls) {
    if (c.role == ControlRole::kStaticText) {
      EXPECT_EQ(c.kind, ControlKind::kLabel);
    }
  }
}

TEST(MainWindowLayout, TabOrderHoldsEveryControlThatTakesTheFocusOnce) {
  for (const ControlLayout& c : kMainWindowControls) {
    SCOPED_TRACE(Printable(c.name));
    const auto inOrder =
        std::count(std::begin(kMainWindowTabOrder), std::end(kMainWindowTabOrder), c.role);
    // A role listed twice fails here just like a missing one, and so does a control in the order
    // that cannot take the focus.
    EXPECT_EQ(inOrder, TakesFocus(c.kind) ? 1 : 0);
  }
  EXPECT_EQ(kMainWindowTabOrder[0], ControlRole::kForumName);
}

}  // namespace
}  // namespace velunar

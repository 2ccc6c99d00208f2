// The flat push button of the shell and the bar: a plain coloured face, an
// icon beside or above the caption, a raised border only while the pointer
// is over it and a sunken one while it is pressed. It is attached to an
// existing push button of a dialog and draws it itself; clicks reach the
// dialog as ordinary button notifications.
#pragma once

#include <array>

#include "ce/afx/c_button.h"

class CImageButton : public CButton {
 public:
  // Indexes of the state colours.
  enum Colour : int {
    kHoverFace = 0,      // face while hovered or pressed
    kHoverCaption = 1,
    kNormalFace = 2,
    kNormalCaption = 3,
    kFocusFace = 4,
    kFocusCaption = 5,   // kept, not used in drawing
  };
  // Where the icon goes.
  enum Placement : int { kIconLeft = 0, kIconAbove = 1, kIconRight = 2 };

  static constexpr UINT_PTR kHoverTimer = 1;
  static constexpr UINT kHoverCheckMs = 50;

  CImageButton();
  ~CImageButton() override;

  // Loads the program's icon resource and assigns it; 0 loads nothing and
  // leaves the button without an icon. The icon the button already shows
  // from the same resource at the same size is kept as it is.
  int LoadIcons(int iconId, int width, int height);
  // The button owns `icon` from now on; the one it held is destroyed. A null
  // icon leaves the button without one. `width` and `height` place it.
  int AssignIcons(HICON icon, int width, int height);
  // 4 (and nothing changes) for a placement above 2.
  int SetIconPlacement(int placement, BOOL redraw);
  // 3 (and nothing changes) for an index above 5.
  int SetStateColour(int index, COLORREF colour, BOOL redraw);
  void ResetColours(BOOL redraw);

  // What the drawing depends on, for tests.
  bool Hovered() const { return m_hover; }
  bool IsDefault() const { return m_default; }
  int IconPlacement() const { return m_placement; }
  COLORREF StateColour(int index) const { return m_colours[static_cast<std::size_t>(index)]; }
  HICON Icon() const { return m_icon; }

  void DrawItem(LPDRAWITEMSTRUCT item) override;

 protected:
  void PreSubclassWindow() override;
  LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void DeclareMessageMap(CMessageMap& map) override;
  virtual void DrawBorder(HDC dc, const RECT& rect);
  virtual void DrawBackground(HDC dc, const RECT& rect);

 private:
  static void OnHoverTimer(HWND button, UINT message, UINT_PTR id, DWORD time);
  LRESULT OnMouseMove(WPARAM flags, LPARAM position);
  void EndHover();
  void Redraw(BOOL redraw);

  bool m_hover = false;
  bool m_pressed = false;
  bool m_focused = false;
  bool m_disabled = false;
  bool m_default = false;
  int m_placement = kIconLeft;
  std::array<COLORREF, 6> m_colours{};
  HICON m_icon = nullptr;
  int m_iconId = 0;  // the resource m_icon was loaded from, 0 when given
  int m_iconWidth = 0;
  int m_iconHeight = 0;
  UINT_PTR m_hoverTimer = 0;
};

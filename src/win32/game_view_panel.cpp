/*
 * Shows a box's game text as the game would draw it, in its colours on a dark background, beside
 * character fields whose edits feed back into that text. The constructor builds a panel window and
 * an owner-painted text child, both routed through static procedures to Handle and HandleText by
 * the pointer in their GWLP_USERDATA. Refresh asks view_ for a slot's content and splits its runs
 * into lines_ at each line break, and PaintText draws lines_ with font_ from scroll_top_ down.
 * MakeFont sizes font_ so that a sample sentence is as wide as TextWidth measures it, scaled to
 * drawn_width_. Layout walks the children in creation order, so the constructor's order of
 * controls is part of the layout.
 */
#include "win32/game_view_panel.h"

#include <commctrl.h>

#include <algorithm>

#include "win32/controls.h"

namespace varnelle::win32 {
namespace {

constexpr wchar_t kPanelClass[] = L"VarnelleGameView";
constexpr wchar_t kTextClass[] = L"VarnelleGameText";
// A dark panel, as the games draw theirs: their colours are made to be read on it.
constexpr COLORREF kBackground = RGB(0x1E, 0x1A, 0x14);
constexpr COLORREF kTextColour = RGB(0xE6, 0xDC, 0xC3);
constexpr COLORREF kUnknownMark = RGB(0xFF, 0x40, 0x40);
// Game pixels between the text and the panel's edge.
constexpr int kPadding = 6;

// `pixels` of the game's at the DPI `dpi`.
int Scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), 96); }

// CBS_SORT is not set, so each choice's index in the combo is its index in choices; the gender and
// class code relies on that both ways.
HWND AddComboList(HWND parent, int id, const std::vector<std::string>& choices) {
  HWND combo = AddControl(parent, WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, id);
  for (const std::string& choice : choices) {
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(choice).c_str()));
  }
  return combo;
}

}  // namespace

GameViewPanel::GameViewPanel(HWND parent, const Editor& editor, const Look& look)
    : view_(editor), look_(look) {
  RegisterWindowClass(kPanelClass, COLOR_BTNFACE);
  RegisterWindowClass(kTextClass, COLOR_WINDOW);
  // Hidden until View > Game View; its controls take part in the window's Tab and access keys.
  hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, kPanelClass, L"", WS_CHILD | WS_CLIPCHILDREN, 0, 0,
                          0, 0, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(kGameViewPanel)),
                          GetModuleHandleW(nullptr), nullptr);
  // The pointer is stored before the procedure is swapped, so the first message Procedure receives
  // already finds the panel; the destructor clears it again.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure));

  // In tab order, each label before what it names.
  AddLabel(hwnd_, L"Game View:");
  text_ = AddControl(hwnd_, kTextClass, L"Game View", WS_TABSTOP | WS_VSCROLL, kGameViewText,
                     WS_EX_CLIENTEDGE);
  // As for the panel: TextProcedure finds the panel through this pointer and hands the text
  // window's messages to HandleText.
  SetWindowLongPtrW(text_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(text_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TextProcedure));
  HWND note = AddLabel(hwnd_, L"", kGameViewNote);
  // SS_NOPREFIX makes an & in the game's note show as itself instead of underlining the next
  // letter.
  SetWindowLongPtrW(note, GWL_STYLE, GetWindowLongPtrW(note, GWL_STYLE) | SS_NOPREFIX);
  AddLabel(hwnd_, L"Character na&me:");
  AddControl(hwnd_, WC_EDITW, ToWide(view_.character().name), ES_AUTOHSCROLL | WS_TABSTOP,
             kGameViewName, WS_EX_CLIENTEDGE);
  AddLabel(hwnd_, L"&Gender:");
  HWND gender = AddComboList(hwnd_, kGameViewGender, GameView::GenderChoices());
  // The combo index is the Gender value itself; Handle maps it back with
  // static_cast<Gender>(index).
  SendMessageW(gender, CB_SETCURSEL, static_cast<WPARAM>(view_.character().gender), 0);
  AddLabel(hwnd_, L"&Class:");
  HWND classes = AddComboList(hwnd_, kGameViewClass, GameView::ClassChoices());
  const auto& class_choices = GameView::ClassChoices();
  // A class name not among the choices selects the first choice, while the view's class is left
  // unchanged until the user picks one.
  const auto chosen =
      std::find(class_choices.begin(), class_choices.end(), view_.character().class_name);
  SendMessageW(classes, CB_SETCURSEL,
               static_cast<WPARAM>(chosen == class_choices.end() ? 0 : chosen - class_choices.begin()),
               0);

  // The text's tool tip says which width and font the lines are broken for, and for whom.
  tool_tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (tool_tips_) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // TTF_IDISHWND makes uId the text window, so the tip covers all of it, and TTF_SUBCLASS lets
    // the tip control watch that window's mouse messages. LPSTR_TEXTCALLBACKW makes it ask hwnd_
    // for the text each time, through TTN_GETDISPINFOW in Handle.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = hwnd_;
    tool.uId = reinterpret_cast<UINT_PTR>(text_);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tool_tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  // Sets the fonts, builds font_ and places the controls before the panel is first shown.
  ApplyLook();
}

GameViewPanel::~GameViewPanel() {
  if (hwnd_ && IsWindow(hwnd_)) {
    // Clearing the pointers sends any later message of the two windows to DefWindowProcW, since
    // both procedures check for null; the tool tip and font_ are freed here.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    SetWindowLongPtrW(text_, GWLP_USERDATA, 0);
  }
  if (tool_tips_ && IsWindow(tool_tips_)) DestroyWindow(tool_tips_);
  if (font_) DeleteObject(font_);
}

void GameViewPanel::SetShown(bool shown) {
  ShowWindow(hwnd_, shown ? SW_SHOW : SW_HIDE);
  // Refresh does nothing while hidden, so showing the panel redraws from the slot last asked for.
  if (shown) Refresh(slot_);
}

void GameViewPanel::Refresh(int slot) {
  // The slot is remembered even while hidden, for SetShown.
  slot_ = slot;
  if (!shown()) return;
  const int pixels_before = content_.panel.font_pixels;
  // With no box chosen, the view's sentences without a text.
  content_ = view_.Show(slot >= 0 ? slot : 0);
  if (slot < 0) content_.runs.clear();
  // The font is built on the first refresh and rebuilt whenever the game's font size changes.
  if (!font_ || content_.panel.font_pixels != pixels_before) MakeFont();

  lines_.clear();
  Line line;
  for (const GameTextRun& run : content_.runs) {
    // Each line break closes the current line even when empty: runs A, break, break, B make three
    // lines, the middle one empty.
    if (run.kind == RunKind::kLineBreak) {
      lines_.push_back(std::move(line));
      line.clear();
      continue;
    }
    const COLORREF colour =
        run.colour ? RGB(run.colour->red, run.colour->green, run.colour->blue) : kTextColour;
    line.push_back(Piece{ToWide(run.text), colour, run.kind});
  }
  // The last line is kept even when empty, so text ending in a break shows a blank last line; with
  // no runs there are no lines at all.
  if (!content_.runs.empty()) lines_.push_back(std::move(line));

  // Layout gives the note two label rows only when it has text, so a relayout is needed only when
  // it turns from empty to set or back.
  const bool note_before = GetWindowTextLengthW(Item(kGameViewNote)) > 0;
  SetWindowTextUtf8(Item(kGameViewNote), content_.note);
  // A note takes its room from the text; without one the text has it.
  if (note_before != !content_.note.empty()) Layout();
  UpdateScrollBar();
  InvalidateRect(text_, nullptr, FALSE);
}

// The text of each line without colours or marks, one string per painted line.
std::vector<std::wstring> GameViewPanel::Lines() const {
  std::vector<std::wstring> lines;
  for (const Line& line : lines_) {
    std::wstring text;
    for (const Piece& piece : line) text += piece.text;
    lines.push_back(std::move(text));
  }
  return lines;
}

void GameViewPanel::ApplyLook() {
  look_.ApplyFont(hwnd_);
  // MakeFont measures text_ as it stands; if Layout then changes its width, the text window's
  // WM_SIZE remakes the font to fit.
  MakeFont();
  Layout();
  UpdateScrollBar();
  InvalidateRect(text_, nullptr, FALSE);
}

void GameViewPanel::MakeFont() {
  if (font_) DeleteObject(font_);
  font_ = nullptr;
  LOGFONTW lf{};
  DescriptionPanel panel = content_.panel;
  // Content not yet shown has no panel, so a 300-pixel serif panel of 13-pixel text is assumed.
  if (panel.font_pixels <= 0) panel = {300, 13, "serif"};
  // The game's pixels at this DPI, or smaller where the view has less room than the panel.
  RECT client{};
  GetClientRect(text_, &client);
  const int room = static_cast<int>(client.right) - 2 * Scaled(kPadding, look_.dpi());
  drawn_width_ = Scaled(panel.width, look_.dpi());
  // drawn_width_ is the game's panel width at this DPI, narrowed to the room inside the padding; a
  // text window not yet sized (room 0 or less) keeps the full width.
  if (room > 0) drawn_width_ = std::min(drawn_width_, room);
  // A negative lfHeight asks for that character height, scaled by the drawn width: a 300-wide
  // panel of 14-pixel text drawn 450 wide at 144 DPI asks for -21.
  lf.lfHeight = -MulDiv(panel.font_pixels, drawn_width_, panel.width);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = CLEARTYPE_QUALITY;
  // The kind of font the lines were measured for; Windows picks its own of that kind.
  const bool serif = std::string(panel.font) == "serif";
  lf.lfPitchAndFamily = VARIABLE_PITCH | (serif ? FF_ROMAN : FF_SWISS);
  HFONT nominal = CreateFontIndirectW(&lf);
  // The font Windows gives is wider or narrower than the one the lines were broken for: sized
  // so that a sentence is as wide as the editor measures it, each line fits the panel as it
  // would in the game.
  static const std::string kSample = "The quick brown fox jumps over the lazy dog, 1234567890.";
  static const std::wstring kWideSample = ToWide(kSample);
  HDC dc = GetDC(text_);
  HGDIOBJ old = SelectObject(dc, nominal);
  SIZE size{};
  GetTextExtentPoint32W(dc, kWideSample.c_str(), static_cast<int>(kWideSample.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(text_, dc);
  const int wanted = MulDiv(TextWidth(kSample, panel), drawn_width_, panel.width);
  // The height is scaled by how far the sample misses: wanted 400, measured 440 and height -21
  // give MulDiv(-21, 400, 440) = -19. No correction is made when either width is zero or they
  // already agree.
  if (size.cx > 0 && wanted > 0 && size.cx != wanted) {
    lf.lfHeight = MulDiv(lf.lfHeight, wanted, size.cx);
    font_ = CreateFontIndirectW(&lf);
  }
  // The nominal font is kept when no correction was needed or the corrected font could not be
  // made.
  if (font_) {
    DeleteObject(nominal);
  } else {
    font_ = nominal;
  }
}

int GameViewPanel::PreferredWidth() const {
  const UINT dpi = look_.dpi();
  const int panel = content_.panel.width > 0 ? content_.panel.width : 300;
  // The panel width plus padding on both sides and 4 pixels, scaled, plus a scaled scroll bar: at
  // 96 DPI a 300-wide panel gives 316 plus the bar; the text never counts for less than X(160).
  const int text = Scaled(panel + 2 * kPadding + 4, dpi) + GetSystemMetrics(SM_CXVSCROLL) *
                                                                static_cast<int>(dpi) / 96;
  // The gap before the view and the margin after it, as between the boxes.
  return look_.X(10) + std::max(text, look_.X(160)) + look_.X(5);
}

void GameViewPanel::Layout() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const int left = look_.X(10);
  const int width = std::max(0, static_cast<int>(client.right) - left - look_.X(5));
  const int row = look_.Y(14);
  const int label_height = look_.Y(9);
  const int label_offset = look_.Y(3);  // a label's text on a level with its field's
  // Rows are placed from the bottom up: the gender and class row Y(5) above the bottom, the name
  // row Y(4) above that, the note above it, and the text fills what is left under the title.
  const int bottom = client.bottom - look_.Y(5);
  const int second_row = bottom - row;
  const int first_row = second_row - look_.Y(4) - row;
  const bool note = GetWindowTextLengthW(Item(kGameViewNote)) > 0;
  const int note_top = first_row - (note ? look_.Y(4) + 2 * label_height : 0);
  const int text_top = look_.Y(5) + label_height + look_.Y(1);

  HWND child = GetWindow(hwnd_, GW_CHILD);  // the controls in the order they were made
  auto next = [&child] {
    HWND current = child;
    child = GetWindow(child, GW_HWNDNEXT);
    return current;
  };
  // The nine MoveWindow calls must follow the constructor's order: title, text, note, name label,
  // name, gender label, gender, class label, class; adding or moving a control there shifts every
  // one after it.
  MoveWindow(next(), left, look_.Y(5), width, label_height, TRUE);
  // The text's height is clamped at zero, so a short panel gives an empty box and not a negative
  // size.
  MoveWindow(next(), left, text_top, width, std::max(0, note_top - look_.Y(2) - text_top), TRUE);
  // A note with no text gets zero height, leaving its room to the text.
  MoveWindow(next(), left, note_top, width, note ? 2 * label_height : 0, TRUE);
  const int name_label = look_.X(60);
  MoveWindow(next(), left, first_row + label_offset, name_label, label_height, TRUE);
  MoveWindow(next(), left + name_label, first_row, std::max(0, width - name_label), row, TRUE);
  const int gender_label = look_.X(30);
  const int gender = look_.X(45);
  const int class_label = look_.X(26);
  const int gap = look_.X(6);
  const int list = look_.Y(120);  // a drop-down's height with its list open
  MoveWindow(next(), left, second_row + label_offset, gender_label, label_height, TRUE);
  MoveWindow(next(), left + gender_label, second_row, gender, list, TRUE);
  const int class_left = left + gender_label + gender + gap;
  MoveWindow(next(), class_left, second_row + label_offset, class_label, label_height, TRUE);
  MoveWindow(next(), class_left + class_label, second_row,
             std::max(0, left + width - class_left - class_label), list, TRUE);
  // Tips wrap at X(200), so a long tool tip breaks into lines.
  if (tool_tips_) SendMessageW(tool_tips_, TTM_SETMAXTIPWIDTH, 0, look_.X(200));
}

int GameViewPanel::LineHeight() const {
  HDC dc = GetDC(text_);
  HGDIOBJ old = SelectObject(dc, font_);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(text_, dc);
  // The same height PaintText steps by, kept at least 1 so a line scroll always moves.
  return std::max(1, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
}

void GameViewPanel::UpdateScrollBar() {
  RECT client{};
  GetClientRect(text_, &client);
  // The range is all lines plus the padding above and below, and the page is the client height, so
  // Windows keeps the position between 0 and nMax - nPage + 1: a total of 500 in a 300-high window
  // allows 0 to 200.
  const int total = static_cast<int>(lines_.size()) * LineHeight() + 2 * Scaled(kPadding, look_.dpi());
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  // SIF_DISABLENOSCROLL keeps the bar shown but disabled when everything fits, so the text's width
  // stays the same as content grows.
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  info.nMax = std::max(0, total - 1);
  info.nPage = static_cast<UINT>(std::max(0, static_cast<int>(client.bottom)));
  info.nPos = scroll_top_;
  SetScrollInfo(text_, SB_VERT, &info, TRUE);
  // What stays of the position once the text is shorter.
  info.fMask = SIF_POS;
  // The position read back is the one Windows clamped; storing it keeps painting and the bar in
  // step.
  GetScrollInfo(text_, SB_VERT, &info);
  scroll_top_ = std::max(0, info.nPos);
}

void GameViewPanel::ScrollTo(int top) {
  // Only negatives are clamped here; UpdateScrollBar clamps the far end, so callers may pass any
  // large value.
  scroll_top_ = std::max(0, top);
  UpdateScrollBar();
  InvalidateRect(text_, nullptr, FALSE);
}

void GameViewPanel::PaintText(HDC target) {
  RECT client{};
  GetClientRect(text_, &client);
  // Drawn off screen first, so that a keystroke's picture never flickers.
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, std::max(1L, client.right), std::max(1L, client.bottom));
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  HBRUSH background = CreateSolidBrush(kBackground);
  FillRect(dc, &client, background);
  DeleteObject(background);

  HGDIOBJ old_font = SelectObject(dc, font_);
  SetBkMode(dc, TRANSPARENT);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  // Taken from this dc with font_ selected, the same measure as LineHeight, so scroll steps match
  // the painted lines.
  const int line_height = std::max(1, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
  const int padding = Scaled(kPadding, look_.dpi());
  const int mark = std::max(1, Scaled(1, look_.dpi()));  // a mark's thickness
  // Lines scrolled out of view are skipped, but y still advances a line for each, keeping later
  // lines in place.
  int y = padding - scroll_top_;
  for (const Line& line : lines_) {
    if (y + line_height > 0 && y < client.bottom) {
      int x = padding;
      for (const Piece& piece : line) {
        const int length = static_cast<int>(piece.text.size());
        SIZE size{};
        GetTextExtentPoint32W(dc, piece.text.c_str(), length, &size);
        SetTextColor(dc, piece.colour);
        ExtTextOutW(dc, x, y, ETO_CLIPPED, &client, piece.text.c_str(), static_cast<UINT>(length),
                    nullptr);
        // Marks sit one mark thickness below the baseline (y plus the ascent).
        const int under = y + tm.tmAscent + mark;
        if (piece.kind == RunKind::kToken) {
          // A token's value is marked lightly: dots in its own colour.
          HBRUSH dots = CreateSolidBrush(piece.colour);
          // Dots are one mark square, one every three marks: at 96 DPI a 10-pixel token gets dots
          // at x, x+3, x+6 and x+9.
          for (int dot = x; dot < x + size.cx; dot += 3 * mark) {
            RECT r{dot, under, dot + mark, under + mark};
            FillRect(dc, &r, dots);
          }
          DeleteObject(dots);
        } else if (piece.kind == RunKind::kUnknown) {
          // What the game does not know is shown as typed, and underlined in red.
          HBRUSH red = CreateSolidBrush(kUnknownMark);
          RECT r{x, under, x + size.cx, under + mark};
          FillRect(dc, &r, red);
          DeleteObject(red);
        }
        // The pieces of a line follow one another, each starting where the previous text ended.
        x += size.cx;
      }
    }
    y += line_height;
  }
  // HandleText repaints on focus changes, so this rectangle appears and goes with the focus.
  if (GetFocus() == text_) DrawFocusRect(dc, &client);
  SelectObject(dc, old_font);

  // One copy puts the finished picture on screen.
  BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
  SelectObject(dc, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

LRESULT CALLBACK GameViewPanel::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // GWLP_USERDATA holds the panel, or null once the destructor has run, in which case messages go
  // to the default procedure.
  auto* self = reinterpret_cast<GameViewPanel*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  return self->Handle(message, wparam, lparam);
}

LRESULT CALLBACK GameViewPanel::TextProcedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
  auto* self = reinterpret_cast<GameViewPanel*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  return self->HandleText(message, wparam, lparam);
}

LRESULT GameViewPanel::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      const int code = HIWORD(wparam);
      HWND control = reinterpret_cast<HWND>(lparam);
      // Each edit of a character field updates view_ and then re-renders the current slot, so the
      // text follows the new name, gender or class.
      if (id == kGameViewName && code == EN_CHANGE) {
        view_.SetCharacterName(WindowTextUtf8(control));
      } else if (id == kGameViewGender && code == CBN_SELCHANGE) {
        const LRESULT index = SendMessageW(control, CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL gives CB_ERR (-1) with nothing selected; that and any index out of range
        // change nothing.
        if (index < 0 || static_cast<size_t>(index) >= GameView::GenderChoices().size()) return 0;
        view_.SetGender(static_cast<Gender>(index));
      } else if (id == kGameViewClass && code == CBN_SELCHANGE) {
        const LRESULT index = SendMessageW(control, CB_GETCURSEL, 0, 0);
        if (index < 0 || static_cast<size_t>(index) >= GameView::ClassChoices().size()) return 0;
        view_.SetClass(GameView::ClassChoices()[static_cast<size_t>(index)]);
      } else {
        return 0;
      }
      Refresh(slot_);
      return 0;
    }
    case WM_NOTIFY: {
      auto* tip = reinterpret_cast<NMTTDISPINFOW*>(lparam);
      if (tip->hdr.code != TTN_GETDISPINFOW) break;
      // The text is kept in the member tool_tip_ because the tool tip reads it after this handler
      // returns.
      tool_tip_ = ToWide(content_.tool_tip);
      tip->lpszText = tool_tip_.data();
      return 0;
    }
    case WM_SIZE:
      // Layout moves the text window, whose own WM_SIZE fixes the font; the scroll bar is updated
      // here as well.
      Layout();
      UpdateScrollBar();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

LRESULT GameViewPanel::HandleText(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(text_, &ps);
      PaintText(dc);
      EndPaint(text_, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the painting covers it all
    case WM_SIZE: {
      // Narrower than the game's panel, or wide enough again: the font follows.
      const int room = static_cast<int>(LOWORD(lparam)) - 2 * Scaled(kPadding, look_.dpi());
      const int panel = content_.panel.width > 0 ? content_.panel.width : 300;
      const int full = Scaled(panel, look_.dpi());
      if ((room > 0 ? std::min(full, room) : full) != drawn_width_) MakeFont();
      UpdateScrollBar();
      InvalidateRect(text_, nullptr, FALSE);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(text_, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(text_);
      return 0;
    case WM_GETDLGCODE:
      // Asks the dialog manager for the arrow keys, which would otherwise move the focus, so they
      // scroll the text.
      return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
      RECT client{};
      GetClientRect(text_, &client);
      // A page is the window's height less one line, so one line of the previous page stays in
      // view.
      const int page = std::max(1, static_cast<int>(client.bottom) - LineHeight());
      switch (wparam) {
        case VK_UP: ScrollTo(scroll_top_ - LineHeight()); return 0;
        case VK_DOWN: ScrollTo(scroll_top_ + LineHeight()); return 0;
        case VK_PRIOR: ScrollTo(scroll_top_ - page); return 0;
        case VK_NEXT: ScrollTo(scroll_top_ + page); return 0;
        case VK_HOME: ScrollTo(0); return 0;
        // A position far past any text, left for UpdateScrollBar to clamp to the last one.
        case VK_END: ScrollTo(1 << 28); return 0;
        default: break;
      }
      break;
    }
    case WM_MOUSEWHEEL:
      // One notch (WHEEL_DELTA, 120) scrolls three lines; rolling forward gives a positive delta
      // and scrolls up.
      ScrollTo(scroll_top_ - GET_WHEEL_DELTA_WPARAM(wparam) * 3 * LineHeight() / WHEEL_DELTA);
      return 0;
    case WM_VSCROLL: {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_ALL;
      GetScrollInfo(text_, SB_VERT, &info);
      const int page = static_cast<int>(info.nPage);
      switch (LOWORD(wparam)) {
        case SB_LINEUP: ScrollTo(scroll_top_ - LineHeight()); break;
        case SB_LINEDOWN: ScrollTo(scroll_top_ + LineHeight()); break;
        case SB_PAGEUP: ScrollTo(scroll_top_ - page); break;
        case SB_PAGEDOWN: ScrollTo(scroll_top_ + page); break;
        case SB_THUMBTRACK:
        // nTrackPos is the thumb's position while it is dragged, so the text follows the drag as
        // it happens.
        case SB_THUMBPOSITION: ScrollTo(info.nTrackPos); break;
        case SB_TOP: ScrollTo(0); break;
        // nMax lies past the last position; UpdateScrollBar brings it back to nMax - nPage + 1.
        case SB_BOTTOM: ScrollTo(info.nMax); break;
        default: break;
      }
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(text_, message, wparam, lparam);
}

}  // namespace varnelle::win32

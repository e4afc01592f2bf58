#include "win32/main_window.h"

#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "checks/text_checks.h"
#include "checks/tokens.h"
#include "editor/all_languages.h"
#include "editor/tidy_whitespace.h"
#include "editor/writing_help.h"
#include "items/item_refs.h"
#include "strings/item_texts.h"
#include "platform/version.h"
#include "win32/about_window.h"
#include "win32/all_languages_dialog.h"
#include "win32/commands_window.h"
#include "win32/controls.h"
#include "win32/file_dialogs.h"
#include "win32/findings_dialog.h"
#include "win32/game_folder_dialog.h"
#include "win32/game_item_dialog.h"
#include "win32/history_dialog.h"
#include "win32/mod_export_dialog.h"
#include "win32/resource.h"

namespace varnelle::win32 {
namespace {

constexpr wchar_t kClassName[] = L"VarnelleMainWindow";
// Posted at the end of the first paint: the table is indexed then, after the first picture.
constexpr UINT kMessageFirstPainted = WM_APP + 1;
// The client area above the status bar, in dialog units: two columns of boxes.
constexpr int kClientWidth = 395;
constexpr int kClientHeight = 205;
constexpr int kPanelWidth = 110;  // the status bar's first panel
// The menu bar's menus by position: File, Edit, Language, View, then the two commands.
constexpr int kEditMenu = 1;
constexpr int kLanguageMenu = 2;

std::string FromBox(const std::wstring& text) {
  std::wstring plain;
  plain.reserve(text.size());
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] == L'\r' && k + 1 < text.size() && text[k + 1] == L'\n') continue;
    plain += text[k];
  }
  return ToUtf8(plain);
}

// The boxes' own behaviour in a window that IsDialogMessage drives: Tab moves on (and never
// goes into a description), Escape does nothing (a description would close the window), and
// an empty box of a missing text shows the placeholder the Qt face shows.
LRESULT CALLBACK BoxProcedure(HWND box, UINT message, WPARAM wparam, LPARAM lparam,
                              UINT_PTR, DWORD_PTR placeholder) {
  switch (message) {
    case WM_GETDLGCODE: {
      LRESULT code = DefSubclassProc(box, message, wparam, lparam);
      const auto* msg = reinterpret_cast<const MSG*>(lparam);
      if (msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_TAB || msg->wParam == VK_ESCAPE))
        code &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
      return code;
    }
    case WM_KEYDOWN:
    case WM_CHAR:
      if (wparam == VK_ESCAPE) return 0;
      break;
    case WM_PAINT: {
      const LRESULT result = DefSubclassProc(box, message, wparam, lparam);
      if (*reinterpret_cast<const bool*>(placeholder) && GetWindowTextLengthW(box) == 0 &&
          GetFocus() != box) {
        HDC dc = GetDC(box);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        SetBkMode(dc, TRANSPARENT);
        RECT r{};
        SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
        static const std::wstring shown = ToWide(kMissingTextShown);
        DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &r, DT_LEFT | DT_TOP | DT_NOPREFIX);
        SelectObject(dc, old);
        ReleaseDC(box, dc);
      }
      return result;
    }
    default:
      break;
  }
  return DefSubclassProc(box, message, wparam, lparam);
}
}  // namespace

MainWindow::MainWindow(Context context) : context_(std::move(context)) {
  if (!context_.editor.prompts) context_.editor.prompts = &window_prompts_;
  if (context_.editor.home_folder.empty()) {
    if (const wchar_t* home = _wgetenv(L"USERPROFILE")) context_.editor.home_folder = ToUtf8(home);
  }
  editor_ = std::make_unique<Editor>(context_.editor);
}

MainWindow::~MainWindow() {
  commands_.reset();
  if (hwnd_ && IsWindow(hwnd_)) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

void MainWindow::Create(int show) {
  RegisterWindowClass(kClassName, COLOR_BTNFACE);
  hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, kClassName, ToWide(kProgramTitle).c_str(),
                          WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                          LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAIN_MENU)),
                          GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure));
  shortcuts_ = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAIN_SHORTCUTS));
  look_.Update(hwnd_);
  CreateControls();
  look_.ApplyFont(hwnd_);
  game_view_->ApplyLook();
  FillTokenMenu();

  editor_->SetListener([this](unsigned changes) { Show(changes); });
  editor_->LoadGame();
  Show(~0u);
  if (context_.editor.settings && context_.editor.settings->GameViewShown()) {
    game_view_->SetShown(true);
    CheckMenuItem(GetMenu(hwnd_), IDM_GAME_VIEW, MF_BYCOMMAND | MF_CHECKED);
  }

  RECT status{};
  GetWindowRect(status_bar_, &status);
  SetClientSize(hwnd_, look_.X(kClientWidth) + GameViewWidth(),
                look_.Y(kClientHeight) + (status.bottom - status.top));
  CentreOn(hwnd_, nullptr);
  Layout();
  ShowWindow(hwnd_, show);
  SetFocus(box(kNameUnidentified));
  focused_slot_ = kNameUnidentified;
  ShowByteCount();
}

void MainWindow::CreateControls() {
  // In tab order: the left column top to bottom, then the right; each label before its box, so
  // that it names the box for screen readers.
  static const struct {
    int slot;
    const wchar_t* label;
  } kOrder[] = {{kNameUnidentified, L"Item Name - Unidentified:"},
                {kDescUnidentified, L"Description - Unidentified:"},
                {kNameIdentified, L"Item Name - Identified:"},
                {kDescIdentified, L"Description - Identified:"}};
  for (const auto& entry : kOrder) {
    labels_[static_cast<size_t>(entry.slot)] = AddLabel(hwnd_, entry.label);
    const bool description = entry.slot == kDescUnidentified || entry.slot == kDescIdentified;
    const DWORD style = description ? ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL
                                    : ES_AUTOHSCROLL;
    HWND b = AddControl(hwnd_, WC_EDITW, L"", style | WS_TABSTOP, kBoxFirst + entry.slot,
                        WS_EX_CLIENTEDGE);
    SendMessageW(b, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
    SetWindowSubclass(b, BoxProcedure, 1,
                      reinterpret_cast<DWORD_PTR>(&placeholders_[static_cast<size_t>(entry.slot)]));
    boxes_[static_cast<size_t>(entry.slot)] = b;
    // After the box, so that the caption before it still names it for screen readers.
    HWND note = AddLabel(hwnd_, L"", kSharingNoteFirst + entry.slot);
    SetWindowLongPtrW(note, GWL_STYLE,
                      GetWindowLongPtrW(note, GWL_STYLE) | SS_ENDELLIPSIS | SS_NOPREFIX);
    notes_[static_cast<size_t>(entry.slot)] = note;
  }
  // A tool tip for each box, its words asked of the editor when it shows (TTN_GETDISPINFO).
  tool_tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (tool_tips_) {
    SendMessageW(tool_tips_, TTM_SETMAXTIPWIDTH, 0, look_.X(200));
    for (HWND b : boxes_) {
      TTTOOLINFOW tool{};
      tool.cbSize = sizeof tool;
      tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
      tool.hwnd = hwnd_;
      tool.uId = reinterpret_cast<UINT_PTR>(b);
      tool.lpszText = LPSTR_TEXTCALLBACKW;
      SendMessageW(tool_tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
  }
  status_bar_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0,
                                0, 0, 0, hwnd_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusBar)),
                                GetModuleHandleW(nullptr), nullptr);
  // Last in the tab order, hidden until View > Game View.
  game_view_ = std::make_unique<GameViewPanel>(hwnd_, *editor_, look_);
}

int MainWindow::GameViewWidth() const {
  return game_view_ && game_view_->shown() ? game_view_->PreferredWidth() : 0;
}

void MainWindow::Layout() {
  SendMessageW(status_bar_, WM_SIZE, 0, 0);
  RECT client{};
  GetClientRect(hwnd_, &client);
  RECT status{};
  GetWindowRect(status_bar_, &status);
  const int status_height = status.bottom - status.top;
  const int parts[2] = {look_.X(kPanelWidth), -1};
  SendMessageW(status_bar_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
  // The game view at the right, as wide as it wants as long as the boxes keep half the room.
  const int view_width = std::min(GameViewWidth(), static_cast<int>(client.right) / 2);
  if (view_width > 0) {
    MoveWindow(game_view_->hwnd(), client.right - view_width, 0, view_width,
               std::max(0, static_cast<int>(client.bottom) - status_height), TRUE);
  }
  // Two columns that share the width; the descriptions take the height.
  const int margin = look_.X(5);
  const int gap = look_.X(10);
  const int column =
      std::max(0, (static_cast<int>(client.right) - view_width - 2 * margin - gap) / 2);
  const int bottom = client.bottom - status_height - look_.Y(5);
  const int x[2] = {margin, margin + column + gap};
  const int label_height = look_.Y(9);
  const int name_top = look_.Y(5);
  const int name_height = look_.Y(14);
  const int desc_label_top = name_top + label_height + name_height + look_.Y(5);
  const int desc_top = desc_label_top + label_height + look_.Y(1);
  for (int slot = 0; slot < 4; ++slot) {
    const bool description = slot == kDescUnidentified || slot == kDescIdentified;
    const int col = slot == kNameUnidentified || slot == kDescUnidentified ? 0 : 1;
    const int label_top = description ? desc_label_top : name_top;
    const int top = description ? desc_top : name_top + label_height + look_.Y(1);
    const int height = description ? std::max(0, bottom - desc_top) : name_height;
    // The caption as wide as its text, the note of the texts shared in the rest of the row.
    HWND label = labels_[static_cast<size_t>(slot)];
    const std::wstring caption = WindowText(label);
    SIZE extent{};
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    const int caption_width = std::min(column, static_cast<int>(extent.cx) + look_.X(4));
    MoveWindow(label, x[col], label_top, caption_width, label_height, TRUE);
    MoveWindow(notes_[static_cast<size_t>(slot)], x[col] + caption_width, label_top,
               column - caption_width, label_height, TRUE);
    MoveWindow(box(slot), x[col], top, column, height, TRUE);
  }
}

void MainWindow::Show(unsigned changes) {
  if (!hwnd_) return;
  if (changes & kTitleChanged) SetWindowTextUtf8(hwnd_, editor_->Title());
  for (int slot = 0; slot < 4; ++slot) {
    if (changes & TextReplaced(slot)) FillBox(slot);
    // An empty box of a text the item does not have shows the placeholder.
    const bool placeholder = editor_->TextIsMissing(slot);
    if (placeholders_[static_cast<size_t>(slot)] != placeholder) {
      placeholders_[static_cast<size_t>(slot)] = placeholder;
      InvalidateRect(box(slot), nullptr, TRUE);
    }
  }
  if (changes & (kCommandsChanged | kGameChanged)) ShowCommands();
  if (changes & (kLanguagesChanged | kGameChanged)) FillLanguageMenu();
  if (changes & kStatusChanged) ShowStatus();
  if (changes & (kSharingChanged | kItemChanged)) ShowSharingNotes();
  if (changes & (kTextsReplaced | kGameChanged | kStatusChanged)) ShowByteCount();
  if (game_view_ && (changes & (kTextsReplaced | kGameChanged | kItemChanged))) {
    game_view_->Refresh(focused_slot_);
    // Another game may want a wider or narrower view.
    if (changes & kGameChanged) Layout();
  }
  // A save says "WAIT...." while it writes: seen at once.
  if (changes & kStatusChanged) UpdateWindow(status_bar_);
}

void MainWindow::FillBox(int slot) {
  filling_ = true;
  SetWindowTextW(box(slot), ToEditText(editor_->Text(slot)).c_str());
  SendMessageW(box(slot), EM_SETSEL, 0, 0);
  SendMessageW(box(slot), EM_SCROLLCARET, 0, 0);
  SendMessageW(box(slot), EM_SETMODIFY, FALSE, 0);
  filling_ = false;
  editor_->TextChanged(slot, FromBox(WindowText(box(slot))), TextSource::kFill);
  InvalidateRect(box(slot), nullptr, TRUE);
}

void MainWindow::ShowCommands() {
  const CommandStates c = editor_->Commands();
  HMENU menu = GetMenu(hwnd_);
  auto enable = [menu](int id, bool on) {
    EnableMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
  };
  enable(IDM_EXPORT, c.export_item);
  enable(IDM_EXPORT_MOD, c.export_mod);
  enable(IDM_SAVE, c.save);
  enable(IDM_CLOSE, c.close);
  enable(IDM_FINDINGS, c.findings);
  enable(IDM_ALL_LANGUAGES, AllLanguagesAvailable(*editor_));
  enable(IDM_HISTORY, c.history);
  enable(IDM_TIDY, c.texts_editable);
  // Insert Token, the first of the Edit menu: only into a box that takes typing.
  EnableMenuItem(GetSubMenu(menu, kEditMenu), 0,
                 MF_BYPOSITION | (c.insert_token ? MF_ENABLED : MF_GRAYED));
  EnableMenuItem(menu, kLanguageMenu, MF_BYPOSITION | (c.languages ? MF_ENABLED : MF_GRAYED));
  for (HWND b : boxes_) SendMessageW(b, EM_SETREADONLY, c.texts_editable ? FALSE : TRUE, 0);
  DrawMenuBar(hwnd_);
}

void MainWindow::FillTokenMenu() {
  HMENU tokens = GetSubMenu(GetSubMenu(GetMenu(hwnd_), kEditMenu), 0);
  while (GetMenuItemCount(tokens) > 0) DeleteMenu(tokens, 0, MF_BYPOSITION);
  // One submenu a group, so that no menu covers the screen.
  for (const TokenMenuGroup& group : TokenMenuGroups()) {
    HMENU submenu = CreatePopupMenu();
    for (const TokenMenuEntry& token : group.entries) {
      const UINT id = IDM_TOKEN_FIRST + static_cast<UINT>(token.index);
      if (id > IDM_TOKEN_LAST) continue;
      // The token, and after a tab what the game shows for it.
      AppendMenuW(submenu, MF_STRING, id, ToWide(token.caption).c_str());
    }
    AppendMenuW(tokens, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu),
                ToWide(group.caption).c_str());
  }
}

void MainWindow::InsertToken(size_t index) {
  if (index >= KnownTokens().size() || !editor_->Commands().insert_token) return;
  // Into the box the user was in (the first one before any), at its caret, as typing would.
  HWND target = box(focused_slot_ >= 0 ? focused_slot_ : kNameUnidentified);
  SetFocus(target);
  SendMessageW(target, EM_REPLACESEL, TRUE,
               reinterpret_cast<LPARAM>(ToWide(KnownTokens()[index].name).c_str()));
}

void MainWindow::TidyWhitespace() {
  const TidyEdit edit = varnelle::TidyWhitespace(*editor_);
  if (edit.sentence.empty()) return;
  for (const BoxReplacement& r : edit.replacements) {
    // The box holds each "\n" of the editor's text as "\r\n": one more unit per line break.
    const std::wstring text = ToWide(editor_->Text(r.slot));
    auto in_box = [&text](size_t at) {
      const auto end = text.begin() + static_cast<std::ptrdiff_t>(std::min(at, text.size()));
      return static_cast<WPARAM>(at + static_cast<size_t>(std::count(text.begin(), end, L'\n')));
    };
    SendMessageW(box(r.slot), EM_SETSEL, in_box(r.utf16_begin),
                 static_cast<LPARAM>(in_box(r.utf16_end)));
    // TRUE: the box's undo takes it back. The box tells the editor, as of typing (EN_CHANGE).
    SendMessageW(box(r.slot), EM_REPLACESEL, TRUE,
                 reinterpret_cast<LPARAM>(ToEditText(r.text).c_str()));
  }
  editor_->SayNote(edit.sentence);
}

void MainWindow::ShowFindings() {
  std::vector<std::string> lines;
  // No dictionary in the Windows build: tokens, length and characters are checked.
  const std::vector<Finding> findings = editor_->Findings(CheckContext{});
  for (const Finding& f : findings) lines.push_back(FindingLine(f));
  FindingsDialog dialog(std::move(lines), [&](size_t line) {
    if (line < findings.size()) GoToFinding(findings[line]);
  });
  dialog.Run(hwnd_);
}

void MainWindow::GoToFinding(const Finding& finding) {
  if (finding.slot < 0 || finding.slot > 3) return;
  // The finding's place counts the text's line breaks as one unit each; the box holds "\r\n".
  const std::wstring text = ToWide(editor_->Text(finding.slot));
  auto in_box = [&](size_t at) {
    at = std::min(at, text.size());
    const auto end = text.begin() + static_cast<std::ptrdiff_t>(at);
    return static_cast<WPARAM>(at + static_cast<size_t>(std::count(text.begin(), end, L'\n')));
  };
  HWND target = box(finding.slot);
  SetFocus(target);
  SendMessageW(target, EM_SETSEL, in_box(finding.span.utf16_begin),
               static_cast<LPARAM>(in_box(finding.span.utf16_end)));
  SendMessageW(target, EM_SCROLLCARET, 0, 0);
}

void MainWindow::ShowAllLanguages() {
  if (!AllLanguagesAvailable(*editor_)) return;
  AllLanguagesDialog dialog(*editor_);
  dialog.Run(hwnd_);
}

void MainWindow::FillLanguageMenu() {
  HMENU languages = GetSubMenu(GetMenu(hwnd_), kLanguageMenu);
  while (GetMenuItemCount(languages) > 0) DeleteMenu(languages, 0, MF_BYPOSITION);
  const std::vector<LanguageChoice> choices = editor_->LanguageChoices();
  UINT id = IDM_LANGUAGE_FIRST;
  for (const LanguageChoice& choice : choices) {
    if (id > IDM_LANGUAGE_LAST) break;
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING;
    item.fType = MFT_STRING | MFT_RADIOCHECK;
    item.fState = choice.checked ? MFS_CHECKED : MFS_UNCHECKED;
    item.wID = id++;
    std::wstring caption = ToWide(choice.caption);
    item.dwTypeData = caption.data();
    InsertMenuItemW(languages, static_cast<UINT>(GetMenuItemCount(languages)), TRUE, &item);
  }
  if (choices.empty()) {
    AppendMenuW(languages, MF_STRING | MF_GRAYED, IDM_LANGUAGE_FIRST, L"The &game's own");
  }
  AppendMenuW(languages, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(languages,
              MF_STRING | (AllLanguagesAvailable(*editor_) ? MF_ENABLED : MF_GRAYED),
              IDM_ALL_LANGUAGES, L"&All Languages...");
  EnableMenuItem(GetMenu(hwnd_), kLanguageMenu,
                 MF_BYPOSITION | (editor_->Commands().languages ? MF_ENABLED : MF_GRAYED));
  DrawMenuBar(hwnd_);
}

void MainWindow::ShowStatus() {
  const auto& message = editor_->Message();
  if (message) {
    // A sentence about what just happened covers the whole bar.
    SendMessageW(status_bar_, SB_SIMPLE, TRUE, 0);
    SendMessageW(status_bar_, SB_SETTEXTW, SB_SIMPLEID,
                 reinterpret_cast<LPARAM>(ToWide(message->text).c_str()));
    SendMessageW(status_bar_, SB_SETTIPTEXTW, SB_SIMPLEID,
                 reinterpret_cast<LPARAM>(ToWide(message->text).c_str()));
  } else {
    SendMessageW(status_bar_, SB_SIMPLE, FALSE, 0);
  }
  SendMessageW(status_bar_, SB_SETTEXTW, 0,
               reinterpret_cast<LPARAM>(ToWide(editor_->StatusPanel()).c_str()));
}

void MainWindow::ShowByteCount() {
  const ByteCount count =
      editor_->ByteCountOf(focused_slot_ >= 0 ? std::optional<int>(focused_slot_) : std::nullopt);
  SendMessageW(status_bar_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(ToWide(count.text).c_str()));
  SendMessageW(status_bar_, SB_SETTIPTEXTW, 1, reinterpret_cast<LPARAM>(ToWide(count.text).c_str()));
}

int MainWindow::SlotOf(HWND control) const {
  for (int slot = 0; slot < 4; ++slot) {
    if (boxes_[static_cast<size_t>(slot)] == control) return slot;
  }
  return -1;
}

bool MainWindow::PreTranslate(MSG& msg) {
  if (commands_ && commands_->hwnd() &&
      (msg.hwnd == commands_->hwnd() || IsChild(commands_->hwnd(), msg.hwnd))) {
    return commands_->TranslateShortcut(msg) || IsDialogMessageW(commands_->hwnd(), &msg);
  }
  if (!hwnd_ || !IsWindow(hwnd_)) return false;
  if (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd)) return false;
  if (shortcuts_ && TranslateAcceleratorW(hwnd_, shortcuts_, &msg)) return true;
  return IsDialogMessageW(hwnd_, &msg) != FALSE;
}

int MainWindow::RunMessageLoop() {
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.hwnd == nullptr && msg.message == kMessageCommandsListClosed) {
      if (commands_ && !commands_->hwnd()) commands_.reset();
      // The program ends once the main window has closed and no other window is on screen.
      if (!hwnd_ && !commands_) PostQuitMessage(0);
      continue;
    }
    if (PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

LRESULT CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  return self->Handle(message, wparam, lparam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NOTIFY: {
      auto* tip = reinterpret_cast<NMTTDISPINFOW*>(lparam);
      if (tip->hdr.code != TTN_GETDISPINFOW) break;
      // A box showing the placeholder says why; any other box has no tool tip ("").
      const int slot = SlotOf(reinterpret_cast<HWND>(tip->hdr.idFrom));
      tool_tip_text_ = slot >= 0 ? ToWide(editor_->MissingTextSentence(slot)) : L"";
      tip->lpszText = tool_tip_text_.data();
      return 0;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      const int code = HIWORD(wparam);
      const int slot = SlotOf(reinterpret_cast<HWND>(lparam));
      if (slot >= 0) {
        if (code == EN_CHANGE && !filling_) {
          editor_->TextChanged(slot, FromBox(WindowText(box(slot))), TextSource::kUser);
          ShowByteCount();
          game_view_->Refresh(slot);
        } else if (code == EN_SETFOCUS) {
          // Moving on to another box is moving on from the last command's sentence.
          if (focused_slot_ >= 0 && focused_slot_ != slot) editor_->MovedToAnotherBox();
          focused_slot_ = slot;
          ShowByteCount();
          game_view_->Refresh(slot);
          InvalidateRect(box(slot), nullptr, TRUE);
        } else if (code == EN_KILLFOCUS) {
          InvalidateRect(box(slot), nullptr, TRUE);
        }
        return 0;
      }
      if (lparam == 0) Command(id);
      return 0;
    }
    case WM_NEXTDLGCTL: {
      // What the dialog manager asks of a dialog when an access key names a label (the game
      // view's): the control after the label takes the keyboard. A window of the program's own
      // class does it itself.
      HWND next = LOWORD(lparam) ? reinterpret_cast<HWND>(wparam)
                                 : GetNextDlgTabItem(hwnd_, GetFocus(), wparam != 0);
      if (next) SetFocus(next);
      return 0;
    }
    case WM_SIZE:
      Layout();
      return 0;
    case WM_GETMINMAXINFO: {
      // Never smaller than the window opens.
      if (!status_bar_) break;
      RECT status{};
      GetWindowRect(status_bar_, &status);
      RECT r{0, 0, look_.X(kClientWidth) + GameViewWidth(),
             look_.Y(kClientHeight) + (status.bottom - status.top)};
      AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), TRUE,
                         static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
      auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
      info->ptMinTrackSize = {r.right - r.left, r.bottom - r.top};
      // With the game view, no wider than the screen: the boxes and the view share it then.
      MONITORINFO monitor{};
      monitor.cbSize = sizeof monitor;
      if (GameViewWidth() > 0 &&
          GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor)) {
        info->ptMinTrackSize.x = std::min(info->ptMinTrackSize.x,
                                          monitor.rcWork.right - monitor.rcWork.left);
      }
      return 0;
    }
    case WM_DPICHANGED: {
      look_.Update(hwnd_);
      look_.ApplyFont(hwnd_);
      game_view_->ApplyLook();
      const auto* r = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(hwnd_, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      Layout();
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd_, &ps);
      EndPaint(hwnd_, &ps);
      if (!painted_) {
        painted_ = true;
        PostMessageW(hwnd_, kMessageFirstPainted, 0, 0);
      }
      return 0;
    }
    case kMessageFirstPainted:
      if (context_.exit_after_first_paint) {
        // The whole first picture, the controls' included, then straight out: nothing torn
        // down, no question.
        RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        GdiFlush();
        std::_Exit(0);
      }
      editor_->IndexTable();
      if (!started_) {
        started_ = true;
        // The file named on the command line: an item opens (in its own game, which the editor
        // chose at start-up), a package's import runs; anything else is said.
        editor_->OpenCommandLineFile(
            [this](const ImportStart& start,
                   const std::function<bool(const ImportForm&)>& import) {
              RunImportDialog(start, import);
            });
      }
      return 0;
    case WM_ACTIVATE:
      // The box that had the keyboard has it again when the window comes back.
      if (LOWORD(wparam) != WA_INACTIVE && focused_slot_ >= 0) {
        SetFocus(box(focused_slot_));
        return 0;
      }
      break;
    case WM_CLOSE:
      if (editor_->MayExit()) DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      hwnd_ = nullptr;
      if (!commands_) PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

void MainWindow::Command(int id) {
  switch (id) {
    case IDM_IMPORT:
      ImportItem();
      return;
    case IDM_EXPORT:
      ExportItem();
      return;
    case IDM_EXPORT_MOD:
      ExportItemAsMod();
      return;
    case IDM_OPEN:
      ChooseItemFile();
      return;
    case IDM_OPEN_GAME_ITEM:
      ChooseGameItem();
      return;
    case IDM_SAVE:
      (void)editor_->Save();
      return;
    case IDM_CLOSE:
      (void)editor_->CloseItem();
      return;
    case IDM_GAME_FOLDER:
      ChooseGame();
      return;
    case IDM_EXIT:
      PostMessageW(hwnd_, WM_CLOSE, 0, 0);
      return;
    case IDM_COMMANDS_LIST:
      ShowCommandsList();
      return;
    case IDM_ABOUT:
      ShowAbout();
      return;
    case IDM_FINDINGS:
      ShowFindings();
      return;
    case IDM_TIDY:
      TidyWhitespace();
      return;
    case IDM_ALL_LANGUAGES:
      ShowAllLanguages();
      return;
    case IDM_HISTORY:
      ShowHistory();
      return;
    case IDM_GAME_VIEW:
      ShowGameView(!game_view_->shown());
      context_.editor.settings->RememberGameViewShown(game_view_->shown());
      return;
    default:
      break;
  }
  if (id >= IDM_TOKEN_FIRST && id <= IDM_TOKEN_LAST) {
    InsertToken(static_cast<size_t>(id - IDM_TOKEN_FIRST));
    return;
  }
  if (id >= IDM_LANGUAGE_FIRST && id <= IDM_LANGUAGE_LAST) {
    const std::vector<LanguageChoice> choices = editor_->LanguageChoices();
    const size_t index = static_cast<size_t>(id - IDM_LANGUAGE_FIRST);
    if (index < choices.size()) editor_->ChooseLanguage(choices[index].locale);
  }
}

void MainWindow::ChooseItemFile() {
  editor_->ChooseItemFile(
      [this](const std::string& start, const std::function<bool(const FileForm&)>& open) {
        OpenDialog dialog(fs(), prompts(), start, open);
        dialog.Run(hwnd_);
      });
}

void MainWindow::ChooseGameItem() {
  editor_->ChooseGameItem(
      [this](const ItemSearch& search, const std::function<bool(size_t)>& open) {
        GameItemDialog dialog(prompts(), search, open);
        dialog.Run(hwnd_);
      });
}

void MainWindow::ChooseGame() {
  editor_->ChooseGame([this](const GameFolderStart& start,
                             const std::function<bool(const GameSelection&)>& use) {
    GameFolderDialog dialog(fs(), prompts(), start, use);
    dialog.Run(hwnd_);
  });
}

void MainWindow::ImportItem() {
  editor_->ImportItem(
      std::string(),
      [this](const ImportStart& start, const std::function<bool(const ImportForm&)>& import) {
        RunImportDialog(start, import);
      });
}

void MainWindow::RunImportDialog(const ImportStart& start,
                                 const std::function<bool(const ImportForm&)>& import) {
  ImportDialog dialog(fs(), prompts(), start, import);
  dialog.Run(hwnd_);
}

void MainWindow::ExportItem() {
  editor_->ExportItem(
      [this](const std::string& start, const std::function<bool(const std::string&)>& export_to) {
        ExportDialog dialog(fs(), prompts(), start, export_to, [this](const std::string& folder) {
          return editor_->ExportTarget(folder);
        });
        dialog.Run(hwnd_);
      });
}

void MainWindow::ExportItemAsMod() {
  editor_->ExportItemAsMod(
      [this](const ModStart& start, const std::function<bool(const ModForm&)>& export_to) {
        ModExportDialog dialog(start, export_to);
        dialog.Run(hwnd_);
      });
}

void MainWindow::ShowCommandsList() {
  // One commands list at a time; the command brings the open one back.
  if (commands_ && commands_->hwnd()) {
    commands_->Raise();
    return;
  }
  commands_ = std::make_unique<CommandsWindow>(fs(), prompts(), hwnd_);
}

void MainWindow::ShowHistory() {
  editor_->ShowHistory(
      [this](const ItemHistoryList& list, const std::function<bool(size_t)>& restore) {
        HistoryDialog dialog(list, restore);
        dialog.Run(hwnd_);
      });
}

void MainWindow::ShowSharingNotes() {
  for (int slot = 0; slot < 4; ++slot) {
    // The note, its count first: the label cuts it short with "..." where the row is too narrow.
    SetWindowTextUtf8(notes_[static_cast<size_t>(slot)], editor_->TextSharingNote(slot).text);
  }
}

void MainWindow::ShowGameView(bool shown) {
  if (game_view_->shown() == shown) return;
  game_view_->SetShown(shown);
  game_view_->Refresh(focused_slot_);
  CheckMenuItem(GetMenu(hwnd_), IDM_GAME_VIEW,
                MF_BYCOMMAND | (shown ? MF_CHECKED : MF_UNCHECKED));
  if (!shown && focused_slot_ >= 0 && IsChild(game_view_->hwnd(), GetFocus())) {
    SetFocus(box(focused_slot_));
  }
  // The window wider by the view's width as far as its screen allows (the boxes then share the
  // rest), or narrower by it again; a maximised window keeps its size.
  if (!IsZoomed(hwnd_) && !IsIconic(hwnd_)) {
    RECT frame{};
    GetWindowRect(hwnd_, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int change = game_view_->PreferredWidth();
    int width = frame.right - frame.left + (shown ? change : -change);
    width = std::min(width, static_cast<int>(work.right - work.left));
    const int left = std::max(static_cast<int>(work.left),
                              std::min(static_cast<int>(frame.left), static_cast<int>(work.right) - width));
    // WM_GETMINMAXINFO keeps it from growing narrower than the window opens.
    SetWindowPos(hwnd_, nullptr, left, frame.top, width, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Layout();
}

void MainWindow::ShowAbout() {
  AboutWindow about;
  about.Run(hwnd_);
}

}  // namespace varnelle::win32

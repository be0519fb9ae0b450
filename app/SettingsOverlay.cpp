/*
 * Runs the settings list on an edited copy of the settings, from input to drawing. lines() defines
 * the rows and their order, and row_ and column_ point into it. handle() turns keys, pad buttons
 * and the mouse into cursor moves, edits or a capture, in which the next suitable press is bound
 * to the chosen cell. draw() lays out the same rows and records their rectangles, so the mouse is
 * tested against the last drawn frame. The bool results tell the caller whether a setting changed;
 * closing or moving gives false.
 */
#include "app/SettingsOverlay.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qp::app {

namespace {

const char* actionLabel(KeyAction a, bool russian) {
  switch (a) {
    case KeyAction::Left: return russian ? "Влево" : "Left";
    case KeyAction::Right: return russian ? "Вправо" : "Right";
    case KeyAction::Up: return russian ? "Вверх" : "Up";
    case KeyAction::Down: return russian ? "Вниз" : "Down";
    case KeyAction::Paw: return russian ? "Лапа" : "Paw";
    case KeyAction::Back: return russian ? "Назад, пауза" : "Back, pause";
    case KeyAction::Inventory: return russian ? "Вещи" : "Items";
  }
  // Reached only by a value outside the enum; the switch has no default.
  return "";
}

const char* padActionLabel(PadAction a, bool russian) {
  switch (a) {
    case PadAction::Paw: return russian ? "Пульт: лапа" : "Pad: paw";
    case PadAction::Back: return russian ? "Пульт: назад, пауза" : "Pad: back, pause";
    case PadAction::Inventory: return russian ? "Пульт: вещи" : "Pad: items";
  }
  return "";
}

// The right and bottom edges are outside, so two rows that touch cannot both match: y 100 with
// height 20 covers 100 to 119.
bool inside(const SDL_Rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

}  // namespace

SettingsOverlay::SettingsOverlay(SDL_Renderer* renderer, bool russian)
    : renderer_(renderer), texts_(renderer), russian_(russian) {}

// Edits go to a copy, so `current` is untouched. The cursor and any capture start afresh.
void SettingsOverlay::open(const DesktopSettings& current) {
  edited_ = current;
  open_ = true;
  capturing_ = false;
  row_ = 0;
  column_ = 0;
}

// The position in this list is the row number used by row_, rowTexts() and the rectangles, so a
// new row added here also needs its case in rowTexts().
std::vector<SettingsOverlay::Line> SettingsOverlay::lines() const {
  std::vector<Line> out{{Row::Fullscreen}, {Row::Vsync}, {Row::Cap}, {Row::Language}};
  for (KeyAction a : kKeyActions) out.push_back({Row::Key, a});
  // Left only fills the action field that comes before padAction; pad rows do not read it.
  for (PadAction a : kPadActions) out.push_back({Row::PadButton, KeyAction::Left, a});
  out.push_back({Row::ResetKeys});
  out.push_back({Row::Close});
  return out;
}

std::size_t SettingsOverlay::rowCount() const { return lines().size(); }

// The first string is the label and the rest are values. Key and pad rows give one string per cell
// after the label, which draw() relies on. A row out of range throws from at().
std::vector<std::string> SettingsOverlay::rowTexts(std::size_t row) const {
  const Line line = lines().at(row);
  auto onOff = [&](bool v) { return std::string(v ? text("on", "вкл.") : text("off", "выкл.")); };
  switch (line.row) {
    case Row::Fullscreen: return {text("Fullscreen (F11)", "Во весь экран (F11)"), onOff(edited_.fullscreen)};
    case Row::Vsync: return {text("Vertical sync", "Вертикальная синхронизация"), onOff(edited_.vsync)};
    case Row::Cap:
      return {text("Frame-rate cap without sync", "Предел кадров без синхр."),
              std::to_string(edited_.frameRateCap) + text(" a second", " в сек.")};
    case Row::Language:
      return {text("Language", "Язык"),
              edited_.language == "ru"   ? "Русский"
              : edited_.language == "en" ? "English"
                                         : text("the system's", "системный")};
    case Row::Key: {
      std::vector<std::string> out{actionLabel(line.action, russian_)};
      const auto& keys = edited_.keys.keys(line.action);
      for (std::size_t i = 0; i < kKeysPerAction; ++i) {
        // Only the cell being captured shows the prompt; a cell with nothing bound shows a dash.
        const bool waiting = capturing_ && row_ == row && column_ == i;
        out.push_back(waiting ? text("press a key…", "нажмите клавишу…") : i < keys.size() ? keyName(keys[i]) : "—");
      }
      return out;
    }
    case Row::PadButton: {
      std::vector<std::string> out{padActionLabel(line.padAction, russian_)};
      const auto& buttons = edited_.pad.buttons(line.padAction);
      for (std::size_t i = 0; i < kButtonsPerPadAction; ++i) {
        const bool waiting = capturing_ && row_ == row && column_ == i;
        out.push_back(waiting ? text("press a button…", "нажмите кнопку…") : i < buttons.size() ? padButtonName(buttons[i]) : "—");
      }
      return out;
    }
    case Row::ResetKeys: return {text("Default keys and buttons", "Клавиши и кнопки по умолчанию")};
    case Row::Close: return {text("Close (Esc)", "Закрыть (Esc)")};
  }
  return {};
}

void SettingsOverlay::move(int rows) {
  const int n = static_cast<int>(rowCount());
  // % keeps the sign of its left side, so n is added before the second %. With 16 rows, going up
  // from row 0 gives -1, then 15; going down from row 15 gives 16, then 0.
  row_ = static_cast<std::size_t>(((static_cast<int>(row_) + rows) % n + n) % n);
}

bool SettingsOverlay::change(int step) {
  const Line line = lines()[row_];
  switch (line.row) {
    case Row::Fullscreen: edited_.fullscreen = !edited_.fullscreen; return true;
    case Row::Vsync: edited_.vsync = !edited_.vsync; return true;
    case Row::Cap: {
      const int n = static_cast<int>(std::size(kCaps));
      int at = static_cast<int>(std::find(std::begin(kCaps), std::end(kCaps), edited_.frameRateCap) - std::begin(kCaps));
      // A cap that is not in the list goes to index 1 whatever the step. Otherwise the ends stop
      // the step, and pushing against one reports no change.
      at = at >= n ? 1 : std::clamp(at + step, 0, n - 1);
      const bool changed = kCaps[at] != edited_.frameRateCap;
      edited_.frameRateCap = kCaps[at];
      return changed;
    }
    case Row::Language: {
      const std::string order[] = {"", "ru", "en"};
      int at = static_cast<int>(std::find(std::begin(order), std::end(order), edited_.language) - std::begin(order));
      // Wraps both ways: from index 0 a step of -1 gives 2, "en". An unlisted language is found at
      // 3, which acts like 0, so +1 gives "ru".
      edited_.language = order[((at + step) % 3 + 3) % 3];
      return true;
    }
    case Row::Key:
    case Row::PadButton:
      // Left and right choose a cell here instead of changing a value, hence false.
      column_ = step < 0 ? 0 : 1;
      return false;
    default:
      return false;
  }
}

bool SettingsOverlay::activate() {
  switch (lines()[row_].row) {
    case Row::Key:
    case Row::PadButton:
      // Nothing is edited yet: handle() sends the next suitable press to bindCaptured() or
      // bindCapturedButton().
      capturing_ = true;
      return false;
    case Row::ResetKeys: {
      // Compared before the overwrite, so resetting what is already the default reports no change.
      const bool changed = !(edited_.keys == KeyBindings::defaults()) || !(edited_.pad == PadBindings::defaults());
      edited_.keys = KeyBindings::defaults();
      edited_.pad = PadBindings::defaults();
      return changed;
    }
    case Row::Close:
      close();
      return false;
    case Row::Cap: {
      // Return steps up through the rates and round again.
      const int n = static_cast<int>(std::size(kCaps));
      const int at = static_cast<int>(std::find(std::begin(kCaps), std::end(kCaps), edited_.frameRateCap) - std::begin(kCaps));
      // Unlike change(), this wraps from the last rate to the first. An unlisted cap has at == n
      // and also goes to the first.
      edited_.frameRateCap = kCaps[at + 1 >= n ? 0 : at + 1];
      return true;
    }
    default:
      // The remaining rows are the two switches and the language, so activating them is the same
      // as a step to the right.
      return change(1);
  }
}

bool SettingsOverlay::bindCaptured(SDL_Keycode key) {
  // Cleared before binding, so the row stops waiting whatever bind() answers. row_ still names the
  // captured row, because cursor moves are shut out during a capture.
  capturing_ = false;
  const KeyAction action = lines()[row_].action;
  // The second key of an action without a first becomes its first.
  const std::size_t slot = std::min(column_, edited_.keys.keys(action).size());
  return edited_.keys.bind(action, slot, key);
}

bool SettingsOverlay::bindCapturedButton(int button) {
  capturing_ = false;
  const PadAction action = lines()[row_].padAction;
  // Keeps the slot at most one past the last button: column 1 with one button bound gives slot 1,
  // with none slot 0.
  const std::size_t slot = std::min(column_, edited_.pad.buttons(action).size());
  return edited_.pad.bind(action, slot, button);
}

bool SettingsOverlay::clearKey() {
  const Line line = lines()[row_];
  if (line.row == Row::PadButton) {
    // Each pad action keeps a button too.
    if (edited_.pad.buttons(line.padAction).size() < 2) return false;
    edited_.pad.unbind(line.padAction, column_);
    return true;
  }
  if (line.row != Row::Key) return false;
  // An action keeps at least one key, so the game can always be steered and paused.
  if (edited_.keys.keys(line.action).size() < 2) return false;
  edited_.keys.unbind(line.action, column_);
  return true;
}

// Capture is tested before navigation, so that arrows or Space can be bound instead of moving the
// cursor. For a captured press the result is what bind() reports.
bool SettingsOverlay::handle(const SDL_Event& e, const ScreenMapping& screen) {
  if (!open_) return false;
  if (e.type == SDL_KEYDOWN) {
    const SDL_Keycode k = e.key.keysym.sym;
    if (capturing_) {
      // F1 cancels on either kind of row. Escape cancels only on a pad row; on a key row it goes
      // on as a candidate for binding.
      if (k == SDLK_F1 || (lines()[row_].row == Row::PadButton && k == SDLK_ESCAPE)) {
        capturing_ = false;
        return false;
      }
      if (lines()[row_].row == Row::PadButton) return false;  // a pad row waits for a button
      // Without the repeat test, a Space still held down from activate() would be taken as the new
      // key.
      if (e.key.repeat || isReservedKey(k)) return false;  // F11, F12, Return cannot be bound
      return bindCaptured(k);
    }
    switch (k) {
      case SDLK_UP: move(-1); return false;
      case SDLK_DOWN: move(1); return false;
      case SDLK_LEFT: return change(-1);
      case SDLK_RIGHT: return change(1);
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
      case SDLK_SPACE: return activate();
      case SDLK_DELETE:
      case SDLK_BACKSPACE: return clearKey();
      case SDLK_ESCAPE: close(); return false;
      default: return false;
    }
  }
  if (e.type == SDL_CONTROLLERBUTTONDOWN && capturing_ && lines()[row_].row == Row::PadButton) {
    // The d-pad and guide cannot be bound: the row keeps waiting.
    if (isReservedPadButton(e.cbutton.button)) return false;
    return bindCapturedButton(e.cbutton.button);
  }
  // While a key row is waiting, neither pad branch matches, so pad buttons do nothing until the
  // capture ends.
  if (e.type == SDL_CONTROLLERBUTTONDOWN && !capturing_) {
    switch (e.cbutton.button) {
      case SDL_CONTROLLER_BUTTON_DPAD_UP: move(-1); return false;
      case SDL_CONTROLLER_BUTTON_DPAD_DOWN: move(1); return false;
      case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return change(-1);
      case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return change(1);
      case SDL_CONTROLLER_BUTTON_A: return activate();
      case SDL_CONTROLLER_BUTTON_B: close(); return false;
      default: return false;
    }
  }
  // Shut out during a capture, since hovering moves row_ and the press would then be bound to
  // another row.
  if ((e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN) && !capturing_) {
    const int wx = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
    const int wy = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
    // Window points to output pixels, both from the top left.
    const int x = screen.window.w > 0 ? wx * screen.output.w / screen.window.w : wx;
    // With a window 720 points high and an output of 1440 pixels, 100 becomes 200. A zero size
    // skips the division.
    const int y = screen.window.h > 0 ? wy * screen.output.h / screen.window.h : wy;
    for (std::size_t r = 0; r < rowRects_.size(); ++r) {
      if (!inside(rowRects_[r], x, y)) continue;
      row_ = r;
      // Rows without cells hold empty rectangles, which match nothing, so column_ keeps its value
      // there and also over a key row's label.
      for (std::size_t c = 0; c < kKeysPerAction && r < cellRects_.size(); ++c)
        if (inside(cellRects_[r][c], x, y)) column_ = c;
      // row_ and column_ were set just above, so a click acts on what is under the pointer, not on
      // the earlier choice.
      if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) return activate();
    }
  }
  return false;
}

void SettingsOverlay::draw(PixelSize output) {
  if (!open_) return;
  const std::vector<Line> all = lines();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, 10, 6, 16, 200);
  SDL_RenderFillRect(renderer_, nullptr);

  // Rows, a title above and a line of help below; sized by the shorter side, so it fits a
  // portrait window as well as a wide one.
  const int panelW = std::min(output.w * 92 / 100, output.h * 14 / 10);
  // The three extra heights are the title and the help line, one and a half each. At 1280x720 with
  // 16 rows, panelW is 1008 and rowH is the smaller of 576 / 19 = 30 and 1008 / 14 = 72, so 30,
  // and the panel is 570 high.
  const int rowH = std::max(18, std::min(output.h * 80 / 100 / int(all.size() + 3), panelW / 14));
  const int panelH = rowH * int(all.size() + 3);
  const SDL_Rect panel{(output.w - panelW) / 2, (output.h - panelH) / 2, panelW, panelH};
  SDL_SetRenderDrawColor(renderer_, 42, 27, 51, 245);  // the interface's night plum
  SDL_RenderFillRect(renderer_, &panel);
  // The letters fit the row's height and, in a narrow window, its width.
  const int font = std::max(10, std::min(rowH * 55 / 100, panelW / 30)), pad = rowH / 2;

  // Places text in a box of width w and height h, centred vertically; size 0 means the common font
  // size. For x 100, w 200 and a label 80 wide, the left edge is 100, 160 or 220 for left, centre
  // or right.
  auto put = [&](const std::string& s, int x, int y, int h, bool bold, SDL_Color c, LineAlign align, int w,
                 int size = 0, int wrap = 0) {
    const Label l = texts_.label(s, size > 0 ? size : font, bold, wrap, align);
    if (!l.texture) return;
    const int left = align == LineAlign::Left ? x : align == LineAlign::Right ? x + w - l.w : x + (w - l.w) / 2;
    const SDL_Rect dest{left, y + (h - l.h) / 2, l.w, l.h};
    // The colour is not part of the label request but multiplied in here. SDL keeps the modulation
    // on the texture, so it is set before each copy.
    SDL_SetTextureColorMod(l.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(l.texture, 255);
    SDL_RenderCopy(renderer_, l.texture, nullptr, &dest);
  };
  const SDL_Color cream{245, 230, 200, 255}, dim{190, 170, 190, 255}, gold{255, 214, 120, 255};
  put(text("Settings", "Настройки"), panel.x, panel.y, rowH * 3 / 2, true, cream, LineAlign::Center, panel.w);

  // Sized anew each frame to match the rows. Cells stay empty except on key and pad rows.
  rowRects_.assign(all.size(), SDL_Rect{});
  cellRects_.assign(all.size(), {});
  const int keyW = panel.w * 22 / 100;
  for (std::size_t r = 0; r < all.size(); ++r) {
    const SDL_Rect rect{panel.x + pad, panel.y + rowH * 3 / 2 + int(r) * rowH, panel.w - 2 * pad, rowH};
    rowRects_[r] = rect;
    const bool chosen = r == row_;
    if (chosen) {
      SDL_SetRenderDrawColor(renderer_, 200, 112, 46, 255);  // the buttons' orange
      SDL_RenderFillRect(renderer_, &rect);
    }
    const std::vector<std::string> t = rowTexts(r);
    put(t[0], rect.x + pad, rect.y, rect.h, chosen, cream, LineAlign::Left, rect.w);
    if (all[r].row == Row::Key || all[r].row == Row::PadButton) {
      // Pad rows are walked with kKeysPerAction too, so kButtonsPerPadAction must not be smaller,
      // or t[c + 1] would run past the end.
      for (std::size_t c = 0; c < kKeysPerAction; ++c) {
        // Counted back from the row's right edge, with half a pad left as a gap. At 1280x720, with
        // 16 rows and two cells, keyW is 221, so the cells start at x 687 and 908, each 214 wide.
        const SDL_Rect cell{rect.x + rect.w - int(kKeysPerAction - c) * keyW, rect.y + rect.h / 10, keyW - pad / 2,
                            rect.h * 8 / 10};
        cellRects_[r][c] = cell;
        SDL_SetRenderDrawColor(renderer_, 26, 17, 32, chosen && c == column_ ? 255 : 150);
        SDL_RenderFillRect(renderer_, &cell);
        put(t[c + 1], cell.x, cell.y, cell.h, false, chosen && c == column_ ? gold : cream, LineAlign::Center, cell.w);
      }
    } else if (t.size() > 1) {
      put(t[1], rect.x, rect.y, rect.h, false, chosen ? gold : cream, LineAlign::Right, rect.w - pad);
    }
  }
  const int helpY = panel.y + rowH * 3 / 2 + int(all.size()) * rowH;
  // The prompt differs by row because Escape keeps the old binding only on a pad row.
  const bool padRow = all[row_].row == Row::PadButton;
  put(capturing_ ? (padRow ? text("Press the new pad button; Esc or F1 keeps the old one",
                                  "Нажмите новую кнопку пульта; Esc или F1 оставит прежнюю")
                           : text("Press the new key; F1 keeps the old one", "Нажмите новую клавишу; F1 оставит прежнюю"))
                 : text("↑↓ choose · ←→ or Enter change · Del removes a second key · Esc closes",
                        "↑↓ выбор · ←→ или Enter изменить · Del убирает вторую клавишу · Esc закрыть"),
      panel.x, helpY, rowH * 3 / 2, false, dim, LineAlign::Center, panel.w, std::max(9, font * 8 / 10), panel.w - 2 * pad);
  // Comes after the last put(), so no label taken this frame is used beyond it.
  texts_.endFrame();
}

}  // namespace qp::app

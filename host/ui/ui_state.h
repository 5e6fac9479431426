// Everything the host shows the user: menus, windows, key bindings and the
// notice area.
#pragma once

#include "ui/key_bindings.h"
#include "ui/menu_bar.h"
#include "ui/notice_area.h"
#include "ui/window_manager.h"

namespace simhost {

struct UiState {
    MenuBar menus;
    WindowManager windows;
    KeyBindings keys;
    NoticeArea notices;
};

}  // namespace simhost

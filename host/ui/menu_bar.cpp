#include "ui/menu_bar.h"

#include "ui/tag_text.h"

namespace simhost {
namespace {

bool Matches(Tag tag, const std::string& title, const std::string& titleOrTag) {
    return title == titleOrTag || TagFromText(titleOrTag) == tag;
}

}  // namespace

Menu* MenuBar::Find(Tag bar, Tag menu) {
    for (Menu& candidate : menus_) {
        if (candidate.bar == bar && candidate.tag == menu) return &candidate;
    }
    return nullptr;
}

void MenuBar::AddMenu(Tag bar, Tag menu, const std::string& title) {
    if (Menu* existing = Find(bar, menu)) {
        existing->title = title;
        return;
    }
    menus_.push_back(Menu{bar, menu, title, {}});
}

bool MenuBar::AddItem(Tag bar, Tag menu, Tag item, const std::string& title) {
    Menu* target = Find(bar, menu);
    if (target == nullptr) return false;
    target->items.push_back(MenuItem{item, title, false});
    return true;
}

bool MenuBar::SetCheck(Tag bar, Tag menu, Tag item, bool checked) {
    Menu* target = Find(bar, menu);
    if (target == nullptr) return false;
    for (MenuItem& candidate : target->items) {
        if (candidate.tag == item) {
            candidate.checked = checked;
            return true;
        }
    }
    return false;
}

const Menu* MenuBar::FindMenu(const std::string& titleOrTag) const {
    for (const Menu& menu : menus_) {
        if (Matches(menu.tag, menu.title, titleOrTag)) return &menu;
    }
    return nullptr;
}

const MenuItem* MenuBar::FindItem(const Menu& menu, const std::string& titleOrTag) const {
    for (const MenuItem& item : menu.items) {
        if (Matches(item.tag, item.title, titleOrTag)) return &item;
    }
    return nullptr;
}

}  // namespace simhost

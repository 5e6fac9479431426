// The host's menu bar: menus and their items with check marks.
#pragma once

#include <string>
#include <vector>

#include "thermix/tags.h"

namespace simhost {

using thermix::Tag;

struct MenuItem {
    Tag tag = 0;
    std::string title;
    bool checked = false;
};

struct Menu {
    Tag bar = 0;
    Tag tag = 0;
    std::string title;
    std::vector<MenuItem> items;
};

class MenuBar {
public:
    // A menu that exists already keeps its items and takes the new title.
    void AddMenu(Tag bar, Tag menu, const std::string& title);
    // False when the menu does not exist.
    bool AddItem(Tag bar, Tag menu, Tag item, const std::string& title);
    // False when the item does not exist.
    bool SetCheck(Tag bar, Tag menu, Tag item, bool checked);

    // The menu and item with these titles (or four-character tags), or null.
    const Menu* FindMenu(const std::string& titleOrTag) const;
    const MenuItem* FindItem(const Menu& menu, const std::string& titleOrTag) const;

    const std::vector<Menu>& Menus() const { return menus_; }

private:
    Menu* Find(Tag bar, Tag menu);

    std::vector<Menu> menus_;
};

}  // namespace simhost

#include "ui/notice_area.h"

namespace simhost {

void NoticeArea::Show(std::string_view text, double displaySeconds, double now) {
    text_.assign(text);
    until_ = now + displaySeconds;
    ++count_;
}

std::string_view NoticeArea::Current(double now) const {
    return now < until_ ? std::string_view(text_) : std::string_view();
}

}  // namespace simhost

// The notice area: the last notice, shown for its display time.
#pragma once

#include <string>
#include <string_view>

namespace simhost {

class NoticeArea {
public:
    void Show(std::string_view text, double displaySeconds, double now);
    // The notice on screen at `now`, empty when it has expired.
    std::string_view Current(double now) const;
    std::size_t Count() const { return count_; }
    // Nothing shown, none counted, as at the start.
    void Clear() { *this = NoticeArea{}; }

private:
    std::string text_;
    double until_ = 0.0;
    std::size_t count_ = 0;
};

}  // namespace simhost

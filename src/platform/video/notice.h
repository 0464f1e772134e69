// A one-line message over the screen until the next key is read: on the
// status line of a graphics screen (the text row just above its bottom
// edge, from x 2) or on the bottom row of the text screen. It tells the user
// where a file was saved. Reading the next key puts back what it covered,
// cell by cell and only where nothing has been drawn over the message since.
#pragma once

#include <string_view>

namespace platform::video {

// text is code page 437; a text too long for the line keeps its start and
// its end around "...".
void ShowNotice(std::string_view text);
// Puts back what the notice covered; nothing when none is shown.
void ClearNotice();

namespace detail {
inline bool noticeShown = false;
}  // namespace detail

// The cheap check for the key reads.
inline void ClearNoticeIfAny() {
    if (detail::noticeShown) {
        ClearNotice();
    }
}

}  // namespace platform::video

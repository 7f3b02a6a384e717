#pragma once

namespace kolvanto::ui {

class MemoEdit;

// The number of lines of a memo: an empty last line after a final line break does not count.
int memoLineCount(const MemoEdit& memo);

// The content test of the change handlers: the memo's text compares greater than the one
// character of code 31, byte by byte. It fails for an empty text and for one that begins with a
// line break, a tab or another control character (code 31 passes only with more text after it).
bool memoHasContent(const MemoEdit& memo);

} // namespace kolvanto::ui

#pragma once

#include <string>
#include <string_view>

namespace dos {

// Whether `text` holds a byte that a terminal or a shell would act on when
// it is pasted: a line end or another control byte (below 32, 127), or a
// control character of UTF-8's second set (U+0080 to U+009F).
bool HoldsControlBytes(std::string_view text);

// `text` in the shell's $'...' quoting (bash, zsh, ksh and the POSIX shell
// of 2024 take it), which means exactly its bytes: control bytes, the
// backslash and the quote are escaped, every other byte kept. Pasted into a
// shell it is one word, and no line end in it runs anything.
std::string DollarQuoted(std::string_view text);

}  // namespace dos

#pragma once

#include <string>
#include <string_view>

namespace ui {

// The log view's form of a line read from the file: valid UTF-8 stays as it is; a NUL,
// another control character (a tab excepted) and every byte that is not part of valid
// UTF-8 become the replacement character U+FFFD, so that nothing in the file can hide
// or forge what follows it in the view.
std::string displayableLogText(std::string_view bytes);

}  // namespace ui

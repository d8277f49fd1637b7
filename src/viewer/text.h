// SPDX-License-Identifier: MIT
#pragma once
// Every text a person reads in the window passes through here once: the
// window's rules hold their texts in English, and the Qt shell installs a
// translator (QCoreApplication::translate) so that a translation made with
// Qt Linguist replaces them without a change to the rules.
//
// Texts are marked where they are written with STRVIEW_TEXT, which leaves
// them as they are; lupdate collects them when run with
// `-tr-function-alias QT_TR_NOOP+=STRVIEW_TEXT`, all in one context
// (kTextContext).

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#define STRVIEW_TEXT(text) text

namespace strview {

// The translation context of every window text.
inline constexpr const char* kTextContext = "strview";

// A translator takes the English text and gives the text to show (UTF-8).
using Translator = std::function<std::string(const char* english)>;

// Installs the translator; an empty one shows the English texts.
void setTranslator(Translator translator);

// The text to show for an English text.
std::string uiText(const char* english);

// The text with %1, %2 ... replaced by the values, as QString::arg does for
// the same patterns (a translation may put them in another order).
std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> values);

// uiText, then fillIn.
std::string uiText(const char* english, std::initializer_list<std::string_view> values);

}  // namespace strview

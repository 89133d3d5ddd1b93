// Texts that come from outside (a device's record, an adapter's USB strings,
// paths) as byte strings that are usually, not always, UTF-8.
#pragma once
#include <cstddef>
#include <string>

namespace orvanel {

// The length of the well-formed UTF-8 sequence starting at text[at] (1 for
// ASCII), 0 when the byte there starts none (stray, overlong, surrogate, cut).
std::size_t Utf8SequenceLength(const std::string& text, std::size_t at);

// The text with every control character (C0, DEL, C1, raw or UTF-8 encoded)
// replaced by '?', so that it cannot move the cursor or rewrite a terminal.
std::string PrintableText(const std::string& text);

// The longest start of text of at most maxBytes that does not end inside a
// UTF-8 sequence.
std::string CutAtCharacter(const std::string& text, std::size_t maxBytes);

}  // namespace orvanel

// Names read from files may hold Unicode's bidirectional controls; shown raw, a right-to-left
// override in one gene name would reverse the text that follows it on the page.
#pragma once

#include <string>
#include <string_view>

namespace report {

// Whether `text` holds a bidirectional control: an embedding or override (U+202A..U+202E), an
// isolate (U+2066..U+2069) or a mark (U+200E, U+200F, U+061C).
bool has_bidi_controls(std::string_view text);

// `text` as it can stand among other text: unchanged when it holds no bidirectional control,
// otherwise wrapped in FIRST STRONG ISOLATE (U+2068) and POP DIRECTIONAL ISOLATE (U+2069),
// which end every embedding and override begun inside. Isolates inside are balanced first: a
// pop with nothing of the text's own to close is dropped (it would close the wrapper), and an
// isolate left open is closed.
std::string bidi_isolated(std::string_view text);

}  // namespace report
